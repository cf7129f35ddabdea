#include "platform/AppCatalog.h"

#include "core/AppIdentifiers.h"
#include "core/Localizer.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSettings>
#include <QSvgRenderer>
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

// The folders of an icon theme's index (those of every size and scale), read once.
const QStringList &themeFolders(const QString &themeFolder)
{
    static QHash<QString, QStringList> known;
    auto it = known.find(themeFolder);
    if (it == known.end()) {
        QStringList folders;
        const QString index = themeFolder + QLatin1String("/index.theme");
        if (QFileInfo::exists(index)) {
            const QSettings theme(index, QSettings::IniFormat);
            folders << theme.value(QStringLiteral("Icon Theme/Directories")).toStringList()
                    << theme.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
        }
        it = known.insert(themeFolder, folders);
    }
    return *it;
}

// The themes looked in for an application's icon, in order: the current one, the
// ones it inherits, the fallback, and the one every theme ends with.
QStringList themeChain()
{
    QStringList chain;
    auto add = [&chain](const QString &theme) {
        if (!theme.isEmpty() && !chain.contains(theme))
            chain << theme;
    };
    add(QIcon::themeName());
    for (const QString &path : QIcon::themeSearchPaths()) {
        const QString index = path + QLatin1Char('/') + QIcon::themeName() + QLatin1String("/index.theme");
        if (!QIcon::themeName().isEmpty() && QFileInfo::exists(index)) {
            const QSettings theme(index, QSettings::IniFormat);
            for (const QString &parent : theme.value(QStringLiteral("Icon Theme/Inherits")).toStringList())
                add(parent.trimmed());
            break;
        }
    }
    add(QIcon::fallbackThemeName());
    add(QStringLiteral("hicolor"));
    return chain;
}

// The SVG file an icon name is drawn from when the first theme that has the icon
// has it as a drawing only (no PNG or XPM of it at any size), or, when no theme has
// it, a drawing of that name in the fallback folders; else empty (Qt then draws it
// from a picture).
QString vectorOnlyIconFile(const QString &iconName)
{
    static const QStringList pictures = {QStringLiteral(".png"), QStringLiteral(".xpm")};
    static const QStringList drawings = {QStringLiteral(".svg"), QStringLiteral(".svgz")};
    for (const QString &theme : themeChain()) {
        QString drawing;
        bool picture = false;
        for (const QString &path : QIcon::themeSearchPaths()) {
            const QString themeFolder = path + QLatin1Char('/') + theme;
            for (const QString &folder : themeFolders(themeFolder)) {
                const QString stem = themeFolder + QLatin1Char('/') + folder + QLatin1Char('/') + iconName;
                for (const QString &suffix : pictures)
                    picture = picture || QFileInfo::exists(stem + suffix);
                for (const QString &suffix : drawings)
                    if (drawing.isEmpty() && QFileInfo::exists(stem + suffix))
                        drawing = stem + suffix;
            }
        }
        if (picture)
            return {};
        if (!drawing.isEmpty())
            return drawing;
    }
    for (const QString &path : QIcon::fallbackSearchPaths()) {
        const QString stem = path + QLatin1Char('/') + iconName;
        if (QFileInfo::exists(stem + pictures.first()) || QFileInfo::exists(stem + pictures.last()))
            return {};
        for (const QString &suffix : drawings)
            if (QFileInfo::exists(stem + suffix))
                return stem + suffix;
    }
    return {};
}

// A drawing at side x side, drawn with a painter whose font has a point size: Qt's
// SVG renderer scales a drawing's text from the painter's font, and the
// application's font, which has a pixel size and no point size, makes that text
// vanish (XTerm's icon is two letters). Null when the file is not a drawing.
QPixmap drawnIcon(const QString &file, int side)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    renderer.render(&painter, QRectF(0, 0, side, side));
    return pixmap;
}

QList<QDateTime> lastChanges(const QStringList &folders)
{
    QList<QDateTime> times;
    times.reserve(folders.size());
    for (const QString &folder : folders)
        times << QFileInfo(folder).lastModified();
    return times;
}

} // namespace

AppCatalog::FirstScan::FirstScan(QStringList folders)
    : m_folders(std::move(folders))
    , m_folderTimes(lastChanges(m_folders))
    , m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(1);
    m_index = QtConcurrent::run(m_pool.get(), [scanned = m_folders] { return DesktopEntryIndex::scan(scanned); });
}

AppCatalog::FirstScan::FirstScan(FirstScan &&) noexcept = default;

AppCatalog::FirstScan::~FirstScan() = default;

AppCatalog::AppCatalog(QStringList folders, QObject *parent)
    : AppCatalog(FirstScan(std::move(folders)), parent)
{
}

AppCatalog::AppCatalog(FirstScan scan, QObject *parent)
    : QObject(parent)
    , m_folders(std::move(scan.m_folders))
    , m_scans(std::move(scan.m_pool))
{
    // Needed at once (windows are identified from the start), and built where the
    // rescans will be, so that they reuse its memory.
    m_index = std::make_shared<const DesktopEntryIndex>(scan.m_index.result());
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        addIconSearchPaths(m_folders);
    m_rebuildDelay.setSingleShot(true);
    m_rebuildDelay.setInterval(500);
    connect(&m_rebuildDelay, &QTimer::timeout, this, &AppCatalog::rebuildIndex);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_rebuildDelay, qOverload<>(&QTimer::start));
    watchFolders();
    // What changed between the scan's start and the watch (an application installed
    // while the program started) is not announced by the watch.
    if (lastChanges(m_folders) != scan.m_folderTimes)
        rebuildIndex();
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
    QtConcurrent::run(m_scans.get(), [folders] { return DesktopEntryIndex::scan(folders); })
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
        const QString suffix = info.suffix().toLower();
        if (info.isFile() && suffixes.contains(suffix) && info.size() < 8 * 1024 * 1024) {
            if (suffix.startsWith(QLatin1String("svg"))) {
                if (const QPixmap drawn = drawnIcon(iconName, kIconSize); !drawn.isNull())
                    return QIcon(drawn);
            }
            icon = QIcon(iconName);
        }
    } else if (!iconName.isEmpty() && !iconName.contains(QLatin1Char('/'))) {
        icon = QIcon::fromTheme(iconName);
        if (!icon.isNull()) {
            if (const QString drawing = vectorOnlyIconFile(iconName); !drawing.isEmpty()) {
                if (const QPixmap drawn = drawnIcon(drawing, kIconSize); !drawn.isNull())
                    return QIcon(drawn);
            }
        }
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
    return QtConcurrent::run(m_scans.get(), [folders, localeName] { return scanInstalled(folders, localeName); })
        .then(this, [guarded](const QList<Found> &found) {
            const QList<AppIdentity> running = guarded ? guarded->runningApplications() : QList<AppIdentity>();
            return finishInstalled(found, running);
        });
}

} // namespace vr
