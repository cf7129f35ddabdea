// The ambient sound player on a recording fake: lookup order, toggling,
// switching, volume memory and the failure branches with their log lines.
#include "core/Log.h"
#include "core/Preferences.h"
#include "services/AmbientSoundService.h"
#include "support/FakeAmbientPlayer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;
using vr::test::FakeAmbientPlayer;
using vr::test::FakeAmbientPlayerFactory;

namespace {

// A sound file to put in one of the folders.
struct SoundFile
{
    int folder;
    QString name;
};

// Four sound folders, in lookup order.
struct Folders
{
    explicit Folders(std::initializer_list<SoundFile> files = {})
    {
        for (const SoundFile &f : files)
            addFile(f.folder, f.name);
    }

    QTemporaryDir root;
    QStringList list() const
    {
        return {root.filePath("bundle/Sounds"), root.filePath("bundle"), root.filePath("data1/vosken-rarar/Sounds"),
                root.filePath("data2/vosken-rarar/Sounds")};
    }
    QString addFile(int folder, const QString &name) const
    {
        const QString dir = list().at(folder);
        QDir().mkpath(dir);
        QFile f(dir + '/' + name);
        f.open(QIODevice::WriteOnly);
        f.write("not really audio");
        return QFileInfo(f).absoluteFilePath();
    }
};


AmbientSound listed(const AmbientSoundService &service, const QString &id)
{
    for (const AmbientSound &s : service.sounds())
        if (s.id == id)
            return s;
    return {};
}

// The service under test over four folders of its own holding `files`, with a
// factory that records the players it is asked for.
struct Rig
{
    explicit Rig(std::initializer_list<SoundFile> files = {})
        : folders(files)
    {
    }

    Preferences &preferences() { return env.preferences(); }
    // Taps the sound as the service lists it now.
    void toggle(const QString &id) { service.toggleSound(listed(service, id)); }

    test::TestEnvironment env;
    Folders folders;
    FakeAmbientPlayerFactory players;
    AmbientSoundService service{env.preferences(), players, folders.list()};
};

} // namespace

class TestAmbientSoundService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void creationReadsAndWritesPreferences_data();
    void creationReadsAndWritesPreferences();
    void lookupOrder_data();
    void lookupOrder();
    void defaultFolders();
    void noFilesOnlyLogs();
    void fileAddedLaterIsFoundOnNextTap();
    void tapWithTheListedEntryItself();
    void togglingThePlayingSoundStopsAndKeepsSelection();
    void switchingReplacesPlayerOnce();
    void volumeWhileIdleIsStoredAndUsedNext();
    void asynchronousErrorGoesIdle();
    void creationFailureGoesIdle();
    void vanishedFileStopsPlayback();
};

void TestAmbientSoundService::creationReadsAndWritesPreferences_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("volume");
    QTest::newRow("missing") << QVariant() << 0.5;
    QTest::newRow("zero") << QVariant(0.0) << 0.5;
    QTest::newRow("0.3") << QVariant(0.3) << 0.3;
    QTest::newRow("one") << QVariant(1.0) << 1.0;
    QTest::newRow("above one") << QVariant(7.0) << 1.0;
    QTest::newRow("negative") << QVariant(-0.2) << 0.0;
}

void TestAmbientSoundService::creationReadsAndWritesPreferences()
{
    QFETCH(QVariant, stored);
    QFETCH(double, volume);
    test::TestEnvironment env;
    if (stored.isValid())
        env.preferences().setValue(Preferences::kAmbientSoundVolume, stored);
    env.preferences().setSelectedAmbientSound(QStringLiteral("Ocean"));
    Folders folders;
    FakeAmbientPlayerFactory players;
    AmbientSoundService service(env.preferences(), players, folders.list());

    QCOMPARE(service.volume(), volume);
    QCOMPARE(env.preferences().value(Preferences::kAmbientSoundVolume).toDouble(), volume);
    QCOMPARE(service.selectedSoundID(), std::optional<QString>(QStringLiteral("Ocean")));
    QVERIFY(!service.isPlaying());
    QCOMPARE(service.sounds().size(), 16);
    QVERIFY(players.requested.isEmpty()); // nothing starts at creation
}

void TestAmbientSoundService::lookupOrder_data()
{
    QTest::addColumn<QList<int>>("present"); // folders holding Rain.m4a
    QTest::addColumn<int>("found");          // -1: none
    QTest::newRow("nowhere") << QList<int>{} << -1;
    QTest::newRow("bundle Sounds wins") << QList<int>{0, 1, 2, 3} << 0;
    QTest::newRow("bundle top level next") << QList<int>{1, 2, 3} << 1;
    QTest::newRow("first data folder") << QList<int>{2, 3} << 2;
    QTest::newRow("last data folder") << QList<int>{3} << 3;
}

