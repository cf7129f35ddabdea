#include "ui/sheets/EditorBox.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/MacTextEditor.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vr {

EditorBox::EditorBox(const QString &placeholderKey, const QFont &font, qreal radius, const QColor &fill,
                     const QColor &stroke, QWidget *parent)
    : ShapeBox(radius, fill, stroke, 1, parent)
    , m_placeholderKey(placeholderKey)
{
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_editor = new MacTextEditor(localized(placeholderKey), font);
    // The typed text starts where the placeholder drawn under it does.
    m_editor->document()->setDocumentMargin(10);
    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(4, 4, 4, 4);
    insetLayout->addWidget(m_editor);
    m_placeholder = new QLabel;
    m_placeholder->setObjectName(QStringLiteral("editorPlaceholder"));
    m_placeholder->setFont(font);
    m_placeholder->setContentsMargins(14, 12, 14, 12);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setWordWrap(true);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(m_placeholder, Palette::textMuted());
    stack->addWidget(inset, 0, 0);
    stack->addWidget(m_placeholder, 0, 0);
    retranslate();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &EditorBox::retranslate);
}

void EditorBox::setBinding(const TextBinding &binding)
{
    TextBinding wrapped = binding;
    wrapped.set = [this, set = binding.set](const QString &text) {
        followText(text);
        if (set)
            set(text);
    };
    m_editor->setBinding(wrapped);
    followText(binding.get ? binding.get() : QString());
}

void EditorBox::refresh()
{
    m_editor->refresh();
    followText(m_editor->toPlainText());
}

void EditorBox::followText(const QString &text)
{
    m_placeholder->setVisible(text.isEmpty());
}

void EditorBox::retranslate()
{
    m_placeholder->setText(localized(m_placeholderKey));
    m_editor->setAccessibleName(localized(m_placeholderKey));
}

} // namespace vr
