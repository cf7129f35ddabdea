// A breathing glow's frames drawn by the X server, on a real X server: after each one,
// what the screen shows must be what the process paints for the same moment of the
// breath, with and without the deep dive's bubbles over it. The same for the small
// breathing dots of the deep work screen's header.
#include "core/Palette.h"
#include "services/ImmersionService.h"
#include "support/DeepWorkFixture.h"
#include "ui/deepwork/ActivityStatusIndicator.h"
#include "ui/deepwork/DeepWorkHeader.h"
#include "ui/deepwork/TimerRing.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/XcbRender.h"
#include "ui/shell/BubbleParticlesView.h"
#include "ui/shell/ImmersionOverlayView.h"

#include <QBackingStore>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vr;

namespace {

// A pattern in which every pixel differs from its neighbours: a picture put back one
// pixel off, or from before a change, shows.
class Pattern final : public QWidget
{
public:
    using QWidget::QWidget;
    int phase = 0;
    int paints = 0;
    QRegion repainted; // where the window's repaints reached it

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Repaints of the window only, not the pictures the test takes of it.
        QPoint shift;
        if (redirected(&shift) == window()->backingStore()->paintDevice()) {
            ++paints;
            repainted += event->region();
        }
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

// A ring, the glowing widget, with a mark that can move (as the ticking time does).
class Ring final : public QWidget
{
public:
    using QWidget::QWidget;
    int mark = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 200, 250), 6));
        painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        painter.fillRect(QRect(30 + mark, 45, 12, 10), QColor(250, 250, 250));
    }
};

// A see-through card over part of the glow: what lies above it.
class Veil final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 30, 40, 150));
    }
};

struct Scene
{
    ImmersionService immersion;
    QWidget window;
    Pattern *beneath = nullptr;
    Ring *ring = nullptr;
    GlowEffect *glow = nullptr;
    std::unique_ptr<ImmersionOverlayView> overlay;

    Scene(const double &now, bool bubbles, const QColor &colour = QColor(90, 200, 250))
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QRect(QPoint(0, 0), QSize(360, 300)));
        beneath = new Pattern(&window);
        beneath->setGeometry(window.rect());
        ring = new Ring(&window);
        ring->setGeometry(130, 100, 100, 100);
        glow = GlowEffect::apply(ring, colour, 16, true);
        auto *veil = new Veil(&window);
        veil->setGeometry(100, 170, 200, 60);
        if (bubbles) {
            overlay = std::make_unique<ImmersionOverlayView>(immersion, &window);
            overlay->bubbles()->setTimeSource([&now] { return now; });
        }
    }
    QImage onScreen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What the process paints of the window now.
    QImage painted() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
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

class TestServerDrawnGlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screenShowsWhatTheProcessPaints_data()
    {
        QTest::addColumn<bool>("bubbles");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("glow alone") << false << QColor(90, 200, 250);
        QTest::newRow("bubbles over the glow") << true << QColor(90, 200, 250);
        // The server keeps the blurs' alpha alone and lays the colour through it: a
        // colour that is itself see-through must not count twice.
        QTest::newRow("see-through colour") << false << QColor(250, 120, 40, 140);
    }

    // Frame after frame of the breath, before and after the pattern beneath changes:
    // the screen shows the window as the process paints it at that moment of the
    // breath, and the widgets beneath are not painted again for the frames. The
    // server's mix of the two blurs rounds otherwise than the process's, by less than
    // the step between two frames of the breath.
    void screenShowsWhatTheProcessPaints()
    {
        QFETCH(bool, bubbles);
        QFETCH(QColor, colour);
        const double now = 1'765'000'000.25;
        Scene scene(now, bubbles, colour);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        if (bubbles) {
            scene.immersion.enterDeepDive();
            QTRY_VERIFY(scene.overlay->bubbles()->serverFrames() >= 3);
            // The dive's tint fades in, repainting the window: until it has settled.
            QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                         const int before = scene.beneath->paints;
                                         QTest::qWait(400);
                                         return scene.beneath->paints == before;
                                     }()),
                                     10000);
        }
        QTRY_VERIFY(scene.glow->serverFrames() >= 3);

        auto compareFrames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const int frames = scene.glow->serverFrames();
                if (!QTest::qWaitFor([&] { return scene.glow->serverFrames() > frames; }))
                    return QStringLiteral("no frame came");
                // Nothing runs between the frame and the two pictures: the same phase.
                const int difference = largestDifference(scene.onScreen(), scene.painted());
                if (difference > GlowEffect::kStepLevels)
                    return QStringLiteral("frame %1 differs by %2 levels (phase %3)")
                        .arg(i)
                        .arg(difference)
                        .arg(scene.glow->currentOpacity());
            }
            return QString();
        };
        const int paints = scene.beneath->paints;
        QString failure = compareFrames(6);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(scene.beneath->paints, paints);

        // A usual repaint beneath: the server takes the new picture where it changed.
        scene.beneath->phase = 3;
        scene.beneath->update();
        QTRY_VERIFY(scene.beneath->paints > paints);
        failure = compareFrames(4);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The glowing widget's content changes in a small place: the glow is blurred
        // again there, and the server's pictures of it follow.
        scene.ring->mark = 20;
        scene.ring->update();
        scene.glow->contentChanged();
        failure = compareFrames(4);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // And back, as a second ticks back to a look it had: the server's pictures
        // follow again (what was sent is known as it is now, not as it first was).
        scene.ring->mark = 0;
        scene.ring->update();
        scene.glow->contentChanged();
        failure = compareFrames(4);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void aChangeOfShapeIsAFrame_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("drawn by the server") << true;
        QTest::newRow("drawn by the process") << false;
    }

    // The glowing widget's look changes (a second of the time, the arc growing): the
    // glow takes its new shape in a frame of its own, drawn once the widget's repaint
    // is done. Beneath, only the widget's own repaint reaches, not the wider area its
    // glow changed over, and the screen shows what the process paints.
    void aChangeOfShapeIsAFrame()
    {
        QFETCH(bool, server);
        const double now = 1'765'000'000.25;
        Scene scene(now, false);
        scene.glow->setServerDrawing(server);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        auto frames = [&] { return server ? scene.glow->serverFrames() : scene.glow->directFrames(); };
        QTRY_VERIFY(frames() >= 3);
        QTest::qWait(100);
        scene.beneath->repainted = QRegion();
        // The mark goes near the ring's left edge: its glow changes well beyond the ring.
        scene.ring->mark = -24;
        scene.ring->update();
        scene.glow->contentChanged();
        QTRY_COMPARE(scene.glow->changeFrames(), 1);
        QTest::qWait(50);
        QVERIFY(!scene.beneath->repainted.isEmpty());
        QVERIFY2((scene.beneath->repainted - scene.ring->geometry()).isEmpty(),
                 qPrintable(QStringLiteral("repainted beyond the ring: %1 rectangles, bounds %2,%3 %4x%5")
                                .arg((scene.beneath->repainted - scene.ring->geometry()).rectCount())
                                .arg(scene.beneath->repainted.boundingRect().x())
                                .arg(scene.beneath->repainted.boundingRect().y())
                                .arg(scene.beneath->repainted.boundingRect().width())
                                .arg(scene.beneath->repainted.boundingRect().height())));
        // The breath goes on over the new shape; the screen shows the window as painted.
        const int count = frames();
        QTRY_VERIFY(frames() > count);
        const QImage painted = scene.painted();
        QVERIFY(largestDifference(scene.onScreen(), painted) <= GlowEffect::kStepLevels);
    }

    void breathingDotShowsWhatTheProcessPaints_data()
    {
        QTest::addColumn<bool>("halo"); // the activity indicator's halo, else the status badge's dot
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("bubbles");
        QTest::newRow("status dot, by the server") << false << true << false;
        QTest::newRow("status dot, by the server, under the bubbles") << false << true << true;
        QTest::newRow("status dot, by the process, under the bubbles") << false << false << true;
        QTest::newRow("activity halo, by the server") << true << true << false;
        QTest::newRow("activity halo, by the server, under the bubbles") << true << true << true;
        QTest::newRow("activity halo, by the process") << true << false << false;
    }

    // The header's breathing dots (the status badge's, the distracted activity's halo
    // with its dot) are of one colour over a capsule that stays: each frame draws the
    // dot alone over the window as it was left with the capsule in it, composed by the
    // X server where it may. After each frame the screen shows what the process paints
    // at that moment of the breath, and nothing beneath is painted again.
    void breathingDotShowsWhatTheProcessPaints()
    {
        QFETCH(bool, halo);
        QFETCH(bool, server);
        QFETCH(bool, bubbles);
        const double now = 1'765'000'000.25;
        test::DeepWorkFixture f;
        ImmersionService immersion;
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QRect(QPoint(0, 0), QSize(360, 200)));
        auto *beneath = new Pattern(&window);
        beneath->setGeometry(window.rect());
        StatusBadge *badge = nullptr;
        ActivityStatusIndicator *indicator = nullptr;
        if (halo) {
            indicator = new ActivityStatusIndicator(f.usage, &window);
            indicator->setServerDrawing(server);
        } else {
            badge = new StatusBadge(&window);
            // The capsule in another colour than the dot's.
            badge->set(QStringLiteral("EN COURS"), Palette::brand(), true);
            badge->adjustSize();
            badge->move(41, 63);
            badge->setServerDrawing(server);
        }
        std::unique_ptr<ImmersionOverlayView> overlay;
        if (bubbles) {
            overlay = std::make_unique<ImmersionOverlayView>(immersion, &window);
            overlay->bubbles()->setTimeSource([&now] { return now; });
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (halo) {
            f.usage.startTracking();
            f.workspace.activate(test::FakeWorkspace::app(QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram"), 103));
            QVERIFY(indicator->isBreathing());
            indicator->adjustSize();
            indicator->move(37, 81);
        }
        if (bubbles) {
            immersion.enterDeepDive();
            QTRY_VERIFY(overlay->bubbles()->serverFrames() >= 3);
        }
        // The dive's tint and the indicator's colour settle, repainting the window.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const int before = beneath->paints;
                                     QTest::qWait(500);
                                     return beneath->paints == before;
                                 }()),
                                 10000);
        auto direct = [&] { return halo ? indicator->directFrames() : badge->directFrames(); };
        auto drawnByServer = [&] { return halo ? indicator->serverFrames() : badge->serverFrames(); };
        const int paints = beneath->paints;
        const int serverBefore = drawnByServer();
        const int directBefore = direct();
        auto onScreen = [&] {
            return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        for (int i = 0; i < 6; ++i) {
            const int frames = direct();
            QVERIFY2(QTest::qWaitFor([&] { return direct() > frames; }), "no frame came");
            // Nothing runs between the frame and the two pictures: the same phase.
            const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int difference = largestDifference(onScreen(), painted);
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("frame %1 differs by %2 levels").arg(i).arg(difference)));
        }
        QCOMPARE(beneath->paints, paints);
        QCOMPARE(drawnByServer() - serverBefore, server ? direct() - directBefore : 0);
        if (halo)
            f.usage.stopTracking();
    }

    void ringDiscStepShowsWhatTheProcessPaints_data()
    {
        QTest::addColumn<bool>("running");
        // The server lays the glow's colour through its alpha, rounding otherwise than
        // the process by up to 2 levels, and mixes a breathing glow's two blurs, by up
        // to a step of the breath; a step of the disc moves a pixel by about 3.
        QTest::addColumn<int>("tolerance");
        QTest::newRow("paused: the glow still") << false << 2;
        QTest::newRow("running: the glow breathing") << true << int(GlowEffect::kStepLevels);
    }

    // The disc breathing beneath the deep work ring steps into the picture the ring's
    // glow keeps of what lies beneath it, and the glow's frame, composed by the X
    // server, shows the step: after each, the screen shows what the process paints at
    // that moment, and nothing beneath the ring is painted again.
    void ringDiscStepShowsWhatTheProcessPaints()
    {
        QFETCH(bool, running);
        QFETCH(int, tolerance);
        test::DeepWorkFixture f;
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QRect(QPoint(0, 0), QSize(420, 420)));
        auto *beneath = new Pattern(&window);
        beneath->setGeometry(window.rect());
        auto *ring = new TimerRing(f.timer, [] {}, &window);
        ring->move(110, 110);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 1500);
        if (!running)
            f.timer.pauseSession();
        GlowEffect *glow = GlowEffect::of(ring);
        QVERIFY(glow);
        QTRY_VERIFY(glow->layer() && glow->layer()->isVisible() && ring->haloSteps() > 1);
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const int before = beneath->paints;
                                     QTest::qWait(400);
                                     return beneath->paints == before;
                                 }()),
                                 10000);
        const int paints = beneath->paints;
        const int steps = glow->changeFrames();
        int largest = 0;
        QElapsedTimer breath;
        breath.start();
        int seen = steps;
        while (breath.elapsed() < 4200) { // a whole breath of the disc, out and back
            QTest::qWait(2);
            if (glow->changeFrames() == seen)
                continue;
            seen = glow->changeFrames();
            // Nothing runs between the frame and the two pictures: the same moment.
            const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage shown
                = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            largest = std::max(largest, largestDifference(shown, painted));
        }
        QVERIFY2(glow->changeFrames() - steps >= 2, qPrintable(QString::number(glow->changeFrames() - steps)));
        QVERIFY(glow->serverFrames() > 0);
        QCOMPARE(beneath->paints, paints);
        QVERIFY2(largest <= tolerance, qPrintable(QString::number(largest)));
    }

    // The bubbles and the glow's breath draw on the same beat: the requests of one
    // beat's frames go to the X server in one write, so it wakes once for them.
    void framesOfOneBeatGoOutTogether()
    {
        const double now = 1'765'000'000.25;
        Scene scene(now, true);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.immersion.enterDeepDive();
        QTRY_VERIFY(scene.overlay->bubbles()->serverFrames() >= 3);
        // The dive's tint fades in, repainting the window: until it has settled.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const int before = scene.beneath->paints;
                                     QTest::qWait(400);
                                     return scene.beneath->paints == before;
                                 }()),
                                 10000);
        QTRY_VERIFY(scene.glow->serverFrames() >= 3);
        const int bubbles = scene.overlay->bubbles()->serverFrames();
        const int glow = scene.glow->serverFrames();
        const int writes = xcbrender::turnFlushes();
        QTest::qWait(1500);
        const int bubbleFrames = scene.overlay->bubbles()->serverFrames() - bubbles;
        const int glowFrames = scene.glow->serverFrames() - glow;
        const int written = xcbrender::turnFlushes() - writes;
        QVERIFY2(bubbleFrames >= 20 && glowFrames >= 5,
                 qPrintable(QStringLiteral("%1 bubble frames, %2 glow frames").arg(bubbleFrames).arg(glowFrames)));
        // A write at most for each beat the bubbles drew on, the glow's frames going
        // out with theirs.
        QVERIFY2(written >= bubbleFrames / 2 && written <= bubbleFrames + glowFrames / 2,
                 qPrintable(QStringLiteral("%1 writes for %2 bubble frames and %3 glow frames")
                                .arg(written)
                                .arg(bubbleFrames)
                                .arg(glowFrames)));
    }

    // Where the server may not draw, the process draws every frame as before.
    void processDrawsWhenTheServerMayNot()
    {
        const double now = 1'765'000'000.25;
        Scene scene(now, false);
        scene.glow->setServerDrawing(false);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QTRY_VERIFY(scene.glow->directFrames() >= 3);
        QCOMPARE(scene.glow->serverFrames(), 0);
    }
};

QTEST_MAIN(TestServerDrawnGlow)
#include "TestServerDrawnGlow.moc"
