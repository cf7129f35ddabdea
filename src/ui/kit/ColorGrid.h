#pragma once

#include "ui/kit/ChoiceGrid.h"

namespace vr {

// A grid of colours to choose one from: each swatch (object name "colorSwatch") is a
// circle of its colour, 4 smaller than its frame; the chosen one is ringed in white
// 2.5 wide with a white check mark and glows in its own colour at 50 % (radius 8).
// Only clicks inside the circle of the frame count. A swatch is named for assistive
// technology by its colour's name in the interface language, or its hex text for a
// colour without a name.
class ColorGrid final : public ChoiceGrid
{
    Q_OBJECT
public:
    // hexes: colours as "#rrggbb" text, the values of the grid.
    ColorGrid(const QStringList &hexes, int columns, int swatchSide, int spacing, QWidget *parent = nullptr);

    // The localisation key of a colour's name ("" for a colour without one).
    static QString nameKey(const QString &hex);

protected:
    void chosenChanged(QAbstractButton *tile, bool chosen) override;

private:
    void retranslate();
};

} // namespace vr
