#include "core/Log.h"
#include "core/Preferences.h"
#include "services/TickSoundService.h"
#include "support/ManualClock.h"
#include "support/RecordingAudioOutput.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <numbers>

using vr::TickSoundService;
using vr::TickSoundType;
using vr::test::RecordingAudioOutput;


namespace {

// The pitch of a burst from its zero crossings, independent of how it was computed.
double measuredFrequency(const std::vector<float> &samples)
{
    int crossings = 0;
    int first = -1, last = -1;
    for (size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f) && samples[i - 1] != 0.0f) {
            ++crossings;
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) / 2.0 / (double(last - first) / 44100.0);
}

double expectedSine(double frequency, int i)
{
    return std::sin(2.0 * std::numbers::pi * frequency * i / 44100.0);
}

} // namespace

class TestTickSoundService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buffersPerType_data();
    void buffersPerType();
    void envelope();
    void disabledPlaysNothingAndKeepsTheCount();
    void everyTickFollowsTheSettings();
    void preferencesAtCreation_data();
    void preferencesAtCreation();
    void settersWriteEveryTime();
    void engineFailureAndRestart();
    void opensForTicksAndClosesAfter();
};

void TestTickSoundService::buffersPerType_data()
{
    QTest::addColumn<TickSoundType>("type");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("oddHz");
    QTest::addColumn<double>("evenHz");
    QTest::newRow("clock") << TickSoundType::clock << 3087 << 1100.0 << 860.0;
    QTest::newRow("digital") << TickSoundType::digital << 1984 << 900.0 << 900.0;
    QTest::newRow("soft") << TickSoundType::soft << 3969 << 520.0 << 520.0;
    QTest::newRow("metronome") << TickSoundType::metronome << 1543 << 1450.0 << 1100.0;
}

void TestTickSoundService::buffersPerType()
{
    QFETCH(TickSoundType, type);
    QFETCH(int, frames);
    QFETCH(double, oddHz);
    QFETCH(double, evenHz);
    vr::test::TestEnvironment env;
    env.preferences().setTickSoundType(vr::tick_sound_type::rawValue(type));
    RecordingAudioOutput output;
    TickSoundService ticks(env.preferences(), output);
    QCOMPARE(ticks.selectedType(), type);

    for (int i = 0; i < 3; ++i)
        ticks.playTick();
    QCOMPARE(ticks.tickCount(), 3);
    QCOMPARE(output.buffers.size(), size_t(3));
    QCOMPARE(output.playCalls, 1); // started once, then it keeps playing
    const double expected[3] = {oddHz, evenHz, oddHz};
    for (int t = 0; t < 3; ++t) {
        const std::vector<float> &b = output.buffers[size_t(t)];
        QCOMPARE(int(b.size()), frames);
        QCOMPARE(b.front(), 0.0f);
        const double f = measuredFrequency(b);
        QVERIFY2(qAbs(f - expected[t]) < expected[t] * 0.03,
                 qPrintable(QStringLiteral("tick %1: %2 Hz, expected %3 Hz").arg(t + 1).arg(f).arg(expected[t])));
    }
}

void TestTickSoundService::envelope()
{
    vr::test::TestEnvironment env;
    RecordingAudioOutput output;
    TickSoundService ticks(env.preferences(), output); // clock, volume 0.5 by default
    QCOMPARE(ticks.volume(), 0.5);
    ticks.playTick();
    const std::vector<float> &b = output.buffers.front();
    const int n = int(b.size());
    // The envelope at a frame, read back through the sine at the odd pitch.
    auto envelopeAt = [&](int i) { return double(b[size_t(i)]) / expectedSine(1100.0, i); };

    QCOMPARE(b[0], 0.0f);
    QVERIFY(qAbs(envelopeAt(132) - 0.5) < 1e-5);       // the peak, at the end of the 3 ms attack
    QVERIFY(qAbs(envelopeAt(66) - 0.25) < 1e-5);       // linear rise
    QVERIFY(qAbs(envelopeAt(n - 1) - 0.5 * std::exp(-12.0)) < 1e-6);
    float peak = 0.0f;
    for (float s : b)
        peak = std::max(peak, std::abs(s));
    QVERIFY(peak <= 0.5f);
    QVERIFY(peak > 0.45f);
    // Decays after the attack: a later stretch is quieter than an earlier one.
    auto rms = [&](int from, int to) {
        double sum = 0;
        for (int i = from; i < to; ++i)
            sum += double(b[size_t(i)]) * b[size_t(i)];
        return std::sqrt(sum / (to - from));
    };
    QVERIFY(rms(132, 532) > rms(1000, 1400));
    QVERIFY(rms(1000, 1400) > rms(2600, 3000));

    // The volume of the next tick only.
    ticks.setVolume(0.0);
    ticks.playTick();
    for (float s : output.buffers.back())
        QCOMPARE(s, 0.0f);
}

