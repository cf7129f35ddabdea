#include "ui/kit/VoskenLogo.h"

#include "core/Palette.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Shapes.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vr {

VoskenLogo::VoskenLogo(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    // The shadow belongs to the square alone, not to the checkmark over it.
    if (auto *effect = LayeredShadowEffect::of(this)) {
        QColor shadow = Palette::brand();
        shadow.setAlphaF(0.5f);
        effect->setLayer(QStringLiteral("shadow"),
                         {shadow, size * 0.4, QPointF(0, size * 0.1),
                          Shapes::continuousRoundedRect(QRectF(0, 0, size, size), size * 0.29)});
    }
}

void VoskenLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMark(p, QRectF(0, 0, m_size, m_size));
}

void VoskenLogo::paintMark(QPainter &p, const QRectF &square)
{
    const qreal size = square.width();
    p.fillPath(Shapes::continuousRoundedRect(square, size * 0.29), Palette::brandGradient(square));
    // The checkmark symbol in bold at a font size of 0.43 size: a round-capped
    // stroke, so it keeps its weight at every size of the mark.
    const qreal glyph = size * 0.43;
    const QPointF c = square.center();
    QPainterPath check;
    check.moveTo(c + QPointF(-0.40 * glyph, 0.02 * glyph));
    check.lineTo(c + QPointF(-0.12 * glyph, 0.30 * glyph));
    check.lineTo(c + QPointF(0.42 * glyph, -0.30 * glyph));
    QPen pen(Qt::white, std::max(1.5, glyph * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(check, pen);
}

QRectF VoskenLogo::iconSquare(qreal side)
{
    const qreal margin = side / 16;
    return QRectF(margin, margin, side - 2 * margin, side - 2 * margin);
}

QIcon VoskenLogo::applicationIcon()
{
    return QIcon::fromTheme(QStringLiteral("vosken-rarar"), paintedIcon());
}

QList<QImage> VoskenLogo::iconPictures()
{
    QList<QImage> pictures;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        paintMark(p, iconSquare(side));
        p.end();
        pictures.append(std::move(picture));
    }
    return pictures;
}

QIcon VoskenLogo::paintedIcon(const QList<QImage> &paintedAhead)
{
    // Painted once and shared: the window, the tray's panel and the theme's fallback
    // all show the same pictures (a third of a megabyte each time otherwise).
    static const QIcon painted = [&paintedAhead] {
        QIcon icon;
        for (const QImage &picture : paintedAhead.isEmpty() ? iconPictures() : paintedAhead)
            icon.addPixmap(QPixmap::fromImage(picture));
        return icon;
    }();
    return painted;
}

QIcon VoskenLogo::startIcon(const QList<QImage> &paintedAhead)
{
    const QIcon painted = paintedIcon(paintedAhead);
    QIcon icon;
    for (const QSize &size : painted.availableSizes()) {
        if (size.width() <= kStartIconSide && size.height() <= kStartIconSide)
            icon.addPixmap(painted.pixmap(size, 1.0)); // the picture itself, whatever the screens' scale
    }
    return icon;
}

} // namespace vr
