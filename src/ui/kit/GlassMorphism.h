#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace vr {

// The translucent glass card: a rounded rectangle of bgElevated at 70 % with a thin
// frosted layer over it, a 1-pixel border of borderColor, all clipped to the rounded
// outline (continuous corners).
//
// A card is rendered once per look (height, corners, colours, where it falls
// within a pixel) and then copied: every card on a page repaints whenever one above
// it moves, and antialiased clipping to its outline takes milliseconds on a wide one.
struct GlassMorphism final
{
    qreal cornerRadius = 16;
    QColor borderColor;

    void paint(QPainter &painter, const QRectF &rect) const;

    // How many cards have been rendered rather than copied, in this process.
    static quint64 renderCount();
};

// A widget whose background is the glass card; lay the content out inside it.
class GlassCard final : public QWidget
{
    Q_OBJECT
public:
    explicit GlassCard(qreal cornerRadius, const QColor &borderColor, QWidget *parent = nullptr);

    const GlassMorphism &glass() const { return m_glass; }
    void setGlass(const GlassMorphism &glass);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassMorphism m_glass;
};

} // namespace vr
