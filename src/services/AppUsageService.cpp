#include "services/AppUsageService.h"

#include "core/AppCategories.h"
#include "core/AppIdentifiers.h"
#include "core/AppUsageSession.h"
#include "core/BrowserAddress.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "platform/DesktopEntry.h"
#include "platform/SleepMonitor.h"
#include "services/AppBlockerService.h"
#include "services/BrowserAlertService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>

namespace vr {

namespace {

constexpr int kPollIntervalMs = 1000;

QString nameOrUnknown(const AppIdentity &app)
{
    return app.name.isEmpty() ? QStringLiteral("Unknown") : app.name;
}

} // namespace

BrowserURLReadResult BrowserURLReadResult::fromRead(const BrowserTabRead &read)
{
    switch (read.outcome) {
    case BrowserTabRead::Outcome::address:
        if (const auto domain = BrowserAddress::extractDomain(read.address))
            return {Kind::domain, *domain};
        return {Kind::noURL, {}};
    case BrowserTabRead::Outcome::noAddress:
        return {Kind::noURL, {}};
    case BrowserTabRead::Outcome::notExposed:
        return {Kind::notPermitted, {}};
    case BrowserTabRead::Outcome::failed:
        break;
    }
    return {Kind::unreadable, {}};
}

AppUsageService::AppUsageService(Clock &clock, AppBlockerService &blocker, Workspace &workspace,
                                 BrowserTabs &browserTabs, BrowserAlertService &alert, SleepMonitor *sleepMonitor,
                                 QString ownDesktopId, QObject *parent)
    : UsageTracker(parent)
    , m_clock(clock)
    , m_blocker(blocker)
    , m_workspace(workspace)
    , m_browserTabs(browserTabs)
    , m_alert(alert)
    , m_sleepMonitor(sleepMonitor)
    , m_ownDesktopId(ownDesktopId.isEmpty() ? QGuiApplication::desktopFileName() : std::move(ownDesktopId))
    , m_isAccessibilityGranted(browserTabs.isAccessibilityEnabled())
{
    setupObservers();
}

AppUsageService::~AppUsageService() = default;

void AppUsageService::setModelContext(ModelContext *context)
{
    m_modelContext = context;
    if (m_modelContext && !m_journalChecked) {
        m_journalChecked = true;
        storeJournalLeftBehind();
    }
}

void AppUsageService::setupObservers()
{
    connect(&m_workspace, &Workspace::frontApplicationChanged, this, [this](const AppIdentity &app) {
        if (m_isTrackingActive)
            handleFrontChange(app);
    });
    connect(&m_workspace, &Workspace::nothingInFront, this, &AppUsageService::handleNothingInFront);
    connect(&m_workspace, &Workspace::followStateChanged, this, &AppUsageService::handleFollowStateChange);
    if (m_sleepMonitor) {
        connect(m_sleepMonitor, &SleepMonitor::aboutToSleep, this, &AppUsageService::handleSleep);
        connect(m_sleepMonitor, &SleepMonitor::wokeUp, this, &AppUsageService::handleWake);
    }
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // The running phase is not recorded at quit, but the open stretch is.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            closeBrowserDomainSession();
            closeCurrentSession();
        });
    }
    connect(&m_browserTabs, &BrowserTabs::accessibilityEnabledChanged, this, &AppUsageService::setAccessibilityGranted);
    connect(&m_browserTabs, &BrowserTabs::frontTabRead, this, &AppUsageService::browserTabRead);
    connect(&m_browserTabs, &BrowserTabs::frontTabClosed, this, &AppUsageService::browserTabClosed);
}

void AppUsageService::startTracking()
{
    beginTracking(true);
}

void AppUsageService::resumeTracking()
{
    beginTracking(false);
}

