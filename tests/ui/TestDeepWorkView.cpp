// The deep work screen: its arrangement by state and phase, the ring, the duration
// choice, the start row, the phase controls, the immersion state and the active task.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "support/DeepWorkFixture.h"
#include "support/PaintedRegion.h"
#include "support/Pixels.h"
#include "support/WindowPicture.h"
#include "ui/deepwork/ActiveTaskCard.h"
#include "ui/deepwork/CapsuleButton.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/DurationChoice.h"
#include "ui/deepwork/PhaseControls.h"
#include "ui/deepwork/SessionStart.h"
#include "ui/deepwork/SessionSummaryCard.h"
#include "ui/deepwork/StartRow.h"
#include "ui/deepwork/TimerRing.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/CentredText.h"
#include "ui/kit/Motion.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/Shadows.h"

#include <QBackingStore>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace vr;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;
using Slot = DeepWorkView::CardSlot;
using Control = PhaseControls::Control;
using Change = DeepWorkView::ImmersionChange;

Q_DECLARE_METATYPE(Slot)
Q_DECLARE_METATYPE(Change)

namespace {

QList<Control> controls(std::initializer_list<Control> list)
{
    return QList<Control>(list);
}

// The screen on show at its usual size, its motion not instant.
struct MovingScreen
{
    MovingScreen()
    {
        Motion::setInstant(false);
        view.resize(1000, 820);
        view.show();
    }
    test::DeepWorkFixture f;
    DeepWorkView view{f.services};
};

CardTransition *motionOf(QWidget *block)
{
    return block->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
}

// Pauses each run a fifth of the way, or lets it go on.
void midway(std::initializer_list<CardTransition *> motions, bool resume)
{
    for (CardTransition *motion : motions) {
        auto *run = motion->findChild<QVariantAnimation *>();
        if (resume) {
            run->resume();
        } else {
            run->pause();
            run->setCurrentTime(run->duration() / 5);
        }
    }
}

// A ring in the middle of a shown window, a 25-minute work phase started.
bool showWorkingRing(test::DeepWorkFixture &f, QWidget &parent, TimerRing &ring)
{
    parent.resize(600, 600);
    ring.move(200, 200);
    parent.show();
    if (!QTest::qWaitForWindowExposed(&parent))
        return false;
    f.timer.startSession(nullptr, Phase::work, 1500);
    return true;
}

} // namespace

