#include "core/AppCategories.h"

#include "core/AppIdentifiers.h"

#include <QSet>

#include <utility>
#include <vector>

namespace vr {

namespace {

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

} // namespace

const QStringList &AppCategories::allKeys()
{
    static const QStringList keys = {key(kProductivity), key(kDevelopment),   key(kCommunication),
                                     key(kNavigation),   key(kSocial),        key(kEntertainment),
                                     key(kSystem),       key(kDesign),        key(kOther)};
    return keys;
}

const QHash<QString, QString> &AppCategories::manualOverrides()
{
    static const QHash<QString, QString> overrides = [] {
        const std::pair<const char *, const char *> pairs[] = {
            {"com.apple.mail", kProductivity},
            {"com.apple.iCal", kProductivity},
            {"com.apple.Notes", kProductivity},
            {"com.apple.Pages", kProductivity},
            {"com.apple.Numbers", kProductivity},
            {"com.apple.Keynote", kProductivity},
            {"com.flexibits.fantastical2.mac", kProductivity},
            {"com.microsoft.VSCode", kDevelopment},
            {"com.apple.dt.Xcode", kDevelopment},
            {"com.apple.Terminal", kDevelopment},
            {"com.googlecode.iterm2", kDevelopment},
            {"com.jetbrains.intellij", kDevelopment},
            {"com.panic.Nova", kDevelopment},
            {"com.tinyspeck.slackmacgap", kCommunication},
            {"com.hnc.Discord", kCommunication},
            {"com.microsoft.teams", kCommunication},
            {"whatsapp", kCommunication},
            {"org.telegram.desktop", kCommunication},
            {"com.apple.MobileSMS", kCommunication},
            {"com.apple.Safari", kNavigation},
            {"com.google.Chrome", kNavigation},
            {"org.mozilla.firefox", kNavigation},
            {"company.thebrowser.Browser", kNavigation},
            {"com.twitter.twitter-mac", kSocial},
            {"com.facebook.archon", kSocial},
            {"com.spotify.client", kEntertainment},
            {"com.apple.Music", kEntertainment},
            {"com.apple.TV", kEntertainment},
            {"com.apple.Photos", kEntertainment},
            {"com.apple.finder", kSystem},
            {"com.apple.systempreferences", kSystem},
        };
        QHash<QString, QString> out;
        // Linux ids first, so an original identifier that is also a Linux id
        // (org.telegram.desktop) keeps its own pair.
        for (const auto &[original, category] : pairs)
            for (const QString &linuxId : AppIdentifiers::linuxIdsFor(key(original)))
                out.insert(linuxId, key(category));
        for (const auto &[original, category] : pairs)
            out.insert(key(original), key(category));
        return out;
    }();
    return overrides;
}

std::optional<QString> AppCategories::mapDesktopCategories(const QStringList &categories)
{
    // Tried row by row, so a terminal listed as "System;TerminalEmulator;" is a
    // development tool rather than a system one.
    static const std::vector<std::pair<QString, QStringList>> rows = {
        {key(kProductivity), {"Office", "ProjectManagement", "Calendar"}},
        {key(kDevelopment), {"Development", "IDE", "TerminalEmulator"}},
        {key(kCommunication), {"Chat", "InstantMessaging", "Email", "IRCClient", "Telephony", "VideoConference"}},
        {key(kEntertainment), {"AudioVideo", "Audio", "Video", "Player", "Game"}},
        {key(kSystem), {"System", "Settings"}},
        // Graphics, Photography and the graphics kinds of the freedesktop menu categories.
        {key(kDesign),
         {"Graphics", "Photography", "2DGraphics", "3DGraphics", "VectorGraphics", "RasterGraphics", "Scanning",
          "OCR"}},
    };

    // Categories that say which toolkit or desktop an application is written for,
    // or only that it is an application, a network program or a utility, tell
    // nothing of its use: an application that lists only these declares nothing,
    // and the keyword lists decide. "X-" categories are a vendor's own.
    static const QSet<QString> generic = {
        QStringLiteral("Application"), QStringLiteral("Network"), QStringLiteral("Utility"),
        QStringLiteral("GTK"),         QStringLiteral("Qt"),      QStringLiteral("KDE"),
        QStringLiteral("GNOME"),       QStringLiteral("XFCE"),    QStringLiteral("DDE"),
        QStringLiteral("LXQt"),        QStringLiteral("LXDE"),    QStringLiteral("MATE"),
        QStringLiteral("Cinnamon"),    QStringLiteral("Pantheon"), QStringLiteral("Budgie"),
        QStringLiteral("Motif"),       QStringLiteral("Java"),    QStringLiteral("ConsoleOnly"),
    };
    QStringList declared;
    for (const QString &category : categories) {
        const QString name = category.trimmed();
        if (!name.isEmpty() && !generic.contains(name) && !name.startsWith(QLatin1String("X-")))
            declared << name;
    }
    if (declared.isEmpty())
        return std::nullopt;
    for (const auto &[category, names] : rows)
        for (const QString &name : names)
            if (declared.contains(name))
                return category;
    return key(kOther);
}

QString AppCategories::mapSystemCategory(const QString &declaredValue)
{
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"public.app-category.productivity", kProductivity},
            {"public.app-category.business", kProductivity},
            {"public.app-category.developer-tools", kDevelopment},
            {"public.app-category.communication", kCommunication},
            {"public.app-category.social-networking", kCommunication},
            {"public.app-category.music", kEntertainment},
            {"public.app-category.entertainment", kEntertainment},
            {"public.app-category.video", kEntertainment},
            {"public.app-category.games", kEntertainment},
            {"public.app-category.utilities", kSystem},
            {"public.app-category.system", kSystem},
            {"public.app-category.graphics-design", kDesign},
            {"public.app-category.photography", kDesign},
        };
        QHash<QString, QString> out;
        for (const auto &[value, category] : rows)
            out.insert(key(value), key(category));
        return out;
    }();
    return table.value(declaredValue, key(kOther));
}

