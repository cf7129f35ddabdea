#include "ui/kit/ElidedLabel.h"

#include "ui/kit/ElidedText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString &text)
{
    m_text = text;
    m_sizeHint.reset();
    m_shown.reset();
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    // Cut once per text, font and width: the label repaints under animations.
    if (!m_shown || m_shownWidth != width()) {
        m_shown = ElidedText::line(m_text, font(), width());
        m_shownWidth = width();
    }
    return *m_shown;
}

QSize ElidedLabel::sizeHint() const
{
    if (!m_sizeHint) {
        m_sizeHint = QSize(int(std::ceil(ElidedText::width(m_text, font()))), int(std::ceil(QFontMetricsF(font()).height())));
    }
    return *m_sizeHint;
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_sizeHint.reset();
        m_shown.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(m_color);
    p.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace vr
