#include "ui/kit/AppStyle.h"
#include "ui/kit/CentredText.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/GlyphBlurs.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace vr;

namespace {

// The time faces of the timers: the floating mini timer's and the deep work ring's.
QFont timeFace(int pixels)
{
    return appFont(pixels, QFont::Bold, FontDesign::monospaced);
}

// A ring's band with a time centred in it, as a separate child (the timers' rings).
class TimedRing final : public QWidget
{
public:
    TimedRing(const QFont &face, QWidget *parent)
        : QWidget(parent)
        , time(new CentredText(face, this))
    {
        resize(140, 140);
    }
    void show(const QString &text) { time->set(text, QColor(240, 240, 255), QRectF(0, 45, 140, 50)); }
    CentredText *time;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 6));
        p.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
    }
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

// The value of a plane lying at origin, at a place of a larger plane (0 beyond it).
int valueAt(const Shadows::AlphaPlane &plane, const QPoint &origin, int x, int y)
{
    const int px = x - origin.x(), py = y - origin.y();
    if (px < 0 || py < 0 || px >= plane.width || py >= plane.height)
        return 0;
    return plane.values[size_t(py) * plane.width + px];
}

// The largest difference between two planes placed in one plane.
int largestDifference(const Shadows::AlphaPlane &a, const QPoint &atA, const Shadows::AlphaPlane &b,
                      const QPoint &atB)
{
    const QRect both = QRect(atA, QSize(a.width, a.height)) | QRect(atB, QSize(b.width, b.height));
    int largest = 0;
    for (int y = both.top(); y <= both.bottom(); ++y)
        for (int x = both.left(); x <= both.right(); ++x)
            largest = std::max(largest, std::abs(valueAt(a, atA, x, y) - valueAt(b, atB, x, y)));
    return largest;
}

} // namespace

class TestGlyphGlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::setInstant(false); }

    // The time's glow added up from its glyphs' blurs is the glow of the time drawn
    // whole and blurred at once, within a level, at both ends of the breath: for each
    // timer's face and glow (and a narrow glow, blurred at full size), at both pixel
    // ratios, in an opaque and a translucent colour.
    void glyphsAddUpToTheWholeTime_data()
    {
        QTest::addColumn<int>("face");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("opacity");
        const QStringList times = {QStringLiteral("00:00"), QStringLiteral("25:00"), QStringLiteral("19:59"),
                                   QStringLiteral("08:41"), QStringLiteral("11:11"), QStringLiteral("47:36")};
        struct Look
        {
            const char *name;
            int face;
            qreal radius;
        };
        const Look looks[] = {{"mini timer", 22, 16}, {"deep work ring", 36, 30}, {"narrow glow", 22, 5}};
        for (const Look &look : looks)
            for (qreal ratio : {1.0, 2.0})
                for (const QString &time : times)
                    QTest::addRow("%s x%g %s", look.name, ratio, qPrintable(time))
                        << look.face << look.radius << ratio << time << (time == QLatin1String("08:41") ? 150 : 255);
    }
    void glyphsAddUpToTheWholeTime()
    {
        QFETCH(int, face);
        QFETCH(qreal, radius);
        QFETCH(qreal, ratio);
        QFETCH(QString, time);
        QFETCH(int, opacity);
        QWidget parent;
        parent.resize(200, 120);
        CentredText text(timeFace(face), &parent);
        const QColor color(250, 200, 120, opacity);
        text.set(time, color, QRectF(3.3, 20, 190, 60));
        const QSize size = text.size() * ratio;
        const int reach = int(std::ceil((std::ceil(Shadows::extent(radius * 1.5)) + 1) * ratio));
        const qreal nearSigma = radius / 2.0 * ratio;
        const qreal farSigma = radius * 1.5 / 2.0 * ratio;

        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        text.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        Shadows::AlphaPlane wholeNear;
        const QPoint wholeAt = Shadows::paddedInk(whole, reach, farSigma, wholeNear);
        QVERIFY(!wholeNear.values.empty());
        Shadows::AlphaPlane wholeFar = wholeNear;
        Shadows::blurPlane(wholeNear, nearSigma);
        Shadows::blurPlane(wholeFar, farSigma);

        GlyphBlurs glyphs;
        QPoint at;
        Shadows::AlphaPlane near, far;
        QVERIFY(glyphs.blur(text.glyphRuns(), color, size, ratio, reach, nearSigma, farSigma, at, near, far));
        QCOMPARE(glyphs.kept(), 5);
        QVERIFY2(largestDifference(near, at, wholeNear, wholeAt) <= 1,
                 qPrintable(QString::number(largestDifference(near, at, wholeNear, wholeAt))));
        QVERIFY2(largestDifference(far, at, wholeFar, wholeAt) <= 1,
                 qPrintable(QString::number(largestDifference(far, at, wholeFar, wholeAt))));
    }

    // Second after second, the planes made again only around the glyphs that changed
    // are those made afresh for that time, value for value.
    void keptPlanesFollowTheSeconds_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("x1") << 1.0;
        QTest::newRow("x2") << 2.0;
    }
    void keptPlanesFollowTheSeconds()
    {
        QFETCH(qreal, ratio);
        QWidget parent;
        parent.resize(240, 120);
        CentredText text(timeFace(36), &parent);
        GlyphBlurs kept;
        const QStringList times = {QStringLiteral("25:00"), QStringLiteral("24:59"), QStringLiteral("24:58"),
                                   QStringLiteral("24:59"), QStringLiteral("20:00"), QStringLiteral("19:59"),
                                   QStringLiteral("11:11"), QStringLiteral("11:10"), QStringLiteral("11:10")};
        for (const QString &time : times) {
            text.set(time, Qt::white, QRectF(0, 20, 240, 60));
            const QSize size = text.size() * ratio;
            QPoint at, freshAt;
            Shadows::AlphaPlane near, far, freshNear, freshFar;
            QVERIFY(kept.blur(text.glyphRuns(), Qt::white, size, ratio, int(70 * ratio), 15 * ratio, 22.5 * ratio, at,
                              near, far));
            GlyphBlurs fresh;
            QVERIFY(fresh.blur(text.glyphRuns(), Qt::white, size, ratio, int(70 * ratio), 15 * ratio, 22.5 * ratio,
                               freshAt, freshNear, freshFar));
            QCOMPARE(at, freshAt);
            QVERIFY2(near.values == freshNear.values && far.values == freshFar.values, qPrintable(time));
        }

        // A line that keeps taking new places keeps a bounded number of glyphs, and
        // stays right when it starts again.
        text.set(QStringLiteral("24:58"), Qt::white, QRectF(0, 20, 240, 60));
        const QSize line = QSize(text.width() + 20, text.height()) * ratio;
        int most = 0;
        for (int step = 0; step < 12; ++step) {
            QList<QGlyphRun> runs = text.glyphRuns();
            for (QGlyphRun &run : runs) {
                QList<QPointF> positions = run.positions();
                for (QPointF &position : positions)
                    position.rx() += step * 1.5;
                run.setPositions(positions);
            }
            QPoint at, freshAt;
            Shadows::AlphaPlane near, far, freshNear, freshFar;
            QVERIFY(kept.blur(runs, Qt::white, line, ratio, 8, 3.0, 0.0, at, near, far));
            most = std::max(most, kept.kept());
            GlyphBlurs fresh;
            QVERIFY(fresh.blur(runs, Qt::white, line, ratio, 8, 3.0, 0.0, freshAt, freshNear, freshFar));
            QCOMPARE(at, freshAt);
            QVERIFY(near.values == freshNear.values);
        }
        QVERIFY(most > GlyphBlurs::kMostKept - 5 && most <= GlyphBlurs::kMostKept);
    }

    // The timers' faces keep every digit and the colon apart from its neighbours,
    // whatever the digits, at both pixel ratios: the time's alpha is always the sum of
    // its glyphs'. Glyphs that do touch are refused (the glow then blurs the whole).
    void timeGlyphsNeverTouch_data()
    {
        QTest::addColumn<int>("face");
        QTest::addColumn<qreal>("ratio");
        for (int face : {22, 36})
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("%d px x%g", face, ratio) << face << ratio;
    }
    void timeGlyphsNeverTouch()
    {
        QFETCH(int, face);
        QFETCH(qreal, ratio);
        QWidget parent;
        parent.resize(200, 120);
        CentredText text(timeFace(face), &parent);
        GlyphBlurs glyphs;
        QPoint at;
        Shadows::AlphaPlane near, far;
        QStringList refused;
        for (int first = 0; first < 10; ++first) {
            for (int second = 0; second < 10; ++second) {
                const QString time = QStringLiteral("%1%2:%1%2").arg(first).arg(second);
                text.set(time, Qt::white, QRectF(0, 20, 200, 60));
                if (!glyphs.blur(text.glyphRuns(), Qt::white, text.size() * ratio, ratio, 4, 2.0, 0.0, at, near, far))
                    refused << time;
            }
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char(' '))));

        // Squeezed together, the glyphs overlap.
        QFont squeezed = timeFace(face);
        squeezed.setLetterSpacing(QFont::AbsoluteSpacing, -face / 3.0);
        CentredText tight(squeezed, &parent);
        tight.set(QStringLiteral("08:48"), Qt::white, QRectF(0, 20, 200, 60));
        QVERIFY(!glyphs.blur(tight.glyphRuns(), Qt::white, tight.size() * ratio, ratio, 4, 2.0, 0.0, at, near, far));
    }

    // A ticking time glows as part of its ring's glow, as one glow of the whole ring
    // would, second after second; a second whose glyphs were all seen at their places
    // blurs nothing, and only a glyph new at its place is blurred (at both ends of
    // the breath). Squeezed glyphs that touch are blurred whole, and still glow right.
    void ticksAddUpKeptGlyphs_data()
    {
        QTest::addColumn<int>("spacing");
        QTest::newRow("timer face") << 0;
        QTest::newRow("glyphs touching") << -12;
    }
    void ticksAddUpKeptGlyphs()
    {
        QFETCH(int, spacing);
        Motion::setInstant(true); // both glows held at the bright end of the breath
        QWidget window;
        window.resize(420, 220);
        QFont face = timeFace(36);
        face.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        auto *parted = new TimedRing(face, &window);
        parted->move(30, 40);
        auto *whole = new TimedRing(face, &window);
        whole->move(240, 40);
        parted->show(QStringLiteral("25:00"));
        whole->show(QStringLiteral("25:00"));
        GlowEffect *partedGlow = GlowEffect::apply(parted, QColor(120, 90, 255), 30, true);
        partedGlow->addSeparatePart(parted->time);
        GlowEffect *wholeGlow = GlowEffect::apply(whole, QColor(120, 90, 255), 30, true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(largestDifference(partedGlow->rendered(), wholeGlow->rendered()) <= 2);

        const QStringList seconds = {QStringLiteral("24:59"), QStringLiteral("24:58"), QStringLiteral("24:59"),
                                     QStringLiteral("25:00"), QStringLiteral("24:58")};
        const QList<quint64> newGlyphs = {3, 1, 0, 0, 0}; // 4 and 5 and 9 at their places, then 8
        for (qsizetype i = 0; i < seconds.size(); ++i) {
            const quint64 blurs = Shadows::blurCount();
            parted->show(seconds[i]);
            const QImage shown = partedGlow->rendered();
            const quint64 made = Shadows::blurCount() - blurs;
            if (spacing == 0)
                QCOMPARE(made, 2 * newGlyphs[i]);
            else
                QCOMPARE(made, quint64(2)); // the whole time, at both ends of the breath
            whole->show(seconds[i]);
            wholeGlow->contentChanged();
            QVERIFY2(largestDifference(shown, wholeGlow->rendered()) <= 2, qPrintable(seconds[i]));
        }
    }
};

QTEST_MAIN(TestGlyphGlow)
#include "TestGlyphGlow.moc"
