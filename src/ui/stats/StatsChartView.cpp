#include "ui/stats/StatsChartView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Whether a chart was drawn in this turn of the event loop, and the charts on screen
// that wait for a turn of their own.
bool drawnThisTurn = false;

QList<QPointer<StatsChartView>> &waitingCharts()
{
    static QList<QPointer<StatsChartView>> charts;
    return charts;
}

void nextTurn()
{
    drawnThisTurn = false;
    const QList<QPointer<StatsChartView>> charts = std::exchange(waitingCharts(), {});
    for (const QPointer<StatsChartView> &chart : charts) {
        if (chart)
            chart->viewport()->update();
    }
}

} // namespace

int StatsChartView::drawsWaiting()
{
    return int(std::count_if(waitingCharts().cbegin(), waitingCharts().cend(),
                             [](const QPointer<StatsChartView> &chart) { return !chart.isNull(); }));
}

StatsChartView::StatsChartView(QWidget *parent)
    : QChartView(parent)
{
    // The view comes with a chart of its own; handing it another would release
    // the first one to nobody.
    QChart *chart = this->chart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // Nothing in a chart takes the keyboard, its drawing surface neither.
    viewport()->setFocusPolicy(Qt::NoFocus);
    setInteractive(false);
    // Nothing is ever looked up by position in a chart that takes no input: the
    // scene keeps no index of its items, which it would build anew after each
    // change of points or layout.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    // Any change of the chart (points, axes, its layout) reaches the event loop
    // as the scene's change.
    connect(scene(), &QGraphicsScene::changed, this, &StatsChartView::redraw);
}

void StatsChartView::describe(const QList<QPair<QString, QString>> &figures)
{
    QStringList parts;
    for (const auto &[label, value] : figures)
        parts << localizedArgs(QStringLiteral("a11y_labelled_value"), label, value);
    setAccessibleDescription(parts.join(QStringLiteral("; ")));
    // The drawing surface inside the view reads as the chart too.
    viewport()->setAccessibleName(accessibleName());
    viewport()->setAccessibleDescription(accessibleDescription());
}

void StatsChartView::redraw()
{
    if (m_drawing)
        return;
    m_stale = true;
    viewport()->update();
}

void StatsChartView::paintEvent(QPaintEvent *)
{
    QWidget *port = viewport();
    const qreal ratio = port->devicePixelRatioF();
    const QSize size = port->size() * ratio;
    if (size.isEmpty())
        return;
    if (m_stale || m_picture.size() != size) {
        // Another chart took this turn: this one shows what it had (or nothing, the
        // card behind keeping its place) and is drawn on a later turn. A chart not
        // on screen (grabbed into a picture) is drawn at once.
        if (drawnThisTurn && port->isVisible()) {
            if (!waitingCharts().contains(this))
                waitingCharts().append(this);
        } else {
            draw(size, ratio);
        }
    }
    if (m_picture.isNull())
        return;
    QPainter painter(port);
    painter.drawPixmap(0, 0, m_picture);
}

void StatsChartView::draw(const QSize &size, qreal ratio)
{
    // The chart's layout and the scene's news of its changes wait in the event
    // queue: had them now, so they do not come after the drawing and throw it away.
    QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(scene(), QEvent::MetaCall);
    QWidget *port = viewport();
    m_picture = QPixmap(size);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    {
        QPainter painter(&m_picture);
        painter.setRenderHints(renderHints());
        const QRectF whole(QPointF(0, 0), QSizeF(port->size()));
        render(&painter, whole, port->rect());
    }
    ++m_draws;
    m_stale = false;
    // Drawing the chart tells the scene of changes of its own (items settling
    // as they paint) that change nothing drawn: they are had now and let pass.
    m_drawing = true;
    QCoreApplication::sendPostedEvents(scene(), QEvent::MetaCall);
    m_drawing = false;
    if (!drawnThisTurn) {
        drawnThisTurn = true;
        QTimer::singleShot(0, QCoreApplication::instance(), nextTurn);
    }
}

void StatsChartView::keepLabelsInside(qreal marksAbove, qreal marksRight)
{
    qreal top = marksAbove;
    qreal right = marksRight;
    for (QAbstractAxis *axis : chart()->axes()) {
        const QFontMetricsF metrics(axis->labelsFont());
        if (axis->orientation() == Qt::Vertical) {
            top = std::max(top, metrics.height() / 2);
            continue;
        }
        QStringList labels;
        if (auto *categories = qobject_cast<QCategoryAxis *>(axis))
            labels = categories->categoriesLabels();
        else if (auto *values = qobject_cast<QValueAxis *>(axis))
            labels = {QString(values->labelFormat()).replace(QStringLiteral("%d"), QString::number(int(values->max())))};
        for (const QString &label : std::as_const(labels))
            right = std::max(right, metrics.horizontalAdvance(label) / 2);
    }
    chart()->setMargins(QMargins(0, int(std::ceil(top)) + 1, int(std::ceil(right)) + 1, 0));
}

void StatsChartView::styleAxis(QAbstractAxis *axis, qreal labelSize, bool gridLines)
{
    axis->setLineVisible(false);
    axis->setLabelsColor(Palette::textMuted());
    axis->setLabelsFont(appFont(labelSize));
    axis->setGridLineVisible(gridLines);
    axis->setMinorGridLineVisible(false);
    if (gridLines) {
        QPen grid(QColor(255, 255, 255, 15));
        grid.setWidthF(0.4);
        grid.setCosmetic(true);
        axis->setGridLinePen(grid);
    }
    axis->setTitleVisible(false);
    axis->setShadesVisible(false);
}

void StatsChartView::wheelEvent(QWheelEvent *event)
{
    // The chart never scrolls; the page around it does.
    event->ignore();
}

QPointF StatsChartView::positionOf(const QPointF &value) const
{
    const QList<QAbstractSeries *> series = chart()->series();
    return series.isEmpty() ? QPointF() : chart()->mapToPosition(value, series.first());
}

} // namespace vr
