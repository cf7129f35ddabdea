#pragma once

#include <QString>
#include <QStringList>

namespace vr {

class ModelContext;
class Project;

namespace tools {

// A project with its phases and `tasks` open tasks spread over them, inserted into
// context: sample data for the look-at and screenshot tools.
Project *addSampleProject(ModelContext &context, const QString &name, const QString &emoji, const QString &color,
                          const QStringList &phases, int tasks);

} // namespace tools
} // namespace vr