void AppUsageService::beginTracking(bool resetTotals)
{
    Log::line(QStringLiteral("AppUsageService: Starting tracking for Deep Work session"));
    if (!m_isTrackingActive) {
        m_isTrackingActive = true;
        Q_EMIT isTrackingActiveChanged();
    }
    m_followLost = m_workspace.followState() != Workspace::FollowState::followed;
    if (resetTotals) {
        if (m_sessionLegitimateTime != 0) {
            m_sessionLegitimateTime = 0;
            Q_EMIT sessionLegitimateTimeChanged();
        }
        if (m_sessionDistractedTime != 0) {
            m_sessionDistractedTime = 0;
            Q_EMIT sessionDistractedTimeChanged();
        }
    }
    if (const auto front = m_workspace.frontmostApplication())
        handleAppSwitch(*front);
}

void AppUsageService::stopTracking()
{
    Log::line(QStringLiteral("AppUsageService: Stopping tracking"));
    closeBrowserDomainSession();
    closeCurrentSession();
    cancelBrowserPolling();
    m_lastEnforcedDomain.reset();
    // An alert left on screen after the phase ended would cover the desktop for no reason.
    m_alert.dismiss();
    if (m_isTrackingActive) {
        m_isTrackingActive = false;
        Q_EMIT isTrackingActiveChanged();
    }
}

UsageMetrics AppUsageService::getCurrentMetrics() const
{
    UsageMetrics metrics{m_sessionLegitimateTime, m_sessionDistractedTime};
    if (!m_currentApp || !m_startTime)
        return metrics;
    const AppIdentity &app = *m_currentApp;
    const QString b = app.desktopId.isEmpty() ? QStringLiteral("unknown") : app.desktopId;
    const Clock::Instant end = stretchEnd();
    if (m_currentIsLegitimateBrowser) {
        const qint64 e = wholeSecondsBetween(m_browserDomainStartTime.value_or(*m_startTime), end);
        if (!m_currentBrowserDomain || m_blocker.isSiteLegitimate(b, *m_currentBrowserDomain))
            metrics.legitimate += e;
        else
            metrics.distracted += e;
        return metrics;
    }
    const qint64 e = wholeSecondsBetween(*m_startTime, end);
    if (AppBlockerService::knownBrowserBundleIDs().contains(b))
        metrics.distracted += e;
    else if (isOnLegitimateList(b) || isOwnApplication(app))
        metrics.legitimate += e;
    else
        metrics.distracted += e;
    return metrics;
}

bool AppUsageService::isBrowserPolling() const
{
    return m_browserURLPollTimer && m_browserURLPollTimer->isActive();
}

void AppUsageService::handleAppSwitch(const AppIdentity &app)
{
    if (!m_isTrackingActive)
        return;
    if (m_currentApp && m_startTime)
        Log::line(QStringLiteral("Switched from ") + nameOrUnknown(*m_currentApp) + QStringLiteral(" to ")
                  + nameOrUnknown(app));
    else if (m_followLost)
        Log::line(QStringLiteral("AppUsageService: the front application is followed again: ") + nameOrUnknown(app));
    m_followLost = false;
    m_alert.dismiss();
    m_lastEnforcedDomain.reset();
    closeBrowserDomainSession();
    cancelBrowserPolling();
    closeCurrentSession();

    m_currentApp = app;
    m_startTime = m_clock.instant();
    m_currentIsLegitimateBrowser = !app.desktopId.isEmpty() && isLegitimateBrowser(app);
    ++m_stretchSerial;
    if (m_modelContext && !isOwnApplication(app)) {
        writeJournal();
        m_journalTimer = m_clock.createTimer();
        m_journalTimer->setAligned(true);
        connect(m_journalTimer.get(), &Timer::timeout, this, &AppUsageService::writeJournal);
        m_journalTimer->start(kJournalIntervalMs);
    }
    if (m_currentIsLegitimateBrowser)
        startBrowserURLPolling(app);
    else
        updateActivityStatus(app, std::nullopt);
}

void AppUsageService::handleFrontChange(const AppIdentity &app)
{
    // Another window of the application in front (a desktop may pass through
    // "nothing in front" between two of its windows) is no change of application:
    // its stretch goes on. A browser's front tab is the new window's, read at once.
    if (m_currentApp && m_startTime && m_currentApp->sameApplication(app)) {
        m_nothingInFrontSince.reset();
        m_nothingInFrontTimer.reset();
        m_currentApp->window = app.window;
        if (m_currentIsLegitimateBrowser && isBrowserPolling())
            requestBrowserRead(false);
        return;
    }
    handleAppSwitch(app);
}

