#include "core/AppIdentifiers.h"

#include <utility>

namespace vr {

namespace {

struct Row
{
    const char *original;
    QStringList linux;
};

// Original identifier → desktop-file ids on Linux.
const QHash<QString, QStringList> &table()
{
    static const QHash<QString, QStringList> rows = [] {
        const Row list[] = {
            // Browsers. Chromium builds share their family's row.
            {"com.apple.Safari", {"org.gnome.Epiphany", "epiphany", "epiphany-browser"}},
            {"com.google.Chrome",
             {"google-chrome", "google-chrome-stable", "com.google.Chrome", "chromium", "chromium-browser",
              "org.chromium.Chromium"}},
            {"org.mozilla.firefox", {"firefox", "firefox-esr", "org.mozilla.firefox", "firefox_firefox"}},
            {"company.thebrowser.Browser", {}},
            {"com.microsoft.edgemac", {"microsoft-edge", "microsoft-edge-stable", "com.microsoft.Edge"}},
            {"com.brave.Browser", {"brave-browser", "com.brave.Browser", "brave_brave"}},
            {"com.operasoftware.Opera", {"opera", "com.opera.Opera", "opera_opera"}},
            {"com.vivaldi.Vivaldi", {"vivaldi-stable", "vivaldi", "com.vivaldi.Vivaldi"}},
            // Calendar, mail, notes, messages.
            {"com.apple.iCal", {"org.gnome.Calendar", "gnome-calendar", "org.kde.korganizer"}},
            {"com.apple.mail",
             {"thunderbird", "org.mozilla.Thunderbird", "org.gnome.Evolution", "org.gnome.Geary",
              "org.kde.kmail2"}},
            {"com.apple.Notes", {"org.gnome.Notes", "bijiben", "org.kde.knotes"}},
            {"com.apple.MobileSMS", {"signal-desktop", "org.signal.Signal", "sm.puri.Chatty"}},
            // Office.
            {"com.apple.Pages", {"libreoffice-writer", "org.libreoffice.LibreOffice.writer"}},
            {"com.apple.Numbers", {"libreoffice-calc", "org.libreoffice.LibreOffice.calc"}},
            {"com.apple.Keynote", {"libreoffice-impress", "org.libreoffice.LibreOffice.impress"}},
            {"com.flexibits.fantastical2.mac", {}},
            // Code editors, IDEs, terminals.
            {"com.microsoft.VSCode", {"code", "com.visualstudio.code", "code-oss", "codium", "com.vscodium.codium"}},
            {"com.apple.dt.Xcode",
             {"org.gnome.Builder", "org.kde.kdevelop", "org.qt-project.qtcreator", "org.qt.qtcreator"}},
            {"com.apple.Terminal",
             {"org.gnome.Terminal", "org.gnome.Console", "org.kde.konsole", "xfce4-terminal", "debian-xterm",
              "xterm"}},
            {"com.googlecode.iterm2",
             {"com.gexperts.Tilix", "kitty", "Alacritty", "org.wezfurlong.wezterm", "terminator"}},
            {"com.jetbrains.intellij",
             {"jetbrains-idea", "jetbrains-idea-ce", "com.jetbrains.IntelliJ-IDEA-Community",
              "com.jetbrains.IntelliJ-IDEA-Ultimate"}},
            {"com.panic.Nova", {}},
            // Chat.
            {"com.tinyspeck.slackmacgap", {"slack", "com.slack.Slack", "slack_slack"}},
            {"com.hnc.Discord", {"discord", "com.discordapp.Discord", "discord_discord"}},
            {"com.microsoft.teams", {"teams-for-linux", "com.github.IsmaelMartinez.teams_for_linux"}},
            {"whatsapp", {"whatsapp-for-linux", "com.github.eneshecan.WhatsAppForLinux"}},
            {"org.telegram.desktop", {"telegramdesktop", "telegram-desktop_telegram-desktop"}},
            // Social.
            {"com.twitter.twitter-mac", {}},
            {"com.facebook.archon", {}},
            // Media.
            {"com.spotify.client", {"spotify", "com.spotify.Client", "spotify_spotify"}},
            {"com.apple.Music", {"org.gnome.Music", "org.gnome.Rhythmbox3", "rhythmbox", "org.kde.elisa"}},
            {"com.apple.TV", {"org.gnome.Totem", "totem"}},
            {"com.apple.Photos", {"org.gnome.Shotwell", "shotwell", "org.gnome.Photos"}},
            // System.
            {"com.apple.finder", {"org.gnome.Nautilus", "nautilus", "org.kde.dolphin", "thunar", "pcmanfm"}},
            {"com.apple.systempreferences",
             {"gnome-control-center", "org.gnome.Settings", "systemsettings", "org.kde.systemsettings",
              "xfce-settings-manager"}},
        };
        QHash<QString, QStringList> out;
        for (const Row &row : list)
            out.insert(QString::fromLatin1(row.original), row.linux);
        return out;
    }();
    return rows;
}

QStringList latin1List(std::initializer_list<const char *> ids)
{
    QStringList out;
    for (const char *id : ids)
        out << QString::fromLatin1(id);
    return out;
}

} // namespace

QStringList AppIdentifiers::linuxIdsFor(const QString &originalId)
{
    return table().value(originalId);
}

QStringList AppIdentifiers::expanded(const QStringList &originalIds)
{
    QStringList out;
    for (const QString &id : originalIds) {
        if (!out.contains(id))
            out << id;
        for (const QString &linuxId : linuxIdsFor(id))
            if (!out.contains(linuxId))
                out << linuxId;
    }
    return out;
}

const QStringList &AppIdentifiers::supportedBrowserOriginals()
{
    static const QStringList ids = latin1List({"com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox",
                                               "company.thebrowser.Browser", "com.microsoft.edgemac",
                                               "com.brave.Browser", "com.operasoftware.Opera",
                                               "com.vivaldi.Vivaldi"});
    return ids;
}

const QSet<QString> &AppIdentifiers::knownBrowsers()
{
    static const QSet<QString> ids = [] {
        const QStringList all = expanded(supportedBrowserOriginals());
        return QSet<QString>(all.cbegin(), all.cend());
    }();
    return ids;
}

const QStringList &AppIdentifiers::defaultBlockedApps()
{
    static const QStringList ids =
        expanded(latin1List({"com.apple.iCal", "com.apple.mail", "com.apple.Notes", "com.apple.MobileSMS"}));
    return ids;
}

const QStringList &AppIdentifiers::defaultWhitelistedApps()
{
    static const QStringList ids = expanded(latin1List(
        {"com.microsoft.VSCode", "com.apple.dt.Xcode", "com.apple.Terminal", "com.googlecode.iterm2"}));
    return ids;
}

const QStringList &AppIdentifiers::commonApplications()
{
    static const QStringList ids = expanded(latin1List(
        {"com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox", "company.thebrowser.Browser",
         "com.microsoft.edgemac", "com.brave.Browser", "com.operasoftware.Opera", "com.vivaldi.Vivaldi",
         "com.apple.mail", "com.apple.iCal", "com.apple.Notes", "com.apple.MobileSMS", "com.apple.Music",
         "com.apple.TV", "com.apple.Photos", "com.spotify.client", "com.tinyspeck.slackmacgap", "com.hnc.Discord",
         "org.telegram.desktop", "com.microsoft.teams", "com.microsoft.VSCode", "com.apple.dt.Xcode",
         "com.apple.Terminal", "com.googlecode.iterm2"}));
    return ids;
}

} // namespace vr
