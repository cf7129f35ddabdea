#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>
#include <QString>

namespace vr {

// A button that is only a system symbol, without platform chrome: the symbol at a
// size and in a colour, centred in a fixed frame, optionally on a filled circle that
// is then also its hit area. Drawn at reduced opacity while disabled. It shows no
// text, so its owner names it for screen readers by what it does
// (AccessibleControl::setNameKey).
class SymbolButton final : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolButton(const QString &symbol, qreal symbolSize, const QColor &color, const QSize &frame,
                 QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // A circle filling the frame behind the symbol; an invalid colour draws none.
    void setCircleFill(const QColor &fill);
    // An outline over that circle; an invalid colour draws none.
    void setCircleStroke(const QColor &color, qreal width = 1.0);
    // Only clicks inside the largest circle of the frame count.
    void setCircularHitArea(bool circular);
    // The symbol turned clockwise about its centre, in degrees (a chevron turning
    // down).
    qreal symbolRotation() const { return m_rotation; }
    void setSymbolRotation(qreal degrees);

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    qreal m_symbolSize;
    QColor m_color;
    QColor m_fill;
    QColor m_stroke;
    qreal m_strokeWidth = 1.0;
    QSize m_frame;
    bool m_circular = false;
    qreal m_rotation = 0;
};

} // namespace vr
