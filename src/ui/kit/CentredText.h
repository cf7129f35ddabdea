#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QStaticText>
#include <QWidget>

namespace vr {

// A line of text laid out once, centred in an area of its parent and sized to the
// text, so that a new text repaints only where it lies: the ticking time inside a
// timer ring. Its pixels never overlap the rest of the parent, so a glowing parent
// blurs it as a separate part of its glow (GlowEffect::addSeparatePart), and each
// change of the text is announced to that glow, which makes the text's glow from
// the glyphs it paints.
class CentredText final : public QWidget
{
public:
    CentredText(const QFont &font, QWidget *parent);

    QFont textFont() const { return m_font; }
    QString text() const { return m_text.text(); }
    QColor color() const { return m_color; }
    // The glyphs it paints, placed in its own coordinates: what its glow is made of.
    QList<QGlyphRun> glyphRuns() const { return m_runs; }
    // Shows text in color, centred in area (the parent's coordinates), as drawText()
    // centres it.
    void set(const QString &text, const QColor &color, const QRectF &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    QStaticText m_text;
    QColor m_color;
    QRectF m_area;
    QPointF m_at; // where the text starts, in the parent
    QList<QGlyphRun> m_runs;
};

} // namespace vr
