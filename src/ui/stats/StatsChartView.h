#pragma once

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QPixmap>

class QAbstractAxis;
class QChart;

namespace vr {

// The frame of every chart of the statistics: a chart view with nothing of its own
// drawn (no background, frame or legend), that lets the wheel scroll the page it
// sits in. Subclasses add the series and draw their marks over the plot.
//
// The chart is drawn once into a picture and the picture is what every paint
// shows, until the chart changes or the view is resized: a chart takes several
// milliseconds to draw, and the page around it repaints whenever a section above
// moves it. At most one chart is drawn per turn of the event loop: a chart on screen
// that finds another drawn in the same turn shows its previous picture (or nothing,
// the card behind it keeping its place) and is drawn on a later turn, so a page of
// several charts appearing at once does not hold the window for all of them.
class StatsChartView : public QChartView
{
    Q_OBJECT
public:
    explicit StatsChartView(QWidget *parent = nullptr);

    // An axis in the statistics' look: muted labels of the given size, and grid
    // lines 0.4 wide in white at 6 % (or none).
    static void styleAxis(QAbstractAxis *axis, qreal labelSize, bool gridLines);

    // What a screen reader reads of the chart beside its name: each figure it draws,
    // as "label : value" pairs in the interface language.
    void describe(const QList<QPair<QString, QString>> &figures);

    // How many times the chart was drawn (not its picture shown).
    int drawCount() const { return m_draws; }
    // How many charts on screen wait for a turn of their own to be drawn.
    static int drawsWaiting();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The point of the plot where a value of the chart's first series lies.
    QPointF positionOf(const QPointF &value) const;
    // The marks a subclass draws over the plot changed: the chart is drawn again.
    void redraw();
    // Room kept around the plot, so the axis labels at its edges (half of each
    // lies past the plot's end) and the marks drawn on it are not cut off: above,
    // the larger of half a label's height and `marksAbove`; on the right, the
    // larger of half the widest label of the horizontal axis and `marksRight`.
    // Called once the axes are in place.
    void keepLabelsInside(qreal marksAbove = 0, qreal marksRight = 0);

private:
    // Draws the chart into its picture.
    void draw(const QSize &size, qreal ratio);

    QPixmap m_picture;
    // The chart changed since its picture was drawn.
    bool m_stale = true;
    int m_draws = 0;
    bool m_drawing = false;
};

} // namespace vr
