#pragma once

#include <QWidget>

namespace vr {

class Project;

// The screen of one project's task board. The shell keeps the board in place when
// the selection moves from one project to another and hands it the new project.
class ProjectBoard : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~ProjectBoard() override = default;

    virtual Project *project() const = 0;
    virtual void setProject(Project *project) = 0;
    // The control that takes the keyboard when the board opens from a control of
    // the screen before it (a project's card opened with Return), or null for the
    // board's first control.
    virtual QWidget *keyboardEntry() const { return nullptr; }
};

} // namespace vr
