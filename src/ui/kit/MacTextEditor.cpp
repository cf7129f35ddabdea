#include "ui/kit/MacTextEditor.h"

#include "core/Palette.h"

namespace vr {

MacTextEditor::MacTextEditor(const QString &placeholder, const QFont &font, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_placeholder(placeholder)
{
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Tab moves on to the next control, as in every other input of the interface.
    setTabChangesFocus(true);
    setBackgroundVisible(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Text, Palette::textPrimary());
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing && m_binding.set)
            m_binding.set(toPlainText());
    });
}

void MacTextEditor::setBinding(const TextBinding &binding)
{
    m_binding = binding;
    refresh();
}

void MacTextEditor::refresh()
{
    const std::optional<QString> value = m_binding.changedFrom(toPlainText());
    if (!value)
        return;
    m_writing = true;
    setPlainText(*value);
    m_writing = false;
}

void MacTextEditor::setFocusRequested(bool focused)
{
    m_focusRequest.request(this, focused);
}

} // namespace vr
