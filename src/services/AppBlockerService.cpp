#include "services/AppBlockerService.h"

#include "core/AppIdentifiers.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>

#include <optional>

namespace vr {

namespace {

// The texts of an array (an empty array included); an entry of another type is
// skipped rather than costing the user the whole list. None when it is no array.
std::optional<QSet<QString>> textSet(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        return QSet<QString>(list.cbegin(), list.cend());
    }
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QSet<QString> out;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() == QMetaType::QString)
            out.insert(element.toString());
    }
    return out;
}

// A dictionary of arrays of texts: each browser keeps its valid sites, a browser
// whose value is no array is skipped. None when it is no dictionary.
std::optional<AppBlockerService::SiteSets> siteSets(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    AppBlockerService::SiteSets out;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const auto sites = textSet(it.value()))
            out.insert(it.key(), *sites);
    }
    return out;
}

QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

Preferences::SiteMap toSiteMap(const AppBlockerService::SiteSets &sets)
{
    Preferences::SiteMap map;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it)
        map.insert(it.key(), sortedList(it.value()));
    return map;
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

AppBlockerService::AppBlockerService(Preferences &preferences, Workspace &workspace, QString ownDesktopId,
                                     QObject *parent)
    : ApplicationBlocker(parent)
    , m_preferences(preferences)
    , m_workspace(workspace)
    , m_ownDesktopId(ownDesktopId.isEmpty() ? QGuiApplication::desktopFileName() : std::move(ownDesktopId))
{
    load();
}

AppBlockerService::~AppBlockerService()
{
    QObject::disconnect(m_workspaceConnection);
}

const QSet<QString> &AppBlockerService::knownBrowserBundleIDs()
{
    return AppIdentifiers::knownBrowsers();
}

void AppBlockerService::load()
{
    // All four values are read before any default is applied.
    const auto blocked = textSet(m_preferences.value(QLatin1String(Preferences::kBlockedApps)));
    const auto whitelisted = textSet(m_preferences.value(QLatin1String(Preferences::kWhitelistedApps)));
    const auto whitelistedSites = siteSets(m_preferences.value(QLatin1String(Preferences::kBrowserWhitelistedSites)));
    const auto blockedSites = siteSets(m_preferences.value(QLatin1String(Preferences::kBrowserBlockedSites)));

    m_blockedAppBundleIDs = blocked.value_or(toSet(AppIdentifiers::defaultBlockedApps()));
    m_whitelistedAppBundleIDs = whitelisted.value_or(toSet(AppIdentifiers::defaultWhitelistedApps()));
    m_browserWhitelistedSites = whitelistedSites.value_or(SiteSets());
    m_browserBlockedSites = blockedSites.value_or(SiteSets());

    if (!blocked || !whitelisted)
        saveToDefaults();
}

void AppBlockerService::saveToDefaults()
{
    // One write of the preferences for the four lists, not one each.
    const bool accepted = m_preferences.setBlockLists(sortedList(m_blockedAppBundleIDs),
                                                      sortedList(m_whitelistedAppBundleIDs),
                                                      toSiteMap(m_browserWhitelistedSites),
                                                      toSiteMap(m_browserBlockedSites));
    // The preferences logged why; the lists stay in memory for this run.
    const auto couldNotSave = [] {
        Log::line(QStringLiteral("AppBlockerService: Could not save to UserDefaults; the lists are kept until the "
                                 "application ends"));
    };
    if (!accepted) {
        couldNotSave();
        return;
    }
    // The file is written off the window's thread: said saved once it is.
    const qsizetype blocked = m_blockedAppBundleIDs.size();
    const qsizetype whitelisted = m_whitelistedAppBundleIDs.size();
    m_preferences.whenWritten(this, [blocked, whitelisted, couldNotSave](bool written) {
        if (!written) {
            couldNotSave();
            return;
        }
        Log::line(QStringLiteral("AppBlockerService: Saved to UserDefaults (%1 blocked, %2 whitelisted)")
                      .arg(blocked)
                      .arg(whitelisted));
    });
}

