// The gapless looping player's sample stream runs on across the wrap. (The player
// without a sound server is checked through the sound module, TestSoundModule.)
#include "platform/sound/LoopingPcmDevice.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

class TestGaplessAmbientPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loopStreamIsContinuous_data();
    void loopStreamIsContinuous();
    void emptyLoopReadsNothing();
};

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

QTEST_GUILESS_MAIN(TestGaplessAmbientPlayer)
#include "TestGaplessAmbientPlayer.moc"
