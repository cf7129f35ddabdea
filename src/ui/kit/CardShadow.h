#pragma once

#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Underlay.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <functional>
#include <optional>

namespace vr {

// The soft shadows of a floating card, drawn beneath the card (an Underlay) instead
// of through a graphics effect on it, so a part of the card that changes (a time, a
// ring) repaints alone, over shadows that come from the shadow cache. The shadows
// reach beyond the card on every side and follow the look of its arrival and
// departure (CardTransition).
class CardShadow final : public Underlay
{
    Q_OBJECT
public:
    struct Layer
    {
        QColor color;
        qreal radius = 0;
        QPointF offset;
    };
    using Presentation = LayeredShadowEffect::Presentation;
    // The card's outline for a size of the card, in the card's own coordinates.
    using Shape = std::function<QPainterPath(const QSizeF &size)>;

    // The shadows of card, which lives in a parent widget.
    CardShadow(QWidget *card, Shape shape);

    // The shadows a card was given, none when it has none.
    static CardShadow *of(const QWidget *card);

    // Adds or replaces the layer of this name; layers paint in the order first added.
    void setLayer(const QString &name, const Layer &layer);
    std::optional<Layer> layer(const QString &name) const;

    Presentation presentation() const { return m_presentation; }
    void setPresentation(const Presentation &presentation);

    // How far the shadows reach beyond the card's rectangle, the same on every side.
    int reach() const;

protected:
    QRect areaFor(const QRect &cardGeometry) const override;
    bool hasContent() const override { return !m_layers.isEmpty(); }
    void paintEvent(QPaintEvent *event) override;

private:
    void mergeImages(qreal dpr);

    Shape m_shape;
    QList<QPair<QString, Layer>> m_layers;
    Presentation m_presentation;
    // The layers' images as last painted, and for which card size and pixel ratio.
    QList<Shadows::Mask> m_images;
    // Those images as one, each over the one before, when there are several.
    Shadows::Mask m_merged;
    QSizeF m_imagesFor;
    qreal m_imagesRatio = 0;
};

} // namespace vr
