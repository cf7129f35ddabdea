#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

namespace vr {

// Reads a colour written as hexadecimal text: "#RGB", "#RRGGBB" or "#AARRGGBB"
// (alpha first). Anything else is opaque black; it never fails.
QColor colorFromHex(const QString &hex);

// color drawn at a fraction of its own opacity (alpha multiplied by alpha, within 0 to 1).
QColor withAlpha(QColor color, qreal alpha);

// The colour a fraction t of the way from a to b, every channel (alpha included)
// mixed linearly; t is kept within 0 to 1.
QColor mixed(const QColor &a, const QColor &b, qreal t);

// The application's colours. The interface is dark only.
struct Palette final
{
    static QColor bgBase();
    static QColor bgSurface();
    static QColor bgElevated();
    static QColor brand();
    static QColor brandLight();
    static QColor brandDark();
    static QColor accentCyan();
    static QColor indigo();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textMuted();
    static QColor success();
    static QColor warning();
    static QColor error();
    static QColor borderBrand();
    static QColor borderSubtle();

    // Diagonal gradients from the top leading to the bottom trailing corner of rect.
    static QLinearGradient brandGradient(const QRectF &rect);
    static QLinearGradient brandToAccentGradient(const QRectF &rect);
};

} // namespace vr
