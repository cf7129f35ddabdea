#pragma once

#include "ui/kit/ShapeBox.h"
#include "ui/kit/TextBinding.h"

#include <QFont>

class QLabel;

namespace vr {

class MacTextEditor;

// A multi-line text input in a rounded box, with its placeholder (a localisation
// key) drawn under the text while the text is empty.
class EditorBox final : public ShapeBox
{
    Q_OBJECT
public:
    EditorBox(const QString &placeholderKey, const QFont &font, qreal radius, const QColor &fill,
              const QColor &stroke, QWidget *parent = nullptr);

    MacTextEditor *editor() const { return m_editor; }
    QLabel *placeholder() const { return m_placeholder; }
    // Binds the editor; the placeholder follows the bound text.
    void setBinding(const TextBinding &binding);
    void refresh();

private:
    void retranslate();
    void followText(const QString &text);

    QString m_placeholderKey;
    MacTextEditor *m_editor = nullptr;
    QLabel *m_placeholder = nullptr;
};

} // namespace vr