void AppUsageService::handleNothingInFront()
{
    if (!m_isTrackingActive || !m_currentApp || m_nothingInFrontSince)
        return;
    // Not yet a change: the next window may be the same application's.
    m_nothingInFrontSince = m_clock.instant();
    m_nothingInFrontTimer = m_clock.createTimer();
    m_nothingInFrontTimer->setSingleShot(true);
    connect(m_nothingInFrontTimer.get(), &Timer::timeout, this, &AppUsageService::endStretchWithNothingInFront);
    m_nothingInFrontTimer->start(kNothingInFrontGraceMs);
}

void AppUsageService::endStretchWithNothingInFront()
{
    // Called from the timer's own signal: it goes later.
    if (m_nothingInFrontTimer)
        m_nothingInFrontTimer.release()->deleteLater();
    if (!m_isTrackingActive || !m_currentApp || !m_nothingInFrontSince)
        return;
    // The time since nothing was in front is nobody's: neither work nor distraction.
    Log::line(QStringLiteral("AppUsageService: no application in front; the stretch of ") + nameOrUnknown(*m_currentApp)
              + QStringLiteral(" ends"));
    m_alert.dismiss();
    m_lastEnforcedDomain.reset();
    closeBrowserDomainSession();
    cancelBrowserPolling();
    closeCurrentSession();
    setStatus(CurrentActivityStatus::idle());
}

void AppUsageService::handleFollowStateChange()
{
    // The desktop stopped telling what is in front: the open stretch ends now
    // rather than running on as if its application stayed in front. When it tells
    // again, its front application arrives as a switch.
    if (m_isTrackingActive && m_workspace.followState() != Workspace::FollowState::followed) {
        if (!m_followLost)
            Log::line(QStringLiteral("AppUsageService: the front application is no longer followed")
                      + (m_currentApp ? QStringLiteral("; the stretch of ") + nameOrUnknown(*m_currentApp)
                                            + QStringLiteral(" ends")
                                      : QString()));
        m_followLost = true;
        m_alert.dismiss();
        m_lastEnforcedDomain.reset();
        closeBrowserDomainSession();
        cancelBrowserPolling();
        closeCurrentSession();
        setStatus(CurrentActivityStatus::idle());
    }
    Q_EMIT followStateChanged();
}

void AppUsageService::handleSleep()
{
    if (!m_isTrackingActive)
        return;
    // The site stretch first, so its seconds reach a total before the browser's
    // stretch goes; the poll stops until something is in front again.
    m_alert.dismiss();
    m_lastEnforcedDomain.reset();
    closeBrowserDomainSession();
    cancelBrowserPolling();
    closeCurrentSession();
}

void AppUsageService::handleWake()
{
    if (!m_isTrackingActive || m_currentApp)
        return;
    if (const auto front = m_workspace.frontmostApplication())
        handleAppSwitch(*front);
}

void AppUsageService::updateActivityStatus(const AppIdentity &app, const std::optional<QString> &domain)
{
    if (!m_isTrackingActive) {
        setStatus(CurrentActivityStatus::idle());
        return;
    }
    const QString b = app.desktopId;
    const QString name = app.name.isEmpty() ? b : app.name;
    if (m_currentIsLegitimateBrowser && m_currentApp && m_currentApp->sameApplication(app)) {
        if (domain)
            setStatus(m_blocker.isSiteLegitimate(b, *domain) ? CurrentActivityStatus::legitimate(name, domain)
                                                              : CurrentActivityStatus::distracted(name, domain));
        else
            setStatus(CurrentActivityStatus::legitimate(name, std::nullopt));
        return;
    }
    if ((!b.isEmpty() && isOnLegitimateList(b)) || isOwnApplication(app))
        setStatus(CurrentActivityStatus::legitimate(name, std::nullopt));
    else
        setStatus(CurrentActivityStatus::distracted(name, std::nullopt));
}

