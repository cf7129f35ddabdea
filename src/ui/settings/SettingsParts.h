#pragma once

#include "core/AppInfo.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vr {

class AppCatalog;

// How the settings screens learn an application's name and icon from its id: none
// when no installed application has that id.
using AppLookup = std::function<std::optional<AppInfo>(const QString &bundleID)>;

// The scan of the installed applications, sorted by name; it finishes on the GUI
// thread.
using AppScan = std::function<QFuture<QList<AppInfo>>()>;

// The catalog's scan, with the running applications of workspace (may be null).
// A null catalog finds nothing.
class Workspace;
AppScan appScanIn(AppCatalog *catalog, Workspace *workspace);

// The lookup over a catalog's current index: the entry's name in the interface
// language and its icon. A null catalog finds nothing.
AppLookup appLookupIn(AppCatalog *catalog);

namespace SettingsParts {

// A plain text in a font and colour (never read as markup).
QLabel *text(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
// A system symbol drawn at a size and colour, in a box of `box` points (the symbol
// size when 0).
QLabel *symbol(const QString &symbol, qreal size, const QColor &color, qreal box = 0, QWidget *parent = nullptr);
// Redraws a label made by symbol() with another symbol or colour.
void setSymbol(QLabel *label, const QString &symbol, qreal size, const QColor &color);
// An application's icon at side × side points, clipped to a rounded square of
// radius (continuous corners), for a screen of that pixel ratio.
QPixmap roundedIcon(const QIcon &icon, int side, qreal radius, qreal devicePixelRatio);
// The placeholder of an application without an icon: a faint rounded square of that
// size and radius with the generic "app.fill" symbol, half as large, in its centre.
QPixmap placeholderIcon(int side, qreal radius, qreal devicePixelRatio);
// Whether a picture is transparent all over.
bool drawsNothing(const QPixmap &pixmap);
// The application's rounded icon, or the placeholder when it draws nothing (no icon,
// or one whose file does not load).
QPixmap appIcon(const QIcon &icon, int side, qreal radius, qreal devicePixelRatio);
// A symbol-only button that keyboard users reach with Tab and press with Space;
// assistive technology reads `accessibleName`.
void makeReachable(QAbstractButton *button, const QString &accessibleName);

} // namespace SettingsParts

} // namespace vr
