#include "ui/settings/SettingsParts.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "platform/AppCatalog.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vr {

AppLookup appLookupIn(AppCatalog *catalog)
{
    QPointer<AppCatalog> guard(catalog);
    return [guard](const QString &bundleID) -> std::optional<AppInfo> {
        if (!guard)
            return std::nullopt;
        const auto entry = guard->index()->entry(bundleID);
        if (!entry || !entry->isApplication())
            return std::nullopt;
        const QString name = DesktopEntry::displayText(entry->localizedName(Localizer::instance().appLocale().name()));
        return AppInfo{bundleID, name.isEmpty() ? bundleID : name, AppCatalog::iconFor(entry->icon)};
    };
}

AppScan appScanIn(AppCatalog *catalog, Workspace *workspace)
{
    QPointer<AppCatalog> guard(catalog);
    return [guard, workspace]() -> QFuture<QList<AppInfo>> {
        if (!guard)
            return QtFuture::makeReadyFuture(QList<AppInfo>());
        return guard->installedApps(workspace);
    };
}

namespace SettingsParts {

QLabel *text(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel *symbol(const QString &symbol, qreal size, const QColor &color, qreal box, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    const int side = int(std::ceil(box > 0 ? box : size));
    label->setFixedSize(side, int(std::ceil(size)));
    setSymbol(label, symbol, size, color);
    return label;
}

void setSymbol(QLabel *label, const QString &symbol, qreal size, const QColor &color)
{
    const int side = int(std::ceil(size));
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap = IconMap::pixmap(symbol, QSize(side, side), color, ratio);
    label->setPixmap(pixmap);
    label->setProperty("symbol", symbol);
}

QPixmap roundedIcon(const QIcon &icon, int side, qreal radius, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Shapes::continuousRoundedRect(QRectF(0, 0, side, side), radius));
    icon.paint(&p, QRect(0, 0, side, side));
    return pixmap;
}

QPixmap placeholderIcon(int side, qreal radius, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::continuousRoundedRect(QRectF(0, 0, side, side), radius), withAlpha(Qt::white, 0.06));
    IconMap::paint(p, QRectF(side / 4.0, side / 4.0, side / 2.0, side / 2.0), QStringLiteral("app.fill"),
                   Palette::textMuted());
    return pixmap;
}

bool drawsNothing(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

QPixmap appIcon(const QIcon &icon, int side, qreal radius, qreal devicePixelRatio)
{
    if (!icon.isNull()) {
        QPixmap shown = roundedIcon(icon, side, radius, devicePixelRatio);
        if (!drawsNothing(shown))
            return shown;
    }
    return placeholderIcon(side, radius, devicePixelRatio);
}

void makeReachable(QAbstractButton *button, const QString &accessibleName)
{
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
}

} // namespace SettingsParts

} // namespace vr
