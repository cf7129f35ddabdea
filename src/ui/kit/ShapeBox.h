#pragma once

#include <QColor>
#include <QWidget>

namespace vr {

// A plain container painted as a rounded rectangle with continuous corners (or a
// capsule) with a fill and an optional outline; lay the content out inside it.
class ShapeBox : public QWidget
{
    Q_OBJECT
public:
    // radius < 0: a capsule. An invalid or clear stroke draws no outline.
    ShapeBox(qreal radius, const QColor &fill, const QColor &stroke = QColor(), qreal strokeWidth = 1,
             QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_fill;
    QColor m_stroke;
    qreal m_strokeWidth;
};

} // namespace vr
