#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CachedLabel.h"
#include "ui/kit/CardShadow.h"
#include "ui/kit/EmojiCell.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"

#include "support/Pixels.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include <link.h>

using namespace vr;
using vr::test::alphaSum;

namespace {

// A black 120 px square with a white 40 px square child at (40, 40).
QWidget *whiteSquareOnBlack(QWidget &parent)
{
    auto fill = [](QWidget *widget, Qt::GlobalColor color) {
        widget->setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
    };
    parent.setFixedSize(120, 120);
    fill(&parent, Qt::black);
    auto *child = new QWidget(&parent);
    child->setGeometry(40, 40, 40, 40);
    fill(child, Qt::white);
    return child;
}

// A white widget that keeps the region of every paint it receives.
class PaintRecorder final : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QRegion> regions;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        regions.append(event->region());
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// A widget drawing a cached picture (a gradient and a translucent disc that change
// with the key) a few pixels from its corner.
class CachedPicture final : public QWidget
{
public:
    using QWidget::QWidget;
    CachedPainting cache;
    int key = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSize drawing = size() - QSize(6, 4);
        cache.paint(p, QPointF(6, 4), drawing, QString::number(key), [this, drawing](QPainter &d) {
            QLinearGradient gradient(0, 0, drawing.width(), drawing.height());
            gradient.setColorAt(0, QColor(255, 80, key * 40, 200));
            gradient.setColorAt(1, QColor(0, 120, 255, 90));
            d.fillRect(QRect(QPoint(0, 0), drawing), gradient);
            d.setRenderHint(QPainter::Antialiasing);
            d.setPen(Qt::NoPen);
            d.setBrush(QColor(20, 200, 90, 120));
            d.drawEllipse(QRectF(30 + key * 7, 20, 120, 90));
        });
    }
};

} // namespace

