#include "ui/kit/EmojiGrid.h"

#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Shapes.h"

#include <QAbstractButton>
#include <QPainter>

namespace vr {

namespace {

class EmojiTile final : public QAbstractButton
{
public:
    EmojiTile(const QString &emoji, int side, const EmojiGrid *grid)
        : m_grid(grid)
    {
        setObjectName(QStringLiteral("emojiTile"));
        setText(emoji);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = AccessibleControl::isChosen(this);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QPainterPath path = Shapes::continuousRoundedRect(box, 10);
        p.fillPath(path, chosen ? withAlpha(m_grid->tint(), 0.2) : withAlpha(Qt::white, 0.03));
        if (chosen) {
            p.setPen(QPen(withAlpha(m_grid->tint(), 0.6), 1.5));
            p.drawPath(path);
        }
        p.setFont(appFont(22, QFont::Normal, FontDesign::standard));
        p.setPen(Palette::textPrimary());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const EmojiGrid *m_grid;
};

} // namespace

EmojiGrid::EmojiGrid(const QStringList &emojis, int columns, int tileSide, int spacing, QWidget *parent)
    : ChoiceGrid(columns, spacing, parent)
{
    for (const QString &emoji : emojis)
        addTile(new EmojiTile(emoji, tileSide, this), emoji);
}

void EmojiGrid::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    for (QAbstractButton *tile : tiles())
        tile->update();
}

} // namespace vr
