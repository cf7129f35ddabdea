#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <QColor>
#include <QFont>

namespace vr {

// A capsule of the deep work screen: a symbol and a text (in either order) on a
// solid or gradient fill, with an outline or a soft shadow. The phase controls, the
// start button and the all-done panel's break button are drawn this way. The text
// is the translation of a key and is the button's accessible name; it follows the
// interface language.
class CapsuleButton final : public DeepWorkButton
{
    Q_OBJECT
public:
    enum class Fill {
        none,
        solid,
        // LinearGradient.brand: brand to indigo, top leading to bottom trailing.
        brandGradient,
        // fill to fill2, leading to trailing.
        horizontalGradient,
    };

    struct Look
    {
        QString symbol;
        QString textKey;
        // A text already in the interface language, shown in place of textKey's.
        QString text;
        bool symbolFirst = true;
        QFont font;
        // The symbol's own size; 0 takes the font's size.
        qreal symbolSize = 0;
        QColor foreground;
        qreal horizontalPadding = 28;
        qreal verticalPadding = 12;
        qreal spacing = 8;
        Fill fill = Fill::none;
        QColor fillColor;
        QColor fill2;
        // An outline of width 1 when valid.
        QColor border;
        // A soft shadow (radius, offset (0, 4)) when valid.
        QColor shadow;
        qreal shadowRadius = 12;
        // Space above the capsule, inside the button.
        qreal topInset = 0;
    };

    explicit CapsuleButton(const Look &look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void applyShadow();

    Look m_look;
};

} // namespace vr
