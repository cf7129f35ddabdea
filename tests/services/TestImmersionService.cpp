#include "services/ImmersionService.h"

#include <QSignalSpy>
#include <QtTest>

using vr::ImmersionService;

class TestImmersionService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void diveAndSurface();
    void repeatedCallsKeepTheValues();
};

void TestImmersionService::diveAndSurface()
{
    ImmersionService immersion;
    QCOMPARE(immersion.isSubmerged(), false);
    QCOMPARE(immersion.immersionDepth(), 0.0);

    QStringList order;
    QList<int> durations;
    connect(&immersion, &ImmersionService::transitionStarted, this,
            [&](int ms, const QEasingCurve &curve) {
                order << "transition";
                durations << ms;
                // Ease in and out: slow at both ends, half way at the middle.
                QVERIFY(curve.valueForProgress(0.1) < 0.1);
                QVERIFY(qAbs(curve.valueForProgress(0.5) - 0.5) < 0.01);
                QVERIFY(curve.valueForProgress(0.9) > 0.9);
            });
    connect(&immersion, &ImmersionService::isSubmergedChanged, this, [&] { order << "submerged"; });
    connect(&immersion, &ImmersionService::immersionDepthChanged, this, [&] { order << "depth"; });

    immersion.enterDeepDive();
    QCOMPARE(immersion.isSubmerged(), true);
    QCOMPARE(immersion.immersionDepth(), 1.0);
    immersion.surface();
    QCOMPARE(immersion.isSubmerged(), false);
    QCOMPARE(immersion.immersionDepth(), 0.0);

    QCOMPARE(order, (QStringList{"transition", "submerged", "depth", "transition", "submerged", "depth"}));
    QCOMPARE(durations, (QList<int>{2000, 1000}));
}

void TestImmersionService::repeatedCallsKeepTheValues()
{
    ImmersionService immersion;
    QSignalSpy submerged(&immersion, &ImmersionService::isSubmergedChanged);
    immersion.surface();
    QCOMPARE(immersion.isSubmerged(), false);
    QCOMPARE(immersion.immersionDepth(), 0.0);
    QCOMPARE(submerged.count(), 0);
    immersion.enterDeepDive();
    immersion.enterDeepDive();
    QCOMPARE(immersion.isSubmerged(), true);
    QCOMPARE(immersion.immersionDepth(), 1.0);
    QCOMPARE(submerged.count(), 1);
}

QTEST_GUILESS_MAIN(TestImmersionService)
#include "TestImmersionService.moc"
