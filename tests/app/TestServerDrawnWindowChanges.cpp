// What the X server draws over the main window (the rising bubbles, the breathing
// glows and dots) after the window is minimised, covered, moved, resized or left for
// another desktop: on a real X server with a real window manager (openbox, with its
// iconify animation as it comes), the window must show exactly what a full repaint
// shows once its animations are held still.
#include "AppFixture.h"

#include "core/NavigationItem.h"
#include "platform/linux/X11WindowOcclusion.h"
#include "services/ImmersionService.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkHeader.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/shell/BubbleParticlesView.h"
#include "ui/shell/ImmersionOverlayView.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"

#include <QDateTime>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vr;

namespace {

constexpr int kTimeout = 20000;

// Runs a tool to its end, the event loop turning meanwhile: the application goes on
// with what the window manager does to its window as it would beside any other program.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kTimeout))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

void xdotool(const QStringList &arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

bool windowManagerRuns()
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

// Pixels of two pictures of one size whose colour differs by more than a few levels
// (a breath's frame is drawn once it moved by three), within area, and how many of
// those the first picture shows (near) black.
struct Differences
{
    int pixels = 0;
    int black = 0;
    QRect bounds;
};

Differences differences(const QImage &shown, const QImage &repainted, const QRect &area)
{
    Differences d;
    if (shown.size() != repainted.size()) {
        d.pixels = -1;
        return d;
    }
    const QRect within = area & shown.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(repainted.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            const int level = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                        std::abs(qBlue(p[x]) - qBlue(q[x]))});
            if (level <= 6)
                continue;
            ++d.pixels;
            d.bounds |= QRect(x, y, 1, 1);
            if (qRed(p[x]) + qGreen(p[x]) + qBlue(p[x]) <= 6)
                ++d.black;
        }
    }
    return d;
}

// The repainted picture dimmed, the pixels that differ in red: where to look.
QImage differenceMap(const QImage &shown, const QImage &repainted)
{
    QImage map = repainted.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < map.height() && y < shown.height(); ++y) {
        auto *m = reinterpret_cast<QRgb *>(map.scanLine(y));
        const auto *p = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < map.width() && x < shown.width(); ++x) {
            const int level = std::max({std::abs(qRed(p[x]) - qRed(m[x])), std::abs(qGreen(p[x]) - qGreen(m[x])),
                                        std::abs(qBlue(p[x]) - qBlue(m[x]))});
            m[x] = level > 6 ? qRgb(255, 0, 0) : qRgb(qRed(m[x]) / 3, qGreen(m[x]) / 3, qBlue(m[x]) / 3);
        }
    }
    return map;
}

QString describe(const Differences &d)
{
    return QStringLiteral("%1 pixels differ (%2 of them black), within (%3, %4) %5x%6")
        .arg(d.pixels)
        .arg(d.black)
        .arg(d.bounds.x())
        .arg(d.bounds.y())
        .arg(d.bounds.width())
        .arg(d.bounds.height());
}

} // namespace

class TestServerDrawnWindowChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void screenAsRepaintedAfterward_data();
    void screenAsRepaintedAfterward();

