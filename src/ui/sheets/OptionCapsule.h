#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace vr {

// One choice of a row of exclusive choices (a status, a priority) drawn as a
// capsule: its text, optionally after a dot of its colour, filled and outlined one
// way when chosen and another way when not. Screen readers see a radio button.
class OptionCapsule final : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look
    {
        QColor dot; // invalid: no dot
        QColor chosenFill;
        QColor chosenStroke;
        QColor chosenText;
        QColor fill = QColor(255, 255, 255, 13); // white at 5 %
        QColor stroke;                           // invalid: none
        QColor text;
        QMargins padding{14, 7, 14, 7};
    };

    OptionCapsule(const QString &text, const Look &look, QWidget *parent = nullptr);

    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    bool m_chosen = false;
};

} // namespace vr
