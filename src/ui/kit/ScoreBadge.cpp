#include "ui/kit/ScoreBadge.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Shapes.h"

#include <QPainter>

#include <charconv>
#include <cmath>

namespace vr {

QColor ScoreBadge::colorFor(double score)
{
    // Comparisons with a NaN are all false, so it falls through to grey.
    if (score >= 0 && score < 6)
        return colorFromHex(QStringLiteral("#ef4444"));
    if (score >= 6 && score < 7)
        return colorFromHex(QStringLiteral("#f59e0b"));
    if (score >= 7 && score < 8)
        return colorFromHex(QStringLiteral("#8bc34a"));
    if (score >= 8 && score <= 10)
        return colorFromHex(QStringLiteral("#10b981"));
    return QColor(142, 142, 147); // the standard mid grey
}

QString ScoreBadge::textFor(double score)
{
    // "%.1f" without a locale: to_chars never looks at the process locale (which Qt
    // sets from the environment) and rounds exactly as printf does (7.25 gives 7.2).
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, score,
                                      std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

ScoreBadge::ScoreBadge(double score, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_score(score)
    , m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    applyShadow();
}

void ScoreBadge::setScore(double score)
{
    // Compared as shown: a change below a tenth repaints nothing.
    const bool recolor = colorFor(score) != colorFor(m_score);
    const bool retext = textFor(score) != textFor(m_score);
    m_score = score;
    if (recolor)
        applyShadow();
    if (recolor || retext)
        update();
}

void ScoreBadge::applyShadow()
{
    if (auto *effect = LayeredShadowEffect::of(this)) {
        QColor shadow = colorFor(m_score);
        shadow.setAlphaF(0.3f);
        effect->setLayer(QStringLiteral("shadow"), {shadow, 2, QPointF(0, 1), std::nullopt});
    }
}

void ScoreBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_size, m_size);
    p.fillPath(Shapes::continuousRoundedRect(square, m_size * 0.2), colorFor(m_score));
    p.setFont(appFont(m_size * 0.42, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, textFor(m_score));
}

} // namespace vr