QString AppUsageService::resolveCategory(const QString &bundleID, const AppIdentity &app) const
{
    return AppCategories::resolveCategory(bundleID, app.categories.isEmpty() ? std::nullopt
                                                                             : std::optional<QStringList>(app.categories));
}

void AppUsageService::closeCurrentSession()
{
    const Clock::Instant end = stretchEnd();
    m_nothingInFrontSince.reset();
    if (m_nothingInFrontTimer)
        m_nothingInFrontTimer.release()->deleteLater();
    m_lastReadLine.clear();
    // Stored now (or not to be stored): its note goes once it is.
    struct RemoveNoteAtEnd
    {
        AppUsageService *service;
        bool noted;
        ~RemoveNoteAtEnd()
        {
            if (noted)
                service->removeJournal();
        }
    } removeNote{this, m_journalTimer != nullptr};
    m_journalTimer.reset();
    if (!m_currentApp || !m_startTime)
        return;
    const AppIdentity app = *m_currentApp;
    const Clock::Instant start = *m_startTime;
    const bool legitimateBrowser = m_currentIsLegitimateBrowser;
    m_currentApp.reset();
    m_startTime.reset();
    m_currentIsLegitimateBrowser = false;
    ++m_stretchSerial;

    const qint64 n = wholeSecondsBetween(start, end);
    if (n < 1)
        return;
    const QString bundleID = app.desktopId.isEmpty() ? QStringLiteral("unknown") : app.desktopId;
    const QString name = app.name.isEmpty() ? QStringLiteral("Inconnu") : app.name;
    const bool own = isOwnApplication(app);
    // Time is counted whether or not there is a store; only the record needs one.
    if (!legitimateBrowser) {
        // A browser that was not a legitimate one when its stretch opened stays
        // distracted, whatever the list says now.
        if (AppBlockerService::knownBrowserBundleIDs().contains(bundleID))
            addDistracted(n);
        else if (isOnLegitimateList(bundleID) || own)
            addLegitimate(n);
        else
            addDistracted(n);
    }
    if (own)
        return;
    // Without a store nothing is recorded, and the log does not say otherwise.
    if (!m_modelContext)
        return;
    const QString category = resolveCategory(bundleID, app);
    Log::line(QStringLiteral("Recording usage: ") + name + QStringLiteral(" (") + QString::number(n)
              + QStringLiteral("s) in ") + category);
    AppUsageSession record;
    record.id = QUuid::createUuid();
    record.bundleID = bundleID;
    record.appName = name;
    record.startTime = start.wall;
    // From the monotonic reading, like the duration: a system clock set during the
    // stretch would otherwise give a record that ends before it starts.
    record.endTime = start.wall.addMSecs(end.monotonicMs - start.monotonicMs);
    record.durationSeconds = n;
    record.category = category;
    m_modelContext->insert(record);
    m_modelContext->save(); // a failed save keeps the record pending for the next one
}

void AppUsageService::startBrowserURLPolling(const AppIdentity &app)
{
    if (app.desktopId.isEmpty())
        return;
    Log::line(QStringLiteral("AppUsageService: [Browser] polling started for ") + app.desktopId
              + QStringLiteral(" (scriptable: false)"));
    m_browserDomainStartTime = m_clock.instant();
    m_currentBrowserDomain.reset();
    // Until the first answer the stretch runs without a site, which counts as legitimate.
    updateActivityStatus(app, std::nullopt);
    m_browserURLPollTimer = m_clock.createTimer();
    m_browserURLPollTimer->setAligned(true); // wakes with the phase's tick
    connect(m_browserURLPollTimer.get(), &Timer::timeout, this, &AppUsageService::pollBrowser);
    m_browserURLPollTimer->start(kPollIntervalMs);
    requestBrowserRead(true);
}

void AppUsageService::pollBrowser()
{
    if (!m_isTrackingActive)
        return;
    if (m_currentApp && !m_currentApp->desktopId.isEmpty() && m_currentIsLegitimateBrowser) {
        requestBrowserRead(false);
        return;
    }
    cancelBrowserPolling();
}

