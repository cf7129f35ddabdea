#pragma once

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "platform/BrowserTabs.h"
#include "platform/SleepMonitor.h"
#include "platform/Workspace.h"
#include "services/SessionGuards.h"

#include <QDateTime>
#include <QMetaType>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace vr {

class AppBlockerService;
class BrowserAlertService;
class Clock;
class ModelContext;
class SleepMonitor;
class Timer;

// What the user is doing now, for the deep work screen.
struct CurrentActivityStatus
{
    Q_GADGET
public:
    enum class Kind { legitimate, distracted, idle };
    Q_ENUM(Kind)

    Kind kind = Kind::idle;
    QString appName;
    std::optional<QString> domain;

    static CurrentActivityStatus legitimate(const QString &appName, const std::optional<QString> &domain)
    {
        return {Kind::legitimate, appName, domain};
    }
    static CurrentActivityStatus distracted(const QString &appName, const std::optional<QString> &domain)
    {
        return {Kind::distracted, appName, domain};
    }
    static CurrentActivityStatus idle() { return {}; }

    friend bool operator==(const CurrentActivityStatus &, const CurrentActivityStatus &) = default;
};

// The outcome of reading a legitimate browser's front tab.
struct BrowserURLReadResult
{
    enum class Kind { domain, noURL, notPermitted, unreadable };
    Kind kind = Kind::unreadable;
    QString domain; // with Kind::domain

    static BrowserURLReadResult fromRead(const BrowserTabRead &read);
    friend bool operator==(const BrowserURLReadResult &, const BrowserURLReadResult &) = default;
};

// Follows the front application while a work phase runs. The phase is cut into
// stretches, one per application in front; each closed stretch adds its whole
// seconds to the legitimate or the distracted total and is stored as a usage record
// with its category. A legitimate browser is followed site by site: once a second
// its front tab is read, the browser's stretch is cut into site stretches counted
// by the browser's site lists, and a blocked site raises blockedSiteAttempt, the
// screen-wide alert and the closing of its tab (or the hiding of the browser).
class AppUsageService final : public UsageTracker
{
    Q_OBJECT
    Q_PROPERTY(qint64 sessionLegitimateTime READ sessionLegitimateTime NOTIFY sessionLegitimateTimeChanged)
    Q_PROPERTY(qint64 sessionDistractedTime READ sessionDistractedTime NOTIFY sessionDistractedTimeChanged)
    Q_PROPERTY(vr::CurrentActivityStatus currentActivityStatus READ currentActivityStatus NOTIFY currentActivityStatusChanged)
    Q_PROPERTY(bool isTrackingActive READ isTrackingActive NOTIFY isTrackingActiveChanged)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY isAccessibilityGrantedChanged)
    Q_PROPERTY(bool isAutomationGranted READ isAutomationGranted NOTIFY isAutomationGrantedChanged)
    Q_PROPERTY(vr::Workspace::FollowState followState READ followState NOTIFY followStateChanged)
public:
    // How long nothing may be in front before the open stretch ends (at the moment
    // nothing was): a desktop passes through nothing between two windows.
    static constexpr int kNothingInFrontGraceMs = 1000;
    // The open stretch is noted in a file this often (and when it opens), so that
    // a program ended abruptly (its display server gone, a crash, a kill) loses at
    // most this much of it: the next start stores it up to the last note.
    static constexpr int kJournalIntervalMs = 5000;
    static QString journalFileName() { return QStringLiteral("open-stretch.json"); }

    // sleepMonitor may be null (sleep is then not followed). ownDesktopId is this
    // program's desktop-file id (the application's desktop file name when empty).
    AppUsageService(Clock &clock, AppBlockerService &blocker, Workspace &workspace, BrowserTabs &browserTabs,
                    BrowserAlertService &alert, SleepMonitor *sleepMonitor = nullptr, QString ownDesktopId = {},
                    QObject *parent = nullptr);
    ~AppUsageService() override;

    // The store context; records are stored only while there is one.
    void setModelContext(ModelContext *context);
    ModelContext *modelContext() const { return m_modelContext; }

    void startTracking() override;
    void resumeTracking() override;
    void stopTracking() override;
    UsageMetrics getCurrentMetrics() const override;

    qint64 sessionLegitimateTime() const { return m_sessionLegitimateTime; }
    qint64 sessionDistractedTime() const { return m_sessionDistractedTime; }
    CurrentActivityStatus currentActivityStatus() const { return m_currentActivityStatus; }
    bool isTrackingActive() const { return m_isTrackingActive; }
    bool isAccessibilityGranted() const { return m_isAccessibilityGranted; }
    bool isAutomationGranted() const { return m_isAutomationGranted; }
    // Whether the desktop lets the front application be followed at all; while it
    // does not, no stretch opens and nothing is counted, as work or as distraction.
    Workspace::FollowState followState() const { return m_workspace.followState(); }

    // For the tests and the screens: the open stretches.
    std::optional<AppIdentity> currentApp() const { return m_currentApp; }
    std::optional<QString> currentBrowserDomain() const { return m_currentBrowserDomain; }
    std::optional<QString> lastEnforcedDomain() const { return m_lastEnforcedDomain; }
    bool isBrowserPolling() const;

