#include "core/Palette.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vr {

namespace {

bool isAlphanumeric(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads hexadecimal digits from the start (an optional 0x prefix accepted) as far
// as they go; no digit reads as 0. Saturates instead of wrapping on overflow.
quint64 scanHex(const QString &text)
{
    int i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hexDigit(text[2]) >= 0)
        i = 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::numeric_limits<quint64>::max();
        value = (value << 4) | quint64(d);
    }
    return value;
}

int perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

int channel(quint64 v)
{
    return int(std::min<quint64>(v, 255));
}

} // namespace

QColor colorFromHex(const QString &hex)
{
    int start = 0;
    int end = int(hex.size());
    while (start < end && !isAlphanumeric(hex[start]))
        ++start;
    while (end > start && !isAlphanumeric(hex[end - 1]))
        --end;
    const QString trimmed = hex.mid(start, end - start);

    const quint64 n = scanHex(trimmed);
    int a = 255, r = 0, g = 0, b = 0;
    switch (perceivedLength(trimmed)) {
    case 3:
        r = channel((n >> 8) * 17);
        g = channel(((n >> 4) & 0xF) * 17);
        b = channel((n & 0xF) * 17);
        break;
    case 6:
        r = channel(n >> 16);
        g = channel((n >> 8) & 0xFF);
        b = channel(n & 0xFF);
        break;
    case 8:
        a = channel(n >> 24);
        r = channel((n >> 16) & 0xFF);
        g = channel((n >> 8) & 0xFF);
        b = channel(n & 0xFF);
        break;
    default:
        break;
    }
    return QColor(r, g, b, a);
}

#define VR_PALETTE_COLOR(name, text)               \
    QColor Palette::name()                         \
    {                                              \
        static const QColor c = colorFromHex(text); \
        return c;                                  \
    }

VR_PALETTE_COLOR(bgBase, "#07070f")
VR_PALETTE_COLOR(bgSurface, "#0e0e1a")
VR_PALETTE_COLOR(bgElevated, "#14142b")
VR_PALETTE_COLOR(brand, "#7c3aed")
VR_PALETTE_COLOR(brandLight, "#8b5cf6")
VR_PALETTE_COLOR(brandDark, "#6d28d9")
VR_PALETTE_COLOR(accentCyan, "#06b6d4")
VR_PALETTE_COLOR(indigo, "#4f46e5")
VR_PALETTE_COLOR(textPrimary, "#f1f0ff")
VR_PALETTE_COLOR(textSecondary, "#a09ec8")
VR_PALETTE_COLOR(textMuted, "#6b6989")
VR_PALETTE_COLOR(success, "#10b981")
VR_PALETTE_COLOR(warning, "#facc15")
VR_PALETTE_COLOR(error, "#ef4444")

#undef VR_PALETTE_COLOR

QColor Palette::borderBrand()
{
    QColor c = colorFromHex(QStringLiteral("#7c3aed"));
    c.setAlphaF(0.25f);
    return c;
}

QColor Palette::borderSubtle()
{
    QColor c(Qt::white);
    c.setAlphaF(0.06f);
    return c;
}

static QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0.0, from);
    g.setColorAt(1.0, to);
    return g;
}

QLinearGradient Palette::brandGradient(const QRectF &rect)
{
    return diagonal(rect, brand(), indigo());
}

QLinearGradient Palette::brandToAccentGradient(const QRectF &rect)
{
    return diagonal(rect, accentCyan(), brand());
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
    return color;
}

QColor mixed(const QColor &a, const QColor &b, qreal t)
{
    // The ends exactly, so an animation at rest shows the very colour it went to.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace vr