class TestDeepWorkView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void arrangement_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("setup");
        QTest::addColumn<Slot>("card");
        QTest::addColumn<bool>("taskSection");
        QTest::addColumn<bool>("controls");
        for (Phase p : {Phase::work, Phase::breakTime, Phase::rearming})
            QTest::addRow("idle %s", qPrintable(PomodoroTimerService::rawValue(p)))
                << State::idle << p << true << Slot::nothing << false << false;
        for (State s : {State::running, State::paused}) {
            const char *name = s == State::running ? "running" : "paused";
            QTest::addRow("%s work", name) << s << Phase::work << false << Slot::activeTaskCard << false << true;
            QTest::addRow("%s break", name) << s << Phase::breakTime << false << Slot::nothing << false << true;
            QTest::addRow("%s rearming", name)
                << s << Phase::rearming << false << Slot::activeTaskCard << true << true;
        }
        QTest::newRow("completed work") << State::completed << Phase::work << false << Slot::summaryCard << false
                                        << true;
        QTest::newRow("completed break") << State::completed << Phase::breakTime << false << Slot::nothing << false
                                         << true;
        QTest::newRow("completed rearming") << State::completed << Phase::rearming << false << Slot::activeTaskCard
                                            << true << true;
    }
    void arrangement()
    {
        QFETCH(State, state);
        QFETCH(Phase, phase);
        QFETCH(bool, setup);
        QFETCH(Slot, card);
        QFETCH(bool, taskSection);
        QFETCH(bool, controls);
        const DeepWorkView::Arrangement a = DeepWorkView::arrangementFor(state, phase);
        QCOMPARE(a.setupBlock, setup);
        QCOMPARE(a.cardSlot, card);
        QCOMPARE(a.taskSection, taskSection);
        QCOMPARE(a.controls, controls);
    }

    // The screen shows the blocks of the arrangement as the session moves.
    void blocksFollowTheSession()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.resize(1000, 820);
        view.show();
        QVERIFY(view.setupBlock()->isVisible());
        QVERIFY(!view.controls()->isVisible());
        QVERIFY(!view.cardSlot()->isVisible());

        f.timer.addTaskToQueue(f.newTask(QStringLiteral("Write")));
        view.startSession();
        QCOMPARE(f.timer.state(), State::running);
        QVERIFY(!view.setupBlock()->isVisible());
        QVERIFY(view.controls()->isVisible());
        QVERIFY(view.cardSlot()->isVisible());

        f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
        QVERIFY(!view.cardSlot()->isVisible());
        QVERIFY(view.controls()->isVisible());

        // A stop during rearming shows the setup again, whatever the phase.
        f.timer.startSession(nullptr, Phase::rearming, std::nullopt);
        f.timer.stopSession();
        QVERIFY(view.setupBlock()->isVisible());
        QVERIFY(!view.controls()->isVisible());
        QCOMPARE(view.arrangement(), DeepWorkView::arrangementFor(State::idle, Phase::rearming));
    }

    // Blocks move in and out on the screen's spring: a leaving block stays drawn,
    // moving off and fading, until it has left; then nothing runs any more.
    void blocksEnterAndLeaveMoving()
    {
        MovingScreen screen;
        test::DeepWorkFixture &f = screen.f;
        DeepWorkView &view = screen.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        CardTransition *setup = motionOf(view.setupBlock());
        CardTransition *card = motionOf(view.activeTaskCard());
        CardTransition *summary = motionOf(view.summaryCard());
        CardTransition *controls = motionOf(view.controls()->parentWidget());
        QVERIFY(setup && card && summary && controls);

        f.timer.addTaskToQueue(f.newTask(QStringLiteral("Write")));
        view.startSession();
        QVERIFY(setup->isLeaving());
        QVERIFY(view.setupBlock()->isVisible()); // still there on its way out
        QVERIFY(card->isRunning() && controls->isRunning() && !card->isLeaving());
        midway({setup, card, controls}, false);
        QVERIFY(setup->look().translation.y() < -2 && setup->look().opacity < 1);
        QVERIFY(card->look().translation.y() > 2 && card->look().opacity < 1);
        QVERIFY(controls->look().translation.y() > 2 && controls->look().opacity < 1);
        midway({setup, card, controls}, true);
        QTRY_VERIFY(!setup->isRunning() && !card->isRunning() && !controls->isRunning());
        QVERIFY(view.setupBlock()->isHidden() && !view.setupBlock()->graphicsEffect());
        QVERIFY(card->look().isIdentity() && controls->look().isIdentity());

        // The work phase completes: the task card goes down and out while the
        // summary comes up.
        f.runSeconds(f.timer.timeRemaining() + 1);
        QCOMPARE(f.timer.state(), State::completed);
        QVERIFY(card->isLeaving() && summary->isRunning() && !summary->isLeaving());
        midway({card, summary}, false);
        QVERIFY(card->look().translation.y() > 2 && card->look().opacity < 1);
        QVERIFY(summary->look().translation.y() > 2 && summary->look().opacity < 1);
        midway({card, summary}, true);
        QTRY_VERIFY(view.activeTaskCard()->isHidden() && !card->isRunning() && !summary->isRunning());
        QVERIFY(summary->look().isIdentity());

        // The next phase: the summary only fades, in place; the slot goes with it.
        view.controls()->button(Control::nextPhase)->click();
        QCOMPARE(f.timer.phase(), Phase::breakTime);
        QVERIFY(summary->isLeaving() && view.cardSlot()->isVisible());
        midway({summary}, false);
        QVERIFY(summary->look().translation.isNull() && summary->look().opacity < 1);
        midway({summary}, true);
        QTRY_VERIFY(view.summaryCard()->isHidden() && view.cardSlot()->isHidden());
        QVERIFY(!summary->isRunning());

        // Stopped: the controls go down and out, the setup comes down from the top.
        f.timer.stopSession();
        QVERIFY(controls->isLeaving() && setup->isRunning() && !setup->isLeaving());
        midway({controls, setup}, false);
        QVERIFY(controls->look().translation.y() > 2 && controls->look().opacity < 1);
        QVERIFY(setup->look().translation.y() < -2 && setup->look().opacity < 1);
        midway({controls, setup}, true);
        QTRY_VERIFY(view.controls()->isHidden() || view.controls()->parentWidget()->isHidden());
        QTRY_VERIFY(!controls->isRunning() && !setup->isRunning());
        QVERIFY(view.setupBlock()->isVisible() && setup->look().isIdentity());
    }

    void progress_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("initial");
        QTest::addColumn<double>("expected");
        QTest::newRow("idle") << State::idle << 100 << 1500 << 0.0;
        QTest::newRow("completed, no time left") << State::completed << 0 << 1500 << 1.0;
        QTest::newRow("running, a third") << State::running << 1000 << 1500 << 1.0 / 3.0;
        QTest::newRow("no length: a divisor of 1") << State::running << 0 << 0 << 1.0;
        QTest::newRow("more left than the length") << State::paused << 90 << 60 << 0.0;
    }
    void progress()
    {
        QFETCH(State, state);
        QFETCH(int, remaining);
        QFETCH(int, initial);
        QFETCH(double, expected);
        QCOMPARE(DeepWorkView::progress(state, remaining, initial), expected);
    }

    void stateColors_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QColor>("color");
        QTest::newRow("idle") << State::idle << Phase::breakTime << Palette::brandLight();
        QTest::newRow("running work") << State::running << Phase::work << Palette::brand();
        QTest::newRow("running break") << State::running << Phase::breakTime << Palette::accentCyan();
        QTest::newRow("running rearming") << State::running << Phase::rearming << Palette::indigo();
        QTest::newRow("paused") << State::paused << Phase::breakTime << Palette::warning();
        QTest::newRow("completed") << State::completed << Phase::rearming << Palette::success();
    }
    void stateColors()
    {
        QFETCH(State, state);
        QFETCH(Phase, phase);
        QFETCH(QColor, color);
        QCOMPARE(DeepWorkView::stateColor(state, phase), color);
    }

    void ringTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3599") << 3599 << QStringLiteral("59:59");
        QTest::newRow("3600") << 3600 << QStringLiteral("60:00");
        QTest::newRow("5400, minutes not capped") << 5400 << QStringLiteral("90:00");
    }
    void ringTexts()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        test::DeepWorkFixture f;
        QWidget parent;
        TimerRing ring(f.timer, [] {}, &parent);
        f.timer.startSession(nullptr, Phase::rearming, seconds);
        QCOMPARE(ring.centre(), TimerRing::Centre::remainingTime);
        QCOMPARE(ring.timeText(), text);
        QCOMPARE(ring.stateLabelText(), localized(QStringLiteral("rearming")));
    }

    // A second of a long phase moves the arc's end by a fraction of a pixel: the ring
    // is drawn again once the move shows, and at once when the arc appears, goes or closes.
    void arcMoveShows_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("shows");
        const double second25 = 1.0 / 1500; // a second of a 25-minute phase
        const double pixel = 1.0 / (std::numbers::pi * (TimerRing::kRingDiameter - TimerRing::kLineWidth));
        QTest::newRow("a second of 25 minutes") << 0.3 << 0.3 + second25 << false;
        QTest::newRow("three seconds of 25 minutes") << 0.3 << 0.3 + 3 * second25 << true;
        QTest::newRow("just under a pixel") << 0.5 << 0.5 + 0.99 * pixel << false;
        QTest::newRow("a pixel") << 0.5 << 0.5 + 1.01 * pixel << true;
        QTest::newRow("a pixel back") << 0.5 << 0.5 - 1.01 * pixel << true;
        QTest::newRow("the first second appears") << 0.0 << second25 << true;
        QTest::newRow("goes") << second25 << 0.0 << true;
        QTest::newRow("closes") << 1.0 - second25 << 1.0 << true;
        QTest::newRow("a second of a minute") << 0.5 << 0.5 + 1.0 / 60 << true;
        QTest::newRow("unchanged") << 0.4 << 0.4 << false;
    }

    void arcMoveShows()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, shows);
        QCOMPARE(TimerRing::arcMoveShows(from, to), shows);
    }

    // The ring's glow breathes on the coarse beat of stepped breaths, a few frames a
    // second: still no frame changes a pixel of the glow by more than a few levels
    // of 255, so the swing looks as smooth as it did drawn on every beat. The frames
    // go straight to the window once its picture around the ring is known.
    void glowBreathStepsSmoothly()
    {
        Motion::setInstant(false);
        test::DeepWorkFixture f;
        QWidget parent;
        TimerRing ring(f.timer, [] {}, &parent);
        QVERIFY(showWorkingRing(f, parent, ring));
        GlowEffect *glow = GlowEffect::of(&ring);
        QVERIFY(glow);
        QTRY_VERIFY(glow->pulsing() && glow->layer() && glow->layer()->isVisible());
        QTest::qWait(100); // the glow's first capture

        // The glow as each repaint of its layer shows it.
        struct Frames final : QObject
        {
            GlowEffect *glow;
            std::vector<QImage> shown;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    shown.push_back(glow->rendered());
                return false;
            }
        } frames;
        frames.glow = glow;
        glow->layer()->installEventFilter(&frames);
        // And as each frame drawn straight into the window shows it.
        int direct = glow->directFrames();
        QElapsedTimer breath;
        breath.start();
        while (breath.elapsed() < 3700) { // a whole breath, up and down
            QTest::qWait(4);
            if (glow->directFrames() != direct) {
                direct = glow->directFrames();
                frames.shown.push_back(glow->rendered());
            }
        }
        glow->layer()->removeEventFilter(&frames);

        int largest = 0;
        for (size_t i = 1; i < frames.shown.size(); ++i) {
            QCOMPARE(frames.shown[i].size(), frames.shown[i - 1].size());
            largest = std::max(largest, test::largestChange(frames.shown[i - 1], frames.shown[i]));
        }
        QVERIFY2(frames.shown.size() >= 15, qPrintable(QString::number(frames.shown.size())));
        QVERIFY(glow->directFrames() > 0);
        QVERIFY2(largest <= 2 * GlowEffect::kStepLevels, qPrintable(QString::number(largest)));
    }

    // The disc beneath the ring breathes in a few steps. A step is drawn as a frame of
    // the ring's glow just above it, only over the squares of the band its blurred
    // edge crosses: not its still middle nor the corners of its square, and nothing
    // beneath or above it (the ring, the window's background) is painted again for it.
    // After each step the window shows what a full repaint shows.
    void haloStepIsAFrameOfTheGlowAbove()
    {
        Motion::setInstant(false);
        test::DeepWorkFixture f;
        QWidget parent;
        TimerRing ring(f.timer, [] {}, &parent);
        QVERIFY(showWorkingRing(f, parent, ring));
        f.timer.pauseSession(); // the time and the glow stay still: only the disc moves
        QWidget *halo = ring.halo();
        QVERIFY(halo);
        QTRY_VERIFY(halo->isVisible() && ring.haloSteps() > 1);
        GlowEffect *glow = GlowEffect::of(&ring);
        QVERIFY(glow);
        QTRY_VERIFY(glow->layer() && glow->layer()->isVisible());
        QTest::qWait(100);
        test::PaintedRegion haloPainted(halo);
        test::PaintedRegion parentPainted(&parent);
        test::PaintedRegion ringPainted(&ring);
        const int before = glow->changeFrames();
        const QRect centre = QRect(halo->width() / 2 - 20, halo->height() / 2 - 20, 40, 40).translated(halo->pos());
        QRegion drawn;
        int largest = 0;
        int grabPaints[] = {0, 0, 0};
        QElapsedTimer breath;
        breath.start();
        int seen = before;
        while (breath.elapsed() < 4200) { // a whole breath, out and back
            QTest::qWait(4);
            if (glow->changeFrames() == seen)
                continue;
            seen = glow->changeFrames();
            drawn += glow->lastChangeFrame().translated(glow->layer()->pos());
            const QImage shown = test::windowPicture(parent);
            // The picture made to compare with paints them all: not the window's paints.
            const int paints[] = {haloPainted.paints, ringPainted.paints, parentPainted.paints};
            const QImage whole = parent.grab().toImage().convertToFormat(shown.format());
            grabPaints[0] += haloPainted.paints - paints[0];
            grabPaints[1] += ringPainted.paints - paints[1];
            grabPaints[2] += parentPainted.paints - paints[2];
            largest = std::max(largest, test::largestChange(shown, whole));
        }
        QVERIFY2(glow->changeFrames() - before >= 2, qPrintable(QString::number(glow->changeFrames() - before)));
        QCOMPARE(haloPainted.paints - grabPaints[0], 0);
        QCOMPARE(ringPainted.paints - grabPaints[1], 0);
        QCOMPARE(parentPainted.paints - grabPaints[2], 0);
        QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
        QVERIFY(!drawn.intersects(centre));
        QVERIFY(!drawn.contains(halo->mapTo(&parent, QPoint(2, 2))));
        qint64 area = 0;
        for (const QRect &r : drawn)
            area += qint64(r.width()) * r.height();
        QVERIFY2(area < qint64(halo->width()) * halo->height() / 2, qPrintable(QString::number(area)));
    }

    // While a phase runs, a second repaints only the time and the glow around it, and
    // blurs only the time again for the glow: the ring's arc has moved by a fraction
    // of a pixel. Once the arc has moved by a pixel, the ring and its glow follow.
    void aSecondRepaintsOnlyAroundTheTime()
    {
        test::DeepWorkFixture f;
        QWidget parent;
        TimerRing ring(f.timer, [] {}, &parent);
        QVERIFY(showWorkingRing(f, parent, ring));
        GlowEffect *glow = GlowEffect::of(&ring);
        QVERIFY(glow);
        QVERIFY(glow->animate());
        QCOMPARE(glow->radius(), 30.0);
        QTRY_VERIFY(glow->layer() && glow->layer()->isVisible());
        QVERIFY(ring.timeWidget()->isVisible());
        f.runSeconds(1); // the arc appears
        QTest::qWait(50);

        const int r = glow->reach() + 1;
        const QRect timeArea = ring.timeWidget()->geometry().translated(ring.pos()).adjusted(-r, -r, r, r);
        QVERIFY(!timeArea.contains(ring.geometry()));
        auto paintedIn = [&](int seconds) {
            test::PaintedRegion painted(&parent);
            f.runSeconds(seconds);
            QTest::qWait(100);
            return painted.region;
        };
        quint64 blurs = Shadows::blurCount();
        const double arc = ring.shownArcEnd();
        const QRegion second = paintedIn(1);
        QCOMPARE(ring.shownArcEnd(), arc);
        QCOMPARE(Shadows::blurCount() - blurs, quint64(2)); // the new last digit at its place, at both ends of the breath
        const QRegion outside = second - QRegion(timeArea);
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("painted outside the time at %1,%2 %3x%4")
                                                   .arg(outside.boundingRect().x())
                                                   .arg(outside.boundingRect().y())
                                                   .arg(outside.boundingRect().width())
                                                   .arg(outside.boundingRect().height())));

        // Three seconds move the arc's end by a pixel: the ring is drawn again, and
        // its glow blurred again around the arc's end.
        blurs = Shadows::blurCount();
        const QRegion three = paintedIn(3);
        QVERIFY(ring.shownArcEnd() > arc);
        QVERIFY(Shadows::blurCount() - blurs >= 4);
        QVERIFY(!(three - QRegion(timeArea)).isEmpty());
    }

    // Each second of a minute-long phase moves the arc by 6 degrees, all the way round:
    // the ring strokes only the arc again, over its track and label drawn once, and
    // shows exactly what a ring drawn at once at that reach shows.
    void arcDrawnOverTheStillParts()
    {
        test::DeepWorkFixture f;
        QWidget parent;
        parent.resize(600, 600);
        TimerRing ring(f.timer, [] {}, &parent);
        ring.move(200, 200);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        f.timer.startSession(nullptr, Phase::work, 60);
        f.runSeconds(1); // the arc appears
        ring.grab();
        const int still = ring.staticPictureDraws();
        for (int second = 2; second < 60; ++second) {
            const double before = ring.shownArcEnd();
            f.runSeconds(1);
            QVERIFY(ring.shownArcEnd() > before);
            const QImage shown = ring.grab().toImage();
            TimerRing fresh(f.timer, [] {});
            QCOMPARE(fresh.shownArcEnd(), ring.shownArcEnd());
            const QImage expected = fresh.grab().toImage();
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("second %1: pixels differ by up to %2")
                                                       .arg(second)
                                                       .arg(test::largestChange(shown, expected))));
        }
        QCOMPARE(ring.staticPictureDraws(), still);
        // A pause changes the colour and the label: drawn again, and still as a ring
        // drawn at once.
        f.timer.pauseSession();
        const QImage paused = ring.grab().toImage();
        QCOMPARE(ring.staticPictureDraws(), still + 1);
        QCOMPARE(paused, TimerRing(f.timer, [] {}).grab().toImage());
    }

    // The centre by state: the play button, the remaining time with its label, the
    // score after a work phase; the arc is empty while idle.
    void ringCentre()
    {
        test::DeepWorkFixture f;
        QWidget parent;
        TimerRing ring(f.timer, [] {}, &parent);
        parent.show();
        QCOMPARE(ring.centre(), TimerRing::Centre::playButton);
        QVERIFY(ring.playButton()->isVisible());
        QVERIFY(!ring.playButton()->isEnabled());
        QCOMPARE(ring.playButton()->toolTip(), localized(QStringLiteral("add_tasks_to_start_help")));
        QCOMPARE(ring.shownArcEnd(), 0.0);

        f.timer.addTaskToQueue(f.newTask(QStringLiteral("Read")));
        QVERIFY(ring.playButton()->isEnabled());
        QCOMPARE(ring.playButton()->toolTip(), localized(QStringLiteral("start_session_help")));

        f.timer.startSession(nullptr, Phase::work, 600);
        f.runSeconds(150);
        QVERIFY(!ring.playButton()->isVisible());
        QCOMPARE(ring.timeText(), QStringLiteral("07:30"));
        // What the ring shows, laid out only once the play button gave way: the time,
        // centred across the ring, above its middle (the label comes under it).
        const auto *shownTime = dynamic_cast<const CentredText *>(ring.timeWidget());
        QVERIFY(shownTime);
        QVERIFY(shownTime->isVisible());
        QCOMPARE(shownTime->text(), QStringLiteral("07:30"));
        QVERIFY(std::abs(shownTime->geometry().center().x() - ring.width() / 2) <= 1);
        QVERIFY(shownTime->geometry().top() > 0);
        QVERIFY(shownTime->geometry().bottom() < ring.height() / 2 + shownTime->height() / 2);
        QCOMPARE(ring.stateLabelText(), localized(QStringLiteral("rarar")));
        // The arc's end follows the progress to within a pixel.
        QVERIFY2(std::abs(ring.shownArcEnd() - 0.25) * std::numbers::pi * (TimerRing::kRingDiameter - TimerRing::kLineWidth) < 1.0,
                 qPrintable(QString::number(ring.shownArcEnd())));
        QVERIFY(ring.shownArcEnd() > 0.24);
        QCOMPARE(ring.color(), Palette::brand());
        f.timer.pauseSession();
        QCOMPARE(ring.stateLabelText(), localized(QStringLiteral("suspended")));
        QCOMPARE(ring.color(), Palette::warning());
        f.timer.resumeSession();
        f.runSeconds(451);
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(ring.centre(), TimerRing::Centre::scoreBadge);
        QVERIFY(ring.scoreBadge());
        QCOMPARE(ring.scoreBadge()->badgeSize(), 64.0);
        QCOMPARE(ring.scoreBadge()->score(), f.timer.calculateCurrentScore());

        f.timer.startSession(nullptr, Phase::breakTime, 20);
        f.runSeconds(21);
        QCOMPARE(ring.centre(), TimerRing::Centre::remainingTime);
        QVERIFY(!ring.scoreBadge());
        QCOMPARE(ring.timeText(), QStringLiteral("00:00"));
        QCOMPARE(ring.stateLabelText(), localized(QStringLiteral("completed_check")));

        f.timer.stopSession();
        QCOMPARE(ring.centre(), TimerRing::Centre::playButton);
        QCOMPARE(ring.shownArcEnd(), 0.0);
    }

    void firstOpenTask()
    {
        test::TimerFixture f;
        TaskItem *done = f.newTask(QStringLiteral("done"));
        done->setStatus(TaskStatus::done);
        TaskItem *doing = f.newTask(QStringLiteral("doing"));
        doing->setStatus(TaskStatus::inProgress);
        TaskItem *odd = f.newTask(QStringLiteral("odd"));
        odd->setStatusValue(QStringLiteral("Blocked"));
        QCOMPARE(SessionStart::firstOpenTask({}), nullptr);
        QCOMPARE(SessionStart::firstOpenTask({done, doing}), doing);
        QCOMPARE(SessionStart::firstOpenTask({done, odd, doing}), odd);
        QCOMPARE(SessionStart::firstOpenTask({done}), nullptr);
    }

    // The screen's start: nothing on an empty queue; else the first open task, the
    // selected length; a queue of done tasks starts without a task.
    void startSession()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.startSession();
        QCOMPARE(f.timer.state(), State::idle);

        TaskItem *done = f.newTask(QStringLiteral("done"));
        done->setStatus(TaskStatus::done);
        TaskItem *next = f.newTask(QStringLiteral("next"));
        f.timer.addTaskToQueue(done);
        f.timer.addTaskToQueue(next);
        f.timer.setSelectedDuration(45);
        view.startRow()->startButton()->click();
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.activeTask(), next);
        QCOMPARE(f.timer.initialDuration(), 45 * 60);

        f.timer.stopSession();
        next->setStatus(TaskStatus::done);
        view.mainTimer()->playButton()->click();
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.activeTask(), nullptr);
    }

    // The start button: dimmed and disabled with an empty queue, with the hint under
    // it; a queued task (even a done one) enables it and takes the hint away.
    void startRowFollowsTheQueue()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.show();
        CapsuleButton *start = view.startRow()->startButton();
        QVERIFY(!start->isEnabled());
        QVERIFY(view.startRow()->hint()->isVisible());
        QCOMPARE(start->look().fillColor, withAlpha(Qt::white, 0.05));
        QVERIFY(!start->look().shadow.isValid());
        TaskItem *done = f.newTask(QStringLiteral("done"));
        done->setStatus(TaskStatus::done);
        f.timer.addTaskToQueue(done);
        QVERIFY(start->isEnabled());
        QVERIFY(!view.startRow()->hint()->isVisible());
        QCOMPARE(start->look().fillColor, Palette::brand());
        f.timer.setTaskQueue({});
        QVERIFY(view.startRow()->hint()->isVisible());
        QCOMPARE(view.startRow()->hint()->text(), localized(QStringLiteral("add_tasks_to_start")));
    }

    // The background is a picture the size of the screen while a phase runs or pauses
    // (the ring and the status repaint parts of it many times a second) or the play
    // button breathes over a task to start; idle with nothing queued, it is painted
    // where asked and no picture is held. A partial repaint shows the same pixels as
    // the whole screen painted at once, in either state.
    void backgroundPictureOnlyWhileActive()
    {
        test::DeepWorkFixture f;
        DeepWorkView view{f.services};
        view.resize(1000, 820);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect part(0, 300, 60, 400); // the left edge: the glow's rim, no widget
        auto partMatchesWhole = [&view, &part] {
            const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            view.repaint(part);
            QPaintDevice *device = view.backingStore()->paintDevice();
            if (device->devType() != QInternal::Image)
                return false;
            const QImage shown = static_cast<QImage *>(device)->copy(part).convertToFormat(QImage::Format_RGB32);
            return shown == whole.copy(part);
        };
        QVERIFY(!view.keepsBackgroundPicture());
        QVERIFY(partMatchesWhole());
        QVERIFY(!view.keepsBackgroundPicture());

        f.timer.startSession(nullptr, Phase::work, 600);
        view.repaint();
        QVERIFY(view.keepsBackgroundPicture());
        QVERIFY(partMatchesWhole());

        f.timer.stopSession();
        view.repaint();
        QVERIFY(!view.keepsBackgroundPicture());

        f.timer.addTaskToQueue(f.newTask(QStringLiteral("Write")));
        view.repaint();
        QVERIFY(view.keepsBackgroundPicture());
        QVERIFY(partMatchesWhole());
        f.timer.setTaskQueue({});
        view.repaint();
        QVERIFY(!view.keepsBackgroundPicture());
    }

    // The hint under the start button leaves as it enters: up and out of sight while
    // it fades, still drawn in its place until it has gone.
    void startHintLeavesUpward()
    {
        MovingScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        QWidget *hint = screen.view.startRow()->hint();
        CardTransition *motion = motionOf(hint);
        QVERIFY(motion);

        screen.f.timer.addTaskToQueue(screen.f.newTask(QStringLiteral("Write")));
        QVERIFY(motion->isLeaving());
        QVERIFY(hint->isVisible());
        midway({motion}, false);
        QVERIFY(motion->look().translation.y() < -2 && motion->look().opacity < 1);
        midway({motion}, true);
        QTRY_VERIFY(hint->isHidden());
        QVERIFY(!motion->isRunning() && !hint->graphicsEffect());

        // Emptied again: it comes back down from the top.
        screen.f.timer.setTaskQueue({});
        QVERIFY(hint->isVisible() && motion->isRunning() && !motion->isLeaving());
        midway({motion}, false);
        QVERIFY(motion->look().translation.y() < -2 && motion->look().opacity < 1);
        midway({motion}, true);
        QTRY_VERIFY(!motion->isRunning());
        QVERIFY(motion->look().isIdentity() && hint->isVisible());
    }

    // The chips follow the selected duration wherever it is set; a chip sets it.
    void durationChips()
    {
        test::DeepWorkFixture f;
        DurationChoice choice(f.timer);
        auto selected = [&] {
            QList<int> out;
            for (DurationChip *chip : choice.chips())
                if (chip->isSelected())
                    out << chip->duration();
            return out;
        };
        QCOMPARE(choice.chips().size(), 4);
        QCOMPARE(selected(), QList<int>{25});
        choice.chips()[2]->click();
        QCOMPARE(f.timer.selectedDuration(), 45);
        QCOMPARE(selected(), QList<int>{45});
        choice.chips()[2]->click(); // the chosen chip again: still chosen
        QCOMPARE(selected(), QList<int>{45});
        f.timer.setSelectedDuration(50);
        QCOMPARE(selected(), QList<int>{});
        QCOMPARE(choice.chips()[0]->text(), QStringLiteral("15 min"));
        QCOMPARE(choice.captionText(), localized(QStringLiteral("session_duration")).toUpper());
    }

    void controlSets_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QList<Control>>("expected");
        QTest::newRow("idle") << State::idle << Phase::work << QList<Control>();
        QTest::newRow("running work") << State::running << Phase::work << controls({Control::pause, Control::stop});
        QTest::newRow("running break") << State::running << Phase::breakTime
                                       << controls({Control::pause, Control::stop, Control::passToRearming});
        QTest::newRow("running rearming") << State::running << Phase::rearming
                                          << controls({Control::pause, Control::stop, Control::resumeWork});
        for (Phase p : {Phase::work, Phase::breakTime, Phase::rearming}) {
            QTest::addRow("paused %s", qPrintable(PomodoroTimerService::rawValue(p)))
                << State::paused << p << controls({Control::resume, Control::stop});
            QTest::addRow("completed %s", qPrintable(PomodoroTimerService::rawValue(p)))
                << State::completed << p << controls({Control::nextPhase, Control::finish});
        }
    }
    void controlSets()
    {
        QFETCH(State, state);
        QFETCH(Phase, phase);
        QFETCH(QList<Control>, expected);
        QCOMPARE(PhaseControls::controlsFor(state, phase), expected);
    }

    void nextPhase()
    {
        const PhaseControls::NextPhase afterWork = PhaseControls::nextPhaseAfter(Phase::work);
        QCOMPARE(afterWork.phase, Phase::breakTime);
        QCOMPARE(afterWork.textKey, QStringLiteral("take_a_break"));
        QCOMPARE(afterWork.symbol, QStringLiteral("cup.and.saucer.fill"));
        QCOMPARE(afterWork.color, Palette::accentCyan());
        const PhaseControls::NextPhase afterBreak = PhaseControls::nextPhaseAfter(Phase::breakTime);
        QCOMPARE(afterBreak.phase, Phase::rearming);
        QCOMPARE(afterBreak.textKey, QStringLiteral("rearming"));
        QCOMPARE(afterBreak.symbol, QStringLiteral("arrow.clockwise"));
        QCOMPARE(afterBreak.color, Palette::indigo());
        const PhaseControls::NextPhase afterRearming = PhaseControls::nextPhaseAfter(Phase::rearming);
        QCOMPARE(afterRearming.phase, Phase::work);
        QCOMPARE(afterRearming.textKey, QStringLiteral("resume_work"));
        QCOMPARE(afterRearming.symbol, QStringLiteral("brain.head.profile"));
        QCOMPARE(afterRearming.color, Palette::brand());
    }

    // A whole cycle through the row's buttons: work, break, rearming cut short into
    // work, and finish; the row shows the buttons of each state.
    void controlsRunTheCycle()
    {
        test::DeepWorkFixture f;
        PhaseControls row(f.timer);
        TaskItem *first = f.newTask(QStringLiteral("first"));
        f.timer.addTaskToQueue(first);
        f.timer.setSelectedDuration(15);
        f.timer.startSession(first, Phase::work, 60);
        QCOMPARE(row.shownControls(), controls({Control::pause, Control::stop}));
        row.button(Control::pause)->click();
        QCOMPARE(f.timer.state(), State::paused);
        row.button(Control::resume)->click();
        QCOMPARE(f.timer.state(), State::running);
        f.runSeconds(61);
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(row.button(Control::nextPhase)->text(), localized(QStringLiteral("take_a_break")));
        row.button(Control::nextPhase)->click();
        QCOMPARE(f.timer.phase(), Phase::breakTime);
        QCOMPARE(f.timer.initialDuration(), 300);
        QCOMPARE(f.timer.activeTask(), nullptr);

        // Pass to rearming: the break is replaced, not completed.
        QCoreApplication::processEvents(); // the sounds played so far
        f.player.clear();
        f.notifier.posted.clear();
        row.button(Control::passToRearming)->click();
        QCOMPARE(f.timer.phase(), Phase::rearming);
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.initialDuration(), 120);
        QCOMPARE(f.timer.activeTask(), nullptr);
        QTRY_COMPARE(f.player.names, QStringList{QStringLiteral("Ping")});
        QVERIFY(f.notifier.posted.isEmpty());

        // Resume work: the first open task, the selected length.
        f.timer.setSelectedDuration(15);
        row.button(Control::resumeWork)->click();
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.activeTask(), first);
        QCOMPARE(f.timer.initialDuration(), 15 * 60);

        // Finish after a completion counts no interruption.
        f.runSeconds(15 * 60 + 1);
        QCOMPARE(f.timer.state(), State::completed);
        row.button(Control::finish)->click();
        QCOMPARE(f.timer.state(), State::idle);
        QCOMPARE(f.timer.interruptionCount(), 0);
        QVERIFY(row.shownControls().isEmpty());
    }

    // The work start of the controls runs on an empty queue too, then without a task.
    void workStartWithoutTasks_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("doneTaskQueued");
        QTest::newRow("resume work, empty queue") << false << false;
        QTest::newRow("resume work, done tasks only") << false << true;
        QTest::newRow("next phase, empty queue") << true << false;
    }
    void workStartWithoutTasks()
    {
        QFETCH(bool, completed);
        QFETCH(bool, doneTaskQueued);
        test::DeepWorkFixture f;
        if (doneTaskQueued) {
            TaskItem *done = f.newTask(QStringLiteral("done"));
            done->setStatus(TaskStatus::done);
            f.timer.addTaskToQueue(done);
        }
        f.timer.setSelectedDuration(45);
        f.timer.startSession(nullptr, Phase::rearming, std::nullopt);
        if (completed)
            f.runSeconds(121);
        PhaseControls::perform(completed ? Control::nextPhase : Control::resumeWork, f.timer);
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.activeTask(), nullptr);
        QCOMPARE(f.timer.initialDuration(), 45 * 60);
    }

    void immersionChanges_data()
    {
        QTest::addColumn<State>("oldState");
        QTest::addColumn<Phase>("oldPhase");
        QTest::addColumn<State>("newState");
        QTest::addColumn<Phase>("newPhase");
        QTest::addColumn<Change>("change");
        QTest::newRow("work starts") << State::idle << Phase::work << State::running << Phase::work << Change::dive;
        QTest::newRow("work pauses") << State::running << Phase::work << State::paused << Phase::work << Change::none;
        QTest::newRow("work resumes") << State::paused << Phase::work << State::running << Phase::work
                                      << Change::dive;
        QTest::newRow("paused work stops") << State::paused << Phase::work << State::idle << Phase::work
                                           << Change::surface;
        QTest::newRow("work completes") << State::running << Phase::work << State::completed << Phase::work
                                        << Change::surface;
        QTest::newRow("break after a completed work phase")
            << State::completed << Phase::work << State::completed << Phase::breakTime << Change::none;
        QTest::newRow("the break runs") << State::completed << Phase::breakTime << State::running
                                        << Phase::breakTime << Change::none;
        QTest::newRow("break stops") << State::running << Phase::breakTime << State::idle << Phase::breakTime
                                     << Change::surface;
        QTest::newRow("work replaces a running rearming phase")
            << State::running << Phase::rearming << State::running << Phase::work << Change::dive;
        QTest::newRow("a break replaces a running work phase")
            << State::running << Phase::work << State::running << Phase::breakTime << Change::surface;
        QTest::newRow("rearming replaces a paused work phase")
            << State::paused << Phase::work << State::paused << Phase::rearming << Change::surface;
        QTest::newRow("rearming replaces a running break")
            << State::running << Phase::breakTime << State::running << Phase::rearming << Change::none;
        QTest::newRow("idle, another phase") << State::idle << Phase::work << State::idle << Phase::rearming
                                             << Change::none;
    }
    void immersionChanges()
    {
        QFETCH(State, oldState);
        QFETCH(Phase, oldPhase);
        QFETCH(State, newState);
        QFETCH(Phase, newPhase);
        QFETCH(Change, change);
        QCOMPARE(DeepWorkView::immersionChange(oldState, oldPhase, newState, newPhase), change);
    }

    // Through the screen and the real service: the phase counts, not only the state.
    void immersionFollowsTheSession()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        f.timer.startSession(nullptr, Phase::work, 600);
        QVERIFY(f.immersion.isSubmerged());
        f.timer.pauseSession();
        QVERIFY(f.immersion.isSubmerged());
        f.timer.stopSession();
        QVERIFY(!f.immersion.isSubmerged());

        // Rearming running, then work started from the controls: dives.
        f.timer.startSession(nullptr, Phase::rearming, std::nullopt);
        QVERIFY(!f.immersion.isSubmerged());
        view.controls()->button(Control::resumeWork)->click();
        QCOMPARE(f.timer.phase(), Phase::work);
        QVERIFY(f.immersion.isSubmerged());
        QCOMPARE(f.immersion.immersionDepth(), 1.0);

        // A break started over the running work phase (the all-done panel): surfaces.
        f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
        QVERIFY(!f.immersion.isSubmerged());
        QCOMPARE(f.immersion.immersionDepth(), 0.0);

        // Work completes: surfaces; the break after it stays at the surface.
        f.timer.startSession(nullptr, Phase::work, 30);
        QVERIFY(f.immersion.isSubmerged());
        f.runSeconds(31);
        QVERIFY(!f.immersion.isSubmerged());
        f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
        QVERIFY(!f.immersion.isSubmerged());
    }

    void activeTaskSetInProgress_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("to do") << QStringLiteral("To Do") << QStringLiteral("In Progress");
        QTest::newRow("unknown text") << QStringLiteral("Someday") << QStringLiteral("In Progress");
        QTest::newRow("in progress") << QStringLiteral("In Progress") << QStringLiteral("In Progress");
        QTest::newRow("done") << QStringLiteral("Done") << QStringLiteral("Done");
    }
    void activeTaskSetInProgress()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        TaskItem *task = f.newTask(QStringLiteral("Focus"));
        task->setStatusValue(before);
        QVERIFY(f.store->save());
        const QUuid id = task->id();
        f.timer.setActiveTask(task);
        QCOMPARE(task->statusValue(), after);
        f.timer.setActiveTask(nullptr); // no task: nothing happens
        // Saved at once, not left to the autosave.
        QVERIFY(!f.store->hasChanges());
        f.store.reopen();
        QCOMPARE(f.store->find<TaskItem>(id)->statusValue(), after);
    }

    // Every control of the screen carries a name in the interface language.
    void controlsAreNamed()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        f.timer.addTaskToQueue(f.newTask(QStringLiteral("Task")));
        for (QAbstractButton *b : view.findChildren<QAbstractButton *>())
            QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
        f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
        QCOMPARE(view.controls()->button(Control::passToRearming)->text(),
                 localized(QStringLiteral("pass_to_rearming")));
        f.env.preferences().setAppLanguage(QStringLiteral("en"));
        QCOMPARE(view.controls()->button(Control::pause)->text(), QStringLiteral("Pause"));
        QCOMPARE(view.controls()->button(Control::passToRearming)->text(), QStringLiteral("Skip to rearming"));
    }
};

QTEST_MAIN(TestDeepWorkView)
#include "TestDeepWorkView.moc"
