#include "ui/kit/MacTextEditor.h"

#include "core/Palette.h"

#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace vr {

namespace {

// The start of text, at most room characters, never half of a surrogate pair.
QString cutTo(const QString &text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    qsizetype cut = std::max<qsizetype>(0, room);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace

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
    // Typing, input methods and undo: a character past the limit is taken back at
    // once (pastes and drops are cut before they arrive).
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        keepWithinMaxLength(position, added);
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing && m_binding.set)
            m_binding.set(m_hiddenTail.isEmpty() ? toPlainText() : toPlainText() + m_hiddenTail);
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
    if (!value) {
        m_hiddenTail.clear();
        return;
    }
    const QString shown = cutTo(*value, kMaxLength);
    m_hiddenTail = value->mid(shown.size());
    if (shown == toPlainText())
        return; // a longer value already shows as far as it can
    m_writing = true;
    setPlainText(shown);
    m_writing = false;
}

void MacTextEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype room = kMaxLength - (length - (cursor.selectionEnd() - cursor.selectionStart()));
    cursor.insertText(cutTo(source->text(), room));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MacTextEditor::keepWithinMaxLength(int position, int added)
{
    const qsizetype over = document()->characterCount() - 1 - kMaxLength;
    if (over <= 0 || added <= 0)
        return;
    if (!m_hiddenTail.isEmpty() && !m_writing) {
        // A longer value's start is edited: what goes past the room joins the rest
        // that does not show, so the typing stays and nothing is lost.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        QTextCursor cut(end);
        cut.setPosition(int(document()->characterCount() - 1 - over), QTextCursor::MoveAnchor);
        if (cut.position() > 0 && document()->characterAt(cut.position() - 1).isHighSurrogate())
            cut.setPosition(cut.position() - 1);
        cut.setPosition(end.position(), QTextCursor::KeepAnchor);
        m_hiddenTail.prepend(cut.selectedText());
        m_writing = true; // the text changes once more, the binding once
        cut.removeSelectedText();
        m_writing = false;
        return;
    }
    // Whatever came in last goes first.
    QTextCursor cursor(document());
    const int end = position + added;
    cursor.setPosition(int(std::max<qsizetype>(position, end - over)));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void MacTextEditor::setFocusRequested(bool focused)
{
    m_focusRequest.request(this, focused);
}

} // namespace vr
