#pragma once

#include "services/SessionGuards.h"

#include <QStringList>

namespace vr::test {

// The three guards of a work phase, writing every call into one shared list so a
// test can check their order ("startBlocking", "startTracking", ...).
class RecordingApplicationBlocker final : public ApplicationBlocker
{
public:
    explicit RecordingApplicationBlocker(QStringList &calls)
        : m_calls(calls)
    {
    }
    void startBlocking() override { m_calls << QStringLiteral("startBlocking"); }
    void stopBlocking() override { m_calls << QStringLiteral("stopBlocking"); }
    // What the real blocker does when it hides an application.
    void reportAttempt(const QString &appName) { Q_EMIT blockedAppAttempt(appName); }

private:
    QStringList &m_calls;
};

class RecordingUsageTracker final : public UsageTracker
{
public:
    explicit RecordingUsageTracker(QStringList &calls)
        : m_calls(calls)
    {
    }
    void startTracking() override { m_calls << QStringLiteral("startTracking"); }
    void resumeTracking() override { m_calls << QStringLiteral("resumeTracking"); }
    void stopTracking() override { m_calls << QStringLiteral("stopTracking"); }
    UsageMetrics getCurrentMetrics() const override
    {
        if (recordsMetricsReads)
            m_calls << QStringLiteral("getCurrentMetrics");
        return metrics;
    }
    void reportSite(const QString &domain) { Q_EMIT blockedSiteAttempt(domain); }

    UsageMetrics metrics;
    // Also writes each read of the metrics into the list, for tests of when the
    // totals are read against the stops.
    bool recordsMetricsReads = false;

private:
    QStringList &m_calls;
};

class RecordingInactivityMonitor final : public InactivityMonitor
{
public:
    explicit RecordingInactivityMonitor(QStringList &calls)
        : m_calls(calls)
    {
    }
    void startMonitoring() override { m_calls << QStringLiteral("startMonitoring"); }
    void stopMonitoring() override { m_calls << QStringLiteral("stopMonitoring"); }

private:
    QStringList &m_calls;
};

} // namespace vr::test
