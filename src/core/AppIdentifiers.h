#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vr {

// The application identifiers the guard knows by name. The lists were first
// written with the identifiers of another desktop; each of those is kept, and is
// followed here by the desktop-file ids the same application has on Linux
// (distribution packages, Flatpak and Snap exports). One table holds the whole
// correspondence, so the browsers, the first-run lists, the category overrides
// and the common applications all agree.
class AppIdentifiers final
{
public:
    // The Linux desktop-file ids of one original identifier (empty when the
    // application has no Linux counterpart).
    static QStringList linuxIdsFor(const QString &originalId);

    // Each original identifier followed by its Linux ids, duplicates removed,
    // in the order given.
    static QStringList expanded(const QStringList &originalIds);

    // The eight supported browsers under every identifier they have.
    static const QSet<QString> &knownBrowsers();
    // The eight supported browsers by their original identifiers, in order.
    static const QStringList &supportedBrowserOriginals();

    // First-run lists: calendar, mail, notes and messaging applications are
    // blocked; code editors, IDEs and terminals are legitimate.
    static const QStringList &defaultBlockedApps();
    static const QStringList &defaultWhitelistedApps();

    // The fixed list of common applications looked for wherever they are
    // installed, in order, under every identifier.
    static const QStringList &commonApplications();
};

} // namespace vr