void AppBlockerService::setBlockedAppBundleIDs(const QSet<QString> &ids)
{
    if (ids == m_blockedAppBundleIDs)
        return;
    m_blockedAppBundleIDs = ids;
    Q_EMIT blockedAppBundleIDsChanged();
}

void AppBlockerService::addAppToBlocklist(const QString &bundleID)
{
    if (m_whitelistedAppBundleIDs.remove(bundleID))
        Q_EMIT whitelistedAppBundleIDsChanged();
    if (!m_blockedAppBundleIDs.contains(bundleID)) {
        m_blockedAppBundleIDs.insert(bundleID);
        Q_EMIT blockedAppBundleIDsChanged();
    }
    saveToDefaults();
}

void AppBlockerService::addAppToWhitelist(const QString &bundleID)
{
    if (m_blockedAppBundleIDs.remove(bundleID))
        Q_EMIT blockedAppBundleIDsChanged();
    if (!m_whitelistedAppBundleIDs.contains(bundleID)) {
        m_whitelistedAppBundleIDs.insert(bundleID);
        Q_EMIT whitelistedAppBundleIDsChanged();
    }
    saveToDefaults();
}

void AppBlockerService::removeAppFromWhitelist(const QString &bundleID)
{
    if (m_whitelistedAppBundleIDs.remove(bundleID))
        Q_EMIT whitelistedAppBundleIDsChanged();
    if (m_browserWhitelistedSites.remove(bundleID))
        Q_EMIT browserWhitelistedSitesChanged();
    if (m_browserBlockedSites.remove(bundleID))
        Q_EMIT browserBlockedSitesChanged();
    saveToDefaults();
}

void AppBlockerService::removeAppFromBlocklist(const QString &bundleID)
{
    if (m_blockedAppBundleIDs.remove(bundleID))
        Q_EMIT blockedAppBundleIDsChanged();
    saveToDefaults();
}

bool AppBlockerService::hasSiteConfiguration(const QString &browserBundleID) const
{
    return !m_browserWhitelistedSites.value(browserBundleID).isEmpty()
           || !m_browserBlockedSites.value(browserBundleID).isEmpty();
}

QSet<QString> AppBlockerService::getWhitelistedSites(const QString &browserBundleID) const
{
    return m_browserWhitelistedSites.value(browserBundleID);
}

QSet<QString> AppBlockerService::getBlockedSites(const QString &browserBundleID) const
{
    return m_browserBlockedSites.value(browserBundleID);
}

void AppBlockerService::emitSitesChanged(const SiteSets &changed)
{
    if (&changed == &m_browserWhitelistedSites)
        Q_EMIT browserWhitelistedSitesChanged();
    else
        Q_EMIT browserBlockedSitesChanged();
}

void AppBlockerService::addSite(SiteSets &own, SiteSets &other, const QString &browserBundleID, const QString &site)
{
    const QString s = normalizeSite(site);
    if (s.isEmpty())
        return;
    auto otherEntry = other.find(browserBundleID);
    if (otherEntry != other.end() && otherEntry->remove(s))
        emitSitesChanged(other);
    QSet<QString> &entry = own[browserBundleID];
    if (!entry.contains(s)) {
        entry.insert(s);
        emitSitesChanged(own);
    }
    saveToDefaults();
}

void AppBlockerService::removeSite(SiteSets &own, const QString &browserBundleID, const QString &site)
{
    auto entry = own.find(browserBundleID);
    if (entry != own.end()) {
        const bool removed = entry->remove(site);
        const bool emptied = entry->isEmpty();
        if (emptied)
            own.erase(entry);
        if (removed || emptied)
            emitSitesChanged(own);
    }
    saveToDefaults();
}

void AppBlockerService::addSiteToWhitelist(const QString &browserBundleID, const QString &site)
{
    addSite(m_browserWhitelistedSites, m_browserBlockedSites, browserBundleID, site);
}

void AppBlockerService::addSiteToBlocklist(const QString &browserBundleID, const QString &site)
{
    addSite(m_browserBlockedSites, m_browserWhitelistedSites, browserBundleID, site);
}

