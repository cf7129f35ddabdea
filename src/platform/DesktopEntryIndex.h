#pragma once

#include "platform/DesktopEntry.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vr {

// What a window tells about the program that owns it.
struct WindowFacts
{
    QString gtkApplicationId;  // _GTK_APPLICATION_ID
    QString wmClassInstance;   // WM_CLASS, first part
    QString wmClass;           // WM_CLASS, second part
    QString executable;        // canonical path of the process's executable, when known
};

// Every .desktop file of the applications folders, by desktop-file id. Folders are
// scanned in the order given and a later folder wins for one id; a winning entry
// marked Hidden removes the id. Only files found by listing those folders are read.
// Immutable once built, so it may be built on a worker thread and read anywhere.
class DesktopEntryIndex final
{
public:
    static constexpr int kMaxDepth = 3;
    static constexpr int kMaxFilesPerFolder = 8192;

    DesktopEntryIndex() = default;

    // The applications folders of this session, lowest precedence first (the order
    // to scan them in): $XDG_DATA_DIRS from last to first, with the system Flatpak
    // and Snap export folders, then the user's Flatpak exports, then $XDG_DATA_HOME.
    static QStringList applicationFolders();

    static DesktopEntryIndex scan(const QStringList &folders);

    const QStringList &folders() const { return m_folders; }

    // The entry of an id, none when it is unknown or hidden.
    std::optional<DesktopEntry> entry(const QString &id) const;
    // All entries that are not hidden, by id.
    QList<DesktopEntry> entries() const;

    // The entry of a window's application, in this order: its _GTK_APPLICATION_ID,
    // an entry whose StartupWMClass is its WM_CLASS, an entry whose id is its
    // WM_CLASS (either part, letter case ignored), an entry whose Exec program is
    // its executable.
    std::optional<DesktopEntry> resolve(const WindowFacts &facts) const;
    // The entry of a Wayland window's application from its app id: a native
    // window's is its desktop-file id (some compositors add ".desktop"), an XWayland
    // window's is its WM_CLASS, which some compositors give in lower case. In this
    // order: the entry of that id, then as a WM_CLASS (StartupWMClass, then the id
    // with letter case ignored, then StartupWMClass with letter case ignored), then
    // the entry whose Exec program is its executable.
    std::optional<DesktopEntry> resolveAppId(const QString &appId, const QString &executable) const;

private:
    QStringList m_folders;
    QMap<QString, DesktopEntry> m_entries;  // hidden ones dropped
};

} // namespace vr
