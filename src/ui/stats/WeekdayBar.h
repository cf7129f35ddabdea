#pragma once

#include <QString>
#include <QWidget>

namespace vr {

class DelayedSpring;

// One day of the week in the statistics' weekday distribution: a vertical bar
// standing on the bottom of its area, the weekday under it and the minutes (or an
// en dash) under that. The bar of the largest day (or days) is drawn in the brand
// gradient with a glow; it grows from nothing while `animate` turns on.
class WeekdayBar final : public QWidget
{
    Q_OBJECT
public:
    WeekdayBar(const QString &label, qint64 minutes, qint64 maxMinutes, bool animate, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    qint64 minutes() const { return m_minutes; }
    qint64 maxMinutes() const { return m_maxMinutes; }
    bool animate() const { return m_animate; }
    void setAnimate(bool animate);

    // At least one minute and equal to the largest.
    static bool isMaximum(qint64 minutes, qint64 maxMinutes);
    // The share of the bar area the bar fills: minutes ÷ max, but at least 6 % for a
    // day with any minute; 6 % or nothing when max is below 1.
    static qreal ratio(qint64 minutes, qint64 maxMinutes);
    // "–" under a minute, "2h" from an hour (whole hours), else "45m".
    static QString valueText(qint64 minutes);
    // The stagger of the growth: 50 ms per place in the French short names "Lun" to
    // "Dim", compared exactly; any other label starts at once.
    static int growDelayMs(const QString &label);

    // The bar's height now, as a share of its area (0 until it has grown).
    qreal shownRatio() const { return ratio(m_minutes, m_maxMinutes) * m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString m_label;
    const qint64 m_minutes;
    const qint64 m_maxMinutes;
    bool m_animate;
    qreal m_progress;
    DelayedSpring *m_grow;
};

} // namespace vr
