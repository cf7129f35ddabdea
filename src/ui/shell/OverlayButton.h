#pragma once

#include "ui/kit/CachedPainting.h"

#include <QAbstractButton>
#include <QColor>

namespace vr {

// A chrome-less button of the overlays that shows one system symbol at a size in pixels, in one
// colour or in the brand gradient; the overlays' small controls. Its owner names it
// for screen readers by what it does.
class OverlayButton final : public QAbstractButton
{
    Q_OBJECT
public:
    OverlayButton(const QString &symbol, qreal symbolSize, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Fills the symbol with the brand gradient instead of the colour.
    void setBrandGradient(bool gradient);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_symbolSize = 16;
    QColor m_color;
    bool m_gradient = false;
    CachedPainting m_filled;
};

} // namespace vr
