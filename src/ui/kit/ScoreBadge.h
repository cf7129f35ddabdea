#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vr {

// A focus score from 0 to 10 on a rounded square whose colour tells how good it is.
class ScoreBadge final : public QWidget
{
    Q_OBJECT
public:
    ScoreBadge(double score, qreal size, QWidget *parent = nullptr);

    // [0, 6) red, [6, 7) amber, [7, 8) light green, [8, 10] green; anything else,
    // not-a-number included, grey.
    static QColor colorFor(double score);
    // The score with one decimal and always a full stop ("7.5", never "7,5").
    static QString textFor(double score);

    double score() const { return m_score; }
    // For a score that moves while it shows (the live score of a running phase).
    void setScore(double score);
    qreal badgeSize() const { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyShadow();

    double m_score;
    const qreal m_size;
};

} // namespace vr