private:
    MainWindow &window() { return m_app->app->mainWindow(); }
    QString windowId() { return QString::number(window().winId()); }
    BubbleParticlesView *bubbles()
    {
        auto *overlay = qobject_cast<ImmersionOverlayView *>(window().immersionOverlay());
        return overlay ? overlay->bubbles() : nullptr;
    }
    // The glows the X server may draw in the window now (the ring's, the mini timer's).
    QList<GlowEffect *> glows() { return window().findChildren<GlowEffect *>(); }
    void show(const QString &screen);
    void switchApplication();
    bool aimBubbleAt(const QWidget *widget);
    // Every animation holds where it is, without a repaint: the bubbles' time stops,
    // every breath stops at its last frame.
    void freeze(bool frozen);
    // What the X server shows of the window.
    QImage onScreen()
    {
        return window().screen()->grabWindow(window().winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<X11WindowOcclusion> m_occlusion;
    std::unique_ptr<test::AppFixture> m_app;
    std::unique_ptr<QWidget> m_cover;
    QTimer m_seconds; // the phase's clock, a second each second
    int m_second = 0;
    bool m_editorInFront = true;
    double m_bubbleTimeShift = 0.0; // seconds added to the bubbles' time
    bool m_frozen = false;
    QList<QPointer<QTimer>> m_heldBreaths;
    double m_frozenAt = 0.0;
    QString m_screen;
};

void TestServerDrawnWindowChanges::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X server");
    for (const char *tool : {"openbox", "xdotool", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    // The window manager as it comes: four desktops, and minimising and restoring
    // animated (the frame shrinks into and grows out of its title bar).
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), kTimeout);
    // No caret blinks between two pictures.
    QApplication::setCursorFlashTime(0);

    // Covered windows followed as the program follows them.
    m_occlusion = std::make_unique<X11WindowOcclusion>();
    QVERIFY(m_occlusion->isConnected());
    m_app = std::make_unique<test::AppFixture>(false, nullptr, m_occlusion.get());
    m_app->app->launch();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), windowId(), QStringLiteral("40"),
             QStringLiteral("30")});

    // A work phase from the deep work screen: the deep dive's bubbles rise over the
    // whole window, the ring's glow breathes; the usage the live score is made of
    // changes every few seconds.
    show(QStringLiteral("deep work"));
    QVERIFY(bubbles());
    bubbles()->setTimeSource([this] {
        return m_frozen ? m_frozenAt : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + m_bubbleTimeShift;
    });
    m_app->app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 25 * 60);
    connect(&m_seconds, &QTimer::timeout, this, [this] {
        if (++m_second % 2 == 0)
            switchApplication();
        m_app->clock.advanceSeconds(1);
    });
    // Ten seconds tracked, so that the score shows from the start.
    switchApplication();
    m_app->clock.advanceSeconds(12);
    m_seconds.start(1000);
    // Dived all the way: the tint and the bubbles faded in.
    auto *overlay = qobject_cast<ImmersionOverlayView *>(window().immersionOverlay());
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(overlay->shownPresence() == 1.0 && overlay->shownDepth() == 1.0, kTimeout);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")});
}

void TestServerDrawnWindowChanges::cleanupTestCase()
{
    m_seconds.stop();
    m_cover.reset();
    m_app.reset();
    if (m_windowManager) {
        m_windowManager->terminate();
        if (!m_windowManager->waitForFinished(5000))
            m_windowManager->kill();
    }
}

void TestServerDrawnWindowChanges::show(const QString &screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    m_app->selection().select(screen == QLatin1String("deep work") ? NavigationItem::deepWork()
                                                                   : NavigationItem::agenda());
    if (screen == QLatin1String("deep work")) {
        QTRY_VERIFY(qobject_cast<DeepWorkView *>(m_app->shell().currentScreen()));
        return;
    }
    if (screen == QLatin1String("mini timer, break")) {
        // Back at the surface, a break from the card: its glow alone breathes.
        m_app->app->immersionService().surface();
        m_app->app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime, 300);
        QTRY_VERIFY(!window().immersionOverlay()->isVisible());
    }
    QTRY_VERIFY(m_app->shell().floatingTimer() && m_app->shell().floatingTimer()->isVisible());
}

// An editor (on the legitimate list) and a calculator (not) in turn: the score moves
// at each switch once ten seconds are tracked, and the live score badge is repainted.
void TestServerDrawnWindowChanges::switchApplication()
{
    m_editorInFront = !m_editorInFront;
    m_app->workspace.activate(test::FakeWorkspace::app(
        m_editorInFront ? QStringLiteral("code") : QStringLiteral("org.gnome.Calculator"),
        m_editorInFront ? QStringLiteral("Code") : QStringLiteral("Calculator"), m_editorInFront ? 71 : 72));
}

// Moves the bubbles' time on so that one of them, away from widget now, passes over
// its middle in half a second (a bubble sways sideways faster than it rises).
bool TestServerDrawnWindowChanges::aimBubbleAt(const QWidget *widget)
{
    BubbleParticlesView *view = bubbles();
    const QRect target(view->mapFrom(&window(), widget->mapTo(&window(), QPoint())), widget->size());
    const QRectF middle = QRectF(target).adjusted(3, 3, -3, -3);
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    for (double shift = m_bubbleTimeShift; shift < m_bubbleTimeShift + 600.0; shift += 0.01) {
        const QList<QRectF> before = BubbleParticlesView::bubbleRects(view->size(), now + shift);
        const QList<QRectF> after = BubbleParticlesView::bubbleRects(view->size(), now + shift + 0.5);
        for (qsizetype i = 0; i < before.size() && i < after.size(); ++i) {
            if (middle.contains(after[i].center()) && !before[i].intersects(QRectF(target))) {
                m_bubbleTimeShift = shift;
                return true;
            }
        }
    }
    return false;
}

