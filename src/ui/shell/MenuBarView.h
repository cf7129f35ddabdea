#pragma once

#include "services/PomodoroTimerService.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace vr {

// The panel of the tray icon: the session's status and remaining time, quick starts
// of 15, 25, 45 or 60 minutes while idle, pause / resume / stop otherwise, and the
// rows that bring the main window forward and quit. It keeps no state of its own.
class MenuBarView final : public QFrame
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    static constexpr int kWidth = 240;
    static const QList<int> &quickStartDurations();

    // One control button of the session block.
    struct Control
    {
        QString icon;
        QString key; // localisation key of the label
        QColor color;
        QString name; // objectName of the button
    };

    // The localisation key of the status text.
    static QString statusKey(TimerState state, PomodoroPhase phase);
    // The control buttons for a state, left to right.
    static QList<Control> controls(TimerState state);

    // mainWindow is the window the open row brings forward.
    MenuBarView(PomodoroTimerService &timer, QWidget *mainWindow, QWidget *parent = nullptr);

    QString statusText() const;
    QString timeText() const;
    bool showsTime() const;
    bool showsQuickStart() const;
    bool showsTaskRow() const;
    QString taskTitle() const;
    // The buttons shown now, by objectName, top to bottom then left to right.
    QStringList visibleButtons() const;

    // Bring the main window forward, re-showing it when it was hidden or minimised.
    void openMainWindow();
    void quickStart(int minutes);

Q_SIGNALS:
    // After any action, so a popup holding the panel can close.
    void actionTriggered();
    void quitRequested();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void retranslate();
    QPushButton *makeRow(const QString &symbol, const QString &name);

    PomodoroTimerService &m_timer;
    QPointer<QWidget> m_mainWindow;
    QLabel *m_status = nullptr;
    QLabel *m_time = nullptr;
    QWidget *m_quickStart = nullptr;
    QLabel *m_caption = nullptr;
    QList<QPushButton *> m_durationButtons;
    QWidget *m_session = nullptr;
    QWidget *m_taskRow = nullptr;
    QLabel *m_taskTitle = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_resumeButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_openRow = nullptr;
    QPushButton *m_quitRow = nullptr;
};

} // namespace vr