void AppUsageService::requestBrowserRead(bool isInitial)
{
    if (!m_currentApp)
        return;
    // The answer to the read that starts the poll is still the initial one, even
    // when a tick asks again before it arrives.
    m_pendingReadIsInitial = isInitial || (m_readPending && m_pendingReadIsInitial);
    m_readPending = true;
    m_readSerial = m_stretchSerial;
    m_browserTabs.readFrontTab(frontBrowser());
}

AppIdentity AppUsageService::frontBrowser() const
{
    // The browser's window in front may have changed since the browser came
    // forward: the tab to read or close is that window's.
    AppIdentity browser = *m_currentApp;
    if (const auto front = m_workspace.frontmostApplication(); front && front->sameApplication(browser))
        browser.window = front->window;
    return browser;
}

void AppUsageService::browserTabRead(const AppIdentity &app, const BrowserTabRead &read)
{
    // An answer for a stretch that has ended (a switch, a stop, sleep) is dropped.
    if (!m_readPending || m_readSerial != m_stretchSerial || !m_isTrackingActive || !m_currentApp
        || !m_currentIsLegitimateBrowser || !m_currentApp->sameApplication(app))
        return;
    const bool isInitial = m_pendingReadIsInitial;
    m_readPending = false;
    m_pendingReadIsInitial = false;
    if (read.outcome == BrowserTabRead::Outcome::failed)
        setAccessibilityGranted(false);
    else
        setAccessibilityGranted(true);
    const BrowserURLReadResult result = BrowserURLReadResult::fromRead(read);
    logRead(app, read, result);
    evaluateBrowserState(app, result, isInitial);
}

void AppUsageService::logRead(const AppIdentity &app, const BrowserTabRead &read, const BrowserURLReadResult &result)
{
    // Firefox's reads through the accessibility tree are logged one by one under
    // its name; every other browser is read the same way here, and logged under its
    // own name only when its read changes.
    static const QStringList firefox = AppIdentifiers::linuxIdsFor(QStringLiteral("org.mozilla.firefox"))
                                       << QStringLiteral("org.mozilla.firefox");
    const bool isFirefox = firefox.contains(app.desktopId);
    const QString label = QStringLiteral("AppUsageService: [")
                          + (isFirefox ? QStringLiteral("Firefox") : app.displayName()) + QStringLiteral("/AX] ");
    QString line;
    switch (read.outcome) {
    case BrowserTabRead::Outcome::address:
        if (result.kind == BrowserURLReadResult::Kind::domain)
            line = label
                   + (read.source == BrowserTabRead::Source::addressField ? QStringLiteral("domain via address bar → ")
                                                                          : QStringLiteral("domain via AXWebArea → "))
                   + result.domain;
        break;
    case BrowserTabRead::Outcome::noAddress:
        line = label + QStringLiteral("no URL found in ") + QString::number(read.windowCount)
               + QStringLiteral(" window(s)");
        break;
    case BrowserTabRead::Outcome::failed:
        line = label + QStringLiteral("windows query failed (") + read.error + QStringLiteral(") — accessibility off?");
        break;
    case BrowserTabRead::Outcome::notExposed:
        break;
    }
    const bool changed = line != m_lastReadLine;
    m_lastReadLine = line;
    if (!line.isEmpty() && (isFirefox || changed))
        Log::line(line);
}

void AppUsageService::evaluateBrowserState(const AppIdentity &app, const BrowserURLReadResult &result, bool isInitial)
{
    const QString b = app.desktopId;
    if (b.isEmpty())
        return;
    if (result.kind == BrowserURLReadResult::Kind::notPermitted)
        setAutomationGranted(false);
    else if (result.kind == BrowserURLReadResult::Kind::domain || result.kind == BrowserURLReadResult::Kind::noURL)
        setAutomationGranted(true);

    const std::optional<QString> newDomain =
        result.kind == BrowserURLReadResult::Kind::domain ? std::optional<QString>(result.domain) : std::nullopt;

    bool startStretch = isInitial;
    if (!isInitial && newDomain != m_currentBrowserDomain) {
        closeBrowserDomainSession();
        startStretch = true;
    }
    if (startStretch) {
        m_currentBrowserDomain = newDomain;
        // The first answer names the site of the stretch the poll opened when the
        // browser came to the front: the time the browser took to answer is that
        // site's, not lost between two stretches.
        m_browserDomainStartTime =
            isInitial && m_browserDomainStartTime ? *m_browserDomainStartTime : m_clock.instant();
        updateActivityStatus(app, newDomain);
    }

    if (!newDomain) {
        clearEnforcement();
        return;
    }
    const QString &d = *newDomain;
    if (!m_blocker.shouldBlockSite(b, d)) {
        clearEnforcement();
        return;
    }
    if (m_lastEnforcedDomain != d) {
        m_lastEnforcedDomain = d;
        Q_EMIT blockedSiteAttempt(d);
    }
    m_alert.show(d);
    m_browserTabs.closeFrontTab(frontBrowser());
}

