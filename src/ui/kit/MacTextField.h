#pragma once

#include "ui/kit/FocusRequest.h"
#include "ui/kit/TextBinding.h"

#include <QLineEdit>

#include <functional>

namespace vr {

// The single-line input of the interface: borderless, no focus ring, no background,
// in textPrimary; one line that scrolls under the caret while it is edited, and that
// shows its start, elided at its end, when the field does not have the focus. Every keystroke writes the
// whole text to its binding; refresh() writes the bound value into the field only
// when it differs, so the caret stays where it is. Return runs the submit action
// and is always consumed: it never reaches a dialog's default button or a shortcut.
//
// It holds at most kMaxLength characters: more than the widest line shows at the
// smallest size. A line edit lays its whole text out at every change and measures
// it again at every paint, the caret's blink included: 32767 characters held a
// sheet 70 ms to open and 13 ms at each blink. A longer bound value shows its
// start, and stays whole until the field is edited.
class MacTextField final : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 4096;

    MacTextField(const QString &placeholder, const QFont &font, QWidget *parent = nullptr);

    // Binds the field to a value: its text becomes the value, and later edits go to
    // this binding only (a field reused for another record writes to that record).
    void setBinding(const TextBinding &binding);
    const TextBinding &binding() const { return m_binding; }

    // The update step: takes the bound value when it differs from the text.
    void refresh();

    void setOnSubmit(std::function<void()> onSubmit);

    // What the field shows: its text while it has the focus or when it fits, else
    // the start of its text, elided at its end.
    QString displayedText() const;

    // A focus request: on the next turn of the event loop the field takes the
    // keyboard focus, unless it has it already. Never takes focus away.
    void setFocusRequested(bool focused);
    bool isFocusScheduled() const { return m_focusRequest.isScheduled(); }

Q_SIGNALS:
    // Return was pressed (after the submit action ran).
    void submitted();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TextBinding m_binding;
    std::function<void()> m_onSubmit;
    FocusRequest m_focusRequest;
};

} // namespace vr
