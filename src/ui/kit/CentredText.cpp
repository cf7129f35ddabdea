#include "ui/kit/CentredText.h"

#include "ui/kit/GlowEffect.h"

#include <QPainter>
#include <QTextLayout>

namespace vr {

CentredText::CentredText(const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_font(font)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
}

void CentredText::set(const QString &text, const QColor &color, const QRectF &area)
{
    if (text == m_text.text() && color == m_color && area == m_area)
        return;
    m_color = color;
    m_area = area;
    if (text != m_text.text()) {
        m_text.setText(text);
        m_text.prepare(QTransform(), m_font);
    }
    const QSizeF size = m_text.size();
    m_at = QPointF(area.left() + (area.width() - size.width()) / 2.0, area.top() + (area.height() - size.height()) / 2.0);
    // A pixel around the text for its antialiasing.
    const QRect place = QRectF(m_at, size).adjusted(-1, -1, 1, 1).toAlignedRect();
    if (place != geometry())
        setGeometry(place);
    // The glyphs as the text lays them out from where it starts, the line's ascent down.
    QTextLayout layout(m_text.text(), m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    m_runs = layout.glyphRuns();
    for (QGlyphRun &run : m_runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position += m_at - QPointF(pos());
        run.setPositions(positions);
    }
    update();
    if (GlowEffect *glow = GlowEffect::of(parentWidget()))
        glow->contentChanged(this);
}

void CentredText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    p.drawStaticText(m_at - QPointF(pos()), m_text);
}

} // namespace vr