void AppUsageService::clearEnforcement()
{
    m_lastEnforcedDomain.reset();
    m_alert.dismiss();
}

void AppUsageService::browserTabClosed(const AppIdentity &app, bool closed)
{
    if (closed || !m_isTrackingActive || !m_currentApp || !m_currentApp->sameApplication(app))
        return;
    // The tab stays: the browser goes out of sight and this program comes forward,
    // which reaches the tracker as a switch (ending the browser's stretch and the alert).
    m_workspace.hide(app);
    m_workspace.activateOwnWindow();
}

void AppUsageService::closeBrowserDomainSession()
{
    if (m_currentApp && !m_currentApp->desktopId.isEmpty() && m_currentIsLegitimateBrowser) {
        const QString b = m_currentApp->desktopId;
        const Clock::Instant end = stretchEnd();
        const Clock::Instant start = m_browserDomainStartTime.value_or(m_startTime.value_or(end));
        const qint64 n = wholeSecondsBetween(start, end);
        if (n >= 1) {
            if (!m_currentBrowserDomain) {
                addLegitimate(n);
                Log::line(QStringLiteral("AppUsageService: CLOSE (no domain) → LEGITIMATE (+%1s)").arg(n));
            } else if (m_blocker.isSiteLegitimate(b, *m_currentBrowserDomain)) {
                addLegitimate(n);
                Log::line(QStringLiteral("AppUsageService: CLOSE ") + *m_currentBrowserDomain
                          + QStringLiteral(" → LEGITIMATE (+%1s)").arg(n));
            } else {
                addDistracted(n);
                Log::line(QStringLiteral("AppUsageService: CLOSE ") + *m_currentBrowserDomain
                          + QStringLiteral(" → DISTRACTED (+%1s)").arg(n));
            }
        }
    }
    m_currentBrowserDomain.reset();
    m_browserDomainStartTime.reset();
}

void AppUsageService::cancelBrowserPolling()
{
    m_browserURLPollTimer.reset();
    m_readPending = false;
    m_pendingReadIsInitial = false;
}

QString AppUsageService::journalPath() const
{
    return m_modelContext ? QDir(m_modelContext->folder()).filePath(journalFileName()) : QString();
}

