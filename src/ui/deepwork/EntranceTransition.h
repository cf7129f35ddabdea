#pragma once

class QWidget;

namespace vr {

// How a block of the deep work screen comes into view: it is shown at once in its
// place and drawn moving in from an edge while it fades in, on the screen's spring
// (response 0.4 s, damping 0.75). Drawn through a graphics effect only on its way: at
// rest it paints directly, so what changes inside it later repaints alone.
namespace EntranceTransition {

enum class Edge { top, bottom, trailing };

void enter(QWidget *widget, Edge from);

} // namespace EntranceTransition

} // namespace vr
