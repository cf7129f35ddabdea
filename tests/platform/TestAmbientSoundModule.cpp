// The ambient players the program makes: their sound comes from the sound module,
// opened only when a player is first asked for, so Qt's multimedia library is not
// in the process before. Without a sound server, a missing audio output or an
// unreadable file is reported, never a crash or a hang.
#include "platform/LoopedSound.h"
#include "platform/linux/MediaBackend.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

namespace {

bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

} // namespace

class TestAmbientSoundModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        selectMediaBackend();
        // No sound server can be reached, nor started on demand.
        qputenv("PULSE_SERVER", "unix:/nonexistent/vosken-test-no-server");
    }

    // Runs first: nothing before it has opened the module.
    void multimediaIsOpenedWithTheModule()
    {
        ModuleAmbientPlayerFactory players;
        QVERIFY(!multimediaMapped());
        QString why;
        QVERIFY2(players.preload(&why), qPrintable(why));
        QVERIFY(multimediaMapped());
    }

    void missingModuleIsReported()
    {
        ModuleAmbientPlayerFactory players(QStringLiteral("vosken-missing.so"));
        QString why;
        QVERIFY(!players.preload(&why));
        QVERIFY2(why.contains(QLatin1String("vosken-missing.so")), qPrintable(why));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Rain.m4a")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString error;
        QVERIFY(!players.createPlayer(QUrl::fromLocalFile(file.fileName()), &error));
        QVERIFY2(error.contains(QLatin1String("vosken-missing.so")), qPrintable(error));
    }

    void unreadableFileIsRefused()
    {
        QTemporaryDir dir;
        ModuleAmbientPlayerFactory players;
        QString error;
        QVERIFY(!players.createPlayer(QUrl::fromLocalFile(dir.filePath("Missing.m4a")), &error));
        QVERIFY(error.contains("Missing.m4a"));
        error.clear();
        QVERIFY(!players.createPlayer(QUrl("https://example.invalid/Rain.m4a"), &error));
        QVERIFY(!error.isEmpty());
    }

    void noAudioOutputFailsLater()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rain.m4a");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("whatever");
        f.close();

        ModuleAmbientPlayerFactory players;
        QString error;
        std::unique_ptr<AmbientPlayer> player = players.createPlayer(QUrl::fromLocalFile(path), &error);
        QVERIFY2(player, qPrintable(error));
        QSignalSpy failed(player.get(), &AmbientPlayer::failed);
        player->setVolume(0.4f);
        player->play();
        QCOMPARE(failed.count(), 0); // never from within the call
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());

        // A failed player stays quiet whatever it is told next.
        player->play();
        player->stop();
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAmbientSoundModule)
#include "TestAmbientSoundModule.moc"
