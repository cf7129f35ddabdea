#include "core/Palette.h"
#include "support/PaintedRegion.h"
#include "support/Pixels.h"
#include "support/TimerFixture.h"
#include "support/WindowPicture.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/CardShadow.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"
#include "ui/shell/PomodoroTimerView.h"
#include "ui/shell/OverlayButton.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;

using test::PaintedRegion;

using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Phase)

namespace {

// The card over a shown 1000 x 800 container while a 10-minute work phase runs.
struct RunningCard
{
    RunningCard()
    {
        container.resize(1000, 800);
        view = std::make_unique<PomodoroTimerView>(f.timer, &f.ticks, &container);
        container.show();
        exposed = QTest::qWaitForWindowExposed(&container);
        f.timer.startSession(nullptr, Phase::work, 600);
    }

    test::TimerFixture f;
    QWidget container;
    std::unique_ptr<PomodoroTimerView> view;
    bool exposed = false;
};

// How many times a widget was rendered into the picture of what lies above a
// breathing glow.
class AboveRenders final : public QObject
{
public:
    explicit AboveRenders(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && WindowOverlay::leftOut())
            ++count;
        return false;
    }
};

} // namespace

class TestPomodoroTimerView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void stateTables_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        QTest::newRow("idle") << State::idle << Phase::work << "Prêt" << Palette::textMuted() << "play.circle.fill";
        QTest::newRow("idle break") << State::idle << Phase::breakTime << "Prêt" << Palette::textMuted()
                                    << "play.circle.fill";
        QTest::newRow("running work") << State::running << Phase::work << "En cours" << Palette::brand()
                                      << "pause.circle.fill";
        QTest::newRow("running break") << State::running << Phase::breakTime << "En cours" << Palette::accentCyan()
                                       << "pause.circle.fill";
        QTest::newRow("running rearming") << State::running << Phase::rearming << "En cours"
                                          << Palette::accentCyan() << "pause.circle.fill";
        QTest::newRow("paused") << State::paused << Phase::rearming << "Pause" << Palette::warning()
                                << "play.circle.fill";
        QTest::newRow("completed work") << State::completed << Phase::work << "Repos ?" << Palette::success()
                                        << "cup.and.saucer.fill";
        QTest::newRow("completed break") << State::completed << Phase::breakTime << "Travail ?"
                                         << Palette::success() << "brain.head.profile";
        QTest::newRow("completed rearming") << State::completed << Phase::rearming << "Travail ?"
                                            << Palette::success() << "brain.head.profile";
    }
    void stateTables()
    {
        QFETCH(State, state);
        QFETCH(Phase, phase);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        QCOMPARE(PomodoroTimerView::stateLabel(state, phase), label);
        QCOMPARE(PomodoroTimerView::stateColor(state, phase), color);
        QCOMPARE(PomodoroTimerView::mainIcon(state, phase), icon);
    }

    void progressIsClamped_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("initial");
        QTest::addColumn<double>("progress");
        QTest::newRow("idle") << State::idle << 100 << 2700 << 0.0;
        QTest::newRow("start") << State::running << 2700 << 2700 << 0.0;
        QTest::newRow("half") << State::paused << 60 << 120 << 0.5;
        QTest::newRow("end") << State::completed << 0 << 2700 << 1.0;
        QTest::newRow("no length") << State::running << 0 << 0 << 1.0;
        QTest::newRow("more left than the length") << State::running << 500 << 300 << 0.0;
        QTest::newRow("negative left") << State::running << -10 << 300 << 1.0;
    }
    void progressIsClamped()
    {
        QFETCH(State, state);
        QFETCH(int, remaining);
        QFETCH(int, initial);
        QFETCH(double, progress);
        QCOMPARE(PomodoroTimerView::progress(state, remaining, initial), progress);
    }

    void clampOffset_data()
    {
        QTest::addColumn<QSizeF>("container");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSizeF>("offset");
        QTest::addColumn<QSizeF>("expected");
        const QSizeF c(1000, 800), v(210, 300);
        QTest::newRow("rest") << c << v << QSizeF(0, 0) << QSizeF(0, 0);
        QTest::newRow("top leading corner") << c << v << QSizeF(-2000, -2000) << QSizeF(-750, -460);
        QTest::newRow("bottom trailing corner") << c << v << QSizeF(500, 500) << QSizeF(8, 8);
        QTest::newRow("inside") << c << v << QSizeF(-100, -50) << QSizeF(-100, -50);
        QTest::newRow("narrower than the card") << QSizeF(200, 800) << v << QSizeF(-300, 0) << QSizeF(8, 0);
        QTest::newRow("zero width") << QSizeF(0, 800) << v << QSizeF(-5000, 3000) << QSizeF(-5000, 3000);
        QTest::newRow("zero container") << QSizeF(0, 0) << v << QSizeF(42, -7) << QSizeF(42, -7);
        QTest::newRow("negative height") << QSizeF(1000, -1) << v << QSizeF(9, 9) << QSizeF(9, 9);
    }
    void clampOffset()
    {
        QFETCH(QSizeF, container);
        QFETCH(QSizeF, view);
        QFETCH(QSizeF, offset);
        QFETCH(QSizeF, expected);
        QCOMPARE(PomodoroTimerView::clampOffset(offset, container, view), expected);
    }

    // The card at rest lies 24 px from the trailing and bottom edges; narrower than
    // the card plus two margins, it is pinned to C - S - 16.
    void restingPlaceAndPinnedPosition()
    {
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        container.show();
        const QSizeF s = view.viewSize();
        QCOMPARE(s.width(), 210.0);
        QCOMPARE(view.cardPosition(), QPointF(1000 - 24 - 210, 800 - 24 - s.height()));
        QCOMPARE(QPointF(view.pos()), view.cardPosition());
        container.resize(200, 800);
        QCOMPARE(view.cardPosition().x(), 200 - 210 - 16.0);
    }

    void mainActions()
    {
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        f.timer.setSelectedDuration(45);

        view.mainButton()->click(); // idle: a work phase of the chosen length, no task
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.initialDuration(), 2700);
        QVERIFY(!f.timer.activeTask());
        QCOMPARE(view.pillText(), QStringLiteral("WORK"));
        QCOMPARE(view.titleText(), QStringLiteral("Rarar Time"));
        QCOMPARE(view.mainButton()->symbol(), QStringLiteral("pause.circle.fill"));
        QVERIFY(!view.stopButton()->isHidden());
        QCOMPARE(view.shownProgress(), 0.0);
        f.runSeconds(1350);
        QCOMPARE(view.shownProgress(), 0.5);

        view.mainButton()->click();
        QCOMPARE(f.timer.state(), State::paused);
        QVERIFY(!view.stopButton()->isHidden());
        view.mainButton()->click();
        QCOMPARE(f.timer.state(), State::running);

        f.runSeconds(1351);
        QCOMPARE(f.timer.state(), State::completed);
        QVERIFY(view.stopButton()->isHidden());
        QCOMPARE(view.mainButton()->symbol(), QStringLiteral("cup.and.saucer.fill"));
        QCOMPARE(view.shownProgress(), 1.0);
        view.mainButton()->click(); // the break, 300 s, no task
        QCOMPARE(f.timer.phase(), Phase::breakTime);
        QCOMPARE(f.timer.initialDuration(), 300);
        QCOMPARE(view.pillText(), QStringLiteral("BREAK_TIME"));
        QCOMPARE(view.titleText(), QStringLiteral("Break Time"));

        f.runSeconds(301);
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(view.mainButton()->symbol(), QStringLiteral("brain.head.profile"));
        view.mainButton()->click();
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.initialDuration(), 2700);

        view.stopButton()->click();
        QCOMPARE(f.timer.state(), State::idle);
    }

    // While a phase runs, the second that passes repaints the ring and its glow,
    // never the whole card, and the card's shadows (drawn beneath it, reaching past
    // every edge) are not blurred again.
    void aSecondRepaintsOnlyTheRing()
    {
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        f.timer.startSession(nullptr, Phase::work, 1500);
        GlowEffect *glow = GlowEffect::of(view.ring());
        QVERIFY(glow);
        QVERIFY(glow->animate());
        QCOMPARE(glow->radius(), 16.0);
        QTRY_VERIFY(glow->layer() && glow->layer()->isVisible());

        CardShadow *shadow = view.shadow();
        QCOMPARE(shadow->geometry(), view.geometry().adjusted(-39, -39, 39, 39)); // 1.5 x 20, a pixel, 8 down
        QVERIFY(shadow->layer(QStringLiteral("drop")).has_value());
        QCOMPARE(shadow->layer(QStringLiteral("state"))->color.alpha(), 51); // the state colour at 20 %
        QVERIFY(!view.graphicsEffect());
        QVERIFY(!view.ring()->graphicsEffect());

        f.runSeconds(1); // the arc appears
        QTest::qWait(50);
        PaintedRegion painted(&view);
        const quint64 blurs = Shadows::blurCount();
        f.runSeconds(1);
        QTRY_VERIFY(painted.paints > 0);
        QTest::qWait(50);
        const QRect ringArea = glow->layer()->geometry(); // the ring and its glow, in the card
        QVERIFY2(ringArea.contains(painted.region.boundingRect()),
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                .arg(painted.region.boundingRect().x())
                                .arg(painted.region.boundingRect().y())
                                .arg(painted.region.boundingRect().width())
                                .arg(painted.region.boundingRect().height())));
        QVERIFY(!painted.region.contains(QPoint(5, 5))); // the card's corner stays
        // Only the time's new look is blurred for the glow (both ends of the breath),
        // not the ring's; the card's shadows come from the cache.
        QVERIFY(Shadows::blurCount() - blurs <= 2);
        // Only where the time's glow reaches and where the arc's end moved (a fifth
        // of a pixel at the top of the ring), not the whole ring and its glow.
        const QWidget *time = view.ring()->findChild<QWidget *>(QStringLiteral("remainingTime"));
        QVERIFY(time);
        const int r = glow->reach() + 1;
        const QRect timeArea = time->geometry().translated(view.ring()->pos()).adjusted(-r, -r, r, r);
        const QRect arcEnd(view.ring()->x() + 40, view.ring()->y(), 20, 12);
        QVERIFY(!painted.region.contains(QPoint(ringArea.left() + 4, ringArea.top() + 4))); // the glow's corner
        const QRegion outside = painted.region - QRegion(timeArea) - QRegion(arcEnd);
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("painted outside at %1,%2 %3x%4")
                                                   .arg(outside.boundingRect().x())
                                                   .arg(outside.boundingRect().y())
                                                   .arg(outside.boundingRect().width())
                                                   .arg(outside.boundingRect().height())));
    }

    // While a phase runs, the widgets above the ring's glow (the ring, the time) are
    // rendered again for the glow's frames once a second at most, after the time
    // changed: not for each frame that draws other squares of the breath. The window
    // shows the new time, as a repaint of the whole glow does.
    void aSecondRendersAboveTheGlowOnce()
    {
        Motion::setInstant(false);
        RunningCard card;
        QVERIFY(card.exposed);
        GlowEffect *glow = GlowEffect::of(card.view->ring());
        QTRY_VERIFY(glow->directFrames() > 5);
        AboveRenders renders(card.view->ring());
        const int frames = glow->directFrames();
        for (int second = 0; second < 3; ++second) {
            card.f.runSeconds(1);
            QTest::qWait(700);
        }
        QVERIFY2(glow->directFrames() - frames >= 10, qPrintable(QString::number(glow->directFrames() - frames)));
        QVERIFY2(renders.count >= 1 && renders.count <= 3, qPrintable(QString::number(renders.count)));
        // Where the time is written (over the glow, and changed each second).
        const QWidget *time = card.view->ring()->findChild<QWidget *>(QStringLiteral("remainingTime"));
        QVERIFY(time);
        const QRect area(time->mapTo(&card.container, QPoint(0, 0)), time->size());
        const QImage shown = test::windowPicture(card.container);
        glow->layer()->repaint();
        const int difference = test::largestColourChange(shown, test::windowPicture(card.container), area);
        QVERIFY2(difference <= GlowEffect::kStepLevels, qPrintable(QString::number(difference)));
    }

    // The ring is composed from images rather than stroked each second: it looks as
    // the stroked track and arc do (gradient, round caps), at any progress.
    void ringLooksStroked_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("length");
        QTest::newRow("first second") << 1 << 1500;
        QTest::newRow("a quarter") << 375 << 1500;
        QTest::newRow("two thirds") << 1000 << 1500;
        QTest::newRow("nearly done") << 1499 << 1500;
        QTest::newRow("short phase") << 77 << 120;
    }
    void ringLooksStroked()
    {
        QFETCH(int, elapsed);
        QFETCH(int, length);
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        f.timer.startSession(nullptr, Phase::work, length);
        f.runSeconds(elapsed);
        QImage drawn(100, 100, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        view.ring()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        // The ring as the design strokes it.
        QImage expected(100, 100, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF circle(3, 3, 94, 94);
            p.setPen(QPen(QColor(255, 255, 255, 15), 6));
            p.drawEllipse(circle);
            QLinearGradient gradient(QPointF(0, 0), QPointF(99, 99));
            gradient.setColorAt(0, Palette::brand());
            gradient.setColorAt(1, withAlpha(Palette::brand(), 0.5));
            p.setPen(QPen(QBrush(gradient), 6, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(circle, 90 * 16, -int(std::lround(view.shownProgress() * 360 * 16)));
        }
        // Compared on the ring's band only (the time is written inside it). Two
        // outlines of a circle differ by a fraction of a pixel here and there, so a
        // few edge pixels may differ; nothing else does.
        int band = 0, apart = 0, worst = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (std::hypot(x + 0.5 - 50, y + 0.5 - 50) < 42)
                    continue;
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                ++band;
                apart += d > 16 ? 1 : 0;
                worst = std::max(worst, d);
            }
        QVERIFY2(worst <= 64 && apart * 50 <= band,
                 qPrintable(QStringLiteral("%1 of %2 pixels apart, by up to %3").arg(apart).arg(band).arg(worst)));
    }

    void taskTitleAndTickSwitch()
    {
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        TaskItem *task = f.newTask(QStringLiteral("Write the quarterly report"));
        f.timer.startSession(task, Phase::rearming, std::nullopt);
        QCOMPARE(view.titleText(), QStringLiteral("Write the quarterly report"));
        QCOMPARE(view.pillText(), QStringLiteral("REARMING"));

        QVERIFY(f.ticks.isEnabled());
        QCOMPARE(view.tickButton()->symbol(), QStringLiteral("speaker.wave.2.fill"));
        QCOMPARE(view.tickButton()->color(), Palette::accentCyan());
        view.tickButton()->click();
        QVERIFY(!f.ticks.isEnabled());
        QCOMPARE(view.tickButton()->symbol(), QStringLiteral("speaker.slash.fill"));
        QCOMPARE(view.tickButton()->color(), Palette::textMuted());
        view.tickButton()->click();
        QVERIFY(f.ticks.isEnabled());
    }

    // The drag begins at a move of 10 px exactly, measured as a straight line.
    void dragStartsAtTenPixels_data()
    {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("drags");
        QTest::newRow("(7, 7): just under 10 px") << QPoint(7, 7) << false;
        QTest::newRow("(6, 8): exactly 10 px") << QPoint(6, 8) << true;
    }

    void dragStartsAtTenPixels()
    {
        QFETCH(QPoint, move);
        QFETCH(bool, drags);
        RunningCard card;
        QVERIFY(card.exposed);
        test::TimerFixture &f = card.f;
        PomodoroTimerView &view = *card.view;

        OverlayButton *button = view.mainButton();
        const QPoint centre = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        QTest::mouseMove(button, centre + move);
        QCOMPARE(view.dragOffset(), drags ? QSizeF(move.x(), move.y()) : QSizeF(0, 0));
        // A dragged button moved with the card, so the pointer is over its centre again.
        QTest::mouseRelease(button, Qt::LeftButton, {}, drags ? centre : centre + move);
        QCOMPARE(f.timer.state(), drags ? State::running : State::paused); // a drag is no click
        QCOMPARE(f.timer.floatingOffset(), drags ? QSizeF(move.x(), move.y()) : QSizeF(0, 0));
    }

    // A press that moves under 10 px is a click of the button under it; a longer
    // move drags the card, clamps it and stores the committed offset on the timer,
    // and is no click.
    void dragThreshold()
    {
        RunningCard card;
        QVERIFY(card.exposed);
        test::TimerFixture &f = card.f;
        PomodoroTimerView &view = *card.view;
        QSignalSpy offsetSpy(&f.timer, &PomodoroTimerService::floatingOffsetChanged);

        OverlayButton *button = view.mainButton();
        const QPoint centre = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        QTest::mouseMove(button, centre + QPoint(6, 6)); // 8.5 px
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre + QPoint(6, 6));
        QCOMPARE(f.timer.state(), State::paused); // clicked
        QCOMPARE(offsetSpy.count(), 0);
        QCOMPARE(f.timer.floatingOffset(), QSizeF(0, 0));

        const QPointF before = view.cardPosition();
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        QTest::mouseMove(button, centre + QPoint(-30, -40));
        QCOMPARE(view.dragOffset(), QSizeF(-30, -40));
        QCOMPARE(view.cardPosition(), before + QPointF(-30, -40));
        // The button moved with the card: the pointer is over its centre again.
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
        QCOMPARE(f.timer.state(), State::paused); // no click
        QCOMPARE(f.timer.floatingOffset(), QSizeF(-30, -40));
        QCOMPARE(view.dragOffset(), QSizeF(0, 0));

        // Far beyond the top-leading corner: kept 16 px inside.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(5, 5));
        const QPoint far = view.mapToGlobal(QPoint(-3000, -3000));
        QTest::mouseMove(&view, QPoint(-3000, -3000));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, view.mapFromGlobal(far));
        QCOMPARE(view.cardPosition(), QPointF(16, 16));
        QCOMPARE(QPointF(view.pos()), QPointF(16, 16));

        // The stored place survives the card: a new card appears there.
        const QSizeF stored = f.timer.floatingOffset();
        PomodoroTimerView again(f.timer, &f.ticks, &card.container);
        QCOMPARE(again.cardPosition(), QPointF(16, 16));
        QCOMPARE(f.timer.floatingOffset(), stored);
    }
};

QTEST_MAIN(TestPomodoroTimerView)
#include "TestPomodoroTimerView.moc"
