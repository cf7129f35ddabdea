#pragma once

#include "ui/kit/FocusReturn.h"
#include "ui/kit/PopoverFrame.h"

#include <QDateTime>
#include <QDialog>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QLabel;
class QVBoxLayout;

namespace vr {

class GhostButton;
class ModelContext;
class PrimaryButton;
class SymbolButton;

// What the sheets of the planner have in common: a window-modal dialog of fixed size
// (its own, or as much of it as the screen holds, its content then scrolling inside)
// on the surface colour, "presented" from its creation until it closes itself (a
// close or cancel button, Escape, or what the sheet does); then the popover it shows
// closes with it and isPresentedChanged(false) is emitted. Show it with open().
//
// When it closes, the keyboard focus goes back to the control that had it when the
// sheet was made (the one that opened it), so a keyboard or screen reader user
// carries on from there rather than from the window's first control (FocusReturn).
//
// The builders give the sheets their common header, title labels and footer.
class SheetDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)
public:
    ~SheetDialog() override;

    bool isPresented() const { return m_presented; }
    // false closes the sheet; true changes nothing.
    void setPresented(bool presented);

    // The date picker the sheet shows, or null.
    PopoverFrame *picker() const { return m_popover.data(); }

    // Every way of closing the dialog (Escape included) is the sheet dismissing itself.
    void done(int result) override;

    // Where the focus goes back when the control that opened the sheet is gone (or
    // hidden, or disabled) by the time it closes, or when the screen takes it away
    // just after: the control that stands for it then, or null to leave the focus to
    // the window.
    void setFocusReturn(std::function<QWidget *()> fallback) { m_focusReturn.setFallback(std::move(fallback)); }
    // The control the focus goes back to, if the sheet closed now.
    QWidget *focusReturnTarget() const { return m_focusReturn.target(); }

Q_SIGNALS:
    void isPresentedChanged(bool presented);

protected:
    SheetDialog(const QString &objectName, const QSize &size, QWidget *parent);

    // The sheet's column, edge to edge, nothing between its rows.
    QVBoxLayout *rootLayout() const { return m_root; }

    // Opens the date picker under anchor, in place of one already open: it shows
    // shown(), a day clicked goes to pick, its validate button calls validate. The
    // calls stop once the sheet is gone.
    PopoverFrame *openDatePicker(QWidget *anchor, const QString &objectName, ModelContext &context,
                                 std::function<QDateTime()> shown, std::function<void(const QDateTime &)> pick,
                                 std::function<void()> validate);
    void closePicker();

    // The header's close button ("closeButton"): the filled cross in a side x side
    // circle, reached with Tab, named "a11y_close"; it dismisses the sheet.
    SymbolButton *makeCloseButton(int side);
    // A header row: the leading widgets, the trailing ones at the far end, all
    // centred vertically. The widget at fillIndex among the leading ones takes the
    // free width; without one the free width lies between the two groups.
    static QWidget *makeHeader(const QMargins &margins, int spacing, std::initializer_list<QWidget *> leading,
                               std::initializer_list<QWidget *> trailing, int fillIndex = -1);
    // Two lines stacked, spacing apart (a title over its subtitle).
    static QWidget *stackedLines(int spacing, QWidget *top, QWidget *bottom);
    static QLabel *makeLabel(const QString &objectName, const QFont &font, const QColor &color);
    // The footer of a form: cancel (dismisses the sheet) and the action, of equal width.
    QWidget *makeFooter(GhostButton *cancel, PrimaryButton *action);

private:
    QVBoxLayout *m_root = nullptr;
    FocusReturn m_focusReturn;
    QPointer<PopoverFrame> m_popover;
    bool m_presented = true;
};

} // namespace vr