void TestServerDrawnWindowChanges::freeze(bool frozen)
{
    m_frozen = frozen;
    m_frozenAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + m_bubbleTimeShift;
    if (frozen)
        m_seconds.stop();
    else
        m_seconds.start(1000);
    if (!frozen) {
        for (const QPointer<QTimer> &timer : std::exchange(m_heldBreaths, {}))
            if (timer)
                timer->start(0);
        return;
    }
    for (BreathingPulse *pulse : window().findChildren<BreathingPulse *>()) {
        if (QTimer *timer = pulse->findChild<QTimer *>(); timer && timer->isActive()) {
            timer->stop();
            m_heldBreaths << timer;
        }
    }
}

void TestServerDrawnWindowChanges::screenAsRepaintedAfterward_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("change");
    // The deep work screen: bubbles over the whole window, the ring's glow, the
    // header's dot and the live score badge beside its note.
    for (const char *change : {"minimised and restored", "covered whole then raised", "covered whole then uncovered",
                               "left part covered then raised", "covered whole, then its left part, then raised",
                               "covered whole, then its left part, then uncovered, a bubble over the score badge",
                               "moved partly off the screen and back", "resized", "another desktop and back"})
        QTest::newRow(qPrintable(QStringLiteral("deep work, ") + QLatin1String(change)))
            << QStringLiteral("deep work") << QString::fromLatin1(change);
    // The agenda with the mini timer floating over it, its glow breathing beneath
    // the bubbles.
    for (const char *change : {"minimised and restored", "right part covered then raised"})
        QTest::newRow(qPrintable(QStringLiteral("mini timer, ") + QLatin1String(change)))
            << QStringLiteral("mini timer") << QString::fromLatin1(change);
    // The same during a break: no bubbles, the X server draws the glow alone. First
    // with nothing done to the window: the pictures compared are alike to begin with.
    for (const char *change : {"nothing", "minimised and restored", "right part covered then raised"})
        QTest::newRow(qPrintable(QStringLiteral("mini timer in a break, ") + QLatin1String(change)))
            << QStringLiteral("mini timer, break") << QString::fromLatin1(change);
}

