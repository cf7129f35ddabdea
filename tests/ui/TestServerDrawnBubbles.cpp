// The deep dive's bubbles drawn by the X server, on a real X server: what the screen
// shows must be what the bubbles drawn by the process show, frame after frame.
#include "services/ImmersionService.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/Motion.h"
#include "ui/shell/BubbleParticlesView.h"
#include "ui/shell/ImmersionOverlayView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vr;

namespace {

// A pattern in which every pixel differs from its neighbours, shifted by `phase`:
// a copy put back one pixel off, or from before a change, shows.
class Pattern final : public QWidget
{
public:
    using QWidget::QWidget;
    int phase = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QPainter painter(this);
        for (const QRect &r : event->region()) {
            QImage part(r.size(), QImage::Format_RGB32);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) {
                    const int px = r.x() + x + phase, py = r.y() + y;
                    part.setPixel(x, y, qRgb((px * 7) & 255, (py * 5) & 255, ((px + py) * 3) & 255));
                }
            painter.drawImage(r.topLeft(), part);
        }
    }
};

// A breathing patch drawn straight into the window at each frame, as the deep work
// screen's glows are: its colour follows the time.
class Breathing final : public QWidget
{
public:
    Breathing(const double &now, QWidget *parent)
        : QWidget(parent)
        , m_now(now)
        , m_frames(this, [this](QPainter &painter, const QRegion &area) { painter.fillRect(area.boundingRect(), color()); })
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_frames.drawFrame(rect()))
                update();
        });
        m_timer.start(BubbleParticlesView::kFrameIntervalMs);
    }
    int directFrames() const { return m_frames.directFrames(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPoint shift;
        const QPaintDevice *target = redirected(&shift);
        m_frames.painting(event->region(), target, shift);
        QPainter painter(this);
        painter.fillRect(event->rect(), color());
    }

private:
    QColor color() const { return QColor::fromHsv(int(std::fmod(m_now * 40.0, 360.0)), 200, 220); }
    const double &m_now;
    QTimer m_timer;
    DirectFrames m_frames;
};

struct Scene
{
    ImmersionService immersion;
    QWidget window;
    Pattern *beneath = nullptr;
    Breathing *breathing = nullptr;
    std::unique_ptr<ImmersionOverlayView> overlay;

    Scene(const double &now, const QPoint &at, bool serverDrawing)
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QRect(at, QSize(420, 320)));
        beneath = new Pattern(&window);
        beneath->setGeometry(window.rect());
        breathing = new Breathing(now, &window);
        breathing->setGeometry(150, 200, 120, 90);
        overlay = std::make_unique<ImmersionOverlayView>(immersion, &window);
        bubbles()->setTimeSource([&now] { return now; });
        bubbles()->setServerDrawing(serverDrawing);
    }
    BubbleParticlesView *bubbles() const { return overlay->bubbles(); }
    int frames() const { return bubbles()->serverFrames() + bubbles()->directFrames(); }
    // What the X server shows of the window.
    QImage onScreen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The largest difference of a colour level between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return largest;
}

} // namespace

class TestServerDrawnBubbles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    // Two windows side by side, the same widgets beneath and the same moments: in one
    // the X server draws the bubbles, in the other the process does. The screen shows
    // the same in both after bubble frames, after a widget beneath repainted, while a
    // patch beneath is drawn straight into the window at each frame, and once the dive
    // is over (no bubble left behind). Rounding may differ by a level, nothing more.
    void screenShowsWhatTheProcessDraws()
    {
        double now = 1'765'000'000.25;
        Scene server(now, QPoint(0, 0), true);
        Scene process(now, QPoint(440, 0), false);
        for (Scene *s : {&server, &process}) {
            s->window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s->window));
            s->immersion.enterDeepDive();
        }
        QTRY_VERIFY(server.bubbles()->serverFrames() >= 3);
        QTRY_VERIFY(process.bubbles()->directFrames() >= 3);
        QCOMPARE(process.bubbles()->serverFrames(), 0);

        // A few frames of the bubbles (while they run) and of the patch on both sides.
        auto settle = [&](bool bubbles = true) {
            const int a = server.frames(), b = process.frames();
            const int c = server.breathing->directFrames(), d = process.breathing->directFrames();
            return QTest::qWaitFor([&] {
                return (!bubbles || (server.frames() >= a + 3 && process.frames() >= b + 3))
                       && server.breathing->directFrames() >= c + 2 && process.breathing->directFrames() >= d + 2;
            });
        };
        QImage before;
        const int paintsBeneath = server.beneath->paints;
        for (const double step : {0.033, 0.5, 7.25, 2.0}) {
            now += step;
            QVERIFY(settle());
            const QImage shown = server.onScreen();
            const QImage expected = process.onScreen();
            QVERIFY2(largestDifference(shown, expected) <= 1,
                     qPrintable(QStringLiteral("%1 after %2 s").arg(largestDifference(shown, expected)).arg(step)));
            QVERIFY(shown != before); // the bubbles and the patch moved on
            before = shown;
        }
        // The server's frames repainted nothing beneath.
        QCOMPARE(server.beneath->paints, paintsBeneath);

        // The pattern beneath changes: the server's copy takes the new one, and no
        // trace of the old one is left where the bubbles pass afterwards.
        for (Scene *s : {&server, &process}) {
            s->beneath->phase = 3;
            s->beneath->update();
        }
        QTRY_VERIFY(server.beneath->paints > paintsBeneath);
        for (const double step : {0.033, 1.5}) {
            now += step;
            QVERIFY(settle());
            QVERIFY2(largestDifference(server.onScreen(), process.onScreen()) <= 1,
                     qPrintable(QStringLiteral("after the change, %1 s").arg(step)));
        }

        // Surfaced: nothing of the bubbles is left on the screen.
        for (Scene *s : {&server, &process})
            s->immersion.surface();
        QTRY_VERIFY(!server.overlay->isVisible() && !process.overlay->isVisible());
        now += 0.5;
        QVERIFY(settle(false));
        QVERIFY(largestDifference(server.onScreen(), process.onScreen()) <= 1);
        QVERIFY(server.bubbles()->serverFrames() > 0);
    }
};

QTEST_MAIN(TestServerDrawnBubbles)
#include "TestServerDrawnBubbles.moc"
