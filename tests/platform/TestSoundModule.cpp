// The program's sounds come from the sound module, opened only when a sound is first
// to be heard, so Qt's multimedia library, libcanberra and PulseAudio are not in the
// process before. Without a sound server, a missing audio output or an unreadable
// file is reported, never a crash or a hang.
#include "platform/SoundModule.h"
#include "platform/linux/MediaBackend.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

namespace {

// Which of the libraries the module links are in the process.
QStringList soundLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    const QByteArray mapped = maps.readAll();
    QStringList found;
    for (const char *library : {"libQt6Multimedia.so", "libcanberra.so", "libpulse.so", "vosken-sound.so"})
        if (mapped.contains(library))
            found << QString::fromLatin1(library);
    return found;
}

} // namespace

class TestSoundModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        selectMediaBackend();
        // No sound server can be reached, nor started on demand.
        qputenv("PULSE_SERVER", "unix:/nonexistent/vosken-test-no-server");
    }

    // Runs first: nothing before it has opened the module. Making the players, and
    // asking a buffer output that never started, opens nothing.
    void soundLibrariesComeWithTheFirstSound()
    {
        ModuleAmbientPlayerFactory players;
        ModuleEffectPlayer effects;
        ModuleBufferOutput output;
        QVERIFY(!output.isRunning());
        QVERIFY(!output.isPlaying());
        output.schedule(std::vector<float>(441, 0.5f)); // dropped, as by a stopped output
        output.play();
        QVERIFY(output.isPlaying());
        output.stop();
        QCOMPARE(soundLibrariesMapped(), QStringList());

        // No sound server: the output fails to start, with why, once the module is open.
        QString error;
        QVERIFY(!output.start(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!output.isRunning());
        QVERIFY(output.isPlaying()); // what it was told before is kept
        const QStringList all = {"libQt6Multimedia.so", "libcanberra.so", "libpulse.so", "vosken-sound.so"};
        QCOMPARE(soundLibrariesMapped(), all);
        effects.play(QStringLiteral("Ping"), 0.5); // dropped without a server, never blocking
        QString why;
        QVERIFY2(players.preload(&why), qPrintable(why));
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

        ModuleBufferOutput output(QStringLiteral("vosken-missing.so"));
        output.play();
        error.clear();
        QVERIFY(!output.start(&error));
        QVERIFY2(error.contains(QLatin1String("vosken-missing.so")), qPrintable(error));
        QVERIFY(!output.isRunning());
        QVERIFY(output.isPlaying());
        output.schedule(std::vector<float>(441, 0.5f));
        output.stop();

        ModuleEffectPlayer effects(QStringLiteral("vosken-missing.so"));
        effects.play(QStringLiteral("Ping"), 0.5); // dropped, as without a sound server
        effects.play(QStringLiteral("Pop"), 0.5);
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

QTEST_GUILESS_MAIN(TestSoundModule)
#include "TestSoundModule.moc"