void TestServerDrawnWindowChanges::screenAsRepaintedAfterward()
{
    QFETCH(QString, screen);
    QFETCH(QString, change);
    show(screen);
    const QString id = windowId();
    // The X server draws: the bubbles and the glows go on frame after frame.
    {
        const int bubbleFrames = bubbles()->serverFrames();
        QHash<const GlowEffect *, int> glowFrames;
        for (const GlowEffect *glow : glows())
            glowFrames.insert(glow, glow->serverFrames());
        const auto glowsGoOn = [&] {
            const QList<GlowEffect *> now = glows();
            return std::any_of(now.begin(), now.end(),
                               [&](const GlowEffect *glow) { return glow->serverFrames() > glowFrames.value(glow); });
        };
        const bool bubbling = window().immersionOverlay()->isVisible();
        QTRY_VERIFY_WITH_TIMEOUT((!bubbling || bubbles()->serverFrames() > bubbleFrames + 10) && glowsGoOn(), kTimeout);
    }

    const QRect frame = window().frameGeometry();
    // Another window over area, taking the keyboard focus as a window brought forward
    // does, or (focus false) shown in front without it, as a notice does: ours then
    // stays the active window throughout.
    auto cover = [&](const QRect &area, bool focus = true) {
        m_cover = std::make_unique<QWidget>();
        m_cover->setWindowTitle(QStringLiteral("Cover"));
        m_cover->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !focus);
        m_cover->setAutoFillBackground(true);
        QPalette palette = m_cover->palette();
        palette.setColor(QPalette::Window, QColor(200, 180, 40));
        m_cover->setPalette(palette);
        m_cover->setGeometry(area);
        m_cover->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_cover.get()));
        xdotool({focus ? QStringLiteral("windowactivate") : QStringLiteral("windowraise"), QStringLiteral("--sync"),
                 QString::number(m_cover->winId())});
        // The score moves while the window is covered.
        switchApplication();
        m_app->clock.advanceSeconds(1);
        // Long enough for the window to be found covered (what only pleases the eye
        // then rests) and for the frames to go on over what is left in view.
        QTest::qWait(600);
    };
    const QRect leftPart(frame.left() - 20, frame.top() - 20, frame.width() / 2, frame.height() + 40);
    const QRect rightPart(frame.center().x(), frame.top() - 20, frame.width() / 2 + 20, frame.height() + 40);
    auto raise = [&] {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    };
    if (change == QLatin1String("minimised and restored")) {
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), id});
        QTest::qWait(600);
        raise();
    } else if (change == QLatin1String("covered whole then raised")) {
        cover(frame.adjusted(-20, -20, 20, 20));
        raise();
    } else if (change == QLatin1String("covered whole then uncovered")) {
        cover(frame.adjusted(-20, -20, 20, 20));
        m_cover.reset();
    } else if (change == QLatin1String("left part covered then raised")) {
        cover(leftPart);
        QTest::qWait(1000);
        raise();
    } else if (change == QLatin1String("right part covered then raised")) {
        cover(rightPart);
        QTest::qWait(1000);
        raise();
    } else if (change == QLatin1String("covered whole, then its left part, then raised")) {
        cover(frame.adjusted(-20, -20, 20, 20));
        m_cover->setGeometry(leftPart);
        QTest::qWait(1000);
        raise();
    } else if (change == QLatin1String("covered whole, then its left part, then uncovered, a bubble over the score badge")) {
        // Ours stays active: nothing repaints the badge as the window is activated.
        cover(frame.adjusted(-20, -20, 20, 20), false);
        m_cover->setGeometry(leftPart);
        QTest::qWait(1000);
        // The score holds still from now on (it moved while the badge was covered): a
        // new one would paint the badge afresh over whatever a bubble left there.
        m_seconds.stop();
        m_cover.reset();
        auto *view = qobject_cast<DeepWorkView *>(m_app->shell().currentScreen());
        QVERIFY(view && view->headerRow() && view->headerRow()->liveScore());
        QVERIFY(aimBubbleAt(view->headerRow()->liveScore()));
    } else if (change == QLatin1String("moved partly off the screen and back")) {
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("-500"),
                 QStringLiteral("-300")});
        QTest::qWait(600);
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("40"),
                 QStringLiteral("30")});
    } else if (change == QLatin1String("resized")) {
        const QSize was = window().size();
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::number(was.width() + 60),
                 QString::number(was.height() + 40)});
        QTRY_VERIFY(window().size() != was);
    } else if (change == QLatin1String("another desktop and back")) {
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")});
        QTest::qWait(600);
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    // The frames go on over the window for a while (a bubble rises by 75 px and sways
    // by up to 280): what they put back and draw must be what lies there.
    QTest::qWait(1500);

    freeze(true);
    QTest::qWait(200);
    const QImage shown = onScreen();
    // What a full repaint of the window paints now, taken into a picture of its own:
    // the screen is left as it is.
    const QImage repainted = window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    freeze(false);
    m_cover.reset();

    // With VOSKEN_TEST_PICTURES naming a folder, the pictures of a case that fails
    // are kept there: the screen, the repaint, and where they differ.
    const Differences all = differences(shown, repainted, shown.rect());
    if (const QString folder = qEnvironmentVariable("VOSKEN_TEST_PICTURES"); all.pixels != 0 && !folder.isEmpty()) {
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                                                 QStringLiteral("-"));
        shown.save(QDir(folder).filePath(name + QStringLiteral("-shown.png")));
        repainted.save(QDir(folder).filePath(name + QStringLiteral("-repainted.png")));
        differenceMap(shown, repainted).save(QDir(folder).filePath(name + QStringLiteral("-differences.png")));
    }
    if (screen == QLatin1String("deep work")) {
        // The live score beside its note, repainted every few seconds.
        auto *view = qobject_cast<DeepWorkView *>(m_app->shell().currentScreen());
        QVERIFY(view && view->headerRow() && view->headerRow()->liveScore());
        QWidget *badge = view->headerRow()->liveScore();
        const QRect area(badge->mapTo(&window(), QPoint()), badge->size());
        const Differences there = differences(shown, repainted, area);
        QVERIFY2(there.pixels == 0, qPrintable(QStringLiteral("score badge: ") + describe(there)));
    }
    QVERIFY2(all.pixels == 0, qPrintable(describe(all)));
}

QTEST_MAIN(TestServerDrawnWindowChanges)
#include "TestServerDrawnWindowChanges.moc"
