// The gapless looping player without a sound server: the loop's sample stream
// runs on across the wrap, and a missing audio output or an unreadable file
// is reported later, never a crash or a hang.
#include "platform/linux/GaplessAmbientPlayer.h"
#include "platform/linux/LoopingPcmDevice.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

class TestGaplessAmbientPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loopStreamIsContinuous_data();
    void loopStreamIsContinuous();
    void emptyLoopReadsNothing();
    void noAudioOutputFailsLater();
    void unreadableFileIsRefused();
};

void TestGaplessAmbientPlayer::initTestCase()
{
    // No sound server can be reached, nor started on demand.
    qputenv("PULSE_SERVER", "unix:/nonexistent/vosken-test-no-server");
}

void TestGaplessAmbientPlayer::loopStreamIsContinuous_data()
{
    QTest::addColumn<int>("frameBytes");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("extraBytes"); // a partial frame at the end of the block
    QTest::newRow("stereo 16-bit") << 4 << 997 << 0;
    QTest::newRow("mono 16-bit, partial frame") << 2 << 1201 << 1;
    QTest::newRow("one frame") << 4 << 1 << 3;
}

void TestGaplessAmbientPlayer::loopStreamIsContinuous()
{
    QFETCH(int, frameBytes);
    QFETCH(int, frames);
    QFETCH(int, extraBytes);
    QByteArray pcm(frames * frameBytes + extraBytes, Qt::Uninitialized);
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char(i * 7 + 3);
    LoopingPcmDevice loop(pcm, frameBytes);
    QVERIFY(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QCOMPARE(loop.loopSize(), qint64(frames) * frameBytes); // the partial frame is cut
    QVERIFY(loop.bytesAvailable() > 0);

    // Reads of every size, small and large, odd and whole frames: the stream is
    // the block repeated, nothing inserted or skipped at any wrap.
    const qint64 size = loop.loopSize();
    QRandomGenerator random(42);
    qint64 offset = 0;
    while (offset < size * 9) {
        const int want = random.bounded(1, int(size * 2 + 5));
        const QByteArray got = loop.read(want);
        QCOMPARE(got.size(), want);
        for (int i = 0; i < got.size(); ++i) {
            if (got.at(i) != pcm.at((offset + i) % size))
                QFAIL(qPrintable(QStringLiteral("byte %1 differs").arg(offset + i)));
        }
        offset += want;
        QCOMPARE(loop.loopPosition(), offset % size);
    }
}

void TestGaplessAmbientPlayer::emptyLoopReadsNothing()
{
    LoopingPcmDevice empty(QByteArray(), 4);
    QVERIFY(empty.open(QIODevice::ReadOnly));
    QCOMPARE(empty.bytesAvailable(), 0);
    char buffer[64];
    QCOMPARE(empty.read(buffer, sizeof buffer), 0);

    LoopingPcmDevice tooShort(QByteArray(3, 'x'), 4); // less than a frame
    QVERIFY(tooShort.open(QIODevice::ReadOnly));
    QCOMPARE(tooShort.read(buffer, sizeof buffer), 0);
}

void TestGaplessAmbientPlayer::noAudioOutputFailsLater()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Rain.m4a");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("whatever");
    f.close();

    GaplessAmbientPlayerFactory factory;
    QString error;
    std::unique_ptr<AmbientPlayer> player = factory.createPlayer(QUrl::fromLocalFile(path), &error);
    QVERIFY(player);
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

void TestGaplessAmbientPlayer::unreadableFileIsRefused()
{
    QTemporaryDir dir;
    GaplessAmbientPlayerFactory factory;
    QString error;
    QVERIFY(!factory.createPlayer(QUrl::fromLocalFile(dir.filePath("Missing.m4a")), &error));
    QVERIFY(error.contains("Missing.m4a"));
    error.clear();
    QVERIFY(!factory.createPlayer(QUrl("https://example.invalid/Rain.m4a"), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestGaplessAmbientPlayer)
#include "TestGaplessAmbientPlayer.moc"
