// The yardstick of the CPU and wakeup benchmark: a plain Qt Widgets window with a
// label and a button, built with the application's flags, doing nothing at all.
//
//   bench-bare-window [--bubbles HZ] [--count N]
//
// With --bubbles, a transparent layer over the window draws N (default 20) faint
// bubbles rising at 50 px a second and swaying, HZ frames a second, the plain Qt
// way: each frame repaints the rectangles each bubble left and took, and Qt paints
// again whatever lies beneath them there. Nothing is kept between frames. It shows
// what such an animation costs on this stack before any application adds to it.
#include "app/FirstPaintReport.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

class RisingBubbles final : public QWidget
{
public:
    RisingBubbles(int count, int hz, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        connect(&m_frames, &QTimer::timeout, this, &RisingBubbles::frame);
        m_frames.setTimerType(Qt::PreciseTimer);
        m_frames.start(1000 / hz);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.6);
        painter.setPen(Qt::NoPen);
        QColor blue(10, 132, 255);
        blue.setAlphaF(0.3f);
        painter.setBrush(blue);
        for (const QRectF &r : m_rects)
            painter.drawEllipse(r);
    }

private:
    QList<QRectF> place(double t) const
    {
        QList<QRectF> rects;
        const double h = std::max(1, height());
        for (int i = 0; i < m_count; ++i) {
            const double size = std::abs(std::cos(double(i))) * 4.0 + 2.0;
            const double x = (std::sin(123.45 * i + 0.2 * t) * 0.8 + 0.1) * width();
            const double y = h - std::fmod(100.0 * i + 50.0 * t, h);
            rects << QRectF(x, y, size, size);
        }
        return rects;
    }

    void frame()
    {
        const double t = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        const QList<QRectF> next = place(t);
        QRegion dirty;
        for (const QRectF &r : std::as_const(m_rects))
            dirty += r.toAlignedRect().adjusted(-1, -1, 1, 1);
        for (const QRectF &r : next)
            dirty += r.toAlignedRect().adjusted(-1, -1, 1, 1);
        m_rects = next;
        update(dirty);
    }

    int m_count;
    QTimer m_frames;
    QList<QRectF> m_rects;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int hz = 0;
    int count = 20;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--bubbles"))
            hz = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--count"))
            count = args[i + 1].toInt();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("A bare Qt Widgets window"), &window));
    column->addWidget(new QPushButton(QStringLiteral("Nothing"), &window));
    window.resize(1200, 820);
    if (hz > 0 && count > 0) {
        auto *bubbles = new RisingBubbles(count, hz, &window);
        bubbles->resize(window.size());
        bubbles->raise();
    }
    vr::FirstPaintReport::watch(&window);
    window.show();
    return app.exec();
}