void TestAmbientSoundService::lookupOrder()
{
    QFETCH(QList<int>, present);
    QFETCH(int, found);
    test::TestEnvironment env;
    Folders folders;
    QString expected;
    for (int f : present) {
        const QString path = folders.addFile(f, "Rain.m4a");
        if (f == found)
            expected = path;
    }
    folders.addFile(0, "Rain.mp3");   // other extensions do not count
    QDir().mkpath(folders.list().at(1) + "/Fire.m4a"); // nor do folders
    FakeAmbientPlayerFactory players;
    AmbientSoundService service(env.preferences(), players, folders.list());

    const auto url = service.getSoundURL("Rain");
    QCOMPARE(url.has_value(), found >= 0);
    if (url)
        QCOMPARE(url->toLocalFile(), expected);
    QCOMPARE(listed(service, "Rain").isDownloaded, found >= 0);
    QCOMPARE(listed(service, "Rain").downloadProgress, found >= 0 ? 1.0 : 0.0);
    QVERIFY(!service.getSoundURL("Fire").has_value());
    QVERIFY(!service.getSoundURL("../bundle/Sounds/Rain").has_value());
}

void TestAmbientSoundService::defaultFolders()
{
    test::TestEnvironment env;
    const QString bundle = Localizer::instance().moduleBundlePath();
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QVERIFY(!data.isEmpty());
    QStringList expected = {bundle + "/Sounds", bundle};
    for (const QString &d : data)
        expected.append(d + "/vosken-rarar/Sounds");
    QCOMPARE(AmbientSoundService::defaultSoundFolders(), expected);
    QCOMPARE(data.first(), qEnvironmentVariable("XDG_DATA_HOME"));
}

void TestAmbientSoundService::noFilesOnlyLogs()
{
    Rig rig;
    for (const AmbientSound &s : rig.service.sounds()) {
        QVERIFY(!s.isDownloaded);
        QCOMPARE(s.downloadProgress, 0.0);
        QVERIFY(!s.isDownloading);
    }

    QSignalSpy soundsChanged(&rig.service, &AmbientSoundService::soundsChanged);
    LogCapture log;
    rig.toggle("Fire");
    QCOMPARE(log.lines(), QStringList{"⚠️ Sound Feu de bois is not available on this machine/bundle."});
    QVERIFY(rig.players.requested.isEmpty());
    QVERIFY(!rig.service.isPlaying());
    QVERIFY(!rig.service.selectedSoundID().has_value());
    QVERIFY(!rig.preferences().selectedAmbientSound().has_value());
    QCOMPARE(soundsChanged.count(), 0);
}

