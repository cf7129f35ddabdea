#pragma once

#include "services/CoachMessage.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace vr {

class ApplicationBlocker;
class Clock;
class PomodoroTimerService;
class Timer;

// Turns session events into short warnings shown in a card over the main window:
// a blocked application the user tried to bring forward, and a pause or stop of
// the session. Each new message shows the card for 8 seconds unless the user
// closes it. The texts are fixed localised texts.
class AICoachService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<vr::CoachMessage> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)

public:
    static constexpr int kHideDelayMs = 8000;

    // Picks a whole number in [0, bound); the default draws from the system's
    // random source.
    using RandomSource = std::function<int(int bound)>;

    AICoachService(Clock &clock, ApplicationBlocker &blocker, QObject *parent = nullptr);
    ~AICoachService() override;

    void setRandomSource(RandomSource random);

    // Every message of the run, oldest first.
    const QList<CoachMessage> &messages() const { return m_messages; }
    bool isVisible() const { return m_isVisible; }

    // Listens to the blocker's blocked applications and the timer's interruptions,
    // each handled on a later turn of the event loop. The application calls this
    // each time the main window's content appears: a repeated call keeps one
    // subscription per source (a different timer replaces the previous one).
    void setupSubscriptions(PomodoroTimerService &timerService);

    // A warning about the named application, in one of three wordings at random.
    void handleDistraction(const QString &appName);
    // A warning about a pause ("pause") or an abandoned session (any other reason).
    void handleSessionInterruption(const QString &reason);
    // Appends the message, shows the card and restarts the 8-second hide.
    void addMessage(const CoachMessage &message);
    // Hides the card; the messages stay.
    void dismissMessage();

Q_SIGNALS:
    void messagesChanged();
    void isVisibleChanged();

private:
    void setVisible(bool visible);

    Clock &m_clock;
    ApplicationBlocker &m_blocker;
    std::unique_ptr<Timer> m_hideTimer;
    RandomSource m_random;
    QList<CoachMessage> m_messages;
    bool m_isVisible = false;

    QMetaObject::Connection m_blockerSubscription;
    QMetaObject::Connection m_timerSubscription;
    QPointer<PomodoroTimerService> m_subscribedTimer;
};

} // namespace vr
