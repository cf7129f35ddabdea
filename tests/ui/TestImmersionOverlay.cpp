#include "services/ImmersionService.h"
#include "ui/kit/Motion.h"
#include "ui/shell/BubbleParticlesView.h"
#include "ui/shell/ImmersionOverlayView.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vr;

namespace {

// A widget beneath the overlay: one flat colour, counting its repaints.
class Beneath final : public QWidget
{
public:
    using QWidget::QWidget;
    QColor color = Qt::red;
    bool pattern = false; // a colour for every pixel instead of one flat colour
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QPainter painter(this);
        if (!pattern) {
            painter.fillRect(event->rect(), color);
            return;
        }
        // Neighbours differ by several levels in every direction.
        if (m_pattern.size() != size()) {
            m_pattern = QImage(size(), QImage::Format_RGB32);
            for (int y = 0; y < height(); ++y)
                for (int x = 0; x < width(); ++x)
                    m_pattern.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
        }
        painter.drawImage(event->rect(), m_pattern, event->rect());
    }

private:
    QImage m_pattern;
};

// The window's picture as it was last sent to the screen.
QImage windowPicture(QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    return device->devType() == QInternal::Image ? *static_cast<QImage *>(device) : QImage();
}

// A window of one size filled by a widget beneath and the overlay over it, shown.
struct Submerged
{
    ImmersionService immersion;
    QWidget window;
    Beneath *beneath = nullptr;
    std::unique_ptr<ImmersionOverlayView> overlay;

    explicit Submerged(const QSize &size, bool pattern = false)
    {
        window.resize(size);
        beneath = new Beneath(&window);
        beneath->pattern = pattern;
        beneath->setGeometry(window.rect());
        overlay = std::make_unique<ImmersionOverlayView>(immersion, &window);
    }
    BubbleParticlesView *bubbles() const { return overlay->bubbles(); }
    // Shown, dived, and the bubbles' frames going straight to the window.
    bool dive()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        immersion.enterDeepDive();
        return QTest::qWaitFor([this] { return bubbles()->directFrames() >= 3; });
    }
};

} // namespace

