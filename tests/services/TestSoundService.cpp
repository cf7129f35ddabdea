#include "services/SoundService.h"
#include "support/RecordingEffectPlayer.h"

#include <QThread>
#include <QtTest>

using vr::SoundService;
using Effect = vr::SoundService::Effect;

Q_DECLARE_METATYPE(Effect)

class TestSoundService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void effectNames_data();
    void effectNames();
    void playsOnALaterTurn();
    void playsOnTheServiceThreadWhateverTheCaller();
};

void TestSoundService::effectNames_data()
{
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<QString>("name");
    QTest::newRow("work complete") << Effect::phaseComplete(true) << "Glass";
    QTest::newRow("break complete") << Effect::phaseComplete(false) << "Hero";
    QTest::newRow("start") << Effect::start() << "Ping";
    QTest::newRow("pause") << Effect::pause() << "Blow";
    QTest::newRow("resume") << Effect::resume() << "Ping";
    QTest::newRow("stop") << Effect::stop() << "Bottle";
    QTest::newRow("pop") << Effect::pop() << "Pop";
}

void TestSoundService::effectNames()
{
    QFETCH(Effect, effect);
    QFETCH(QString, name);
    vr::test::RecordingEffectPlayer player;
    SoundService sounds(player);
    sounds.play(effect, 1.0);
    QCoreApplication::processEvents();
    QCOMPARE(player.names, QStringList{name});
    QCOMPARE(player.volumes, QList<double>{1.0});
}

void TestSoundService::playsOnALaterTurn()
{
    vr::test::RecordingEffectPlayer player;
    SoundService sounds(player);
    sounds.play(Effect::start(), 1.0);
    sounds.play(Effect::stop(), 0.25);
    QVERIFY2(player.names.isEmpty(), "nothing plays within the caller's turn");
    QCoreApplication::processEvents();
    QCOMPARE(player.names, (QStringList{"Ping", "Bottle"}));
    QCOMPARE(player.volumes, (QList<double>{1.0, 0.25}));
}

void TestSoundService::playsOnTheServiceThreadWhateverTheCaller()
{
    vr::test::RecordingEffectPlayer player;
    SoundService sounds(player);
    QThread *worker = QThread::create([&sounds] { sounds.play(Effect::pop(), 1.0); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    QTRY_COMPARE(player.names, QStringList{"Pop"});
    QCOMPARE(player.threads.first(), QThread::currentThread());
}

QTEST_GUILESS_MAIN(TestSoundService)
#include "TestSoundService.moc"
