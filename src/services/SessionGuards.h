#pragma once

#include <QObject>
#include <QString>

namespace vr {

// What the session timer needs of the three guards of a work phase. The timer
// switches them on at the start of a work phase (and again on resume) and off at
// every pause, stop and completion, always in the order blocking, tracking,
// monitoring. The real services derive from these; tests pass recording fakes.

class ApplicationBlocker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void startBlocking() = 0;
    virtual void stopBlocking() = 0;

Q_SIGNALS:
    // A blocked application was hidden; carries the application's display name.
    // Delivered synchronously to the timer, on a later turn to the coach.
    void blockedAppAttempt(const QString &appName);
};

struct UsageMetrics
{
    qint64 legitimate = 0; // seconds
    qint64 distracted = 0; // seconds
};

class UsageTracker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts tracking a new work phase: the totals go back to zero.
    virtual void startTracking() = 0;
    // Tracks again after a pause, keeping the totals gathered before it.
    virtual void resumeTracking() = 0;
    virtual void stopTracking() = 0;
    // Legitimate and distracted seconds since the last start, the open stretch included.
    virtual UsageMetrics getCurrentMetrics() const = 0;

Q_SIGNALS:
    // A newly enforced blocked site; carries the domain.
    void blockedSiteAttempt(const QString &domain);
};

class InactivityMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

} // namespace vr
