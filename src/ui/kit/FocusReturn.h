#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vr {

// Where the keyboard goes when a sheet (a dialog over the window) closes: back to
// the control that had it when the sheet was made (the one that opened it), so a
// keyboard or screen reader user carries on from there rather than from the
// window's first control. When that control is gone, hidden or disabled by then,
// the fallback names the control that stands for it.
//
// The screen under the sheet often follows what the sheet did a moment later (the
// store's changes arrive on the next turn): the control the focus went back to may
// then be hidden or rebuilt. Until the keyboard moves on from it, losing it hands
// the focus to the fallback, asked once the screen has settled, instead of to
// whatever follows in the window's Tab order.
class FocusReturn final
{
public:
    // Remembers the control that has the keyboard now; sheet is the dialog being made.
    explicit FocusReturn(QWidget *sheet);
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

    // The control that stands for the opener when it cannot take the focus back,
    // or null to leave the focus to the window.
    void setFallback(std::function<QWidget *()> fallback) { m_fallback = std::move(fallback); }

    // The control the focus goes back to, if the sheet closed now.
    QWidget *target() const;

    // The sheet closed: the focus goes back to target(). Set while the window the
    // sheet covered is not active yet, the focus is kept for it and given as it comes
    // back.
    void giveBack() const;

    // Whether widget can take the focus back: still there to be seen and used.
    static bool canTakeFocus(const QWidget *widget);

private:
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_origin;
    std::function<QWidget *()> m_fallback;
};

} // namespace vr
