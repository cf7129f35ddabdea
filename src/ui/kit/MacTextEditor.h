#pragma once

#include "ui/kit/FocusRequest.h"
#include "ui/kit/TextBinding.h"

#include <QPlainTextEdit>

namespace vr {

// The multi-line plain-text input: borderless, no background, no vertical scroll
// bar, in textPrimary. Every edit writes the whole text to its binding; refresh()
// writes the bound value only when it differs. The placeholder is kept but not
// drawn: screens lay their own placeholder over the editor.
//
// It holds at most kMaxLength characters, as a one-line field does by default: the
// editor lays out a whole paragraph again at every key, which for a pasted
// megabyte is a second's freeze per key. A paste or drop is cut to the room left
// before it reaches the text; a longer bound value shows its start, and an edit of
// that start writes the edited start followed by the rest, which stays whole.
class MacTextEditor final : public QPlainTextEdit
{
    Q_OBJECT
public:
    MacTextEditor(const QString &placeholder, const QFont &font, QWidget *parent = nullptr);

    static constexpr qsizetype kMaxLength = 32767;

    QString placeholder() const { return m_placeholder; }

    // What of the bound value does not show (past kMaxLength characters).
    qsizetype hiddenLength() const { return m_hiddenTail.size(); }

    // Binds the editor to a value; later edits go to this binding only.
    void setBinding(const TextBinding &binding);
    const TextBinding &binding() const { return m_binding; }
    void refresh();

    // A focus request, as for MacTextField.
    void setFocusRequested(bool focused);
    bool isFocusScheduled() const { return m_focusRequest.isScheduled(); }

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void keepWithinMaxLength(int position, int added);

    const QString m_placeholder;
    TextBinding m_binding;
    // What of a longer bound value is not shown, kept after the shown start.
    QString m_hiddenTail;
    bool m_writing = false;
    FocusRequest m_focusRequest;
};

} // namespace vr
