#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>

class QWidget;

namespace vr {

// The one graphics effect a kit widget carries: any number of soft shadows and glows
// painted behind it, outside its own rectangle when they reach beyond it, so they
// never change the widget's size in a layout. A layer is the shadow of the widget's
// painted content (its alpha), or of a shape given in widget coordinates.
class LayeredShadowEffect final : public QGraphicsEffect
{
    Q_OBJECT
public:
    struct Layer
    {
        QColor color;
        qreal radius = 0;
        QPointF offset;
        std::optional<QPainterPath> shape; // none: the shadow of the painted content
    };

    // How the widget and its shadows are drawn on their way in or out: faded,
    // scaled about an anchor (a fraction of the widget's rectangle: (0.5, 0.5) its
    // centre, (0.5, 1) the middle of its bottom edge) and moved. The widget's
    // geometry, and so its clicks, stay where the layout put it.
    struct Presentation
    {
        qreal opacity = 1.0;
        qreal scale = 1.0;
        QPointF anchor{0.5, 0.5};
        QPointF translation;

        bool isIdentity() const { return opacity >= 1.0 && scale == 1.0 && translation.isNull(); }
    };

    explicit LayeredShadowEffect(QObject *parent = nullptr);

    // The widget's layered effect, installed when it has none yet. A widget that
    // already carries another kind of effect keeps it and gets nullptr.
    static LayeredShadowEffect *of(QWidget *widget);

    // Adds or replaces the layer of this name; layers paint in the order first added.
    void setLayer(const QString &name, const Layer &layer);
    void removeLayer(const QString &name);
    std::optional<Layer> layer(const QString &name) const;
    // No layer, and drawn as it is.
    bool isEmpty() const { return m_layers.isEmpty() && m_presentation.isIdentity(); }

    Presentation presentation() const { return m_presentation; }
    void setPresentation(const Presentation &presentation);

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    QPointF anchorIn(const QRectF &sourceRect) const;
    QRectF presented(const QRectF &rect, const QRectF &sourceRect) const;

    QList<QPair<QString, Layer>> m_layers;
    Presentation m_presentation;
};

} // namespace vr
