#include "platform/AppCatalog.h"

#include "core/AppIdentifiers.h"
#include "core/Localizer.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace vr {

namespace {

constexpr int kIconSize = 32;

void addIconSearchPaths(const QStringList &applicationFolders)
{
    // Flatpak and Snap keep their icons beside their exported .desktop files.
    QStringList paths = QIcon::themeSearchPaths();
    bool changed = false;
    for (const QString &folder : applicationFolders) {
        const QString icons = QDir::cleanPath(folder + QLatin1String("/../icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir()) {
            paths << icons;
            changed = true;
        }
    }
    if (changed)
        QIcon::setThemeSearchPaths(paths);
}

} // namespace

AppCatalog::AppCatalog(QStringList folders, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(folders))
{
    m_scans.setMaxThreadCount(1);
    // Needed at once (windows are identified from the start), but built where the
    // rescans will be, so that they reuse its memory.
    const QStringList scanned = m_folders;
    m_index = std::make_shared<const DesktopEntryIndex>(
        QtConcurrent::run(&m_scans, [scanned] { return DesktopEntryIndex::scan(scanned); }).result());
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        addIconSearchPaths(m_folders);
    m_rebuildDelay.setSingleShot(true);
    m_rebuildDelay.setInterval(500);
    connect(&m_rebuildDelay, &QTimer::timeout, this, &AppCatalog::rebuildIndex);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_rebuildDelay, qOverload<>(&QTimer::start));
    watchFolders();
}

AppCatalog::~AppCatalog() = default;

void AppCatalog::watchFolders()
{
    QStringList existing;
    for (const QString &folder : m_folders)
        if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
            existing << folder;
    if (!existing.isEmpty())
        m_watcher.addPaths(existing);
}

void AppCatalog::rebuildIndex()
{
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    const QStringList folders = m_folders;
    QtConcurrent::run(&m_scans, [folders] { return DesktopEntryIndex::scan(folders); })
        .then(this, [this](const DesktopEntryIndex &index) {
            m_index = std::make_shared<const DesktopEntryIndex>(index);
            m_rebuilding = false;
            watchFolders();
            Q_EMIT indexChanged();
            if (m_rebuildAgain) {
                m_rebuildAgain = false;
                rebuildIndex();
            }
        });
}

QList<AppCatalog::Found> AppCatalog::scanInstalled(const QStringList &folders, const QString &localeName)
{
    const DesktopEntryIndex index = DesktopEntryIndex::scan(folders);
    QList<Found> out;
    QSet<QString> listed;
    auto add = [&](const DesktopEntry &entry) {
        out << Found{entry.id, entry.localizedName(localeName), entry.icon};
        listed.insert(entry.id);
    };
    // 1. Entries directly in an applications folder.
    for (const DesktopEntry &entry : index.entries())
        if (entry.topLevel && entry.isListed())
            add(entry);
    // 2. The common applications, wherever in the folders they are.
    for (const QString &id : AppIdentifiers::commonApplications()) {
        if (listed.contains(id))
            continue;
        if (const auto entry = index.entry(id); entry && entry->isListed())
            add(*entry);
    }
    return out;
}

QIcon AppCatalog::iconFor(const QString &iconName)
{
    QIcon icon;
    if (QDir::isAbsolutePath(iconName)) {
        // Only an image file, never a device or a folder.
        const QFileInfo info(iconName);
        static const QStringList suffixes = {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("svgz"),
                                             QStringLiteral("xpm")};
        if (info.isFile() && suffixes.contains(info.suffix().toLower()) && info.size() < 8 * 1024 * 1024)
            icon = QIcon(iconName);
    } else if (!iconName.isEmpty() && !iconName.contains(QLatin1Char('/'))) {
        icon = QIcon::fromTheme(iconName);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (icon.isNull())
        return icon;
    QIcon sized;
    sized.addPixmap(icon.pixmap(kIconSize, kIconSize));
    return sized;
}

QList<AppInfo> AppCatalog::finishInstalled(QList<Found> found, const QList<AppIdentity> &running)
{
    QSet<QString> listed;
    for (const Found &f : found)
        listed.insert(f.bundleID);
    // 3. Running applications not listed yet.
    for (const AppIdentity &app : running) {
        if (app.desktopId.isEmpty() || listed.contains(app.desktopId))
            continue;
        found << Found{app.desktopId, app.displayName(), app.iconName};
        listed.insert(app.desktopId);
    }

    QList<AppInfo> apps;
    apps.reserve(found.size());
    for (const Found &f : found)
        apps << AppInfo{f.bundleID, f.name, iconFor(f.iconName)};

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&collator](const AppInfo &a, const AppInfo &b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}

QFuture<QList<AppInfo>> AppCatalog::installedApps(Workspace *workspace)
{
    const QStringList folders = m_folders;
    const QString localeName = Localizer::instance().appLocale().name();
    QPointer<Workspace> guarded(workspace);
    return QtConcurrent::run(&m_scans, [folders, localeName] { return scanInstalled(folders, localeName); })
        .then(this, [guarded](const QList<Found> &found) {
            const QList<AppIdentity> running = guarded ? guarded->runningApplications() : QList<AppIdentity>();
            return finishInstalled(found, running);
        });
}

} // namespace vr
