#pragma once

#include <QWidget>

namespace vr {

class CapsuleButton;
class CardTransition;
class PomodoroTimerService;

// The hint under the start button while the queue is empty: an information symbol
// and "add_tasks_to_start" on a faint capsule.
class StartHint final : public QWidget
{
    Q_OBJECT
public:
    explicit StartHint(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QString m_text;
};

// The start row of the session setup: the start button, which starts a work phase on
// the queue (disabled and dimmed while the queue is empty), and under it the hint
// while the queue is empty (coming and going on a transition). The start is the screen's, given as an action.
class StartRow final : public QWidget
{
    Q_OBJECT
public:
    StartRow(PomodoroTimerService &timer, std::function<void()> start, QWidget *parent = nullptr);

    CapsuleButton *startButton() const { return m_button; }
    StartHint *hint() const { return m_hint; }
    CardTransition *hintMotion() const { return m_hintMotion; }

private:
    void refresh();

    PomodoroTimerService &m_timer;
    CapsuleButton *m_button = nullptr;
    StartHint *m_hint = nullptr;
    CardTransition *m_hintMotion = nullptr;
};

} // namespace vr
