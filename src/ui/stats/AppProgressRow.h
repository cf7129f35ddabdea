#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

namespace vr {

class DelayedSpring;

// The icon of an installed application by its id; a null icon when it is unknown.
using AppIconLookup = std::function<QIcon(const QString &bundleID)>;

// One ranked application of the statistics: its rank, icon, name and time, over a
// thin bar that fills to its share of a total. The bar grows when the row shows,
// later for rows further down (rank × 50 ms).
class AppProgressRow final : public QWidget
{
    Q_OBJECT
public:
    AppProgressRow(int rank, const QString &bundleID, const QString &appName, qint64 duration, qint64 totalDuration,
                   const QString &category, const AppIconLookup &iconLookup, QWidget *parent = nullptr);

    int rank() const { return m_rank; }
    QString bundleID() const { return m_bundleID; }
    QString appName() const { return m_appName; }
    qint64 duration() const { return m_duration; }
    qint64 totalDuration() const { return m_totalDuration; }
    QString category() const { return m_category; }
    bool hasIcon() const { return !m_icon.isNull(); }

    // duration ÷ total, not clamped (a duration above its total overflows the
    // track); 0 when the total is below 1.
    static qreal shareOf(qint64 duration, qint64 totalDuration);
    // The filled fraction drawn now (0 until the bar has grown).
    qreal barWidth() const { return m_barWidth; }
    // How long after showing the bar starts growing.
    static int growDelayMs(int rank) { return rank * 50; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateAccessibleName();

    const int m_rank;
    const QString m_bundleID;
    const QString m_appName;
    const qint64 m_duration;
    const qint64 m_totalDuration;
    const QString m_category;
    AppIconLookup m_iconLookup;
    QIcon m_icon;
    qreal m_barWidth = 0;
    DelayedSpring *m_grow;
};

} // namespace vr
