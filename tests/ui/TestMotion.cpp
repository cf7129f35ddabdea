#include "ui/kit/GlowEffect.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"

#include <QWidget>
#include <QtTest>

using namespace vr;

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

    void steadyGlow()
    {
        QWidget widget;
        GlowEffect *glow = GlowEffect::apply(&widget, Qt::red, 12, false);
        widget.show();
        QCoreApplication::processEvents();
        QVERIFY(!glow->pulsing());
        QCOMPARE(glow->currentOpacity(), 0.4);
        QCOMPARE(glow->currentRadius(), 12.0);
        const auto layer = LayeredShadowEffect::of(&widget)->layer(QStringLiteral("glow"));
        QVERIFY(layer.has_value());
        QCOMPARE(layer->radius, 12.0);
        QVERIFY(qAbs(layer->color.alphaF() - 0.4) < 0.01);
    }

    void pulsingGlowStartsWhenShown()
    {
        QWidget widget;
        GlowEffect *glow = GlowEffect::apply(&widget, Qt::blue, 10, true);
        QVERIFY(!glow->pulsing());
        QCOMPARE(glow->currentOpacity(), 0.3);
        QCOMPARE(glow->currentRadius(), 10.0);
        widget.show();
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

    // A second glow replaces the first, and the widget keeps one effect.
    void glowReplacesGlow()
    {
        QWidget widget;
        GlowEffect::apply(&widget, Qt::blue, 10, false);
        GlowEffect::apply(&widget, Qt::green, 6, false);
        QCOMPARE(widget.findChildren<GlowEffect *>().size(), 1);
        QCOMPARE(LayeredShadowEffect::of(&widget)->layer(QStringLiteral("glow"))->radius, 6.0);
    }
};

QTEST_MAIN(TestMotion)
#include "TestMotion.moc"
