#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QMargins>

namespace vr {

class SpringAnimation;

// One choice of a row of capsules (the statistics' tabs and periods): a checkable
// button whose chosen state is the brand-to-indigo gradient with white text, and
// whose other state is muted text on a quiet fill. Return and Space press it.
class ChoiceCapsule final : public QAbstractButton
{
    Q_OBJECT
public:
    struct Style
    {
        QFont font;
        QMargins padding;
        // The symbol before the text (none when empty) and its size.
        QString symbol;
        qreal symbolSize = 0;
        qreal spacing = 6;
        // The rest state: a fill and an outline (transparent for none).
        QColor restFill;
        QColor restStroke;
        // The chosen state's outline and its glow below (transparent for none).
        QColor chosenStroke;
        QColor chosenShadow;
    };

    ChoiceCapsule(const QString &text, const Style &style, QWidget *parent = nullptr);

    // How chosen it is drawn: 0 at rest, 1 chosen, springing between them.
    qreal chosenAmount() const { return m_amount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;

private:
    void animateTo(bool chosen);

    Style m_style;
    qreal m_amount = 0;
    SpringAnimation *m_spring;
};

} // namespace vr
