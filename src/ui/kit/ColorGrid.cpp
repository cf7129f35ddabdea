#include "ui/kit/ColorGrid.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineF>
#include <QPainter>

namespace vr {

namespace {

class ColorSwatch final : public QAbstractButton
{
public:
    ColorSwatch(const QString &hex, int side)
        : m_color(colorFromHex(hex))
    {
        setObjectName(QStringLiteral("colorSwatch"));
        setText(hex);
        setFixedSize(side, side);
    }

    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(circle);
        if (AccessibleControl::isChosen(this)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2.5));
            p.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
            const QPointF c = circle.center();
            IconMap::paint(p, QRectF(c.x() - 6, c.y() - 6, 12, 12), QStringLiteral("checkmark"), Qt::white);
        }
    }
    bool hitButton(const QPoint &pos) const override
    {
        return QLineF(QPointF(pos), QRectF(rect()).center()).length() <= width() / 2.0;
    }

private:
    QColor m_color;
};

} // namespace

QString ColorGrid::nameKey(const QString &hex)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("#7c3aed"), VR_KEY("color_name_violet")},
        {QStringLiteral("#6d28d9"), VR_KEY("color_name_deep_violet")},
        {QStringLiteral("#4f46e5"), VR_KEY("color_name_indigo")},
        {QStringLiteral("#06b6d4"), VR_KEY("color_name_cyan")},
        {QStringLiteral("#10b981"), VR_KEY("color_name_emerald")},
        {QStringLiteral("#f59e0b"), VR_KEY("color_name_amber")},
        {QStringLiteral("#ec4899"), VR_KEY("color_name_pink")},
        {QStringLiteral("#ef4444"), VR_KEY("color_name_red")},
        {QStringLiteral("#8b5cf6"), VR_KEY("color_name_light_violet")},
        {QStringLiteral("#3b82f6"), VR_KEY("color_name_blue")},
        {QStringLiteral("#14b8a6"), VR_KEY("color_name_teal")},
        {QStringLiteral("#f97316"), VR_KEY("color_name_orange")},
    };
    return names.value(hex.toLower());
}

ColorGrid::ColorGrid(const QStringList &hexes, int columns, int swatchSide, int spacing, QWidget *parent)
    : ChoiceGrid(columns, spacing, parent)
{
    for (const QString &hex : hexes)
        addTile(new ColorSwatch(hex, swatchSide), hex);
    retranslate();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ColorGrid::retranslate);
}

void ColorGrid::chosenChanged(QAbstractButton *tile, bool chosen)
{
    auto *swatch = static_cast<ColorSwatch *>(tile);
    LayeredShadowEffect *effect = LayeredShadowEffect::of(swatch);
    if (!effect)
        return;
    if (chosen)
        effect->setLayer(QStringLiteral("glow"), {withAlpha(swatch->color(), 0.5), 8, {}, std::nullopt});
    else
        effect->removeLayer(QStringLiteral("glow"));
}

void ColorGrid::retranslate()
{
    for (QAbstractButton *tile : tiles()) {
        const QString key = nameKey(tile->text());
        AccessibleControl::setName(tile, key.isEmpty() ? tile->text() : localized(key));
    }
}

} // namespace vr
