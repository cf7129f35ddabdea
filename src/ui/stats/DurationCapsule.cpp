#include "ui/stats/DurationCapsule.h"

#include "core/DurationText.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {
QFont capsuleFont() { return appFont(12, QFont::Bold); }
} // namespace

DurationCapsule::DurationCapsule(qint64 minutes, QWidget *parent)
    : QWidget(parent)
    , m_minutes(minutes)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString DurationCapsule::text() const
{
    return DurationText::formatTime(m_minutes);
}

QSize DurationCapsule::sizeHint() const
{
    const QFontMetricsF fm(capsuleFont());
    return {int(std::ceil(fm.horizontalAdvance(text()) + 20)), int(std::ceil(fm.height() + 8))};
}

void DurationCapsule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.fillPath(Shapes::capsule(QRectF(rect())), withAlpha(Palette::brand(), 0.12));
    p.setFont(capsuleFont());
    p.setPen(Palette::brand());
    p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vr