void AppUsageService::writeJournal()
{
    if (!m_currentApp || !m_startTime || journalPath().isEmpty())
        return;
    const AppIdentity &app = *m_currentApp;
    const QString bundleID = app.desktopId.isEmpty() ? QStringLiteral("unknown") : app.desktopId;
    const Clock::Instant end = stretchEnd();
    const QJsonObject note{
        {QStringLiteral("bundleID"), bundleID},
        {QStringLiteral("appName"), app.name.isEmpty() ? QStringLiteral("Inconnu") : app.name},
        {QStringLiteral("category"), resolveCategory(bundleID, app)},
        {QStringLiteral("start"), m_startTime->wall.toMSecsSinceEpoch()},
        // From the monotonic reading, as a stored record's end.
        {QStringLiteral("noted"), m_startTime->wall.toMSecsSinceEpoch() + (end.monotonicMs - m_startTime->monotonicMs)},
    };
    // Written beside and renamed over the last note, so a reader finds one whole note
    // or the one before; never synced to the disk: this runs on the GUI thread every few
    // seconds of a phase, and a sync can wait on the disk far longer than a frame. What
    // the system loses of it in a power cut is a few seconds of one stretch.
    const QString path = journalPath();
    const QString written = path + QStringLiteral(".new");
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray bytes = QJsonDocument(note).toJson(QJsonDocument::Compact);
    const bool whole = file.write(bytes) == bytes.size();
    file.close();
    if (!whole || std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(written);
}

void AppUsageService::removeJournal()
{
    if (!journalPath().isEmpty())
        QFile::remove(journalPath());
}

void AppUsageService::storeJournalLeftBehind()
{
    QFile file(journalPath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // Written by this program, but read back as any file: bounded, and checked.
    const QJsonObject note = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    file.close();
    removeJournal();
    const QString bundleID = note.value(QStringLiteral("bundleID")).toString().left(DesktopEntry::kMaxIdLength);
    const QString name = note.value(QStringLiteral("appName")).toString().left(DesktopEntry::kMaxNameLength);
    const QString category = note.value(QStringLiteral("category")).toString();
    const qint64 start = qint64(note.value(QStringLiteral("start")).toDouble());
    const qint64 noted = qint64(note.value(QStringLiteral("noted")).toDouble());
    const qint64 n = (noted - start) / 1000;
    if (bundleID.isEmpty() || name.isEmpty() || !AppCategories::allKeys().contains(category) || start <= 0 || n < 1)
        return;
    AppUsageSession record;
    record.id = QUuid::createUuid();
    record.bundleID = bundleID;
    record.appName = name;
    record.startTime = QDateTime::fromMSecsSinceEpoch(start);
    record.endTime = QDateTime::fromMSecsSinceEpoch(noted);
    record.durationSeconds = n;
    record.category = category;
    Log::line(QStringLiteral("AppUsageService: the program ended abruptly during a stretch of ") + name
              + QStringLiteral("; it is stored up to its last note"));
    Log::line(QStringLiteral("Recording usage: ") + name + QStringLiteral(" (") + QString::number(n)
              + QStringLiteral("s) in ") + category);
    m_modelContext->insert(record);
    m_modelContext->save();
}

bool AppUsageService::isLegitimateBrowser(const AppIdentity &app) const
{
    return AppBlockerService::knownBrowserBundleIDs().contains(app.desktopId) && isOnLegitimateList(app.desktopId);
}

bool AppUsageService::isOwnApplication(const AppIdentity &app) const
{
    return app.isOwnApplication || (app.pid != 0 && app.pid == QCoreApplication::applicationPid())
           || (!m_ownDesktopId.isEmpty() && app.desktopId == m_ownDesktopId);
}

bool AppUsageService::isOnLegitimateList(const QString &bundleID) const
{
    return m_blocker.whitelistedAppBundleIDs().contains(bundleID);
}

Clock::Instant AppUsageService::stretchEnd() const
{
    return m_nothingInFrontSince.value_or(m_clock.instant());
}

qint64 AppUsageService::wholeSecondsBetween(const Clock::Instant &start, const Clock::Instant &end)
{
    return std::max<qint64>(end.monotonicMs - start.monotonicMs, 0) / 1000; // truncated toward zero
}

void AppUsageService::addLegitimate(qint64 seconds)
{
    m_sessionLegitimateTime += seconds;
    Q_EMIT sessionLegitimateTimeChanged();
}

void AppUsageService::addDistracted(qint64 seconds)
{
    m_sessionDistractedTime += seconds;
    Q_EMIT sessionDistractedTimeChanged();
}

void AppUsageService::setStatus(const CurrentActivityStatus &status)
{
    if (m_currentActivityStatus == status)
        return;
    m_currentActivityStatus = status;
    Q_EMIT currentActivityStatusChanged();
}

void AppUsageService::setAutomationGranted(bool granted)
{
    if (m_isAutomationGranted == granted)
        return;
    m_isAutomationGranted = granted;
    Q_EMIT isAutomationGrantedChanged();
}

void AppUsageService::setAccessibilityGranted(bool granted)
{
    if (m_isAccessibilityGranted == granted)
        return;
    m_isAccessibilityGranted = granted;
    Q_EMIT isAccessibilityGrantedChanged();
}

} // namespace vr
