#include "core/Preferences.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using vr::Preferences;

class TestPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsWhenMissing();
    void defaultsWhenIllTyped();
    void roundTripKeepsTypes();
    void emptyListStaysEmpty();
    void changeSignals();
    void zeroValues();

private:
    static void writeFile(const QString &path, const QByteArray &json)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
};

void TestPreferences::defaultsWhenMissing()
{
    QTemporaryDir dir;
    Preferences p(dir.filePath("p.json"));
    QCOMPARE(p.appLanguage(), QStringLiteral("fr"));
    QVERIFY(!p.storedAppLanguage());
    QCOMPARE(p.isInactivityDetectorEnabled(), true);
    QCOMPARE(p.inactivityThresholdMinutes(), 0);
    QVERIFY(!p.blockedApps());
    QVERIFY(!p.whitelistedApps());
    QVERIFY(!p.browserWhitelistedSites());
    QVERIFY(!p.browserBlockedSites());
    QCOMPARE(p.ambientSoundVolume(), 0.5);
    QVERIFY(!p.selectedAmbientSound());
    QCOMPARE(p.tickSoundVolume(), 0.5);
    QCOMPARE(p.tickSoundEnabled(), true);
    QCOMPARE(p.tickSoundType(), QStringLiteral("clock"));
}

void TestPreferences::defaultsWhenIllTyped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    writeFile(path, R"({"app_language": 12, "is_inactivity_detector_enabled": "no",
        "inactivity_threshold_minutes": "five", "VoskenBlockedApps": "a.b",
        "VoskenBrowserBlockedSites": [1,2], "ambient_sound_volume": "loud",
        "tick_sound_volume": true, "tick_sound_enabled": 0, "tick_sound_type": 3})");
    Preferences p(path);
    QCOMPARE(p.appLanguage(), QStringLiteral("fr"));
    QCOMPARE(p.isInactivityDetectorEnabled(), true);
    QCOMPARE(p.inactivityThresholdMinutes(), 0);
    QVERIFY(!p.blockedApps());
    QVERIFY(!p.browserBlockedSites());
    QCOMPARE(p.ambientSoundVolume(), 0.5);
    QCOMPARE(p.tickSoundVolume(), 0.5);
    QCOMPARE(p.tickSoundEnabled(), true);
    QCOMPARE(p.tickSoundType(), QStringLiteral("clock"));
}

void TestPreferences::roundTripKeepsTypes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/p.json");
    {
        Preferences p(path);
        p.setAppLanguage("pt-BR");
        p.setInactivityDetectorEnabled(false);
        p.setInactivityThresholdMinutes(5);
        p.setBlockedApps({"one"});
        p.setBrowserBlockedSites({{"firefox", {"youtube.com"}}, {"chromium", {}}});
        p.setTickSoundVolume(0.25);
        p.setSelectedAmbientSound(QStringLiteral("rain"));
    }
    Preferences p(path);
    QCOMPARE(p.appLanguage(), QStringLiteral("pt-BR"));
    QCOMPARE(p.isInactivityDetectorEnabled(), false);
    QCOMPARE(p.inactivityThresholdMinutes(), 5);
    QCOMPARE(p.blockedApps().value(), QStringList{"one"}); // a one-element list stays a list
    const auto sites = p.browserBlockedSites().value();
    QCOMPARE(sites.value("firefox"), QStringList{"youtube.com"});
    QVERIFY(sites.contains("chromium"));
    QCOMPARE(sites.value("chromium"), QStringList{});
    QCOMPARE(p.tickSoundVolume(), 0.25);
    QCOMPARE(p.selectedAmbientSound().value(), QStringLiteral("rain"));
    p.setSelectedAmbientSound(std::nullopt);
    QVERIFY(!p.selectedAmbientSound());
}

void TestPreferences::emptyListStaysEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    {
        Preferences p(path);
        p.setBlockedApps({});
        p.setWhitelistedApps({});
    }
    Preferences p(path);
    QVERIFY(p.blockedApps().has_value());
    QVERIFY(p.blockedApps()->isEmpty());
    QVERIFY(p.whitelistedApps().has_value());
}

void TestPreferences::changeSignals()
{
    QTemporaryDir dir;
    Preferences p(dir.filePath("p.json"));
    QSignalSpy language(&p, &Preferences::appLanguageChanged);
    QSignalSpy tick(&p, &Preferences::tickSoundEnabledChanged);
    QSignalSpy any(&p, &Preferences::changed);
    p.setAppLanguage("en");
    QCOMPARE(language.count(), 1);
    QCOMPARE(tick.count(), 0);
    p.setTickSoundEnabled(false);
    QCOMPARE(tick.count(), 1);
    QCOMPARE(language.count(), 1);
    p.setValue("some_other_key", 3);
    QCOMPARE(any.count(), 3);
    QCOMPARE(any.last().first().toString(), QStringLiteral("some_other_key"));
}

void TestPreferences::zeroValues()
{
    QTemporaryDir dir;
    Preferences p(dir.filePath("p.json"));
    p.setAmbientSoundVolume(0.0);
    QCOMPARE(p.ambientSoundVolume(), 0.5); // 0 reads as the default
    p.setTickSoundVolume(0.0);
    QCOMPARE(p.tickSoundVolume(), 0.0); // a stored 0 is a value
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "TestPreferences.moc"
