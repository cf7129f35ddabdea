#include "services/AICoachService.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "services/PomodoroTimerService.h"
#include "services/SessionGuards.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vr {

AICoachService::AICoachService(Clock &clock, ApplicationBlocker &blocker, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_blocker(blocker)
    , m_hideTimer(clock.createTimer())
    , m_random([](int bound) { return int(QRandomGenerator::system()->bounded(bound)); })
{
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer.get(), &Timer::timeout, this, [this] {
        // The card hides on the following turn, like any change queued to the main
        // loop; unless a message that arrived in between restarted the wait.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_hideTimer->isActive())
                    setVisible(false);
            },
            Qt::QueuedConnection);
    });
}

AICoachService::~AICoachService() = default;

void AICoachService::setRandomSource(RandomSource random)
{
    if (random)
        m_random = std::move(random);
}

void AICoachService::setupSubscriptions(PomodoroTimerService &timerService)
{
    // Called each time the main window's content appears; one message per event
    // however often that happens.
    if (!m_blockerSubscription) {
        m_blockerSubscription = connect(&m_blocker, &ApplicationBlocker::blockedAppAttempt, this,
                                        &AICoachService::handleDistraction, Qt::QueuedConnection);
    }
    if (m_subscribedTimer == &timerService && m_timerSubscription)
        return;
    if (m_timerSubscription)
        disconnect(m_timerSubscription);
    m_subscribedTimer = &timerService;
    m_timerSubscription = connect(&timerService, &PomodoroTimerService::sessionInterrupted, this,
                                  &AICoachService::handleSessionInterruption, Qt::QueuedConnection);
}

void AICoachService::handleDistraction(const QString &appName)
{
    // The name comes from another program: it is an argument of the format, never
    // a format itself.
    const QString texts[] = {
        localizedArgs(QStringLiteral("coach_distraction_1"), appName),
        localizedArgs(QStringLiteral("coach_distraction_2"), appName),
        localizedArgs(QStringLiteral("coach_distraction_3"), appName),
    };
    const int pick = std::clamp(m_random(3), 0, 2);
    addMessage(CoachMessage{QUuid::createUuid(), texts[pick], m_clock.now(),
                            CoachMessage::MessageType::warning});
}

void AICoachService::handleSessionInterruption(const QString &reason)
{
    const QString key = reason == QLatin1String("pause") ? VR_KEY("coach_interrupt_pause")
                                                          : VR_KEY("coach_interrupt_abandoned");
    addMessage(CoachMessage{QUuid::createUuid(), Localizer::instance().text(key), m_clock.now(),
                            CoachMessage::MessageType::warning});
}

void AICoachService::addMessage(const CoachMessage &message)
{
    m_messages.append(message);
    Q_EMIT messagesChanged();
    setVisible(true);
    m_hideTimer->stop();
    m_hideTimer->start(kHideDelayMs);
}

void AICoachService::dismissMessage()
{
    m_hideTimer->stop();
    setVisible(false);
}

void AICoachService::setVisible(bool visible)
{
    if (m_isVisible == visible)
        return;
    m_isVisible = visible;
    Q_EMIT isVisibleChanged();
}

} // namespace vr