void TestAmbientSoundService::fileAddedLaterIsFoundOnNextTap()
{
    Rig rig;
    const AmbientSound before = listed(rig.service, "Train");
    QVERIFY(!before.isDownloaded);

    const QString path = rig.folders.addFile(3, "Train.m4a");
    LogCapture log;
    rig.service.toggleSound(before); // the record the screen still shows
    QVERIFY(log.lines().isEmpty());
    QVERIFY(rig.service.isPlaying());
    QCOMPARE(rig.players.requested, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(listed(rig.service, "Train").isDownloaded);
    QCOMPARE(rig.preferences().selectedAmbientSound(), std::optional<QString>("Train"));
}

void TestAmbientSoundService::tapWithTheListedEntryItself()
{
    // A tile hands in the entry of sounds() itself; finding the new file replaces
    // that list while the entry is still being read.
    Rig rig;
    const QString path = rig.folders.addFile(0, "Fire.m4a");
    LogCapture log;
    rig.service.toggleSound(rig.service.sounds().at(0));
    QVERIFY(log.lines().isEmpty());
    QVERIFY(rig.service.isPlaying());
    QCOMPARE(rig.players.requested, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Fire"));
}

void TestAmbientSoundService::togglingThePlayingSoundStopsAndKeepsSelection()
{
    Rig rig{{0, "Rain.m4a"}};
    const AmbientSound rain = listed(rig.service, "Rain");

    rig.service.toggleSound(rain);
    QVERIFY(rig.service.isPlaying());
    FakeAmbientPlayer *first = rig.players.last();
    QVERIFY(first && first->playing);
    QCOMPARE(first->events, (QStringList{"volume 0.5", "play"}));

    rig.service.toggleSound(rain);
    QVERIFY(!rig.service.isPlaying());
    QVERIFY(!first->playing);
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Rain"));
    QCOMPARE(rig.preferences().selectedAmbientSound(), std::optional<QString>("Rain"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(rig.players.alive(), 0);

    rig.service.toggleSound(rain); // again: plays again
    QVERIFY(rig.service.isPlaying());
    QCOMPARE(rig.players.created.size(), 2);
    QVERIFY(rig.players.last()->playing);
}

void TestAmbientSoundService::switchingReplacesPlayerOnce()
{
    Rig rig{{0, "Rain.m4a"}, {2, "Ocean.m4a"}};
    rig.service.setVolume(0.25);
    rig.toggle("Rain");
    FakeAmbientPlayer *rain = rig.players.last();

    QSignalSpy playingChanged(&rig.service, &AmbientSoundService::isPlayingChanged);
    rig.toggle("Ocean");
    QCOMPARE(playingChanged.count(), 0); // no idle state in between
    QVERIFY(rig.service.isPlaying());
    QCOMPARE(rig.players.created.size(), 2);
    QVERIFY(!rain->playing);
    QCOMPARE(rain->events.count("stop"), 1);
    FakeAmbientPlayer *ocean = rig.players.last();
    QCOMPARE(ocean->file.fileName(), QStringLiteral("Ocean.m4a"));
    QCOMPARE(ocean->events, (QStringList{"volume 0.25", "play"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(rig.players.alive(), 1);
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Ocean"));

    // The volume reaches the playing sound at once.
    rig.service.setVolume(0.75);
    QCOMPARE(ocean->volume, 0.75f);
    QCOMPARE(rig.preferences().ambientSoundVolume(), 0.75);
}

void TestAmbientSoundService::volumeWhileIdleIsStoredAndUsedNext()
{
    test::TestEnvironment env;
    Folders folders;
    folders.addFile(1, "Bus.m4a");
    FakeAmbientPlayerFactory players;
    {
        AmbientSoundService service(env.preferences(), players, folders.list());
        QSignalSpy volumeChanged(&service, &AmbientSoundService::volumeChanged);
        service.setVolume(0.2);
        QCOMPARE(volumeChanged.count(), 1);
        QCOMPARE(env.preferences().ambientSoundVolume(), 0.2);
        service.toggleSound(listed(service, "Bus"));
        QCOMPARE(players.last()->volume, 0.2f);
        service.setVolume(0.0); // a volume set to 0 ...
        QCOMPARE(players.last()->volume, 0.0f);
    }
    // ... comes back as 0.5 at the next launch.
    AmbientSoundService next(env.preferences(), players, folders.list());
    QCOMPARE(next.volume(), 0.5);
}

void TestAmbientSoundService::asynchronousErrorGoesIdle()
{
    Rig rig{{0, "Rain.m4a"}, {0, "Night.m4a"}};

    // A failure of a player already replaced changes nothing.
    rig.toggle("Night");
    FakeAmbientPlayer *night = rig.players.last();
    night->failLater("stale");
    rig.toggle("Rain");
    LogCapture log;
    QCoreApplication::processEvents();
    QVERIFY(log.lines().isEmpty());
    QVERIFY(rig.service.isPlaying());

    FakeAmbientPlayer *rain = rig.players.last();
    rain->failLater("Could not decode the file");
    QVERIFY(rig.service.isPlaying()); // nothing happens within the call
    QTRY_VERIFY(!rig.service.isPlaying());
    QCOMPARE(log.lines(), QStringList{"❌ Failed to play Pluie: Could not decode the file"});
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Rain"));
    QCOMPARE(rig.preferences().selectedAmbientSound(), std::optional<QString>("Rain"));
    QTRY_COMPARE(rig.players.alive(), 0);

    // The next tap starts it again.
    rig.toggle("Rain");
    QVERIFY(rig.service.isPlaying());
    QCOMPARE(rig.players.created.size(), 3);
}

void TestAmbientSoundService::creationFailureGoesIdle()
{
    Rig rig{{0, "Fire.m4a"}, {0, "Steam.m4a"}};
    rig.players.failures.insert("Steam.m4a", "The file cannot be read");
    rig.toggle("Fire");
    FakeAmbientPlayer *fire = rig.players.last();

    LogCapture log;
    rig.toggle("Steam");
    QCOMPARE(log.lines(), QStringList{"❌ Failed to play Vapeur: The file cannot be read"});
    QVERIFY(!rig.service.isPlaying());
    QVERIFY(!fire->playing); // the player it was to replace is gone too
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Steam"));
    QCOMPARE(rig.preferences().selectedAmbientSound(), std::optional<QString>("Steam"));
}

void TestAmbientSoundService::vanishedFileStopsPlayback()
{
    Rig rig{{0, "Rain.m4a"}, {0, "Fire.m4a"}};
    rig.toggle("Rain");
    FakeAmbientPlayer *rain = rig.players.last();

    QVERIFY(QFile::remove(rig.folders.list().at(0) + "/Fire.m4a"));
    LogCapture log;
    rig.toggle("Fire"); // still listed as available
    QCOMPARE(log.lines(), QStringList{"⚠️ Sound file not found for Fire, stopping."});
    QVERIFY(!rig.service.isPlaying());
    QVERIFY(!rain->playing);
    QCOMPARE(rig.service.selectedSoundID(), std::optional<QString>("Rain"));
    QCOMPARE(rig.players.created.size(), 1);
}

QTEST_GUILESS_MAIN(TestAmbientSoundService)
#include "TestAmbientSoundService.moc"
