#pragma once

#include <QSize>

class QDialog;
class QScreen;
class QWidget;

namespace vr {

// Sheets are drawn at a size of their own (600 by 700 for a task's details), which
// a laptop screen (1280 by 720, 1366 by 768 less a panel) may not hold once the
// window manager's frame is counted. A sheet is made no larger than the free area of
// the screen it opens on, and where that is smaller than its size its content
// scrolls inside it, so nothing of it is out of reach. Where the screen has room,
// nothing changes.
namespace SheetRoom {

// The size a sheet of that design takes in a screen's free area, the window frame
// (width and height the window manager adds) counted.
QSize fitted(const QSize &design, const QSize &available, const QSize &frame);

// The room for a sheet opened over parent: the free area of the parent window's
// screen (the application's first screen without a parent) less the frame the
// parent window has, which the sheet's own frame will be like.
QSize room(const QWidget *parent);

// Sets a sheet that has not been shown yet to its fitted size on the screen it
// opens on, and has it brought wholly within that screen's free area each time it
// shows. Where that is smaller than design, the content it has laid out (its
// layout and the widgets in it) moves into a scroll area ("sheetScroll") filling
// the sheet; the keyboard focus and the Tab order stay as they were. Call it once
// the sheet is built.
void fit(QDialog *sheet, const QSize &design);

// For a sheet that lays out its content after this call (its constructor's first
// lines): sets it to its fitted size, has it brought within the screen's free area
// as fit() does, and returns the widget to lay the content out
// on, the sheet itself or, where the sheet is smaller than design, the content of a
// scroll area ("sheetScroll") filling it.
QWidget *prepare(QDialog *sheet, const QSize &design);

} // namespace SheetRoom

} // namespace vr
