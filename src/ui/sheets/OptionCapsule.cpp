#include "ui/sheets/OptionCapsule.h"

#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

QFont choiceFont()
{
    return appFont(12, QFont::DemiBold);
}

constexpr qreal kDot = 6;
constexpr qreal kDotGap = 4;

} // namespace

OptionCapsule::OptionCapsule(const QString &text, const Look &look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setFont(choiceFont());
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", -1);
    AccessibleControl::setRole(this, QAccessible::RadioButton);
    AccessibleControl::setChosen(this, false);
}

void OptionCapsule::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    AccessibleControl::setChosen(this, chosen);
    update();
}

QSize OptionCapsule::sizeHint() const
{
    const QFontMetricsF fm(font());
    qreal w = ElidedText::width(text(), font());
    if (m_look.dot.isValid())
        w += kDot + kDotGap;
    return {int(std::ceil(w)) + m_look.padding.left() + m_look.padding.right(),
            int(std::ceil(fm.height())) + m_look.padding.top() + m_look.padding.bottom()};
}

QSize OptionCapsule::minimumSizeHint() const
{
    // A row of choices takes what its texts need before sharing what is left.
    return sizeHint();
}

void OptionCapsule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::capsule(box);
    p.fillPath(shape, m_chosen ? m_look.chosenFill : m_look.fill);
    const QColor stroke = m_chosen ? m_look.chosenStroke : m_look.stroke;
    if (stroke.isValid() && stroke.alpha() > 0) {
        p.setPen(QPen(stroke, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

    const QFontMetricsF fm(font());
    const QRectF inner = QRectF(rect()).marginsRemoved(QMarginsF(m_look.padding));
    const qreal dotRoom = m_look.dot.isValid() ? kDot + kDotGap : 0;
    const QString shown = ElidedText::line(text(), font(), std::max<qreal>(0, inner.width() - dotRoom));
    const qreal contentW = dotRoom + fm.horizontalAdvance(shown);
    qreal x = inner.left() + (inner.width() - contentW) / 2;
    if (m_look.dot.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.dot);
        p.drawEllipse(QRectF(x, inner.center().y() - kDot / 2, kDot, kDot));
        x += dotRoom;
    }
    p.setFont(font());
    p.setPen(m_chosen ? m_look.chosenText : m_look.text);
    p.drawText(QPointF(x, inner.center().y() - fm.height() / 2 + fm.ascent()), shown);
}

} // namespace vr