// Ticks repeat, but a change of kind or volume reaches the very next one, in both
// pitches, and coming back to earlier settings sounds as before.
void TestTickSoundService::everyTickFollowsTheSettings()
{
    vr::test::TestEnvironment env;
    RecordingAudioOutput output;
    TickSoundService ticks(env.preferences(), output); // clock, volume 0.5
    for (int i = 0; i < 4; ++i)
        ticks.playTick();
    ticks.setSelectedType(TickSoundType::soft);
    ticks.playTick();
    ticks.playTick();
    ticks.setSelectedType(TickSoundType::clock);
    ticks.setVolume(0.25);
    ticks.playTick();
    ticks.playTick();
    ticks.setVolume(0.5);
    ticks.playTick();
    ticks.playTick();
    const auto &b = output.buffers;
    QCOMPARE(b.size(), size_t(10));
    QCOMPARE(b[2], b[0]);
    QCOMPARE(b[3], b[1]);
    QVERIFY(b[0] != b[1]); // the two pitches of the clock
    QCOMPARE(int(b[4].size()), 3969);
    QCOMPARE(int(b[5].size()), 3969);
    for (int t : {6, 7}) {
        QCOMPARE(b[size_t(t)].size(), b[size_t(t) - 6].size());
        for (size_t i = 0; i < b[size_t(t)].size(); i += 97)
            QVERIFY(qAbs(b[size_t(t)][i] - b[size_t(t) - 6][i] / 2.0f) < 1e-6f);
    }
    QCOMPARE(b[8], b[0]);
    QCOMPARE(b[9], b[1]);
}

void TestTickSoundService::disabledPlaysNothingAndKeepsTheCount()
{
    vr::test::TestEnvironment env;
    RecordingAudioOutput output;
    TickSoundService ticks(env.preferences(), output);
    ticks.playTick(); // odd
    ticks.setEnabled(false);
    QSignalSpy count(&ticks, &TickSoundService::tickCountChanged);
    ticks.playTick();
    ticks.playTick();
    QCOMPARE(ticks.tickCount(), 1);
    QCOMPARE(count.count(), 0);
    QCOMPARE(output.buffers.size(), size_t(1));
    ticks.setEnabled(true);
    ticks.playTick(); // the alternation resumes where it stopped: even
    QCOMPARE(ticks.tickCount(), 2);
    QCOMPARE(output.buffers.size(), size_t(2));
    QVERIFY(qAbs(measuredFrequency(output.buffers.back()) - 860.0) < 860.0 * 0.03);
}

void TestTickSoundService::preferencesAtCreation_data()
{
    QTest::addColumn<QVariant>("storedType");
    QTest::addColumn<QVariant>("storedEnabled");
    QTest::addColumn<QVariant>("storedVolume");
    QTest::addColumn<TickSoundType>("type");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("volume");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << TickSoundType::clock << true << 0.5;
    QTest::newRow("stored values") << QVariant("metronome") << QVariant(false) << QVariant(0.8)
                                   << TickSoundType::metronome << false << 0.8;
    QTest::newRow("unknown type, zero volume") << QVariant("cuckoo") << QVariant(true) << QVariant(0)
                                               << TickSoundType::clock << true << 0.0;
    QTest::newRow("ill-typed") << QVariant(3) << QVariant("yes") << QVariant("loud")
                               << TickSoundType::clock << true << 0.5;
    // A hand-edited file: the samples must stay within -1 to 1, never -inf.
    QTest::newRow("huge negative volume") << QVariant("soft") << QVariant(true) << QVariant(-1e308)
                                          << TickSoundType::soft << true << 0.0;
    QTest::newRow("volume above 1") << QVariant("digital") << QVariant(true) << QVariant(1e300)
                                    << TickSoundType::digital << true << 1.0;
}

void TestTickSoundService::preferencesAtCreation()
{
    QFETCH(QVariant, storedType);
    QFETCH(QVariant, storedEnabled);
    QFETCH(QVariant, storedVolume);
    QFETCH(TickSoundType, type);
    QFETCH(bool, enabled);
    QFETCH(double, volume);
    vr::test::TestEnvironment env;
    vr::Preferences &prefs = env.preferences();
    if (storedType.isValid())
        prefs.setValue(vr::Preferences::kTickSoundType, storedType);
    if (storedEnabled.isValid())
        prefs.setValue(vr::Preferences::kTickSoundEnabled, storedEnabled);
    if (storedVolume.isValid())
        prefs.setValue(vr::Preferences::kTickSoundVolume, storedVolume);
    QSignalSpy written(&prefs, &vr::Preferences::changed);
    RecordingAudioOutput output;
    TickSoundService ticks(prefs, output);
    QCOMPARE(ticks.selectedType(), type);
    QCOMPARE(ticks.isEnabled(), enabled);
    QCOMPARE(ticks.volume(), volume);
    QCOMPARE(written.count(), 0); // the values read are not written back
    QCOMPARE(prefs.contains(vr::Preferences::kTickSoundType), storedType.isValid());

    ticks.setEnabled(true);
    ticks.playTick();
    QCOMPARE(output.buffers.size(), size_t(1));
    float peak = 0.0f;
    for (const float sample : output.buffers.front()) {
        QVERIFY(std::isfinite(sample));
        peak = std::max(peak, std::abs(sample));
    }
    QVERIFY(peak <= float(volume) + 1e-6f);
}

