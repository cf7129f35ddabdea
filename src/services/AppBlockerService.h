#pragma once

#include "platform/Workspace.h"
#include "services/SessionGuards.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>

namespace vr {

class Preferences;

// The user's distraction lists, and the blocking of listed applications during a
// work phase. The lists are two sets of application ids (blocked, legitimate) and,
// per browser, a set of legitimate and a set of blocked site patterns; they are
// kept in the preferences and saved, all four, on every edit. While blocking is on,
// a blocked application that comes to the front is hidden, this program comes
// forward, the computer beeps and blockedAppAttempt carries the application's name.
class AppBlockerService final : public ApplicationBlocker
{
    Q_OBJECT
    Q_PROPERTY(QSet<QString> blockedAppBundleIDs READ blockedAppBundleIDs NOTIFY blockedAppBundleIDsChanged)
    Q_PROPERTY(QSet<QString> whitelistedAppBundleIDs READ whitelistedAppBundleIDs NOTIFY whitelistedAppBundleIDsChanged)
    Q_PROPERTY(vr::AppBlockerService::SiteSets browserWhitelistedSites READ browserWhitelistedSites NOTIFY browserWhitelistedSitesChanged)
    Q_PROPERTY(vr::AppBlockerService::SiteSets browserBlockedSites READ browserBlockedSites NOTIFY browserBlockedSitesChanged)
    Q_PROPERTY(bool isBlockingActive READ isBlockingActive NOTIFY isBlockingActiveChanged)
public:
    // Browser id → site patterns.
    using SiteSets = QHash<QString, QSet<QString>>;

    // ownDesktopId: this program's desktop-file id, never blocked (the
    // application's desktop file name when empty).
    AppBlockerService(Preferences &preferences, Workspace &workspace, QString ownDesktopId = {},
                      QObject *parent = nullptr);
    ~AppBlockerService() override;

    // The eight supported browsers, under every id they have.
    static const QSet<QString> &knownBrowserBundleIDs();

    QSet<QString> blockedAppBundleIDs() const { return m_blockedAppBundleIDs; }
    QSet<QString> whitelistedAppBundleIDs() const { return m_whitelistedAppBundleIDs; }
    SiteSets browserWhitelistedSites() const { return m_browserWhitelistedSites; }
    SiteSets browserBlockedSites() const { return m_browserBlockedSites; }
    bool isBlockingActive() const { return m_isBlockingActive; }

    // The block-list screen removes a blocked application itself, then saves.
    void setBlockedAppBundleIDs(const QSet<QString> &ids);

    void saveToDefaults();
    void addAppToBlocklist(const QString &bundleID);
    void addAppToWhitelist(const QString &bundleID);
    void removeAppFromWhitelist(const QString &bundleID);
    // Off the blocked list, then saved; the legitimate list and every site list stay
    // (a browser put back on the legitimate list finds its sites again).
    void removeAppFromBlocklist(const QString &bundleID);

    bool hasSiteConfiguration(const QString &browserBundleID) const;
    QSet<QString> getWhitelistedSites(const QString &browserBundleID) const;
    QSet<QString> getBlockedSites(const QString &browserBundleID) const;
    // A site that normalises to the empty text is refused (it would match every
    // domain ending with a dot); the others are stored normalised.
    void addSiteToWhitelist(const QString &browserBundleID, const QString &site);
    void addSiteToBlocklist(const QString &browserBundleID, const QString &site);
    // The text is removed as given (the screen passes a stored pattern).
    void removeSiteFromWhitelist(const QString &browserBundleID, const QString &site);
    void removeSiteFromBlocklist(const QString &browserBundleID, const QString &site);

    bool isSiteLegitimate(const QString &browserBundleID, const QString &domain) const;
    bool shouldBlockSite(const QString &browserBundleID, const QString &domain) const;

    // Lower case, trimmed, scheme, one leading "www." and any path removed.
    static QString normalizeSite(const QString &site);
    // Whether domain is a pattern or below it; a leading "*." of a pattern is
    // ignored. Empty patterns match nothing.
    static bool matchesDomain(const QString &domain, const QSet<QString> &patterns);

    void startBlocking() override;
    void stopBlocking() override;
    // Hides app when blocking is on and it is on the blocked list (after the
    // current turn of the event loop).
    void checkAndBlock(const AppIdentity &app);

Q_SIGNALS:
    void blockedAppBundleIDsChanged();
    void whitelistedAppBundleIDsChanged();
    void browserWhitelistedSitesChanged();
    void browserBlockedSitesChanged();
    void isBlockingActiveChanged();

private:
    void load();
    void handleAppActivation(const AppIdentity &app);
    void addSite(SiteSets &own, SiteSets &other, const QString &browserBundleID, const QString &site);
    void removeSite(SiteSets &own, const QString &browserBundleID, const QString &site);
    void emitSitesChanged(const SiteSets &changed);
    bool isOwnApplication(const AppIdentity &app) const;

    Preferences &m_preferences;
    Workspace &m_workspace;
    QString m_ownDesktopId;
    QSet<QString> m_blockedAppBundleIDs;
    QSet<QString> m_whitelistedAppBundleIDs;
    SiteSets m_browserWhitelistedSites;
    SiteSets m_browserBlockedSites;
    bool m_isBlockingActive = false;
    QMetaObject::Connection m_workspaceConnection;
};

} // namespace vr

