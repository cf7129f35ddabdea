// Event sounds against a real sound server: a private PulseAudio daemon with a null
// sink, recorded from its monitor. A known effect is heard; an unknown name, a zero
// volume and the desktop's event-sound switch turned off are not.
#include "platform/sound/CanberraEffectPlayer.h"
#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
constexpr int kRate = 44100;

int loudest(const QList<int> &samples)
{
    int peak = 0;
    for (int v : samples)
        peak = std::max(peak, std::abs(v));
    return peak;
}
} // namespace

class TestCanberraEffectPlayerPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void heardOnlyWhenItShouldBe();

private:
    int record(const std::function<void()> &action);
    QTemporaryDir m_dir;
    vr::test::PrivateSoundServer m_server;
    int m_recordings = 0;
};

void TestCanberraEffectPlayerPulse::initTestCase()
{
    if (!QFile::exists("/usr/share/sounds/freedesktop/stereo/message.oga"))
        QSKIP("the freedesktop sound theme is needed (scripts/install-deps installs it)");
    QString why;
    if (!m_server.start(QStringLiteral("vr_events"), kRate, 1, &why))
        QSKIP(qPrintable(why));
}

int TestCanberraEffectPlayerPulse::record(const std::function<void()> &action)
{
    if (!m_server.startRecording(m_dir.filePath(QStringLiteral("events-%1.raw").arg(++m_recordings)), kRate))
        return -1;
    action();
    QTest::qWait(1500);
    return loudest(m_server.stopRecording());
}

void TestCanberraEffectPlayerPulse::heardOnlyWhenItShouldBe()
{
    vr::CanberraEffectPlayer player;
    QCOMPARE(record([&] {
                 player.play(QStringLiteral("Submarine"), 1.0);
                 player.play(QStringLiteral("Pop"), 0.0);
             }),
             0);

    const QString settingsDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/gtk-3.0";
    QVERIFY(QDir().mkpath(settingsDir));
    {
        QFile settings(settingsDir + "/settings.ini");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\ngtk-enable-event-sounds=false\n");
    }
    QCOMPARE(record([&] { player.play(QStringLiteral("Pop"), 1.0); }), 0);
    QVERIFY(QFile::remove(settingsDir + "/settings.ini"));

    const int peak = record([&] { player.play(QStringLiteral("Pop"), 1.0); });
    QVERIFY2(peak > 1000, qPrintable(QStringLiteral("peak %1").arg(peak)));
}

QTEST_GUILESS_MAIN(TestCanberraEffectPlayerPulse)
#include "TestCanberraEffectPlayerPulse.moc"
