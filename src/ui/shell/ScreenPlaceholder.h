#pragma once

#include "ui/shell/ProjectBoard.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace vr {

class Project;

// Stands in for a screen that is not built yet: the screen's name, centred and
// muted, in the interface language.
class ScreenPlaceholder final : public QWidget
{
    Q_OBJECT
public:
    // titleKey: a localisation key (mark literals with VR_KEY).
    ScreenPlaceholder(const QString &titleKey, QWidget *parent = nullptr);

    QString titleKey() const { return m_titleKey; }
    QString text() const;

private:
    void retranslate();

    QString m_titleKey;
    QLabel *m_label = nullptr;
};

// Stands in for a project's task board: the project's emoji and name, on at most
// three lines of the width it has.
class ProjectBoardPlaceholder final : public ProjectBoard
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    explicit ProjectBoardPlaceholder(Project *project, QWidget *parent = nullptr);

    Project *project() const override { return m_project; }
    void setProject(Project *project) override;
    QString text() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QPointer<Project> m_project;
    QLabel *m_label = nullptr;
};

} // namespace vr
