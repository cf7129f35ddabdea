#pragma once

#include "ui/kit/ChoiceGrid.h"

#include <QColor>

namespace vr {

// A grid of emoji to choose an icon from: each tile (object name "emojiTile") shows
// its emoji at 22 on a rounded tile of radius 10, of white at 3 %; the chosen tile is
// filled with the tint at 20 % and outlined in it at 60 %. A tile is named by its
// emoji for assistive technology.
class EmojiGrid final : public ChoiceGrid
{
    Q_OBJECT
public:
    EmojiGrid(const QStringList &emojis, int columns, int tileSide, int spacing, QWidget *parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

private:
    QColor m_tint;
};

} // namespace vr
