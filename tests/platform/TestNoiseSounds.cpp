// The noise sounds made while building: each one is in the bundle's Sounds folder
// under its catalogue id, decodes to a minute of sound at 44.1 kHz with no silence
// at its head, and its end joins its start like any two neighbouring samples, so
// the loop has no click at the wrap.
#include "core/AmbientSound.h"
#include "platform/linux/MediaBackend.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace vr;

namespace {

const QString kSounds = QStringLiteral(VOSKEN_BIN_DIR "/VoskenRarar_VoskenRarar/Sounds/");

struct Decoded
{
    QList<double> samples; // the first channel, -1 to 1
    int rate = 0;
    QString error;
};

Decoded decode(const QString &path)
{
    Decoded out;
    QAudioDecoder decoder;
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(44100);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(path));
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        out.rate = buffer.format().sampleRate();
        const int channels = buffer.format().channelCount();
        const qint16 *data = buffer.constData<qint16>();
        for (qsizetype i = 0; i < buffer.frameCount(); ++i)
            out.samples.append(data[i * channels] / 32768.0);
    });
    QSignalSpy finished(&decoder, &QAudioDecoder::finished);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                     [&](QAudioDecoder::Error) { out.error = decoder.errorString(); });
    decoder.start();
    finished.wait(60000);
    if (finished.isEmpty() && out.error.isEmpty())
        out.error = QStringLiteral("decoding did not finish");
    return out;
}

double rms(const QList<double> &x, qsizetype from, qsizetype count)
{
    double e = 0;
    for (qsizetype i = from; i < from + count; ++i)
        e += x[i] * x[i];
    return std::sqrt(e / double(count));
}

} // namespace

class TestNoiseSounds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { selectMediaBackend(); }
    void loops_data();
    void loops();
};

void TestNoiseSounds::loops_data()
{
    QTest::addColumn<QString>("id");
    int noise = 0;
    for (const AmbientSound &sound : AmbientSound::catalogue()) {
        if (sound.id.endsWith(QStringLiteral("Noise"))) {
            QTest::newRow(qPrintable(sound.id)) << sound.id;
            ++noise;
        }
    }
    QCOMPARE(noise, 3);
}

void TestNoiseSounds::loops()
{
    QFETCH(QString, id);
    const QString path = kSounds + id + QStringLiteral(".m4a");
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const Decoded d = decode(path);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.rate, 44100);
    const QList<double> &x = d.samples;
    QCOMPARE(x.size(), qsizetype(60 * 44100));

    // The steps between neighbouring samples, and the one at the wrap.
    double stepEnergy = 0;
    for (qsizetype i = 1; i < x.size(); ++i)
        stepEnergy += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    const double stepRms = std::sqrt(stepEnergy / double(x.size() - 1));
    const double wrap = std::abs(x.first() - x.last());
    QVERIFY2(wrap < 4 * stepRms, qPrintable(QStringLiteral("wrap step %1, usual %2").arg(wrap).arg(stepRms)));

    // No silence at either end (an encoder's priming), no dip where the loop was
    // joined: the first and last tenths of a second are about as loud as the whole.
    const qsizetype tenth = 4410;
    const double whole = rms(x, 0, x.size());
    QVERIFY(whole > 0.02);
    for (const qsizetype from : {qsizetype(0), tenth, x.size() - tenth}) {
        const double level = rms(x, from, tenth);
        QVERIFY2(level > 0.5 * whole && level < 2 * whole,
                 qPrintable(QStringLiteral("level %1 at %2, %3 overall").arg(level).arg(from).arg(whole)));
    }
    // Quiet enough to sit under work, and never clipped.
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    QVERIFY(peak < 0.99);
}

QTEST_GUILESS_MAIN(TestNoiseSounds)
#include "TestNoiseSounds.moc"
