#include "ui/kit/MacTextField.h"

#include "core/Palette.h"
#include "ui/kit/ElidedText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vr {

namespace {
bool isReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

MacTextField::MacTextField(const QString &placeholder, const QFont &font, QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setMaxLength(kMaxLength);
    setFont(font);
    setFrame(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Palette::textPrimary());
    p.setColor(QPalette::PlaceholderText, Palette::textMuted());
    setPalette(p);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_binding.set)
            m_binding.set(text);
    });
}

void MacTextField::setBinding(const TextBinding &binding)
{
    m_binding = binding;
    refresh();
}

void MacTextField::refresh()
{
    // A value longer than the field is shown by its start: that start is no change.
    const std::optional<QString> value = m_binding.changedFrom(text());
    if (value && (value->size() <= maxLength() || QStringView(*value).left(maxLength()) != text()))
        setText(*value);
}

void MacTextField::setOnSubmit(std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
}

void MacTextField::setFocusRequested(bool focused)
{
    m_focusRequest.request(this, focused);
}

bool MacTextField::event(QEvent *event)
{
    // Return belongs to the field: no window shortcut may take it first.
    if (event->type() == QEvent::ShortcutOverride && isReturn(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

QString MacTextField::displayedText() const
{
    const QString text = this->text();
    if (hasFocus() || text.isEmpty())
        return text;
    // Where the line edit sets its text: its contents, less its text margins and the
    // two pixels it keeps on each side.
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    return ElidedText::line(text, font(), area.width());
}

void MacTextField::paintEvent(QPaintEvent *event)
{
    const QString shown = displayedText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    p.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void MacTextField::keyPressEvent(QKeyEvent *event)
{
    if (isReturn(event)) {
        // Consumed whether or not there is an action, so a dialog's default button
        // never also fires and the field's own end-of-editing does not run.
        event->accept();
        if (m_onSubmit)
            m_onSubmit();
        Q_EMIT submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace vr
