#pragma once

#include "ui/kit/Motion.h"

#include <QLabel>

namespace vr {

// A whole number whose digits roll when it changes: each digit that differs slides
// out while its successor slides in (upwards when the number grows, downwards when
// it shrinks), fading, on a spring; the digits that stay do not move. At rest it is
// a plain label, and its text is always the number it shows now.
class RollingNumber final : public QLabel
{
    Q_OBJECT
public:
    explicit RollingNumber(const Spring &spring, QWidget *parent = nullptr);

    int number() const { return m_number; }
    void setNumber(int number);

    bool isRolling() const;
    // Where the roll is: 0 at its start, 1 at rest.
    qreal progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SpringAnimation *m_roll;
    int m_number = 0;
    QString m_from;
    bool m_up = true;
    qreal m_progress = 1.0;
};

} // namespace vr
