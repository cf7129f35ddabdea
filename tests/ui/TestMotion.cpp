#include "support/Pixels.h"
#include "support/WindowPicture.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Underlay.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace vr;

namespace {

// A widget that paints an opaque white square: the shape a glow takes.
class SolidSquare final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// A square outline 6 px wide with a smaller square inside it, apart from the
// outline (a ring and the time it shows): the inner square is a child of its own.
class FramedSquare final : public QWidget
{
public:
    explicit FramedSquare(QWidget *parent)
        : QWidget(parent)
        , inner(new SolidSquare(this))
    {
        resize(80, 80);
        inner->setGeometry(25, 30, 30, 20);
    }
    SolidSquare *inner;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(rect().adjusted(6, 6, -6, -6), Qt::transparent);
    }
};

// A square band 10 px wide, drawn over what lies beneath (nothing cleared inside).
class Outline final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(QRect(r.left(), r.top(), r.width(), 10), Qt::white);
        p.fillRect(QRect(r.left(), r.bottom() - 9, r.width(), 10), Qt::white);
        p.fillRect(QRect(r.left(), r.top(), 10, r.height()), Qt::white);
        p.fillRect(QRect(r.right() - 9, r.top(), 10, r.height()), Qt::white);
    }
};

// Two small squares far apart, the right one lowered by drop (a time whose last
// digit changes while the first ones stay).
class TwoMarks final : public QWidget
{
public:
    explicit TwoMarks(QWidget *parent)
        : QWidget(parent)
    {
        setGeometry(20, 20, 160, 24);
    }
    int drop = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 16, 16), Qt::white);
        p.fillRect(QRect(144, drop, 16, 16), Qt::white);
    }
};

// Hands every event of an object to a function.
class EventProbe final : public QObject
{
public:
    EventProbe(QObject *watched, std::function<void(QEvent *)> seen)
        : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_seen;
};

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = a.size() == b.size() ? 0 : 255;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

