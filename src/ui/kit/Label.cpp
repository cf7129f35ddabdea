#include "ui/kit/Label.h"

#include "core/Localizer.h"
#include "ui/kit/IconMap.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {
constexpr qreal kSpacing = 6;
}

Label::Label(const QString &localizedKey, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
    , m_key(localizedKey)
    , m_symbol(systemImage)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString Label::title() const
{
    return Localizer::instance().text(m_key);
}

qreal Label::iconSide() const
{
    const QFont f = font();
    return f.pixelSize() > 0 ? f.pixelSize() : QFontMetricsF(f).ascent();
}

QSize Label::sizeHint() const
{
    const QFontMetricsF fm(font());
    qreal width = fm.horizontalAdvance(title());
    if (IconMap::contains(m_symbol))
        width += iconSide() + kSpacing;
    return {int(std::ceil(width)), int(std::ceil(std::max(fm.height(), iconSide())))};
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(foregroundRole());
    qreal x = 0;
    const qreal side = iconSide();
    if (IconMap::contains(m_symbol)) {
        IconMap::paint(p, QRectF(0, (height() - side) / 2.0, side, side), m_symbol, color);
        x = side + kSpacing;
    }
    p.setPen(color);
    p.setFont(font());
    const QRectF box(x, 0, width() - x, height());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(font()).elidedText(title(), Qt::ElideRight, box.width()));
}

void Label::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vr