std::optional<QString> AppCategories::guessCategoryFromBundleID(const QString &bundleID)
{
    static const std::vector<std::pair<QString, QStringList>> lists = {
        {key(kDevelopment),
         {"vscode",   "xcode",    "jetbrains", "intellij", "pycharm",   "webstorm", "phpstorm", "goland",
          "rubymine", "android",  "terminal",  "iterm",    "sublime",   "sublimetext", "github", "gitkraken",
          "sourcetree", "tower",  "fork",      "docker",   "postman",   "insomnia", "cursor",   "zed",
          "warp",     "nova",     "fleet",     "dataspell", "tableplus", "sequel"}},
        {key(kCommunication),
         {"slack", "discord", "teams", "zoom", "whatsapp", "telegram", "signal", "skype", "messenger", "webex",
          "mattermost", "rocketchat", "facetime"}},
        {key(kSocial),
         {"twitter", "tweetbot", "facebook", "instagram", "reddit", "tiktok", "mastodon", "linkedin", "threads",
          "bluesky"}},
        {key(kEntertainment),
         {"spotify", "music", "netflix", "vlc", "youtube", "twitch", "steam", "plex", "infuse", "podcast",
          "soundcloud", "deezer", "iina", "game"}},
        {key(kDesign),
         {"figma", "sketch", "photoshop", "illustrator", "affinity", "pixelmator", "lightroom", "indesign",
          "blender", "canva", "framer"}},
        {key(kProductivity),
         {"notion", "obsidian", "things", "todoist", "office", "word", "excel", "powerpoint", "onenote",
          "outlook", "evernote", "bear", "craft", "linear", "asana", "trello", "clickup", "airtable",
          "fantastical", "spark", "readdle", "1password", "raycast", "alfred"}},
    };
    const QString lower = bundleID.toLower();
    for (const auto &[category, words] : lists)
        for (const QString &word : words)
            if (lower.contains(word))
                return category;
    return std::nullopt;
}

QString AppCategories::resolveCategory(const QString &bundleID, const std::optional<QStringList> &declaredCategories)
{
    const auto override = manualOverrides().constFind(bundleID);
    if (override != manualOverrides().cend())
        return override.value();
    if (AppIdentifiers::knownBrowsers().contains(bundleID))
        return key(kNavigation);
    if (declaredCategories) {
        if (const auto declared = mapDesktopCategories(*declaredCategories))
            return *declared;
    }
    if (const auto guessed = guessCategoryFromBundleID(bundleID))
        return *guessed;
    return key(kOther);
}

} // namespace vr