class TestMotion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::setInstant(false); }

    void springShape_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("overshoots");
        QTest::newRow("press spring") << 0.2 << 0.6 << true;
        QTest::newRow("selection spring") << 0.3 << 0.7 << true;
        QTest::newRow("critically damped") << 0.3 << 1.0 << false;
    }
    void springShape()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(bool, overshoots);
        const Spring spring{response, damping};
        QCOMPARE(Motion::springValue(spring, 0), 0.0);
        const double end = Motion::springDurationMs(spring) / 1000.0;
        QVERIFY(qAbs(Motion::springValue(spring, end) - 1.0) < 0.002);
        double peak = 0;
        for (int i = 1; i <= 200; ++i)
            peak = std::max(peak, Motion::springValue(spring, end * i / 200));
        QCOMPARE(peak > 1.0005, overshoots);
    }

    // A shorter response settles sooner; a settle time is never absurd.
    void springDuration()
    {
        const int fast = Motion::springDurationMs({0.2, 0.6});
        const int slow = Motion::springDurationMs({0.3, 0.6});
        QVERIFY(fast < slow);
        QVERIFY(fast >= 150 && fast <= 600);
    }

    void springAnimationOvershootsThenLands()
    {
        SpringAnimation animation({0.2, 0.6});
        double highest = 0;
        connect(&animation, &QVariantAnimation::valueChanged, this,
                [&](const QVariant &v) { highest = std::max(highest, v.toDouble()); });
        animation.springTo(0.0, 1.0);
        QCOMPARE(animation.duration(), Motion::springDurationMs({0.2, 0.6})); // the spring's own settle time
        // Walked through in 5 ms steps, so a busy machine that skips frames cannot
        // skip the short overshoot.
        animation.pause();
        for (int t = 0; t <= animation.duration(); t += 5)
            animation.setCurrentTime(t);
        QVERIFY(highest > 1.0);
        animation.resume();
        QTRY_COMPARE(animation.state(), QAbstractAnimation::Stopped);
        QCOMPARE(animation.currentValue().toDouble(), 1.0);
    }

    void instantSwitchEndsAnimationsAtOnce()
    {
        Motion::setInstant(true);
        QCOMPARE(Motion::duration(1800), 0);
        SpringAnimation animation({0.2, 0.6});
        QSignalSpy finished(&animation, &QAbstractAnimation::finished);
        animation.springTo(0.0, 1.0);
        QCOMPARE(animation.state(), QAbstractAnimation::Stopped);
        QCOMPARE(animation.currentValue().toDouble(), 1.0);
        QCOMPARE(finished.count(), 1);

        QVariantAnimation plain;
        plain.setStartValue(0.0);
        plain.setEndValue(5.0);
        Motion::start(&plain, 400);
        QCOMPARE(plain.currentValue().toDouble(), 5.0);
    }

    // A steady glow: 40 % of its colour, blurred by its radius, drawn beneath the
    // widget by a layer of its own that reaches beyond it on every side.
    void steadyGlow()
    {
        QWidget parent;
        parent.resize(200, 200);
        auto *widget = new SolidSquare(&parent);
        widget->setGeometry(80, 80, 40, 40);
        GlowEffect *glow = GlowEffect::apply(widget, Qt::red, 12, false);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(!glow->pulsing());
        QCOMPARE(glow->currentOpacity(), 0.4);
        QCOMPARE(glow->currentRadius(), 12.0);
        QWidget *layer = glow->layer();
        QVERIFY(layer);
        QVERIFY(layer->isVisible());
        QVERIFY(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(layer->geometry(), widget->geometry().adjusted(-glow->reach(), -glow->reach(), glow->reach(), glow->reach()));
        QCOMPARE(glow->reach(), 19); // 1.5 x 12, and a pixel

        const QImage image = glow->rendered();
        const int r = glow->reach();
        const QColor beside = image.pixelColor(r - 2, r + 20); // 2 px left of the square
        QVERIFY2(beside.alpha() > 20 && beside.alpha() <= 103, qPrintable(QString::number(beside.alpha())));
        QCOMPARE(beside.green(), 0);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // the corner of the reach

        // Moved with the widget, still right beneath it.
        widget->move(20, 30);
        QCOMPARE(layer->geometry().topLeft(), QPoint(20 - r, 30 - r));
        const QObjectList siblings = parent.children();
        QCOMPARE(siblings.indexOf(layer) + 1, siblings.indexOf(widget));
    }

    void pulsingGlowStartsWhenShown()
    {
        QWidget parent;
        auto *widget = new SolidSquare(&parent);
        widget->setGeometry(40, 40, 20, 20);
        GlowEffect *glow = GlowEffect::apply(widget, Qt::blue, 10, true);
        QVERIFY(!glow->pulsing());
        QCOMPARE(glow->currentOpacity(), 0.3);
        QCOMPARE(glow->currentRadius(), 10.0);
        QCOMPARE(glow->reach(), 24); // 1.5 x the widest radius, 15, and a pixel
        parent.show();
        QVERIFY(glow->pulsing());
        // It swings towards 0.7 and 1.5 x radius, then comes back.
        QTRY_VERIFY_WITH_TIMEOUT(glow->currentOpacity() > 0.65, 3000);
        QVERIFY(glow->currentRadius() > 14.0);
        QTRY_VERIFY_WITH_TIMEOUT(glow->currentOpacity() < 0.4, 4000);
    }

    void pulsingGlowIsInstantInTests()
    {
        Motion::setInstant(true);
        QWidget widget;
        GlowEffect *glow = GlowEffect::apply(&widget, Qt::blue, 10, true);
        widget.show();
        QCOMPARE(glow->currentOpacity(), 0.7);
        QCOMPARE(glow->currentRadius(), 15.0);
    }

    // A frame of the breath draws only the squares of the glow whose pixels moved by
    // half a level or more since they were drawn: the faint edges of a ring's glow are
    // not drawn at every frame, and the window shows at every moment what a repaint of
    // the whole glow at that phase shows, but for rounding.
    void breathFramesDrawOnlyWhatMoved()
    {
        Motion::setInstant(false);
        QWidget window;
        window.resize(380, 380);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(20, 24, 40));
        window.setPalette(palette);
        // A ring's band, its inside left to what lies beneath (the glow).
        auto *ring = new Outline(&window);
        ring->setGeometry(105, 105, 170, 170);
        GlowEffect *glow = GlowEffect::apply(ring, QColor(120, 90, 255), 30, true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        QWidget *layer = glow->layer();
        QVERIFY(layer && layer->isVisible());
        const int frames = glow->directFrames();
        const qint64 pixels = glow->framePixels();
        int largest = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2 * 1800) { // a whole breath, both ways
            QTest::qWait(70);
            const QImage shown = test::windowPicture(window);
            layer->repaint(); // the whole glow at the phase of the last frame
            const QImage whole = test::windowPicture(window);
            largest = std::max(largest, test::largestColourChange(shown, whole, layer->geometry()));
        }
        const int drawn = glow->directFrames() - frames;
        QVERIFY2(drawn >= 10, qPrintable(QString::number(drawn)));
        // Half a level apart before the mix, the opacity and the blend each round.
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
        // Drawn whole, each frame drew the glow's live part: 85 % of the layer here.
        const qreal share = qreal(glow->framePixels() - pixels) / (qreal(drawn) * layer->width() * layer->height());
        QVERIFY2(share < 0.78, qPrintable(QString::number(share)));
    }

    // A child blurred on its own adds its glow to the rest's: the glow looks as one
    // glow of the whole does, and a change of the child alone blurs only the child
    // (at both ends of the breath) and draws again only where its glow reaches.
    void separatePartGlowsAsPartOfTheWhole()
    {
        Motion::setInstant(true); // both glows held at the bright end of the breath
        QWidget parent;
        parent.resize(400, 200);
        auto *whole = new FramedSquare(&parent);
        whole->move(40, 40);
        auto *parted = new FramedSquare(&parent);
        parted->move(240, 40);
        GlowEffect *wholeGlow = GlowEffect::apply(whole, Qt::magenta, 16, true);
        GlowEffect *partedGlow = GlowEffect::apply(parted, Qt::magenta, 16, true);
        partedGlow->addSeparatePart(parted->inner);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(largestDifference(wholeGlow->rendered(), partedGlow->rendered()) <= 2);

        // The inner square moves and shrinks: only it is blurred again.
        QTest::qWait(20);
        QRegion repainted;
        EventProbe probe(partedGlow->layer(), [&repainted](QEvent *event) {
            if (event->type() == QEvent::Paint)
                repainted += static_cast<QPaintEvent *>(event)->region();
        });
        const quint64 blurs = Shadows::blurCount();
        parted->inner->setGeometry(30, 28, 14, 24);
        partedGlow->contentChanged(parted->inner);
        const QImage partedAfter = partedGlow->rendered();
        QCOMPARE(Shadows::blurCount() - blurs, quint64(2));
        QTRY_VERIFY(!repainted.isEmpty());
        const int r = partedGlow->reach();
        const QRect reached = QRect(25, 28, 30, 24).adjusted(-r, -r, r, r).translated(r, r);
        QVERIFY(reached.contains(repainted.boundingRect()));
        whole->inner->setGeometry(30, 28, 14, 24);
        wholeGlow->contentChanged();
        QVERIFY(largestDifference(wholeGlow->rendered(), partedAfter) <= 2);
        QVERIFY(largestDifference(wholeGlow->rendered(), partedAfter) <= 2);

        // Hidden, the part leaves no glow of its own.
        parted->inner->hide();
        whole->inner->hide();
        wholeGlow->contentChanged();
        QVERIFY(largestDifference(wholeGlow->rendered(), partedGlow->rendered()) <= 2);
    }

    // A part that changes in one place only: its glow is composed again there and the
    // layer draws only where a pixel of the glow changed, not across the whole part;
    // the result is that of a glow made afresh.
    void partChangeDrawsOnlyWhereTheGlowChanged()
    {
        Motion::setInstant(true);
        QWidget parent;
        parent.resize(500, 120);
        auto *ticking = new QWidget(&parent);
        ticking->setGeometry(0, 0, 200, 64);
        auto *marks = new TwoMarks(ticking);
        auto *fresh = new QWidget(&parent);
        fresh->setGeometry(250, 0, 200, 64);
        auto *freshMarks = new TwoMarks(fresh);
        freshMarks->drop = 5;
        GlowEffect *glow = GlowEffect::apply(ticking, Qt::cyan, 6, true);
        glow->addSeparatePart(marks);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        glow->rendered();
        QTest::qWait(20);

        QRegion repainted;
        EventProbe probe(glow->layer(), [&repainted](QEvent *event) {
            if (event->type() == QEvent::Paint)
                repainted += static_cast<QPaintEvent *>(event)->region();
        });
        // (Not updated itself: what the part's own repaint covers is not the glow's.)
        marks->drop = 5;
        glow->contentChanged(marks);
        const QImage after = glow->rendered();
        // Drawn as a frame straight into the window, or else repainted.
        const int frames = glow->changeFrames();
        QTRY_VERIFY(!repainted.isEmpty() || glow->changeFrames() > frames);
        repainted += glow->lastChangeFrame();
        // The left square's glow, in the layer, ends before what was drawn begins.
        const int r = glow->reach();
        const int leftGlowEnds = r + marks->x() + 16 + r;
        QVERIFY2(repainted.boundingRect().left() > leftGlowEnds,
                 qPrintable(QString::number(repainted.boundingRect().left())));

        GlowEffect *freshGlow = GlowEffect::apply(fresh, Qt::cyan, 6, true);
        freshGlow->addSeparatePart(freshMarks);
        QCOMPARE(largestDifference(after, freshGlow->rendered()), 0);
        // Back where it was: the same again.
        marks->drop = 0;
        glow->contentChanged(marks);
        freshMarks->drop = 0;
        freshGlow->contentChanged(freshMarks);
        QCOMPARE(largestDifference(glow->rendered(), freshGlow->rendered()), 0);
    }

    // A second glow replaces the first, and one layer is left.
    void glowReplacesGlow()
    {
        QWidget parent;
        auto *widget = new SolidSquare(&parent);
        GlowEffect::apply(widget, Qt::blue, 10, false);
        GlowEffect *glow = GlowEffect::apply(widget, Qt::green, 6, false);
        QCOMPARE(widget->findChildren<GlowEffect *>().size(), 1);
        QCOMPARE(GlowEffect::of(widget), glow);
        QCOMPARE(parent.findChildren<Underlay *>().size(), 1);
        QCOMPARE(glow->radius(), 6.0);
    }

    // The breath needs frames only while it can be seen: none while the widget is
    // hidden or its window minimised, and it takes up again where it was.
    void breathRestsOffScreen()
    {
        QWidget window;
        window.resize(200, 200);
        auto *widget = new QWidget(&window);
        qreal last = -1;
        int frames = 0;
        BreathingPulse pulse(new ScreenPresence(widget), 1800, [&](qreal phase) {
            last = phase;
            ++frames;
        });
        QVERIFY(!pulse.isRunning()); // never shown yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(pulse.isRunning());
        QCOMPARE(pulse.frameIntervalMs(), 1000 / 30);
        QTRY_VERIFY(last > 0.05);

        widget->hide();
        QVERIFY(!pulse.isRunning());
        const int framesWhenHidden = frames;
        const qreal phaseWhenHidden = last;
        QTest::qWait(200);
        QCOMPARE(frames, framesWhenHidden);
        widget->show();
        QVERIFY(pulse.isRunning());
        QVERIFY(qAbs(pulse.phase() - phaseWhenHidden) < 0.1); // carries on, no jump back to 0

        window.showMinimized();
        QTRY_VERIFY(!pulse.isRunning());
        window.showNormal();
        QTRY_VERIFY(pulse.isRunning());
    }

    // Breaths of different swings and steps wake on one beat, so frames due together
    // are drawn in one turn of the event loop: each next frame is due a whole number
    // of frames after the beat last struck.
    void breathsShareTheBeat()
    {
        QWidget window;
        window.resize(200, 200);
        auto *glowing = new QWidget(&window);
        auto *dot = new QWidget(&window);
        int glowFrames = 0;
        int dotFrames = 0;
        BreathingPulse glow(new ScreenPresence(glowing), 1800, [&](qreal) { ++glowFrames; });
        BreathingPulse breath(new ScreenPresence(dot), 800, [&](qreal) { ++dotFrames; });
        breath.setMinimumStep(0.1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(glowFrames >= 3 && dotFrames >= 3);
        const int interval = glow.frameIntervalMs();
        // The two readings are a moment apart: a few milliseconds off the beat are
        // allowed, and most of several readings must fall on it (by chance, a third).
        auto onBeat = [interval](const BreathingPulse &pulse) {
            const int due = pulse.msToNextFrame();
            const int offBeat = (BreathingPulse::msSinceBeat() + due) % interval;
            return due >= 0 && std::min(offBeat, interval - offBeat) <= 3;
        };
        int glowOnBeat = 0;
        int dotOnBeat = 0;
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(45);
            glowOnBeat += onBeat(glow) ? 1 : 0;
            dotOnBeat += onBeat(breath) ? 1 : 0;
        }
        QVERIFY2(glowOnBeat >= 6, qPrintable(QString::number(glowOnBeat)));
        QVERIFY2(dotOnBeat >= 6, qPrintable(QString::number(dotOnBeat)));
    }

    // Stepped breaths of different swings and steps draw only on a coarser beat they
    // share: together they take no more than ten turns of the event loop a second,
    // where on the fine beat each would take turns of its own. Each still turns at
    // its ends, within half its step (a step is what the eye would notice), however
    // the frames fall against the swing.
    void steppedBreathsDrawTogether()
    {
        QWidget window;
        window.resize(200, 200);
        auto *glowing = new QWidget(&window);
        auto *dot = new QWidget(&window);
        QElapsedTimer clock;
        clock.start();
        struct Drawn
        {
            qreal step;
            std::vector<qint64> at;
            std::vector<qreal> phases;
        };
        Drawn glowDrawn{0.06, {}, {}};
        Drawn dotDrawn{0.25, {}, {}};
        auto record = [&clock](Drawn &drawn, qreal phase) {
            drawn.at.push_back(clock.elapsed());
            drawn.phases.push_back(phase);
        };
        BreathingPulse glow(new ScreenPresence(glowing), 1200, [&](qreal phase) { record(glowDrawn, phase); });
        BreathingPulse breath(new ScreenPresence(dot), 800, [&](qreal phase) { record(dotDrawn, phase); });
        glow.setMinimumStep(glowDrawn.step);
        breath.setMinimumStep(dotDrawn.step);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clock.restart();
        QTest::qWait(2900); // a whole breath of each, up and back down, and a little
        QVERIFY(glow.isRunning() && breath.isRunning());
        const qint64 span = clock.elapsed();

        // Frames drawn in one turn are stamped the same millisecond, or the next.
        std::vector<qint64> all = glowDrawn.at;
        all.insert(all.end(), dotDrawn.at.begin(), dotDrawn.at.end());
        std::sort(all.begin(), all.end());
        int turns = 0;
        for (size_t i = 0; i < all.size(); ++i)
            turns += i == 0 || all[i] - all[i - 1] > 2 ? 1 : 0;
        QVERIFY2(glowDrawn.at.size() >= 10 && dotDrawn.at.size() >= 8,
                 qPrintable(QStringLiteral("%1 and %2 frames").arg(glowDrawn.at.size()).arg(dotDrawn.at.size())));
        QVERIFY2(turns <= span / 100 + 2, qPrintable(QStringLiteral("%1 turns in %2 ms").arg(turns).arg(span)));

        for (const Drawn *drawn : {&glowDrawn, &dotDrawn}) {
            // Where the drawn phases turn, they are at an end of the swing.
            const std::vector<qreal> &p = drawn->phases;
            const qreal within = drawn->step / 2 + 0.03;
            int tops = 0;
            int bottoms = 0;
            for (size_t i = 1; i + 1 < p.size(); ++i) {
                if ((p[i] - p[i - 1]) * (p[i + 1] - p[i]) >= 0)
                    continue;
                const bool top = p[i] > p[i - 1];
                QVERIFY2(top ? p[i] >= 1 - within : p[i] <= within,
                         qPrintable(QStringLiteral("turned at %1 with a step of %2").arg(p[i]).arg(drawn->step)));
                (top ? tops : bottoms) += 1;
            }
            QVERIFY(tops >= 1 && bottoms >= 1);
        }
    }

    // A breath that is not wanted (a play button with nothing to start) takes no
    // frames even on screen and rests at 0; wanted again, it breathes from the start.
    void breathOnlyWhileWanted()
    {
        QWidget window;
        window.resize(200, 200);
        auto *widget = new QWidget(&window);
        qreal last = -1;
        int frames = 0;
        BreathingPulse pulse(new ScreenPresence(widget), 1800, [&](qreal phase) {
            last = phase;
            ++frames;
        });
        pulse.setWanted(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!pulse.isRunning());
        QTest::qWait(100);
        QCOMPARE(frames, 0);

        pulse.setWanted(true);
        QVERIFY(pulse.isRunning());
        QTRY_VERIFY(last > 0.05);

        pulse.setWanted(false);
        QVERIFY(!pulse.isRunning());
        QCOMPARE(last, 0.0);
        QCOMPARE(pulse.phase(), 0.0);
        const int framesWhenUnwanted = frames;
        QTest::qWait(150);
        QCOMPARE(frames, framesWhenUnwanted);

        // Hidden while wanted: it still rests until it can be seen.
        widget->hide();
        pulse.setWanted(true);
        QVERIFY(!pulse.isRunning());
        widget->show();
        QVERIFY(pulse.isRunning());
        QVERIFY(pulse.phase() < 0.05); // from the start of a breath
    }

    // The phase eases from 0 to 1 over the swing and back over the next one.
    void breathPhase_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("phase");
        QTest::newRow("start") << 0 << 0.0;
        QTest::newRow("half way there") << 900 << 0.5;
        QTest::newRow("bright end") << 1800 << 1.0;
        QTest::newRow("half way back") << 2700 << 0.5;
        QTest::newRow("back at rest") << 3600 << 0.0;
        QTest::newRow("next breath") << 4500 << 0.5;
    }
    void breathPhase()
    {
        QFETCH(int, ms);
        QFETCH(double, phase);
        QVERIFY(qAbs(BreathingPulse::phaseAt(ms, 1800) - phase) < 1e-9);
        QVERIFY(BreathingPulse::phaseAt(300, 1800) < 300.0 / 1800.0); // eased in
    }
};

QTEST_MAIN(TestMotion)
#include "TestMotion.moc"
