#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vr {

// The confirmation asked before a project or a task is deleted: a window-modal
// dialog with the title and message keys and the delete and cancel buttons. onDelete
// runs only when the delete button is chosen.
namespace DeleteConfirmation {

void ask(QWidget *over, const QString &titleKey, const QString &messageKey, const QString &objectName,
         std::function<void()> onDelete);

} // namespace DeleteConfirmation

} // namespace vr
