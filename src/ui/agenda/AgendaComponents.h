#pragma once

#include "core/TaskItem.h"
#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

namespace vr {

class TaskItem;

// A chip of the picker's project filter: a symbol or an emoji and a bold title on a
// capsule, in its colour while selected.
class ProjectFilterChip final : public QAbstractButton
{
    Q_OBJECT
public:
    ProjectFilterChip(const QString &title, const std::optional<QString> &icon, const std::optional<QString> &emoji,
                      bool isSelected, const QColor &color, std::function<void()> action, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setTitle(const QString &title);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QString> m_icon;
    std::optional<QString> m_emoji;
    bool m_selected;
    QColor m_color;
    bool m_hovered = false;
};

// A row of the picker: the priority dot, the title over the project (or
// "Sans projet"), and the plan mark. A click shows the press at once and runs the
// action a tenth of a second later.
class PlannerTaskRow final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kActionDelayMs = 100;

    PlannerTaskRow(TaskItem *task, std::function<void()> action, QWidget *parent = nullptr);

    TaskItem *task() const { return m_task.data(); }
    bool isPressed() const { return m_pressed; }
    // The line under the title: the project's emoji and name, or the fixed text
    // "Sans projet".
    static QString projectLine(const TaskItem &task);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void trigger();

    QPointer<TaskItem> m_task;
    std::function<void()> m_action;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace vr
