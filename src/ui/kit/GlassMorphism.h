#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace vr {

// The translucent glass card: a rounded rectangle of bgElevated at 70 % with a thin
// frosted layer over it, a 1-pixel border of borderColor, all clipped to the rounded
// outline (continuous corners).
struct GlassMorphism final
{
    qreal cornerRadius = 16;
    QColor borderColor;

    void paint(QPainter &painter, const QRectF &rect) const;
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
