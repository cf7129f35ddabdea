// The six effect names as sound-theme events, and the player never holding up its
// caller, also without a sound server (the test sandbox has none).
#include "platform/sound/CanberraEffectPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <cmath>

using vr::CanberraEffectPlayer;

class TestCanberraEffectPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventIds_data();
    void eventIds();
    void decibels();
    void neverBlocksWithoutServer();
};

void TestCanberraEffectPlayer::eventIds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("event");
    QTest::newRow("Ping") << "Ping" << "message-new-instant";
    QTest::newRow("Blow") << "Blow" << "dialog-information";
    QTest::newRow("Bottle") << "Bottle" << "service-logout";
    QTest::newRow("Glass") << "Glass" << "complete";
    QTest::newRow("Hero") << "Hero" << "alarm-clock-elapsed";
    QTest::newRow("Pop") << "Pop" << "message";
    QTest::newRow("Beep") << "Beep" << "bell";
    QTest::newRow("unknown") << "Submarine" << "";
    QTest::newRow("case matters") << "ping" << "";
}

void TestCanberraEffectPlayer::eventIds()
{
    QFETCH(QString, name);
    QFETCH(QString, event);
    QCOMPARE(CanberraEffectPlayer::eventIdFor(name), event);
    // Every event exists in the freedesktop theme, the fallback of every theme.
    const QString themeDir = QStringLiteral("/usr/share/sounds/freedesktop/stereo");
    if (!event.isEmpty() && QFileInfo::exists(themeDir))
        QVERIFY2(QFileInfo::exists(themeDir + "/" + event + ".oga"), qPrintable(event));
}

void TestCanberraEffectPlayer::decibels()
{
    QCOMPARE(CanberraEffectPlayer::decibelsFor(1.0), 0.0);
    QVERIFY(qAbs(CanberraEffectPlayer::decibelsFor(0.5) + 6.0206) < 1e-3);
    QVERIFY(std::isinf(CanberraEffectPlayer::decibelsFor(0.0)));
    QVERIFY(std::isinf(CanberraEffectPlayer::decibelsFor(std::nan(""))));
    QCOMPARE(CanberraEffectPlayer::decibelsFor(3.0), 0.0); // never louder than the sound itself
}

void TestCanberraEffectPlayer::neverBlocksWithoutServer()
{
    QElapsedTimer elapsed;
    elapsed.start();
    {
        CanberraEffectPlayer player;
        for (const char *name : {"Ping", "Blow", "Bottle", "Glass", "Hero", "Pop", "Unknown"})
            player.play(QString::fromLatin1(name), 1.0);
        QVERIFY2(elapsed.elapsed() < 200, "play() only queues");
        QTest::qWait(100);
    }
    QVERIFY2(elapsed.elapsed() < 4000, "destruction does not wait on a missing server");
}

QTEST_GUILESS_MAIN(TestCanberraEffectPlayer)
#include "TestCanberraEffectPlayer.moc"
