#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <functional>

namespace vr {

class PomodoroTimerService;
class SymbolButton;

// The task section of the session setup: one row that says how many tasks are
// queued and opens the task picker, and, while the timer is idle, a small round
// button at its trailing end that fills the queue from today's list. Both actions
// are the screen's.
class TaskSection final : public DeepWorkButton
{
    Q_OBJECT
public:
    TaskSection(PomodoroTimerService &timer, std::function<void()> openPicker, std::function<void()> syncWithAgenda,
                QWidget *parent = nullptr);

    // The text of the row for a queue of `count` tasks.
    static QString queueText(qsizetype count);

    SymbolButton *agendaButton() const { return m_agenda; }
    QString shownText() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    PomodoroTimerService &m_timer;
    SymbolButton *m_agenda = nullptr;
    QString m_text;
    bool m_empty = true;
};

} // namespace vr