void AppBlockerService::removeSiteFromWhitelist(const QString &browserBundleID, const QString &site)
{
    removeSite(m_browserWhitelistedSites, browserBundleID, site);
}

void AppBlockerService::removeSiteFromBlocklist(const QString &browserBundleID, const QString &site)
{
    removeSite(m_browserBlockedSites, browserBundleID, site);
}

QString AppBlockerService::normalizeSite(const QString &site)
{
    QString s = site.toLower().trimmed();
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        s.remove(0, scheme + 3);
    if (s.startsWith(QLatin1String("www.")))
        s.remove(0, 4);
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        s.truncate(slash);
    return s;
}

bool AppBlockerService::matchesDomain(const QString &domain, const QSet<QString> &patterns)
{
    for (const QString &stored : patterns) {
        const QStringView pattern =
            stored.startsWith(QLatin1String("*.")) ? QStringView(stored).mid(2) : QStringView(stored);
        // An empty pattern (stored before empty sites were refused, or written by
        // hand) would match every domain ending with a dot.
        if (pattern.isEmpty())
            continue;
        if (domain == pattern)
            return true;
        if (domain.size() > pattern.size() && domain.endsWith(pattern)
            && domain.at(domain.size() - pattern.size() - 1) == QLatin1Char('.'))
            return true;
    }
    return false;
}

bool AppBlockerService::shouldBlockSite(const QString &browserBundleID, const QString &domain) const
{
    const QString d = normalizeSite(domain);
    const QSet<QString> blocked = m_browserBlockedSites.value(browserBundleID);
    if (blocked.isEmpty())
        return false;
    return matchesDomain(d, blocked);
}

bool AppBlockerService::isSiteLegitimate(const QString &browserBundleID, const QString &domain) const
{
    const QString d = normalizeSite(domain);
    const QSet<QString> whitelisted = m_browserWhitelistedSites.value(browserBundleID);
    const QSet<QString> blocked = m_browserBlockedSites.value(browserBundleID);
    if (whitelisted.isEmpty() && blocked.isEmpty())
        return true;
    if (matchesDomain(d, blocked))
        return false;
    if (whitelisted.isEmpty())
        return true;
    return matchesDomain(d, whitelisted);
}

void AppBlockerService::startBlocking()
{
    if (m_isBlockingActive)
        return;
    m_isBlockingActive = true;
    Q_EMIT isBlockingActiveChanged();
    QObject::disconnect(m_workspaceConnection);
    m_workspaceConnection =
        connect(&m_workspace, &Workspace::frontApplicationChanged, this, &AppBlockerService::handleAppActivation);
    // An application already in front when the work phase starts is hidden too.
    if (const auto front = m_workspace.frontmostApplication())
        checkAndBlock(*front);
}

void AppBlockerService::stopBlocking()
{
    if (!m_isBlockingActive)
        return;
    m_isBlockingActive = false;
    QObject::disconnect(m_workspaceConnection);
    m_workspaceConnection = {};
    Q_EMIT isBlockingActiveChanged();
}

void AppBlockerService::handleAppActivation(const AppIdentity &app)
{
    checkAndBlock(app);
}

bool AppBlockerService::isOwnApplication(const AppIdentity &app) const
{
    return app.isOwnApplication || app.pid == QCoreApplication::applicationPid()
           || (!m_ownDesktopId.isEmpty() && app.desktopId == m_ownDesktopId);
}

void AppBlockerService::checkAndBlock(const AppIdentity &app)
{
    if (!m_isBlockingActive || app.desktopId.isEmpty())
        return;
    if (!m_blockedAppBundleIDs.contains(app.desktopId))
        return;
    // Hiding ourselves would hide the program at each of its own activations.
    if (isOwnApplication(app))
        return;
    QPointer<AppBlockerService> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, app] {
            if (!self)
                return;
            const QString name = app.displayName();
            Log::line(QStringLiteral("Blocking app: ") + name);
            self->m_workspace.hide(app);
            self->m_workspace.activateOwnWindow();
            self->m_workspace.beep();
            Q_EMIT self->blockedAppAttempt(name);
        },
        Qt::QueuedConnection);
}

} // namespace vr
