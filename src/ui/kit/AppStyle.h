#pragma once

#include <QFont>

class QAbstractScrollArea;
class QApplication;
class QColor;
class QWidget;

namespace vr {

// The design's two type designs: the default one and the rounded one that most of
// the interface uses (on this system both are drawn with the same sans-serif family,
// the nearest to the design's face), and a monospaced one for clocks.
enum class FontDesign { standard, rounded, monospaced };

// The dark look of the whole application: Fusion with a palette made from the
// colour palette and the interface font in pixel sizes; and its keyboard access
// (focus ring, Return on buttons), see KeyboardAccess.
void applyAppStyle(QApplication &app);

// The interface font at a size in logical pixels (a design point is one pixel).
QFont appFont(qreal pixelSize, QFont::Weight weight = QFont::Normal,
              FontDesign design = FontDesign::rounded);

// Sets the colour a widget draws its text in: the window text of a label and the
// text of an input, in every state.
void setTextColor(QWidget *widget, const QColor &color);

// The scroll bars of an area that shows them in the design's look: thin, a faint
// rounded handle on the dark background (Fusion's grey bar otherwise).
void styleScrollBars(QAbstractScrollArea *area);

} // namespace vr
