#pragma once

#include "ui/kit/FocusRequest.h"
#include "ui/kit/TextBinding.h"

#include <QPlainTextEdit>

namespace vr {

// The multi-line plain-text input: borderless, no background, no vertical scroll
// bar, in textPrimary. Every edit writes the whole text to its binding; refresh()
// writes the bound value only when it differs. The placeholder is kept but not
// drawn: screens lay their own placeholder over the editor.
class MacTextEditor final : public QPlainTextEdit
{
    Q_OBJECT
public:
    MacTextEditor(const QString &placeholder, const QFont &font, QWidget *parent = nullptr);

    QString placeholder() const { return m_placeholder; }

    // Binds the editor to a value; later edits go to this binding only.
    void setBinding(const TextBinding &binding);
    const TextBinding &binding() const { return m_binding; }
    void refresh();

    // A focus request, as for MacTextField.
    void setFocusRequested(bool focused);
    bool isFocusScheduled() const { return m_focusRequest.isScheduled(); }

private:
    const QString m_placeholder;
    TextBinding m_binding;
    bool m_writing = false;
    FocusRequest m_focusRequest;
};

} // namespace vr
