#pragma once

#include "core/AppInfo.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/Workspace.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace vr {

// The applications installed on this machine, from the .desktop files of the
// applications folders (the XDG data folders, the Flatpak and Snap exports).
// It keeps an index of every entry for telling which application a window belongs
// to, rebuilt off the GUI thread when a folder changes, and builds the list the
// user picks applications from.
class AppCatalog final : public QObject
{
    Q_OBJECT
public:
    // An application found by the scan, before its icon is made.
    struct Found
    {
        QString bundleID;
        QString name;
        QString iconName;
    };

    // The first scan of the folders, started before the catalogue is made (the
    // program starts it early, so that it runs while the rest of the start-up does),
    // on the thread the catalogue's later scans run on.
    class FirstScan
    {
    public:
        // folders: lowest precedence first; the session's folders by default.
        explicit FirstScan(QStringList folders = DesktopEntryIndex::applicationFolders());
        FirstScan(FirstScan &&) noexcept;
        FirstScan &operator=(FirstScan &&) = delete;
        ~FirstScan(); // waits for the scan when no catalogue took it

    private:
        friend class AppCatalog;
        QStringList m_folders;
        // Each folder's last change as the scan began (invalid: missing).
        QList<QDateTime> m_folderTimes;
        std::unique_ptr<QThreadPool> m_pool;
        QFuture<DesktopEntryIndex> m_index;
    };

    // folders: lowest precedence first; the session's folders by default.
    explicit AppCatalog(QStringList folders = DesktopEntryIndex::applicationFolders(), QObject *parent = nullptr);
    // Takes over scan, waiting for it if it is still running. A folder that changed
    // since the scan began is read again.
    explicit AppCatalog(FirstScan scan, QObject *parent = nullptr);
    ~AppCatalog() override;

    const QStringList &folders() const { return m_folders; }

    // The current index; safe to keep while the catalog rebuilds.
    std::shared_ptr<const DesktopEntryIndex> index() const { return m_index; }

    // The installed applications, sorted by name, one per id: entries directly in
    // an applications folder (a later folder wins; hidden and NoDisplay ones are
    // skipped), then the common applications wherever they are installed, then the
    // running applications of workspace not yet listed. The folders are read anew
    // on a worker thread; names are in the interface language; icons are made, and
    // the future finishes, on the GUI thread.
    QFuture<QList<AppInfo>> installedApps(Workspace *workspace = nullptr);

    // The worker-thread part of installedApps(): reads the folders only.
    static QList<Found> scanInstalled(const QStringList &folders, const QString &localeName);
    // The GUI-thread part: adds the running applications not yet listed, makes
    // the icons and sorts by name, case ignored, equal names keeping their order.
    static QList<AppInfo> finishInstalled(QList<Found> found, const QList<AppIdentity> &running);

    // The icon of an Icon value (a theme name, or an image file path), 32 × 32. A
    // drawing (SVG) is drawn here, so that its letters show whatever the
    // application's font.
    static QIcon iconFor(const QString &iconName);

Q_SIGNALS:
    // The index was rebuilt after an applications folder changed.
    void indexChanged();

private:
    void watchFolders();
    void rebuildIndex();

    QStringList m_folders;
    std::shared_ptr<const DesktopEntryIndex> m_index;
    QFileSystemWatcher m_watcher;
    QTimer m_rebuildDelay;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    // Scans run here, one at a time, always on the same thread: the memory of the
    // catalogue a rescan replaces is then reused by the next one, rather than kept
    // by the allocator of whichever thread of a shared pool built it (one
    // catalogue's worth per thread). Last member: it waits for a running scan.
    std::unique_ptr<QThreadPool> m_scans;
};

} // namespace vr
