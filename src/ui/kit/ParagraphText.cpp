#include "ui/kit/ParagraphText.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vr {

ParagraphText::ParagraphText(const QFont &font, const QColor &color, qreal lineSpacing, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ParagraphText::~ParagraphText() = default;

void ParagraphText::setText(const QString &text)
{
    // Line breaks in the text start new lines of the paragraph.
    QString paragraph = text;
    paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (paragraph == m_text)
        return;
    m_text = paragraph;
    m_painted.reset();
    updateGeometry();
    update();
}

qreal ParagraphText::layOut(QTextLayout &layout, qreal width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (y > 0)
            y += m_lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int ParagraphText::lineCount(int width) const
{
    QTextLayout layout(m_text, font());
    layOut(layout, width);
    return layout.lineCount();
}

int ParagraphText::heightForWidth(int width) const
{
    QTextLayout layout(m_text, font());
    return int(std::ceil(layOut(layout, qMax(1, width))));
}

QSize ParagraphText::sizeHint() const
{
    // One line when there is room for it; the layout narrows it and asks the height.
    const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
    return {natural, heightForWidth(natural)};
}

QSize ParagraphText::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

void ParagraphText::paintEvent(QPaintEvent *)
{
    if (!m_painted || m_paintedWidth != width()) {
        m_painted = std::make_unique<QTextLayout>(m_text, font());
        layOut(*m_painted, width());
        m_paintedWidth = width();
    }
    QPainter p(this);
    p.setPen(m_color);
    m_painted->draw(&p, QPointF(0, 0));
}

void ParagraphText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_painted.reset();
        updateGeometry();
    }
}

} // namespace vr