Q_SIGNALS:
    void sessionLegitimateTimeChanged();
    void sessionDistractedTimeChanged();
    void currentActivityStatusChanged();
    void isTrackingActiveChanged();
    void isAccessibilityGrantedChanged();
    void isAutomationGrantedChanged();
    void followStateChanged();

private:
    void beginTracking(bool resetTotals);
    void setupObservers();
    void handleFrontChange(const AppIdentity &app);
    void handleAppSwitch(const AppIdentity &app);
    void handleNothingInFront();
    void endStretchWithNothingInFront();
    void handleFollowStateChange();
    void handleSleep();
    void handleWake();
    void updateActivityStatus(const AppIdentity &app, const std::optional<QString> &domain);
    QString resolveCategory(const QString &bundleID, const AppIdentity &app) const;
    void closeCurrentSession();
    void startBrowserURLPolling(const AppIdentity &app);
    void pollBrowser();
    void requestBrowserRead(bool isInitial);
    AppIdentity frontBrowser() const;
    void browserTabRead(const AppIdentity &app, const BrowserTabRead &read);
    void evaluateBrowserState(const AppIdentity &app, const BrowserURLReadResult &result, bool isInitial);
    void clearEnforcement();
    void browserTabClosed(const AppIdentity &app, bool closed);
    void closeBrowserDomainSession();
    void cancelBrowserPolling();
    void logRead(const AppIdentity &app, const BrowserTabRead &read, const BrowserURLReadResult &result);
    QString journalPath() const;
    void writeJournal();
    void removeJournal();
    void storeJournalLeftBehind();

    bool isLegitimateBrowser(const AppIdentity &app) const;
    bool isOwnApplication(const AppIdentity &app) const;
    bool isOnLegitimateList(const QString &bundleID) const;
    // When the open stretches end if they are closed now: now, or the moment
    // nothing was left in front when that is still pending.
    Clock::Instant stretchEnd() const;
    // Measured on the monotonic reading: a jump of the system clock is no usage.
    static qint64 wholeSecondsBetween(const Clock::Instant &start, const Clock::Instant &end);
    void addLegitimate(qint64 seconds);
    void addDistracted(qint64 seconds);
    void setStatus(const CurrentActivityStatus &status);
    void setAutomationGranted(bool granted);
    void setAccessibilityGranted(bool granted);

    Clock &m_clock;
    AppBlockerService &m_blocker;
    Workspace &m_workspace;
    BrowserTabs &m_browserTabs;
    BrowserAlertService &m_alert;
    QPointer<SleepMonitor> m_sleepMonitor;
    QString m_ownDesktopId;
    QPointer<ModelContext> m_modelContext;

    std::optional<AppIdentity> m_currentApp;
    std::optional<Clock::Instant> m_startTime;
    // Whether the open stretch is a legitimate browser's: fixed when it opens, so a
    // list edit in the middle of a stretch neither counts it twice nor loses it.
    bool m_currentIsLegitimateBrowser = false;
    std::optional<QString> m_currentBrowserDomain;
    std::optional<Clock::Instant> m_browserDomainStartTime;
    std::unique_ptr<Timer> m_browserURLPollTimer;
    // A read asked of the browser and not answered yet (and whether it is the one
    // that starts the poll); answers that arrive for another stretch are dropped.
    bool m_readPending = false;
    bool m_pendingReadIsInitial = false;
    quint64 m_stretchSerial = 0;
    quint64 m_readSerial = 0;
    std::optional<QString> m_lastEnforcedDomain;
    // Nothing in front since then: the stretch ends at that moment unless its
    // application comes back within the grace (a desktop passes through nothing
    // between two windows), and the wait for that.
    std::optional<Clock::Instant> m_nothingInFrontSince;
    std::unique_ptr<Timer> m_nothingInFrontTimer;
    // The front application stopped being followed during this phase: the next
    // stretch says it is followed again.
    bool m_followLost = false;
    // The last read logged for the open stretch (browsers other than Firefox log a
    // read only when it differs from the last one).
    QString m_lastReadLine;
    // Notes the open stretch while it would be stored (not ours, a store to note it in).
    std::unique_ptr<Timer> m_journalTimer;
    bool m_journalChecked = false;

    qint64 m_sessionLegitimateTime = 0;
    qint64 m_sessionDistractedTime = 0;
    CurrentActivityStatus m_currentActivityStatus;
    bool m_isTrackingActive = false;
    bool m_isAccessibilityGranted = true;
    bool m_isAutomationGranted = true;
};

} // namespace vr

Q_DECLARE_METATYPE(vr::CurrentActivityStatus)
