#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace vr {

// One line of plain text in a font and colour, cut with an ellipsis when narrower
// than its text; it asks for its whole text's width (up to the widest line) but
// takes less.
class ElidedLabel final : public QWidget
{
    Q_OBJECT
public:
    ElidedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    // Measured once per text and font: a layout asks again on every pass.
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QString> m_shown;
    mutable int m_shownWidth = 0;
};

} // namespace vr
