#include "ui/stats/ChoiceCapsule.h"

#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

ChoiceCapsule::ChoiceCapsule(const QString &text, const Style &style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_spring(new SpringAnimation({0.3, 0.8}, this))
{
    setText(text);
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A tab of its row; a row of choices of another kind gives its own role.
    AccessibleControl::setRole(this, QAccessible::PageTab);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_amount = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { animateTo(on); });
}

void ChoiceCapsule::animateTo(bool chosen)
{
    const qreal target = chosen ? 1.0 : 0.0;
    // Before it shows there is nothing to animate.
    if (!isVisible() || Motion::instant()) {
        m_spring->stop();
        m_amount = target;
        update();
        return;
    }
    m_spring->springTo(m_amount, target);
}

void ChoiceCapsule::nextCheckState()
{
    // Choosing the chosen one again changes nothing. An exclusive group also comes
    // here to let go of its previous choice, once it holds the new one.
    if (!isChecked())
        setChecked(true);
    else if (group() && group()->checkedButton() != this)
        setChecked(false);
}

QSize ChoiceCapsule::sizeHint() const
{
    const QFontMetricsF fm(m_style.font);
    qreal width = fm.horizontalAdvance(text()) + m_style.padding.left() + m_style.padding.right();
    if (!m_style.symbol.isEmpty())
        width += m_style.symbolSize + m_style.spacing;
    const qreal height = std::max(fm.height(), m_style.symbolSize) + m_style.padding.top() + m_style.padding.bottom();
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void ChoiceCapsule::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChoiceCapsule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const qreal t = std::clamp(m_amount, 0.0, 1.0);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::capsule(box);

    if (t > 0 && m_style.chosenShadow.alpha() > 0) {
        for (int ring = 4; ring >= 1; --ring) {
            QColor glow = withAlpha(m_style.chosenShadow, t * 0.25 * (5 - ring) / 4.0);
            p.setPen(QPen(glow, ring * 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(shape.translated(0, 2));
        }
    }
    if (t < 1 && m_style.restFill.alpha() > 0)
        p.fillPath(shape, withAlpha(m_style.restFill, 1 - t));
    if (t > 0) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, withAlpha(Palette::brand(), t));
        gradient.setColorAt(1, withAlpha(Palette::indigo(), t));
        p.fillPath(shape, gradient);
    }
    const QColor stroke = mix(m_style.restStroke, m_style.chosenStroke, t);
    if (stroke.alpha() > 0) {
        p.setPen(QPen(stroke, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    if (hasFocus()) {
        QPen ring(withAlpha(Palette::brandLight(), 0.9), 1.5);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }

    const QColor ink = mix(Palette::textMuted(), Qt::white, t);
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(m_style.padding));
    qreal x = content.left();
    if (!m_style.symbol.isEmpty()) {
        const qreal s = m_style.symbolSize;
        IconMap::paint(p, QRectF(x, content.center().y() - s / 2, s, s), m_style.symbol, ink);
        x += s + m_style.spacing;
    }
    p.setFont(m_style.font);
    p.setPen(ink);
    p.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace vr
