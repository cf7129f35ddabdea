#pragma once

#include <functional>

class QAction;
class QWidget;

namespace vr {

// Gives a widget a context menu with one entry, "manage_queue", which runs `open`
// (the screen opens the task queue sheet). The menu opens with the right button, the
// menu key or Shift+F10, also from a focused child that has no menu of its own.
// Returns the entry.
QAction *addQueueMenu(QWidget *widget, std::function<void()> open);

} // namespace vr
