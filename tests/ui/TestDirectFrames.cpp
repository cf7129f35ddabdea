#include "support/Pixels.h"
#include "support/WindowPicture.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/Motion.h"

#include <QBackingStore>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace vr;

namespace {

// Set while a picture of the whole window is made to compare with: its paints are
// not the window's.
bool grabbing = false;

QImage wholeWindow(QWidget &window, QImage::Format format)
{
    grabbing = true;
    const QImage whole = window.grab().toImage().convertToFormat(format);
    grabbing = false;
    return whole;
}

// A widget painting a colour for every pixel (neighbours differ by several levels, so
// a copy one pixel off shows), counting its repaints.
class Pattern final : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        paints += grabbing ? 0 : 1;
        QPainter painter(this);
        for (const QRect &r : event->region())
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    painter.fillRect(QRect(x, y, 1, 1), QColor((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    }
};

// A translucent shape in a colour of its own, counting its repaints.
class Shape final : public QWidget
{
public:
    explicit Shape(QColor color, QWidget *parent)
        : QWidget(parent)
        , color(color)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QColor color;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        paints += grabbing ? 0 : 1;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

// A layer whose own pixels change: a translucent gradient of a level set from outside.
class Layer final : public QWidget
{
public:
    explicit Layer(QWidget *parent)
        : QWidget(parent)
        , frames(this, [this](QPainter &painter, const QRegion &) { draw(painter); })
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }
    int level = 40;
    int paints = 0;
    DirectFrames frames;

    void draw(QPainter &painter) const
    {
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(0, 120, 255, level));
        gradient.setColorAt(1, QColor(255, 200, 0, 255 - level));
        painter.fillRect(rect(), gradient);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        paints += grabbing ? 0 : 1;
        QPoint shift;
        frames.painting(event->region(), redirected(&shift), shift);
        QPainter painter(this);
        painter.setClipRegion(event->region());
        draw(painter);
    }
};

// Over the whole window, drawing straight into it: a half-white square where it
// stands (drawn twice, it would show whiter).
class Overlay final : public QWidget, public WindowOverlay
{
public:
    explicit Overlay(QWidget *parent)
        : QWidget(parent)
        , WindowOverlay(this)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QRect square{150, 90, 12, 12};
    int redraws = 0;
    QImage beneath; // what it was handed last

    void redrawOver(QImage &picture, const QRegion &region) override
    {
        ++redraws;
        beneath = picture.copy(region.boundingRect());
        for (const QRect &r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (square.contains(x, y)) {
                        const QRgb p = picture.pixel(x, y);
                        picture.setPixel(x, y, qRgb(128 + qRed(p) * 127 / 255, 128 + qGreen(p) * 127 / 255,
                                                    128 + qBlue(p) * 127 / 255));
                    }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (WindowOverlay::leftOut())
            return;
        QPainter painter(this);
        painter.fillRect(square, QColor(255, 255, 255, 128));
    }
};

// A window with a patterned background, the layer in a panel, a shape above it in
// the panel, another above from the window, and the overlay on top.
struct Scene
{
    QWidget window;
    Pattern *background = nullptr;
    QWidget *panel = nullptr;
    Layer *layer = nullptr;
    Shape *sibling = nullptr;
    Shape *cousin = nullptr;
    QWidget *veil = nullptr;
    Overlay *overlay = nullptr;

    Scene()
    {
        window.resize(400, 300);
        background = new Pattern(&window);
        background->setGeometry(window.rect());
        panel = new QWidget(&window);
        panel->setGeometry(40, 30, 300, 220);
        // The layer reaches past the panel on the right: only what the panel shows
        // of it is drawn.
        layer = new Layer(panel);
        layer->setGeometry(60, 40, 260, 140);
        sibling = new Shape(QColor(255, 0, 0, 150), panel);
        sibling->setGeometry(90, 60, 80, 60);
        cousin = new Shape(QColor(0, 200, 0, 120), &window);
        cousin->setGeometry(200, 100, 90, 70);
        // The overlay is the child of a veil over the window, itself above the layer:
        // it is left out of the veil's picture.
        veil = new QWidget(&window);
        veil->setGeometry(window.rect());
        overlay = new Overlay(veil);
        overlay->setGeometry(window.rect());
    }

    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QTest::qWait(50);
        return layer->paints > 0;
    }
};

} // namespace

class TestDirectFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    // A frame drawn straight into the window leaves it as a repaint of everything
    // would: the picture beneath put back where it was, the layer's new look, the
    // widgets above (of its panel and of the window) laid over it, the overlay over
    // all. Nothing beneath is painted again, and what lies above only once.
    void aFrameLooksAsARepaint()
    {
        Scene s;
        QVERIFY(s.show());
        const int beneathPaints = s.background->paints;
        const int layerPaints = s.layer->paints;
        const int siblingPaints = s.sibling->paints;
        const int cousinPaints = s.cousin->paints;
        for (int level : {200, 90, 0, 255}) {
            s.layer->level = level;
            const int redraws = s.overlay->redraws;
            QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
            // The overlay was handed the picture without itself, and drew over it.
            QCOMPARE(s.overlay->redraws, redraws + 1);
            const QImage drawn = test::windowPicture(s.window);
            const QImage whole = wholeWindow(s.window, drawn.format());
            QCOMPARE(drawn.size(), whole.size());
            const int difference = test::largestColourChange(drawn, whole, s.window.rect());
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("level %1: %2").arg(level).arg(difference)));
        }
        QCOMPARE(s.layer->frames.directFrames(), 4);
        QCOMPARE(s.background->paints, beneathPaints);
        QCOMPARE(s.layer->paints, layerPaints);
        // What lies above was rendered once for all the frames.
        QCOMPARE(s.sibling->paints, siblingPaints + 1);
        QCOMPARE(s.cousin->paints, cousinPaints + 1);
        // Only the panel's part of the layer was drawn: the pattern shows beyond it.
        QCOMPARE(test::windowPicture(s.window).pixel(345, 100), wholeWindow(s.window, QImage::Format_RGB32).pixel(345, 100));
    }

    // A widget above with a shadow of its own (an effect reaching beyond its
    // rectangle, like the logo over its glow) shows in a frame where and as a repaint
    // shows it.
    void aWidgetAboveWithAShadow()
    {
        Scene s;
        auto *shadow = new QGraphicsDropShadowEffect;
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 6);
        shadow->setColor(QColor(0, 0, 0, 160));
        s.sibling->setGraphicsEffect(shadow);
        QVERIFY(s.show());
        for (int level : {200, 40}) {
            s.layer->level = level;
            // Left to the usual repaint, as a glow's layer leaves it, where a frame
            // cannot show the widget as it is.
            if (!s.layer->frames.drawFrame(s.layer->rect())) {
                const int paints = s.layer->paints;
                s.layer->update();
                QTRY_VERIFY(s.layer->paints > paints);
            }
            const QImage drawn = test::windowPicture(s.window);
            const QImage whole = wholeWindow(s.window, drawn.format());
            const int difference = test::largestColourChange(drawn, whole, s.window.rect());
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("level %1: %2").arg(level).arg(difference)));
        }
    }

    // A widget above that changes repaints the usual way, and that repaint reaches
    // the layer: the next frame shows the new look, never the old one.
    void aChangeAboveShowsInTheNextFrame()
    {
        Scene s;
        QVERIFY(s.show());
        QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
        const int siblingPaints = s.sibling->paints;
        s.sibling->color = QColor(0, 0, 255, 200);
        s.sibling->update();
        QTRY_VERIFY(s.sibling->paints > siblingPaints);
        s.layer->level = 180;
        QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
        // The repaint reached the layer, so what lies above was rendered again.
        QCOMPARE(s.sibling->paints, siblingPaints + 2);
        const QImage drawn = test::windowPicture(s.window);
        const QImage whole = wholeWindow(s.window, drawn.format());
        QVERIFY(test::largestColourChange(drawn, whole, s.window.rect()) <= 2);
        // A widget above moved: its old place is not kept either.
        s.cousin->move(120, 150);
        QTest::qWait(50);
        s.layer->level = 20;
        QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
        QVERIFY(test::largestColourChange(test::windowPicture(s.window), wholeWindow(s.window, drawn.format()),
                                  s.window.rect())
                <= 2);
    }

    // Frames of different parts of the layer (a breath draws the squares that moved,
    // others at each frame) render what lies above once for all of them, not again
    // each time a frame meets other widgets above; each part looks as a repaint shows it.
    void framesElsewhereRenderAboveOnce()
    {
        Scene s;
        QVERIFY(s.show());
        const int siblingPaints = s.sibling->paints;
        const int cousinPaints = s.cousin->paints;
        // In the layer's coordinates: clear of both shapes, over the sibling only,
        // over the cousin only, everywhere.
        const QList<QRect> parts{QRect(0, 0, 25, 140), QRect(20, 10, 60, 40), QRect(150, 50, 60, 60), s.layer->rect()};
        int level = 0;
        for (int round = 0; round < 2; ++round) {
            for (const QRect &part : parts) {
                s.layer->level = level += 30;
                QVERIFY(s.layer->frames.drawFrame(part));
                const QImage drawn = test::windowPicture(s.window);
                const QRect there(s.layer->mapTo(&s.window, part.topLeft()), part.size());
                const int difference = test::largestColourChange(drawn, wholeWindow(s.window, drawn.format()), there);
                QVERIFY2(difference <= 2, qPrintable(QStringLiteral("level %1: %2").arg(level).arg(difference)));
            }
        }
        QCOMPARE(s.sibling->paints, siblingPaints + 1);
        QCOMPARE(s.cousin->paints, cousinPaints + 1);
    }

    // Frames are left to the usual repaint when they cannot be drawn faithfully: an
    // opaque widget above (it may be repainted alone, unseen by the layer), a fade over
    // the layer, nothing kept yet, the layer hidden.
    void framesLeftToRepaints()
    {
        {
            Scene s;
            QVERIFY(s.show());
            s.sibling->setAutoFillBackground(true);
            QPalette palette = s.sibling->palette();
            palette.setColor(QPalette::Window, Qt::black);
            s.sibling->setPalette(palette);
            QTest::qWait(50);
            QVERIFY(!s.layer->frames.drawFrame(s.layer->rect()));
            // Away from the opaque widget, frames go on.
            QVERIFY(s.layer->frames.drawFrame(QRect(180, 80, 60, 50)));
        }
        {
            Scene s;
            QVERIFY(s.show());
            s.layer->hide();
            s.layer->frames.forget();
            QVERIFY(!s.layer->frames.drawFrame(s.layer->rect()));
            QVERIFY(!s.layer->frames.keepsPictures());
        }
        {
            // A fade of the panel: the layer's pixels in the window are the effect's.
            Scene s;
            QVERIFY(s.show());
            QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
            auto *fade = new QGraphicsOpacityEffect(s.panel);
            fade->setOpacity(0.5);
            s.panel->setGraphicsEffect(fade);
            QTest::qWait(50);
            QVERIFY(!s.layer->frames.drawFrame(s.layer->rect()));
            QVERIFY(!s.layer->frames.keepsPictures());
        }
        {
            Layer lone(nullptr);
            QVERIFY(!lone.frames.drawFrame(QRect(0, 0, 10, 10)));
        }
    }

    // Another layer's frame changes what lies above or beneath this one: its copy
    // there is no longer trusted.
    void anotherLayersFrameIsSeen()
    {
        Scene s;
        auto *upper = new Layer(&s.window);
        upper->setGeometry(100, 60, 120, 120);
        s.veil->raise();
        QVERIFY(s.show());
        QVERIFY(upper->frames.drawFrame(upper->rect()));
        // The lower layer's picture above is rendered again, with the upper layer
        // as it is now.
        upper->level = 230;
        QVERIFY(upper->frames.drawFrame(upper->rect()));
        s.layer->level = 100;
        QVERIFY(s.layer->frames.drawFrame(s.layer->rect()));
        const QImage drawn = test::windowPicture(s.window);
        QVERIFY(test::largestColourChange(drawn, wholeWindow(s.window, drawn.format()), s.window.rect())
                <= 2);
        // The upper layer's picture beneath changed where the lower one drew: its
        // next frame there is a repaint.
        QVERIFY(!upper->frames.drawFrame(upper->rect()));
    }

    // A frame goes to the X server in bands small enough for the server to take in
    // without growing its buffer: every pixel of the frame once, no band over the bound.
    void flushBands_data()
    {
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("bands");
        // The ring's glow, 250 x 260: 65 rows of 1,000 bytes per band.
        QTest::newRow("glow") << QRegion(10, 20, 250, 260) << 1.0 << 4;
        QTest::newRow("glow at twice the scale") << QRegion(10, 20, 250, 260) << 2.0 << 17;
        QTest::newRow("a small frame whole") << QRegion(0, 0, 40, 30) << 1.0 << 1;
        QTest::newRow("exactly one band") << QRegion(0, 0, 256, 64) << 1.0 << 1;
        QTest::newRow("one row past a band") << QRegion(0, 0, 256, 65) << 1.0 << 2;
        QTest::newRow("two pieces, the widest counts")
            << (QRegion(0, 0, 400, 10) + QRegion(100, 10, 50, 300)) << 1.0 << 8;
        // A row too wide for any band still goes, a row at a time.
        QTest::newRow("a row wider than a band") << QRegion(0, 0, 20000, 3) << 1.0 << 3;
        QTest::newRow("nothing") << QRegion() << 1.0 << 0;
    }
    void flushBands()
    {
        QFETCH(QRegion, region);
        QFETCH(qreal, ratio);
        QFETCH(int, bands);
        const QList<QRegion> pieces = vr::flushBands(region, ratio);
        QCOMPARE(pieces.size(), bands);
        QRegion together;
        for (const QRegion &piece : pieces) {
            QVERIFY(!piece.isEmpty());
            QVERIFY((together & piece).isEmpty());
            together += piece;
            const QRect band = piece.boundingRect();
            qsizetype bytes = 0;
            for (const QRect &r : piece)
                bytes = std::max(bytes, qsizetype(std::ceil(r.width() * ratio) * 4 * band.height() * ratio));
            if (band.height() > 1)
                QVERIFY2(bytes <= kFlushBandBytes, qPrintable(QString::number(bytes)));
        }
        QCOMPARE(together, region);
    }

    // Where two pictures differ, band by band: every differing pixel within, the
    // still middle of a growing ring left out, and nothing where they agree.
    void differences_data()
    {
        QTest::addColumn<QList<QPoint>>("changed");
        QTest::addColumn<int>("band");
        QTest::addColumn<QRegion>("expected");
        QTest::newRow("nothing") << QList<QPoint>{} << 8 << QRegion();
        QTest::newRow("one pixel, its band") << QList<QPoint>{{5, 9}} << 8 << QRegion(5, 8, 1, 8);
        QTest::newRow("one pixel, rows alone") << QList<QPoint>{{5, 9}} << 1 << QRegion(5, 9, 1, 1);
        QTest::newRow("both sides of the middle")
            << QList<QPoint>{{3, 2}, {60, 4}} << 8 << (QRegion(3, 0, 1, 8) + QRegion(60, 0, 1, 8));
        QTest::newRow("a run across the middle")
            << QList<QPoint>{{30, 2}, {31, 2}, {32, 5}, {33, 2}} << 8 << QRegion(30, 0, 4, 8);
        QTest::newRow("apart by the middle") << QList<QPoint>{{30, 2}, {33, 2}} << 8
                                             << (QRegion(30, 0, 1, 8) + QRegion(33, 0, 1, 8));
        QTest::newRow("the last band, short") << QList<QPoint>{{10, 38}} << 8 << QRegion(10, 32, 1, 8);
    }
    void differences()
    {
        QFETCH(QList<QPoint>, changed);
        QFETCH(int, band);
        QFETCH(QRegion, expected);
        QImage a(64, 40, QImage::Format_ARGB32_Premultiplied);
        a.fill(qRgba(10, 20, 30, 200));
        QImage b = a.copy();
        for (const QPoint &p : changed)
            b.setPixel(p, qRgba(11, 20, 30, 200));
        QCOMPARE(Pixels::differences(a, b, band), expected);
        QCOMPARE(Pixels::differences(b, a, band), expected);
    }

    void paintingOrder()
    {
        QWidget root;
        auto *a = new QWidget(&root);
        auto *a1 = new QWidget(a);
        auto *b = new QWidget(&root);
        auto *b1 = new QWidget(b);
        QWidget elsewhere;
        QVERIFY(DirectFrames::paintsAbove(b, a));
        QVERIFY(!DirectFrames::paintsAbove(a, b));
        QVERIFY(DirectFrames::paintsAbove(b1, a1));
        QVERIFY(DirectFrames::paintsAbove(b1, a));
        QVERIFY(DirectFrames::paintsAbove(a1, a)); // a child over its parent
        QVERIFY(!DirectFrames::paintsAbove(a, a1));
        QVERIFY(!DirectFrames::paintsAbove(a, a));
        QVERIFY(!DirectFrames::paintsAbove(a, &elsewhere));
        a->raise();
        QVERIFY(DirectFrames::paintsAbove(a1, b1));
    }
};

QTEST_MAIN(TestDirectFrames)
#include "TestDirectFrames.moc"