class TestImmersionOverlay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    // The rise is computed in 64 bits: at a time of today's order (50 t is far past
    // 2^31) the bubbles still lie inside the canvas, 100 px apart modulo the height.
    void bubblesAtLargeTimes_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("height");
        QTest::newRow("2001") << 1.0e9 << 800.0;
        QTest::newRow("2026") << 1.7976e9 << 800.0;
        QTest::newRow("a day of uptime") << 86400.0 * 500 << 733.0;
        QTest::newRow("far future") << 4.0e12 << 600.5;
        QTest::newRow("zero") << 0.0 << 800.0;
    }
    void bubblesAtLargeTimes()
    {
        QFETCH(double, t);
        QFETCH(double, height);
        const QList<QRectF> rects = BubbleParticlesView::bubbleRects(QSizeF(1000, height), t);
        QCOMPARE(rects.size(), 20);
        const qint64 h = qint64(height);
        for (int i = 0; i < rects.size(); ++i) {
            const QRectF &r = rects[i];
            QVERIFY2(r.y() > height - h && r.y() <= height, qPrintable(QString::number(r.y())));
            const qint64 m = qint64(100.0 * i + 50.0 * t);
            QCOMPARE(r.y(), height - double(m % h));
            QVERIFY(r.x() >= -0.7 * 1000 - 1e-6 && r.x() <= 0.9 * 1000 + 1e-6);
        }
        // Bubble 0 is 6 px wide, bubble 1 about 4.16.
        QCOMPARE(rects[0].width(), 6.0);
        QVERIFY(qAbs(rects[1].width() - (std::abs(std::cos(1.0)) * 4 + 2)) < 1e-9);
        QVERIFY(qAbs(rects[1].width() - 4.16) < 0.01);
    }

    void exactPositionsOnAWholeSecond()
    {
        // 50 x 1e9 is a multiple of 800: bubble i sits 100 i px above the bottom.
        const QList<QRectF> rects = BubbleParticlesView::bubbleRects(QSizeF(1000, 800), 1.0e9);
        QCOMPARE(rects[0].y(), 800.0);
        QCOMPARE(rects[1].y(), 700.0);
        QCOMPARE(rects[7].y(), 100.0);
        QCOMPARE(rects[8].y(), 800.0);
        QCOMPARE(rects[9].y(), 700.0);
        QCOMPARE(rects[0].x(), (std::sin(0.2 * 1.0e9) * 0.8 + 0.1) * 1000);
    }

    // A canvas under one pixel high (or of no size at all) draws nothing and never
    // divides by zero.
    void zeroHeightDrawsNothing_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("0 high") << QSizeF(800, 0);
        QTest::newRow("half a pixel") << QSizeF(800, 0.5);
        QTest::newRow("empty") << QSizeF(0, 0);
        QTest::newRow("negative") << QSizeF(100, -5);
    }
    void zeroHeightDrawsNothing()
    {
        QFETCH(QSizeF, size);
        QVERIFY(BubbleParticlesView::bubbleRects(size, 1.8e9).isEmpty());

        BubbleParticlesView view;
        view.setTimeSource([] { return 1.8e9; });
        view.resize(size.toSize());
        QImage image(qMax(1, size.toSize().width()), 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        QCOMPARE(image, [&] {
            QImage empty(image.size(), image.format());
            empty.fill(Qt::transparent);
            return empty;
        }());
    }

    void bubblesArePainted()
    {
        BubbleParticlesView view;
        view.setTimeSource([] { return 1.0e9; });
        view.resize(1000, 800);
        view.setLayerOpacity(1.0);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        const QRectF first = BubbleParticlesView::bubbleRects(view.size(), 1.0e9)[1];
        QVERIFY(qAlpha(image.pixel(first.center().toPoint())) > 0);
        QCOMPARE(qAlpha(image.pixel(500, 5)), 0);
    }

    // Bubbles are copied from pictures made once per size and place within a pixel:
    // they look as discs drawn where they are, to an eighth of a pixel, and at any
    // layer opacity.
    void bubblesLookAsDrawnInPlace_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("opacity");
        QTest::newRow("whole") << 1.0e9 << 1.0;
        QTest::newRow("faded, later") << 1.0e9 + 12.345 << 0.45;
        QTest::newRow("another moment") << 1.765e9 + 0.7 << 0.6;
    }
    void bubblesLookAsDrawnInPlace()
    {
        QFETCH(double, time);
        QFETCH(double, opacity);
        BubbleParticlesView view;
        view.setTimeSource([time] { return time; });
        view.resize(900, 700);
        view.setLayerOpacity(opacity);
        QImage copied(view.size(), QImage::Format_ARGB32_Premultiplied);
        copied.fill(Qt::transparent);
        view.render(&copied);

        QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setOpacity(opacity);
            p.setPen(Qt::NoPen);
            p.setBrush(BubbleParticlesView::bubbleColor());
            for (const QRectF &rect : BubbleParticlesView::bubbleRects(view.size(), time))
                p.drawEllipse(rect);
        }
        qint64 copiedAlpha = 0, drawnAlpha = 0;
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = copied.pixel(x, y), b = drawn.pixel(x, y);
                copiedAlpha += qAlpha(a);
                drawnAlpha += qAlpha(b);
                largest = std::max({largest, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY(drawnAlpha > 0);
        // An edge an eighth of a pixel off changes a pixel by an eighth of the
        // bubble's 30 % at most, and the discs' weight hardly at all.
        QVERIFY2(largest <= 12, qPrintable(QString::number(largest)));
        QVERIFY2(std::abs(copiedAlpha - drawnAlpha) * 50 <= drawnAlpha,
                 qPrintable(QStringLiteral("%1 against %2").arg(copiedAlpha).arg(drawnAlpha)));
    }

    void tintAndLayerFollowTheDepth()
    {
        const QRadialGradient g = ImmersionOverlayView::tintGradient(QRectF(0, 0, 1000, 800), 0.5);
        QCOMPARE(g.center(), QPointF(500, 400));
        QCOMPARE(g.radius(), 1000.0);
        QCOMPARE(g.focalRadius(), 200.0);
        const QGradientStops stops = g.stops();
        QCOMPARE(stops.size(), 3);
        QCOMPARE(stops[0].second.alpha(), 0);
        QVERIFY(qAbs(stops[1].second.alphaF() - 0.2) < 0.01);
        QVERIFY(qAbs(stops[2].second.alphaF() - 0.4) < 0.01);
        QVERIFY(qAbs(stops[2].second.blueF() - 0.1) < 0.01);
        QCOMPARE(ImmersionOverlayView::bubbleLayerOpacity(0.5), 0.3);
        QCOMPARE(ImmersionOverlayView::bubbleLayerOpacity(0.0), 0.0);
    }

    // Hidden (nothing drawn, no frame timer) while not submerged; shown and animating
    // once submerged; never in the way of the pointer.
    void followsTheImmersionState()
    {
        ImmersionService immersion;
        QWidget window;
        window.resize(900, 700);
        auto *button = new QPushButton(QStringLiteral("beneath"), &window);
        button->setGeometry(400, 300, 100, 40);
        ImmersionOverlayView overlay(immersion, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(!overlay.isVisible());
        QVERIFY(!overlay.bubbles()->isAnimating());

        immersion.enterDeepDive();
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.geometry(), window.rect());
        QCOMPARE(overlay.shownDepth(), 1.0);
        QVERIFY(overlay.bubbles()->isAnimating());
        QCOMPARE(overlay.bubbles()->layerOpacity(), 0.6);
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(overlay.bubbles()->testAttribute(Qt::WA_TransparentForMouseEvents));

        // A click over the overlay reaches the button beneath.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(450, 320));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(window.childAt(450, 320), button);

        window.resize(1200, 820);
        QCOMPARE(overlay.geometry(), QRect(0, 0, 1200, 820));
        QCOMPARE(overlay.bubbles()->geometry(), QRect(0, 0, 1200, 820));

        immersion.surface();
        QVERIFY(!overlay.isVisible());
        QVERIFY(!overlay.bubbles()->isAnimating());
    }

    // A bubble frame puts back what lay beneath from the copy the last repaint left and
    // paints none of the widgets beneath; a widget beneath that changes repaints as
    // usual and shows through at once, with no trace of how it looked before.
    void bubbleFramesLeaveTheWidgetsBeneath()
    {
        Submerged s(QSize(600, 400));
        QVERIFY(s.dive());
        QWidget &window = s.window;
        Beneath *beneath = s.beneath;
        BubbleParticlesView *bubbles = s.bubbles();

        const int paints = beneath->paints;
        const int frames = bubbles->directFrames();
        QTRY_VERIFY(bubbles->directFrames() >= frames + 10);
        QCOMPARE(beneath->paints, paints);

        // Red turns green: once repainted, no red is left anywhere, not even where
        // bubbles were before the change and have moved on from.
        beneath->color = Qt::green;
        beneath->update();
        QTRY_VERIFY(beneath->paints > paints);
        const int afterChange = bubbles->directFrames();
        QTRY_VERIFY(bubbles->directFrames() >= afterChange + 15);
        const QImage picture = windowPicture(window);
        QVERIFY(!picture.isNull());
        int bubblePixels = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 600; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                QVERIFY2(qRed(pixel) < 40, qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
                if (qBlue(pixel) > 20)
                    ++bubblePixels;
            }
        }
        // The bubbles are there, and only they: twenty discs of at most 6 px.
        QVERIFY(bubblePixels > 0);
        QVERIFY2(bubblePixels < 20 * 8 * 8, qPrintable(QString::number(bubblePixels)));
        QCOMPARE(bubbles->repaintedFrames(), 0);
    }

    // A bubble frame copied and blended by hand leaves the window as a repaint of
    // everything at the same moment would: the picture beneath put back where it
    // was (a pattern shows a copy one pixel off), the bubbles laid over it at the
    // layer's opacity. Rounding may differ by a level, nothing more.
    void directFrameLooksAsARepaint()
    {
        Submerged s(QSize(640, 420), true);
        QWidget &window = s.window;
        double now = 1'765'000'000.25;
        BubbleParticlesView *bubbles = s.bubbles();
        bubbles->setTimeSource([&now] { return now; });
        QVERIFY(s.dive());
        const QImage still = windowPicture(window).copy();

        for (const double step : {0.033, 0.5, 7.25}) {
            now += step;
            const int frames = bubbles->directFrames();
            QTRY_VERIFY(bubbles->directFrames() >= frames + 2);
            const QImage direct = windowPicture(window).copy();
            window.repaint();
            const QImage repainted = windowPicture(window).copy();
            QCOMPARE(direct.size(), repainted.size());
            int largest = 0;
            for (int y = 0; y < direct.height(); ++y) {
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb a = direct.pixel(x, y), b = repainted.pixel(x, y);
                    largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                }
            }
            QVERIFY2(largest <= 1, qPrintable(QStringLiteral("%1 after %2 s").arg(largest).arg(step)));
            // The bubbles moved: the frame is not the picture of before.
            QVERIFY(direct != still);
        }
        QCOMPARE(bubbles->repaintedFrames(), 0);
    }

    // A frame repaints every pixel a bubble covered or now covers, in few pieces:
    // one around each bubble's old and new place, two when it jumped back to the
    // bottom; nothing outside the area.
    void frameRegionCoversEveryBubble_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("sideBySide"); // every bubble's two places touch
        QTest::newRow("one frame") << 1'765'000'000.0 << 1'765'000'000.033 << true;
        QTest::newRow("another frame") << 1'765'000'012.5 << 1'765'000'012.533 << true;
        QTest::newRow("a slow frame") << 1'765'000'000.0 << 1'765'000'000.2 << false;
        QTest::newRow("across a wrap") << 1'765'000'007.98 << 1'765'000'008.02 << false;
        QTest::newRow("after a long stop") << 1'765'000'000.0 << 1'765'000'031.0 << false;
    }
    void frameRegionCoversEveryBubble()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, sideBySide);
        const QSize size(1000, 400);
        const QRect within(QPoint(0, 0), size);
        const QList<QRectF> before = BubbleParticlesView::bubbleRects(size, from);
        const QList<QRectF> after = BubbleParticlesView::bubbleRects(size, to);
        const QRegion region = BubbleParticlesView::frameRegion(before, after, within);
        QVERIFY((region - within).isEmpty());
        QRegion separate;
        qint64 bubblesArea = 0;
        for (const QList<QRectF> *rects : {&before, &after}) {
            for (const QRectF &bubble : *rects) {
                const QRect drawn = bubble.toAlignedRect() & within;
                QVERIFY2((QRegion(drawn) - region).isEmpty(),
                         qPrintable(QStringLiteral("bubble at %1,%2 left out").arg(bubble.x()).arg(bubble.y())));
                separate += bubble.toAlignedRect().adjusted(-1, -1, 1, 1) & within;
                bubblesArea += qint64(drawn.width()) * drawn.height();
            }
        }
        // Far fewer pieces than the forty places cut each other into, and not much
        // more area than theirs.
        if (sideBySide)
            QVERIFY2(region.rectCount() * 3 <= separate.rectCount() * 2,
                     qPrintable(QStringLiteral("%1 pieces against %2").arg(region.rectCount()).arg(separate.rectCount())));
        qint64 area = 0;
        for (const QRect &rect : region)
            area += qint64(rect.width()) * rect.height();
        QVERIFY2(area <= 8 * bubblesArea, qPrintable(QStringLiteral("%1 px for %2").arg(area).arg(bubblesArea)));
    }

    // The frame timer repeats on the beat rather than being started anew at each
    // frame: frames still come one a beat, never two, and go on coming.
    void framesComeOncePerBeat()
    {
        Submerged s(QSize(500, 400));
        QVERIFY(s.dive());
        BubbleParticlesView *bubbles = s.bubbles();
        const int frames = bubbles->directFrames();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        const int drawn = bubbles->directFrames() - frames;
        const qint64 beats = clock.elapsed() / BubbleParticlesView::kFrameIntervalMs;
        QVERIFY2(drawn <= beats + 1, qPrintable(QStringLiteral("%1 frames in %2 beats").arg(drawn).arg(beats)));
        QVERIFY2(drawn >= 5, qPrintable(QString::number(drawn)));
        QVERIFY(bubbles->isAnimating());
    }

    // The copy of the picture beneath is the size of the window: it is held only
    // while bubble frames come, and a repaint without them takes none.
    void pictureBeneathOnlyWhileBubblesRun()
    {
        Submerged s(QSize(600, 400));
        QVERIFY(s.dive());
        QWidget &window = s.window;
        Beneath *beneath = s.beneath;
        BubbleParticlesView *bubbles = s.bubbles();
        QVERIFY(bubbles->keepsPictureBeneath());

        // Still shown, but with nothing to draw: the frames stop and the copy goes.
        bubbles->setLayerOpacity(0.0);
        QVERIFY(!bubbles->isAnimating());
        QVERIFY(!bubbles->keepsPictureBeneath());
        beneath->update();
        window.repaint();
        QVERIFY(bubbles->isVisible());
        QVERIFY(!bubbles->keepsPictureBeneath());

        // Back again: frames go to the screen from a fresh copy.
        bubbles->setLayerOpacity(0.6);
        QVERIFY(bubbles->isAnimating());
        const int frames = bubbles->directFrames();
        QTRY_VERIFY(bubbles->directFrames() >= frames + 3);
        QVERIFY(bubbles->keepsPictureBeneath());
    }

    // The dive fades in over its announced length rather than jumping.
    void diveIsAnimated()
    {
        Motion::setInstant(false);
        ImmersionService immersion;
        QWidget window;
        window.resize(400, 300);
        ImmersionOverlayView overlay(immersion, &window);
        window.show();
        immersion.enterDeepDive();
        QVERIFY(overlay.isVisible());
        QVERIFY(overlay.shownDepth() < 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(overlay.shownDepth(), 1.0, 4000);
        QCOMPARE(overlay.shownPresence(), 1.0);
        immersion.surface();
        QVERIFY(overlay.isVisible()); // fading out
        QTRY_VERIFY_WITH_TIMEOUT(!overlay.isVisible(), 3000);
    }
};

QTEST_MAIN(TestImmersionOverlay)
#include "TestImmersionOverlay.moc"
