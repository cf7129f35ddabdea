#include "ui/kit/RollingNumber.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace vr {

RollingNumber::RollingNumber(const Spring &spring, QWidget *parent)
    : QLabel(QStringLiteral("0"), parent)
    , m_roll(new SpringAnimation(spring, this))
{
    connect(m_roll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_roll, &QAbstractAnimation::finished, this, [this] {
        m_progress = 1.0;
        m_from.clear();
        update();
    });
}

bool RollingNumber::isRolling() const
{
    return m_roll->state() == QAbstractAnimation::Running;
}

void RollingNumber::setNumber(int number)
{
    const QString text = QString::number(number);
    if (text == this->text())
        return;
    const QString from = this->text();
    m_up = number > m_number;
    m_number = number;
    setText(text);
    if (!isVisible() || Motion::instant()) {
        m_roll->stop();
        m_progress = 1.0;
        m_from.clear();
        return;
    }
    // A number changed again mid-roll rolls on from what it showed last.
    m_from = from;
    m_progress = 0.0;
    m_roll->springTo(0.0, 1.0);
}

void RollingNumber::hideEvent(QHideEvent *event)
{
    // Nobody sees it: at rest at once.
    if (isRolling())
        m_roll->setCurrentTime(m_roll->duration());
    QLabel::hideEvent(event);
}

void RollingNumber::paintEvent(QPaintEvent *event)
{
    if (m_from.isEmpty() || m_progress >= 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setClipRect(rect());
    const QColor color = palette().color(foregroundRole());
    const QFontMetricsF fm(font());
    const QRectF box = contentsRect();
    const QString to = text();
    // Digits are matched from the right, by place: units with units.
    const qsizetype places = std::max(to.size(), m_from.size());
    const qreal lineHeight = fm.height();
    const qreal baseline = box.center().y() - lineHeight / 2 + fm.ascent();
    const qreal travel = lineHeight * 0.8;
    const qreal t = m_progress;
    const qreal direction = m_up ? -1.0 : 1.0; // growing numbers roll upwards
    const auto rightEdge = [&](const QString &s) {
        // Aligned as the label aligns its text.
        const qreal width = fm.horizontalAdvance(s);
        if (alignment() & Qt::AlignRight)
            return box.right() + 1;
        if (alignment() & Qt::AlignHCenter)
            return box.center().x() + width / 2;
        return box.left() + width;
    };
    qreal xTo = rightEdge(to);
    qreal xFrom = rightEdge(m_from);
    for (qsizetype place = 0; place < places; ++place) {
        const QChar newDigit = place < to.size() ? to.at(to.size() - 1 - place) : QChar();
        const QChar oldDigit = place < m_from.size() ? m_from.at(m_from.size() - 1 - place) : QChar();
        if (!newDigit.isNull())
            xTo -= fm.horizontalAdvance(newDigit);
        if (!oldDigit.isNull())
            xFrom -= fm.horizontalAdvance(oldDigit);
        if (newDigit == oldDigit) {
            p.setOpacity(1.0);
            p.setPen(color);
            p.drawText(QPointF(xTo, baseline), QString(newDigit));
            continue;
        }
        if (!oldDigit.isNull()) {
            p.setOpacity(std::clamp(1.0 - t, 0.0, 1.0));
            p.setPen(color);
            p.drawText(QPointF(xFrom, baseline + direction * travel * t), QString(oldDigit));
        }
        if (!newDigit.isNull()) {
            p.setOpacity(std::clamp(t, 0.0, 1.0));
            p.setPen(color);
            p.drawText(QPointF(xTo, baseline - direction * travel * (1.0 - t)), QString(newDigit));
        }
    }
}

} // namespace vr