class TestKitPainting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void continuousCornersStayInside()
    {
        const QRectF rect(0, 0, 100, 40);
        const QPainterPath path = Shapes::continuousRoundedRect(rect, 8);
        QCOMPARE(path.boundingRect(), rect);
        QVERIFY(path.contains(QPointF(50, 20)));
        QVERIFY(path.contains(QPointF(50, 0.5)));
        QVERIFY(!path.contains(QPointF(0.8, 0.8)));
        // A radius larger than half the shorter side gives a capsule, never a loop.
        QCOMPARE(Shapes::continuousRoundedRect(QRectF(0, 0, 30, 10), 50).boundingRect(),
                 QRectF(0, 0, 30, 10));
        QVERIFY(Shapes::continuousRoundedRect(QRectF(), 8).isEmpty());
    }

    // The blur spreads the alpha without creating or losing much of it.
    void blurSpreadsAndKeepsMass()
    {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(QRect(20, 20, 20, 20), Qt::black);
        const qint64 before = alphaSum(image);
        Shadows::blurAlpha(image, 4);
        const qint64 after = alphaSum(image);
        QVERIFY(qAbs(after - before) < before / 50);
        QVERIFY(qAlpha(image.pixel(14, 30)) > 0);   // spread beyond the square
        QVERIFY(qAlpha(image.pixel(30, 30)) > 200); // the middle stays dense
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    }

    // A wide blur is worked out at half the size: it matches a Gaussian of the same
    // spread, with the ring-shaped mask of the timer's glow as the sample.
    void wideBlurMatchesTheGaussian_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("glow at rest") << 8.0;
        QTest::newRow("glow at its widest") << 12.0;
        QTest::newRow("card shadow") << 10.0;
    }
    void wideBlurMatchesTheGaussian()
    {
        QFETCH(qreal, sigma);
        QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 6));
            p.drawEllipse(QRectF(33, 33, 94, 94));
        }
        // The exact Gaussian, computed directly for a few pixels.
        auto exact = [&image, sigma](int px, int py) {
            double sum = 0, weight = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const double w = std::exp(-((x - px) * (x - px) + (y - py) * (y - py)) / (2 * sigma * sigma));
                    sum += w * qAlpha(image.pixel(x, y));
                    weight += w;
                }
            return sum / weight;
        };
        const QList<QPoint> samples{{80, 36}, {80, 20}, {80, 80}, {40, 40}, {5, 80}, {80, 150}};
        QList<double> expected;
        for (const QPoint &pt : samples)
            expected << exact(pt.x(), pt.y());
        Shadows::blurAlpha(image, sigma);
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const int got = qAlpha(image.pixel(samples[i]));
            // Three box passes at half size come within two levels of the Gaussian.
            QVERIFY2(std::abs(got - expected[i]) <= 2,
                     qPrintable(QStringLiteral("at %1,%2: %3, expected %4").arg(samples[i].x()).arg(samples[i].y()).arg(got).arg(expected[i])));
        }
    }

    // A shape's shadow drawn by a painter asking for smooth images: copied as it is
    // where it falls one to one on whole pixels, the same as a plain draw of its
    // image; still smoothed where it falls between pixels.
    void shadowKeepsItsSmoothingWhereItMatters_data()
    {
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("whole pixels") << QPointF(10, 7) << 1.0;
        QTest::newRow("whole pixels, 2x") << QPointF(10, 7) << 2.0;
        QTest::newRow("half a pixel") << QPointF(10.5, 7.25) << 1.0;
    }

    void shadowKeepsItsSmoothingWhereItMatters()
    {
        QFETCH(QPointF, shift);
        QFETCH(qreal, dpr);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(0, 0, 80, 150), 12);
        const QColor colour(0, 0, 0, 120);
        auto canvas = [dpr] {
            QImage image(QSize(120, 200) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            image.setDevicePixelRatio(dpr);
            return image;
        };
        QImage shadowed = canvas();
        {
            QPainter p(&shadowed);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(shift);
            Shadows::paintShadow(p, shape, colour, 6, QPointF(0, 3));
            // The hint is the painter's again afterwards.
            QVERIFY(p.testRenderHint(QPainter::SmoothPixmapTransform));
        }
        const Shadows::Mask mask = Shadows::shadowImage(shape, colour, 6, dpr);
        QImage expected = canvas();
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(shift);
            p.drawImage(QRectF(mask.topLeft + QPointF(0, 3), QSizeF(mask.image.size()) / dpr), mask.image);
        }
        QCOMPARE(shadowed, expected);
        QVERIFY(shadowed != canvas());
    }

    // A plane blurred again only around a change equals the whole plane blurred anew,
    // value for value: an arc grown at its end, at each size a blur is worked out at,
    // near the middle and at the plane's edges (odd sizes, where the half-size blocks
    // are cut).
    void reblurAroundAChange_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::addColumn<QRect>("change");
        QTest::newRow("small blur, middle") << 3.0 << QRect(150, 60, 9, 7);
        QTest::newRow("half size, middle") << 15.0 << QRect(151, 61, 8, 9);
        QTest::newRow("half size, wide") << 22.5 << QRect(150, 60, 12, 11);
        QTest::newRow("half size, odd edge") << 15.0 << QRect(268, 236, 3, 3);
        QTest::newRow("half size, top left") << 15.0 << QRect(0, 0, 5, 4);
        QTest::newRow("a large change") << 15.0 << QRect(20, 20, 220, 200);
    }
    void reblurAroundAChange()
    {
        QFETCH(qreal, sigma);
        QFETCH(QRect, change);
        // An arc (with room around it, as a glow has) on a plane of odd sizes.
        QImage image(211, 179, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(255, 0, 0, 200), 10, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(20, 20, 160, 140), 90 * 16, -200 * 16);
        }
        Shadows::AlphaPlane before;
        Shadows::paddedAlpha(image, 30, before);
        QCOMPARE(QSize(before.width, before.height), QSize(271, 239));
        Shadows::AlphaPlane after = before;
        for (int y = change.top(); y <= change.bottom(); ++y)
            for (int x = change.left(); x <= change.right(); ++x) {
                uchar &value = after.values[size_t(y) * after.width + x];
                value = uchar((value + 180) % 256);
            }
        const QRect changed = Shadows::changedArea(before, after);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed, change);
        QCOMPARE(Shadows::changedArea(after, after), QRect());

        Shadows::AlphaPlane blurred = before;
        Shadows::blurPlane(blurred, sigma);
        const Shadows::AlphaPlane stale = blurred;
        Shadows::reblurPlane(after, blurred, sigma, changed);
        Shadows::AlphaPlane expected = after;
        Shadows::blurPlane(expected, sigma);
        QVERIFY(blurred.values != stale.values);
        QCOMPARE(blurred.width, expected.width);
        QCOMPARE(blurred.height, expected.height);
        const QRect wrong = Shadows::changedArea(blurred, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("differs at %1,%2 %3x%4")
                                                 .arg(wrong.x()).arg(wrong.y()).arg(wrong.width()).arg(wrong.height())));
    }

    // A blur below the half-size threshold is three box passes, rows then columns,
    // each value the rounded average of its window with nothing beyond the edges:
    // the sliding sums give exactly that, on planes narrower than a window too.
    void blurIsThreeBoxPasses_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide plane") << 4.0 << QSize(53, 31);
        QTest::newRow("tall plane") << 2.5 << QSize(17, 40);
        QTest::newRow("narrower than a window") << 5.5 << QSize(6, 9);
    }
    void blurIsThreeBoxPasses()
    {
        QFETCH(qreal, sigma);
        QFETCH(QSize, size);
        Shadows::AlphaPlane plane;
        plane.width = size.width();
        plane.height = size.height();
        plane.values.resize(size_t(size.width()) * size.height());
        for (size_t i = 0; i < plane.values.size(); ++i)
            plane.values[i] = uchar((i * 2654435761u) >> 24); // scattered values
        std::vector<int> expected(plane.values.begin(), plane.values.end());
        Shadows::AlphaPlane blurred = plane;
        Shadows::blurPlane(blurred, sigma);
        const int w = size.width(), h = size.height();
        auto pass = [&](int half, bool rows) {
            const std::vector<int> in = expected;
            const int window = 2 * half + 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sum = 0;
                    for (int k = -half; k <= half; ++k) {
                        const int sx = rows ? x + k : x, sy = rows ? y : y + k;
                        if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                            sum += in[size_t(sy) * w + sx];
                    }
                    expected[size_t(y) * w + x] = (sum + window / 2) / window;
                }
        };
        for (int half : Shadows::boxHalfWidths(sigma)) {
            pass(half, true);
            pass(half, false);
        }
        QVERIFY(std::equal(expected.begin(), expected.end(), blurred.values.begin()));
    }

    // The ink of a picture blurred alone, with its margins cut, gives the blur of the
    // whole picture, value for value, wherever the ink lies (even and odd places, for
    // the blocks of a blur worked out at half size), and takes fewer values.
    void inkBlurredAloneAsTheWhole_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("small blur") << 3.0 << QPoint(81, 70);
        QTest::newRow("half size, even") << 15.0 << QPoint(80, 70);
        QTest::newRow("half size, odd") << 15.0 << QPoint(81, 71);
        QTest::newRow("wide, odd across") << 22.5 << QPoint(83, 70);
        QTest::newRow("wide, odd down") << 22.5 << QPoint(80, 73);
    }
    void inkBlurredAloneAsTheWhole()
    {
        QFETCH(qreal, sigma);
        QFETCH(QPoint, at);
        const int reach = 30;
        QImage image(260, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0, 0, 0, 230), 5));
            p.drawText(QRectF(at, QSizeF(100, 40)), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("24:58"));
            p.drawEllipse(QRectF(at + QPointF(60, 20), QSizeF(30, 30)));
        }
        Shadows::AlphaPlane whole;
        Shadows::paddedAlpha(image, reach, whole);
        Shadows::blurPlane(whole, sigma);
        Shadows::AlphaPlane ink;
        const QPoint offset = Shadows::paddedInk(image, reach, sigma, ink);
        QVERIFY(!ink.values.empty());
        QVERIFY(size_t(ink.width) * ink.height < whole.values.size() / 2);
        Shadows::blurPlane(ink, sigma);
        int wrong = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                const int ix = x - offset.x();
                const int iy = y - offset.y();
                const bool inside = ix >= 0 && iy >= 0 && ix < ink.width && iy < ink.height;
                const int value = inside ? ink.values[size_t(iy) * ink.width + ix] : 0;
                wrong += value != whole.values[size_t(y) * whole.width + x];
            }
        QCOMPARE(wrong, 0);

        QImage empty(20, 20, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        Shadows::paddedInk(empty, reach, sigma, ink);
        QVERIFY(ink.values.empty());
    }

    // A picture drawn band by band looks exactly as drawn at once: translucent over a
    // background, at half opacity, at both pixel ratios, cut to a part of it, clipped
    // to scattered squares (drawn square by square), and placed between pixels or
    // scaled (drawn whole then).
    void bandsLookAsOneDraw_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("within");
        QTest::addColumn<bool>("squares");
        QTest::newRow("whole") << 1.0 << QPointF(7, 5) << 1.0 << QRectF() << false;
        QTest::newRow("a part") << 1.0 << QPointF(7, 5) << 1.0 << QRectF(30, 61, 90, 140) << false;
        QTest::newRow("double ratio") << 2.0 << QPointF(7, 5) << 1.0 << QRectF(20, 40, 80, 130) << false;
        QTest::newRow("squares") << 1.0 << QPointF(7, 5) << 1.0 << QRectF() << true;
        QTest::newRow("squares of a part, double ratio") << 2.0 << QPointF(7, 5) << 1.0 << QRectF(20, 40, 80, 130)
                                                         << true;
        QTest::newRow("between pixels") << 1.0 << QPointF(7.5, 5.25) << 1.0 << QRectF() << false;
        QTest::newRow("scaled") << 1.0 << QPointF(3, 2) << 1.3 << QRectF() << false;
        QTest::newRow("scaled, squares") << 1.0 << QPointF(3, 2) << 1.3 << QRectF() << true;
    }
    void bandsLookAsOneDraw()
    {
        QFETCH(qreal, dpr);
        QFETCH(QPointF, origin);
        QFETCH(qreal, scale);
        QFETCH(QRectF, within);
        QFETCH(bool, squares);
        // A picture taller than several bands, with a gradient and soft edges.
        QImage picture((QSizeF(150, 230) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient gradient(0, 0, 150, 230);
            gradient.setColorAt(0, QColor(255, 80, 0, 200));
            gradient.setColorAt(1, QColor(0, 120, 255, 60));
            p.setBrush(gradient);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(3, 3, 144, 224));
        }
        QVERIFY(picture.height() > 3 * kBandRows);
        const QPixmap pixmap = QPixmap::fromImage(picture);
        auto canvas = [dpr] {
            QImage image((QSizeF(200, 320) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(QColor(30, 60, 90));
            return image;
        };
        auto draw = [&](QImage &into, const std::function<void(QPainter &)> &how) {
            QPainter p(&into);
            p.setOpacity(0.5);
            p.scale(scale, scale);
            if (squares) {
                // One square of 17 in two, rows of them shifted by one.
                QRegion clip;
                for (int y = 0; y < 320; y += 17)
                    for (int x = (y / 17 % 2) * 17; x < 200; x += 34)
                        clip += QRect(x, y, 17, 17);
                p.setClipRegion(clip);
            }
            if (!within.isEmpty())
                p.setClipRect(within, squares ? Qt::IntersectClip : Qt::ReplaceClip);
            how(p);
        };
        QImage expected = canvas();
        draw(expected, [&](QPainter &p) { p.drawImage(origin, picture); });
        QImage image = canvas();
        draw(image, [&](QPainter &p) { drawInBands(p, origin, picture, within); });
        QImage fromPixmap = canvas();
        draw(fromPixmap, [&](QPainter &p) { drawInBands(p, origin, pixmap, within); });
        QImage part = canvas();
        const QRect source(QPoint(0, 0), picture.size());
        draw(part, [&](QPainter &p) { drawInBands(p, QRectF(origin, QSizeF(picture.size()) / dpr), picture, source); });
        QCOMPARE(image, expected);
        QCOMPARE(fromPixmap, expected);
        QCOMPARE(part, expected);
    }

    // A cached picture repainted again and again in one place is drawn from a copy
    // of that place, copied once and kept while the repaints stay within it. Every
    // repaint shows exactly what a whole paint shows there: from the copy, from the
    // whole picture elsewhere, after the picture changed (the copy goes with it), and
    // for a repaint of everything (never copied: no small part).
    void cachedPaintingKeepsRepaintedPart()
    {
        CachedPicture widget;
        widget.resize(300, 240);
        auto canvas = [&] {
            QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(30, 60, 90));
            return image;
        };
        // What a paint of the whole widget, by a picture of its own, shows in region.
        auto expected = [&](const QRegion &region) {
            CachedPicture fresh;
            fresh.resize(widget.size());
            fresh.key = widget.key;
            QImage whole = canvas();
            fresh.render(&whole);
            QImage image = canvas();
            QPainter p(&image);
            p.setClipRegion(region);
            p.drawImage(QPointF(0, 0), whole);
            return image;
        };
        auto repaint = [&](const QRegion &region) {
            QImage image = canvas();
            // In place: render() puts the region's top-left corner at the offset given.
            widget.render(&image, region.boundingRect().topLeft(), region);
            return image;
        };
        const QRect glow(90, 70, 60, 50);
        const QRegion scattered = QRegion(10, 180, 20, 20) + QRegion(250, 10, 30, 30);
        const QRect inPicture = glow.translated(-6, -4);

        QCOMPARE(repaint(glow), expected(glow));
        QCOMPARE(widget.cache.partCopies(), 0); // once could be by chance
        QCOMPARE(repaint(glow), expected(glow));
        QCOMPARE(widget.cache.partCopies(), 1);
        QCOMPARE(widget.cache.keptPart(), inPicture);
        // A little less of it, somewhere else, and back: one copy all along.
        QCOMPARE(repaint(glow.adjusted(2, 3, -1, -2)), expected(glow.adjusted(2, 3, -1, -2)));
        QCOMPARE(repaint(scattered), expected(scattered));
        QCOMPARE(repaint(glow), expected(glow));
        QCOMPARE(widget.cache.partCopies(), 1);

        // A new picture: the copy of the old one never shows.
        widget.key = 3;
        QCOMPARE(repaint(glow), expected(glow));
        QCOMPARE(widget.cache.draws(), 2);
        QCOMPARE(widget.cache.keptPart(), QRect());
        QCOMPARE(repaint(glow), expected(glow));
        QCOMPARE(widget.cache.partCopies(), 2);

        // Everything, twice: drawn from the whole picture, nothing copied.
        const QRegion all(widget.rect());
        QCOMPARE(repaint(all), expected(all));
        QCOMPARE(repaint(all), expected(all));
        QCOMPARE(widget.cache.partCopies(), 2);
        QCOMPARE(widget.cache.keptPart(), inPicture);
    }

    void shapeShadowIsOffsetAndTinted()
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QPainterPath square;
        square.addRect(30, 30, 40, 40);
        Shadows::paintShadow(p, square, QColor(255, 0, 0, 128), 10, QPointF(0, 10));
        p.end();
        // Below the shape more than above it; red only.
        QVERIFY(qAlpha(image.pixel(50, 82)) > qAlpha(image.pixel(50, 18)));
        const QColor c = image.pixelColor(50, 60);
        QVERIFY(c.alpha() > 100 && c.alpha() <= 129);
        QCOMPARE(c.green(), 0);
    }

    // The shadows of the cards on screen stay in the cache: a card drawn again,
    // moved, or given another colour is never blurred again, whatever its size.
    void shadowCacheKeepsCards_data()
    {
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("mini timer") << QSizeF(210, 300) << 1.0;
        QTest::newRow("coach card") << QSizeF(420, 130) << 1.0;
        QTest::newRow("mini timer, dpr 2") << QSizeF(210, 300) << 2.0;
        QTest::newRow("coach card, dpr 2") << QSizeF(420, 130) << 2.0;
    }
    void shadowCacheKeepsCards()
    {
        QFETCH(QSizeF, card);
        QFETCH(qreal, dpr);
        QImage canvas(QSize(700, 500) * dpr, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(QPointF(30, 40), card), 20);
        Shadows::paintShadow(p, shape, QColor(0, 0, 0, 102), 20, QPointF(0, 8));
        const Shadows::Mask mask = Shadows::shapeMask(shape, 20, dpr);
        QVERIFY(mask.image.sizeInBytes() > 200 * 1024); // more than the old limit held
        QVERIFY(Shadows::cacheLimitBytes() >= 8 * mask.image.sizeInBytes());

        const quint64 blurs = Shadows::blurCount();
        Shadows::paintShadow(p, shape, QColor(0, 0, 0, 102), 20, QPointF(0, 8));  // again
        Shadows::paintShadow(p, shape.translated(13, 7), QColor(0, 0, 0, 102), 20); // moved
        Shadows::paintShadow(p, shape.translated(0.5, 0.25), QColor(0, 0, 0, 102), 20);
        Shadows::paintShadow(p, shape, QColor(139, 92, 246, 51), 20);               // another colour
        QCOMPARE(Shadows::blurCount(), blurs);
        QVERIFY(Shadows::cacheBytes() <= Shadows::cacheLimitBytes());

        // Another size is another shadow.
        Shadows::paintShadow(p, Shapes::continuousRoundedRect(QRectF(QPointF(30, 40), card + QSizeF(4, 6)), 20),
                             QColor(0, 0, 0, 102), 20);
        QVERIFY(Shadows::blurCount() > blurs);
    }

    // A card's shadows are drawn beneath it by a widget of their own: they reach
    // beyond the card on every side (none is cut off), let the clicks through to what
    // lies beneath, follow the card, and a card drawn again blurs nothing.
    void cardShadowReachesEverySide()
    {
        QWidget parent;
        parent.setFixedSize(400, 300);
        parent.setAutoFillBackground(true);
        QPalette white;
        white.setColor(QPalette::Window, Qt::white);
        parent.setPalette(white);
        auto *beneath = new QPushButton(QStringLiteral("beneath"), &parent);
        beneath->setGeometry(255, 120, 30, 30); // inside the shadow's reach, right of the card
        auto *card = new QWidget(&parent);
        card->setObjectName(QStringLiteral("card"));
        card->setGeometry(100, 100, 150, 80);
        auto *shadow = new CardShadow(card, [](const QSizeF &size) {
            return Shapes::continuousRoundedRect(QRectF(QPointF(), size), 12);
        });
        shadow->setLayer(QStringLiteral("drop"), {QColor(255, 0, 0, 200), 10, QPointF(0, 8)});
        QCOMPARE(CardShadow::of(card), shadow);
        QCOMPARE(shadow->reach(), 16 + 8);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(shadow->geometry(), card->geometry().adjusted(-24, -24, 24, 24));
        const QObjectList siblings = parent.children();
        QCOMPARE(siblings.indexOf(shadow) + 1, siblings.indexOf(card));

        const QImage image = parent.grab().toImage();
        auto shaded = [&image](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() == 255 && c.green() < 235;
        };
        QVERIFY(shaded(253, 140));  // right of the card
        QVERIFY(shaded(175, 192));  // below it, where the offset pushes most
        QVERIFY(shaded(97, 140));   // left
        QVERIFY(shaded(175, 120));  // under the card (which paints nothing here)
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));

        QSignalSpy clicked(beneath, &QPushButton::clicked);
        QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(262, 128));
        QCOMPARE(clicked.count(), 1);

        const quint64 blurs = Shadows::blurCount();
        parent.grab();
        card->move(60, 50);
        QCOMPARE(shadow->geometry().topLeft(), QPoint(36, 26));
        parent.grab();
        QCOMPARE(Shadows::blurCount(), blurs);

        card->hide();
        QVERIFY(!shadow->isVisible());
        card->show();
        QVERIFY(shadow->isVisible());
        delete card;
        QVERIFY(parent.findChildren<CardShadow *>().isEmpty());
    }

    // A card hidden before its window first shows (an overlay waiting for something
    // to say) leaves no shadow over the window, and none is blurred for it; shown
    // later, its shadow comes with it.
    void cardHiddenBeforeTheWindowShowsHasNoShadow()
    {
        QWidget parent;
        parent.setFixedSize(300, 200);
        auto *card = new QWidget(&parent);
        card->setGeometry(80, 60, 120, 70);
        auto *shadow = new CardShadow(card, [](const QSizeF &size) {
            return Shapes::continuousRoundedRect(QRectF(QPointF(), size), 12);
        });
        shadow->setLayer(QStringLiteral("drop"), {QColor(255, 0, 0, 200), 10, QPointF(0, 8)});
        card->setVisible(false);
        const quint64 blurs = Shadows::blurCount();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(shadow->isHidden());
        parent.grab();
        QCOMPARE(Shadows::blurCount(), blurs);

        card->show();
        QVERIFY(shadow->isVisible());
        QCOMPARE(shadow->geometry(), card->geometry().adjusted(-24, -24, 24, 24));
        card->setVisible(false);
        QVERIFY(shadow->isHidden());
    }

    // The shadow falls outside the widget, over its parent, and the widget's place in
    // the layout does not change.
    void layeredShadowPaintsOutsideTheWidget()
    {
        QWidget parent;
        QWidget *child = whiteSquareOnBlack(parent);
        auto *effect = LayeredShadowEffect::of(child);
        QVERIFY(effect);
        QCOMPARE(LayeredShadowEffect::of(child), effect);
        effect->setLayer(QStringLiteral("glow"), {Qt::green, 12, {}, std::nullopt});
        QVERIFY(effect->boundingRectFor(QRectF(0, 0, 40, 40)).contains(QRectF(-17, -17, 74, 74)));
        parent.show();
        const QImage image = parent.grab().toImage();
        QCOMPARE(child->geometry(), QRect(40, 40, 40, 40));
        QVERIFY(image.pixelColor(34, 60).green() > 40);
        QCOMPARE(image.pixelColor(34, 60).red(), 0);
        QCOMPARE(image.pixelColor(60, 60), QColor(Qt::white));
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::black));
        effect->removeLayer(QStringLiteral("glow"));
        QVERIFY(!effect->layer(QStringLiteral("glow")));
    }

    // A card whose shadows are shapes paints only the part of it that has to be
    // painted again when something passes over it (a bubble, a ticking time), with
    // its shadow still beneath it.
    void shapeShadowRepaintsOnlyWhatChanged()
    {
        QWidget window;
        window.setFixedSize(200, 200);
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        window.setPalette(palette);
        auto *card = new PaintRecorder(&window);
        card->setGeometry(40, 40, 100, 80);
        auto *effect = LayeredShadowEffect::of(card);
        effect->setLayer(QStringLiteral("shadow"),
                         {Qt::red, 6, {0, 6}, Shapes::continuousRoundedRect(QRectF(card->rect()), 8)});
        // Over the card, painting nothing of its own, as the bubbles' layer does.
        auto *overlay = new QWidget(&window);
        overlay->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        card->regions.clear();
        overlay->repaint(QRect(60, 60, 6, 6));
        QCOMPARE(card->regions, QList<QRegion>{QRegion(20, 20, 6, 6)});
        const QImage image = window.grab().toImage();
        QCOMPARE(image.pixelColor(90, 80), QColor(Qt::white));
        QVERIFY(image.pixelColor(90, 123).red() > 60); // the shadow, below the card
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
    }

    // A card on its way in or out is drawn faded, scaled about its anchor and moved,
    // while its geometry stays; the effect's rectangle covers where it is drawn.
    void presentationTransformsTheDrawing_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QPoint>("white");   // a pixel the card covers
        QTest::addColumn<QPoint>("black");   // a pixel it leaves
        QTest::addColumn<int>("whiteLevel"); // the red channel expected at the white pixel
        QTest::newRow("at rest") << 1.0 << 1.0 << QPointF(0.5, 0.5) << QPointF() << QPoint(41, 41) << QPoint(38, 60) << 255;
        QTest::newRow("half faded") << 0.5 << 1.0 << QPointF(0.5, 0.5) << QPointF() << QPoint(60, 60) << QPoint(38, 60) << 128;
        QTest::newRow("half size about the centre") << 1.0 << 0.5 << QPointF(0.5, 0.5) << QPointF() << QPoint(60, 60) << QPoint(45, 45) << 255;
        QTest::newRow("half size from the bottom edge") << 1.0 << 0.5 << QPointF(0.5, 1.0) << QPointF() << QPoint(60, 75) << QPoint(60, 45) << 255;
        QTest::newRow("moved down") << 1.0 << 1.0 << QPointF(0.5, 0.5) << QPointF(0, 30) << QPoint(60, 100) << QPoint(60, 45) << 255;
    }

    void presentationTransformsTheDrawing()
    {
        QFETCH(qreal, opacity);
        QFETCH(qreal, scale);
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, translation);
        QFETCH(QPoint, white);
        QFETCH(QPoint, black);
        QFETCH(int, whiteLevel);
        QWidget parent;
        QWidget *child = whiteSquareOnBlack(parent);
        LayeredShadowEffect::Presentation look;
        look.opacity = opacity;
        look.scale = scale;
        look.anchor = anchor;
        look.translation = translation;
        auto *effect = LayeredShadowEffect::of(child);
        effect->setPresentation(look);
        QVERIFY(effect->boundingRectFor(QRectF(0, 0, 40, 40)).contains(QRectF(0, 0, 40, 40).translated(translation)));
        parent.show();
        const QImage image = parent.grab().toImage();
        QCOMPARE(child->geometry(), QRect(40, 40, 40, 40));
        QVERIFY(qAbs(image.pixelColor(white).red() - whiteLevel) <= 2);
        QCOMPARE(image.pixelColor(black), QColor(Qt::black));

        look.opacity = 0;
        effect->setPresentation(look);
        QCOMPARE(parent.grab().toImage().pixelColor(white), QColor(Qt::black));
    }

    void primaryButtonMeasures()
    {
        PrimaryButton button(QStringLiteral("Valider"));
        const QSize hint = button.sizeHint();
        const QFontMetricsF fm(PrimaryButtonStyle::font());
        QCOMPARE(hint.width(), int(std::ceil(fm.horizontalAdvance(QStringLiteral("Valider")) + 32)));
        QCOMPARE(hint.height(), int(std::ceil(fm.height() + 18)));
        button.setSymbol(QStringLiteral("play.fill"));
        QVERIFY(button.sizeHint().width() > hint.width());
        button.setSymbol(QStringLiteral("no.such.symbol"));
        QCOMPARE(button.sizeHint(), hint);

        const auto shadow = LayeredShadowEffect::of(&button)->layer(QStringLiteral("shadow"));
        QVERIFY(shadow);
        QCOMPARE(shadow->radius, 10.0);
        QCOMPARE(shadow->offset, QPointF(0, 4));
        QCOMPARE(shadow->color.rgb(), Palette::brand().rgb());
        QVERIFY(qAbs(shadow->color.alphaF() - 0.5) < 0.01);
    }

    void primaryButtonPaintsACapsule()
    {
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        PrimaryButtonStyle::paint(p, QRectF(0, 0, 120, 40), {QString(), QString()}, 0);
        p.end();
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);   // outside the capsule's end
        QCOMPARE(qAlpha(image.pixel(60, 20)), 255);
        // Brand at the top leading end, indigo towards the bottom trailing one.
        const QColor lead = image.pixelColor(12, 12);
        const QColor trail = image.pixelColor(108, 28);
        QVERIFY(lead.red() > trail.red());
    }

    void pressingScalesTheButtons_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<double>("pressedScale");
        QTest::newRow("primary") << true << 0.96;
        QTest::newRow("ghost") << false << 0.97;
    }
    void pressingScalesTheButtons()
    {
        QFETCH(bool, primary);
        QFETCH(double, pressedScale);
        std::unique_ptr<KitButton> button;
        if (primary)
            button = std::make_unique<PrimaryButton>(QStringLiteral("Go"));
        else
            button = std::make_unique<GhostButton>(QStringLiteral("Go"));
        button->show();
        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
        const QSize before = button->size();
        QTest::mousePress(button.get(), Qt::LeftButton);
        QCOMPARE(button->pressAmount(), 1.0);
        const double scale = primary ? PrimaryButtonStyle::scaleFor(button->pressAmount())
                                     : GhostButtonStyle::scaleFor(button->pressAmount());
        QVERIFY(qFuzzyCompare(scale, pressedScale));
        QCOMPARE(button->size(), before);
        QTest::mouseRelease(button.get(), Qt::LeftButton);
        QCOMPARE(button->pressAmount(), 0.0);
        QCOMPARE(clicked.count(), 1);
    }

    void disabledButtonsLookEnabled_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::newRow("primary") << true;
        QTest::newRow("ghost") << false;
    }
    void disabledButtonsLookEnabled()
    {
        QFETCH(bool, primary);
        std::unique_ptr<KitButton> button;
        if (primary)
            button = std::make_unique<PrimaryButton>(QStringLiteral("Go"));
        else
            button = std::make_unique<GhostButton>(QStringLiteral("Go"));
        button->show();
        auto paint = [&] { return button->grab().toImage(); };
        const QImage enabled = paint();
        QVERIFY(alphaSum(enabled) > 0);
        button->setEnabled(false);
        QCOMPARE(paint(), enabled);
    }

    void ghostFillBrightensWhilePressed()
    {
        QCOMPARE(GhostButtonStyle::fillOpacityFor(0), 0.04);
        QCOMPARE(GhostButtonStyle::fillOpacityFor(1), 0.08);
        // The spring's overshoot never pushes the fill out of its two ends.
        QCOMPARE(GhostButtonStyle::fillOpacityFor(1.2), 0.08);
        QCOMPARE(GhostButtonStyle::fillOpacityFor(-0.1), 0.04);
        const QFontMetricsF fm(GhostButtonStyle::font());
        GhostButton button(QStringLiteral("Annuler"));
        QCOMPARE(button.sizeHint().height(), int(std::ceil(fm.height() + 14)));
    }

    void glassCardIsClippedAndElevated()
    {
        GlassCard card(16, Palette::borderSubtle());
        card.resize(200, 100);
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        card.render(&image);
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0); // outside the rounded corner
        const QColor inside = image.pixelColor(100, 50);
        QVERIFY(inside.alpha() > 170 && inside.alpha() < 230); // translucent, about 70 %+
        QVERIFY(inside.blue() > inside.red());                 // the cool elevated tint
    }

    // A glass card copied from its rendered slice looks as one painted directly:
    // a painter scaled by half on an image of twice the pixel ratio paints directly,
    // one without a scale of its own copies, both onto the same device pixels. Cards of other widths or moved by
    // whole pixels are copies of the same slice.
    void glassCopiesMatchThePainting_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("radius");
        QTest::newRow("section card") << QRectF(0, 0, 300, 120) << 1.0 << 16.0;
        QTest::newRow("half-pixel inset") << QRectF(0.5, 0.5, 259, 99) << 1.0 << 14.0;
        QTest::newRow("quarter offsets") << QRectF(3.25, 7.75, 201.4, 60.3) << 1.0 << 16.0;
        QTest::newRow("too narrow to slice") << QRectF(2, 2, 40, 140) << 1.0 << 16.0;
        QTest::newRow("shorter than its corners") << QRectF(1, 1, 280, 20) << 1.0 << 16.0;
        QTest::newRow("dpr 2") << QRectF(0.5, 0.5, 259, 99) << 2.0 << 16.0;
        QTest::newRow("dpr 1.5") << QRectF(1, 3, 230, 90) << 1.5 << 14.0;
    }
    void glassCopiesMatchThePainting()
    {
        QFETCH(QRectF, card);
        QFETCH(qreal, dpr);
        QFETCH(qreal, radius);
        const GlassMorphism glass{radius, withAlpha(Palette::brand(), 0.2)};
        const QSize size = (QSizeF(320, 160) * dpr).toSize();
        auto painted = [&](bool copied, const QRectF &rect) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(copied ? dpr : 2 * dpr);
            image.fill(Qt::transparent);
            QPainter p(&image);
            if (!copied)
                p.scale(0.5, 0.5);
            glass.paint(p, rect);
            return image;
        };
        auto differs = [](const QImage &a, const QImage &b) {
            int worst = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                      qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
                }
            return worst;
        };
        const quint64 before = GlassMorphism::renderCount();
        const QImage direct = painted(false, card);
        QCOMPARE(GlassMorphism::renderCount(), before + 1);
        QVERIFY(vr::test::opaquePixels(direct) > 0);
        QCOMPARE_LE(differs(painted(true, card), direct), 2);
        const quint64 rendered = GlassMorphism::renderCount();
        QVERIFY(rendered <= before + 2); // at most the slice was rendered

        // Moved by whole device pixels, or wider: copies of the slice already made.
        const QRectF moved = card.translated(QPointF(4, 2) / dpr);
        QCOMPARE_LE(differs(painted(true, moved), painted(false, moved)), 2);
        if (card.width() * dpr >= 120) {
            const QRectF wider = moved.adjusted(0, 0, 6, 0);
            QCOMPARE_LE(differs(painted(true, wider), painted(false, wider)), 2);
        }
        // Only the direct paintings rendered.
        QCOMPARE(GlassMorphism::renderCount(), rendered + (card.width() * dpr >= 120 ? 2 : 1));
    }

    // A cached label looks like a QLabel with the same settings, draws its picture
    // once while nothing changes, and again for a new text, size or alignment; one
    // whose text can be selected paints as a plain QLabel.
    void cachedLabelPaintsAsQLabel()
    {
        QWidget window;
        window.resize(300, 200);
        QLabel plain(&window);
        CachedLabel cached(&window);
        for (QLabel *label : {&plain, static_cast<QLabel *>(&cached)}) {
            label->setFont(appFont(14, QFont::Normal, FontDesign::standard));
            label->setStyleSheet(QStringLiteral("color: #c0c0ff"));
            label->setAlignment(Qt::AlignHCenter);
            label->setWordWrap(true);
            label->setText(QStringLiteral("No task is planned that day. Add one or plan one you already have."));
            label->resize(220, 80);
        }
        // Compared as painted now, and again once the picture is drawn.
        auto same = [&] {
            const QImage a = plain.grab().toImage();
            if (cached.grab().toImage() != a)
                return false;
            QCoreApplication::processEvents();
            return cached.grab().toImage() == a;
        };
        QVERIFY(same());
        QCOMPARE(cached.draws(), 1);
        cached.grab();
        cached.grab();
        QCOMPARE(cached.draws(), 1);

        plain.setText(QStringLiteral("Nothing planned"));
        cached.setText(QStringLiteral("Nothing planned"));
        QVERIFY(same());
        QCOMPARE(cached.draws(), 2);
        plain.setAlignment(Qt::AlignRight);
        cached.setAlignment(Qt::AlignRight);
        QVERIFY(same());
        plain.resize(160, 60);
        cached.resize(160, 60);
        QVERIFY(same());
        QCOMPARE(cached.draws(), 4);

        CachedLabel selectable(QStringLiteral("Selectable"), &window);
        selectable.setTextInteractionFlags(Qt::TextSelectableByMouse);
        selectable.grab();
        QCoreApplication::processEvents();
        selectable.grab();
        QCOMPARE(selectable.draws(), 0);
    }

    // An emoji's cell copied from its shared picture looks exactly as the emoji drawn
    // there: on a background, at both pixel ratios, for two font sizes and two cells
    // kept side by side in the cache; a monochrome text, and a cell between pixels,
    // are drawn directly and look the same as well.
    void emojiCellLooksAsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("origin");
        const QString rocket = QStringLiteral("\U0001F680");
        const QString folder = QStringLiteral("\U0001F4C1");
        QTest::newRow("rocket") << rocket << true << 1.0 << QPointF(12, 3);
        QTest::newRow("rocket, double ratio") << rocket << true << 2.0 << QPointF(12, 3);
        QTest::newRow("folder") << folder << true << 1.0 << QPointF(5, 9);
        QTest::newRow("letter") << QStringLiteral("A") << false << 1.0 << QPointF(12, 3);
        QTest::newRow("letter and emoji") << QStringLiteral("A") + rocket << false << 1.0 << QPointF(12, 3);
        QTest::newRow("between pixels") << rocket << true << 1.0 << QPointF(12.5, 3.25);
    }
    void emojiCellLooksAsDrawn()
    {
        QFETCH(QString, text);
        QFETCH(bool, colour);
        QFETCH(qreal, dpr);
        QFETCH(QPointF, origin);
        const QColor pen(230, 230, 240);
        if (colour && !EmojiCell::isColourText(text, appFont(16, QFont::Normal, FontDesign::standard)))
            QSKIP("no colour emoji font on this system");
        QCOMPARE(EmojiCell::isColourText(text, appFont(16, QFont::Normal, FontDesign::standard)), colour);
        auto canvas = [dpr] {
            QImage image((QSizeF(80, 50) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(QColor(40, 30, 90));
            return image;
        };
        auto paintBoth = [&](const QFont &font, const QSizeF &cellSize) {
            const QRectF cell(origin, cellSize);
            QImage expected = canvas();
            {
                QPainter p(&expected);
                p.setRenderHint(QPainter::Antialiasing);
                p.setFont(font);
                p.setPen(pen);
                p.drawText(cell, Qt::AlignCenter, text);
            }
            QImage image = canvas();
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                EmojiCell::paint(p, cell, text, font, pen);
            }
            QCOMPARE(image, expected);
            QVERIFY(expected != canvas());
        };
        // Each twice: made, then copied from the cache.
        for (int round = 0; round < 2; ++round) {
            paintBoth(appFont(16, QFont::Normal, FontDesign::standard), QSizeF(22, 28));
            paintBoth(appFont(24, QFont::Normal, FontDesign::standard), QSizeF(22, 28));
            paintBoth(appFont(16, QFont::Normal, FontDesign::standard), QSizeF(30, 34));
        }
        if (!colour)
            return;
        // One picture per font size, shared by every cell that shows it.
        const QPixmap small = EmojiCell::picture(text, appFont(16, QFont::Normal, FontDesign::standard), pen,
                                                 QSize(22, 28), dpr);
        const QPixmap large = EmojiCell::picture(text, appFont(24, QFont::Normal, FontDesign::standard), pen,
                                                 QSize(22, 28), dpr);
        QCOMPARE(small.size(), (QSizeF(22, 28) * dpr).toSize());
        QCOMPARE(small.devicePixelRatio(), dpr);
        QVERIFY(small.toImage() != large.toImage());
        QCOMPARE(EmojiCell::picture(text, appFont(16, QFont::Normal, FontDesign::standard), pen, QSize(22, 28), dpr)
                     .cacheKey(),
                 small.cacheKey());
    }

    // The application's style gives the menu bar's overflow button a symbol of its
    // own, drawn when shown: Fusion's picture file would have Qt load every image
    // format plugin while the window is built.
    void menuBarLoadsNoImagePlugin()
    {
        const auto imagePlugins = [] {
            QStringList loaded;
            dl_iterate_phdr(
                [](dl_phdr_info *info, size_t, void *data) {
                    const QString path = QString::fromLocal8Bit(info->dlpi_name);
                    if (path.contains(QStringLiteral("/imageformats/")))
                        static_cast<QStringList *>(data)->append(path);
                    return 0;
                },
                &loaded);
            return loaded;
        };
        applyAppStyle(*qApp);
        const QStringList before = imagePlugins();
        QMenuBar bar;
        QCOMPARE(imagePlugins(), before);

        const QIcon overflow = qApp->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QImage shown = overflow.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(shown.size(), QSize(16, 16));
        QVERIFY(alphaSum(shown) > 0);
        QCOMPARE(imagePlugins(), before);
    }
};

QTEST_MAIN(TestKitPainting)
#include "TestKitPainting.moc"