void TestTickSoundService::settersWriteEveryTime()
{
    vr::test::TestEnvironment env;
    vr::Preferences &prefs = env.preferences();
    RecordingAudioOutput output;
    TickSoundService ticks(prefs, output);
    QSignalSpy written(&prefs, &vr::Preferences::changed);
    QSignalSpy typeChanged(&ticks, &TickSoundService::selectedTypeChanged);
    ticks.setSelectedType(TickSoundType::clock); // the value it already has
    QCOMPARE(written.count(), 1);
    QCOMPARE(prefs.value(vr::Preferences::kTickSoundType), QVariant("clock"));
    ticks.setSelectedType(TickSoundType::soft);
    ticks.setEnabled(false);
    ticks.setVolume(0.3);
    QCOMPARE(typeChanged.count(), 1);
    QCOMPARE(prefs.tickSoundType(), QStringLiteral("soft"));
    QCOMPARE(prefs.tickSoundEnabled(), false);
    QCOMPARE(prefs.tickSoundVolume(), 0.3);

    // A new service (the next run) reads them back.
    TickSoundService again(prefs, output);
    QCOMPARE(again.selectedType(), TickSoundType::soft);
    QCOMPARE(again.isEnabled(), false);
    QCOMPARE(again.volume(), 0.3);

    // Like the ambient volume, it is kept within 0 to 1.
    ticks.setVolume(-4.0);
    QCOMPARE(ticks.volume(), 0.0);
    ticks.setVolume(std::nan(""));
    QCOMPARE(ticks.volume(), 0.5);
}

void TestTickSoundService::engineFailureAndRestart()
{
    vr::test::TestEnvironment env;
    vr::LogCapture log;
    RecordingAudioOutput output;
    output.failStart = true;
    TickSoundService ticks(env.preferences(), output);
    QCOMPARE(output.startCalls, 0); // ready, not started
    QVERIFY(log.lines().isEmpty());

    ticks.playTick(); // the first start fails, reported once; the buffer is scheduled anyway
    QCOMPARE(log.lines(), QStringList{"TickSoundService: Audio engine failed to start: no audio output device"});
    QCOMPARE(output.startCalls, 1);
    QCOMPARE(output.buffers.size(), size_t(1));

    ticks.playTick(); // tries again, silently
    QCOMPARE(output.startCalls, 2);
    QCOMPARE(log.lines().size(), 1);

    output.failStart = false;
    ticks.playTick();
    QCOMPARE(output.startCalls, 3);
    QVERIFY(output.running);
    ticks.playTick(); // running: no restart
    QCOMPARE(output.startCalls, 3);

    output.running = false; // stopped from outside
    ticks.playTick();
    QCOMPARE(output.startCalls, 4);
    QCOMPARE(ticks.tickCount(), 5);
    QCOMPARE(log.lines().size(), 1);
}

// Nothing streams while nothing ticks: the output opens for the first tick, stays
// open while ticks come a second apart, and closes a few seconds after the last.
void TestTickSoundService::opensForTicksAndClosesAfter()
{
    vr::test::TestEnvironment env;
    vr::test::ManualClock clock;
    RecordingAudioOutput output;
    TickSoundService ticks(env.preferences(), output, clock);
    clock.advance(60000);
    QCOMPARE(output.startCalls, 0);
    QVERIFY(!output.running);

    ticks.setEnabled(false);
    ticks.playTick(); // ticks off: still nothing opened
    QCOMPARE(output.startCalls, 0);
    ticks.setEnabled(true);

    ticks.playTick();
    QCOMPARE(output.startCalls, 1);
    QVERIFY(output.running);
    QCOMPARE(output.buffers.size(), size_t(1));
    for (int i = 0; i < 5; ++i) {
        clock.advance(1000);
        ticks.playTick();
    }
    QCOMPARE(output.startCalls, 1);
    QCOMPARE(output.stopCalls, 0);

    clock.advance(TickSoundService::kCloseAfterMs - 1);
    QVERIFY(output.running);
    clock.advance(1);
    QCOMPARE(output.stopCalls, 1);
    QVERIFY(!output.running);
    clock.advance(60000);
    QCOMPARE(output.stopCalls, 1);

    ticks.playTick(); // the next phase's first tick opens it again
    QCOMPARE(output.startCalls, 2);
    QVERIFY(output.running);
    QCOMPARE(ticks.tickCount(), 7);
}

QTEST_GUILESS_MAIN(TestTickSoundService)
#include "TestTickSoundService.moc"
