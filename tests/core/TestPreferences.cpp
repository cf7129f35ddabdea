#include "core/Log.h"
#include "core/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/TimeBudget.h"

#include <sys/stat.h>
#include <unistd.h>

using vr::Preferences;

namespace {
constexpr qint64 kLimit = Preferences::kMaxFileBytes;
}

class TestPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsWhenMissing();
    void defaultsWhenIllTyped();
    void roundTripKeepsTypes();
    void emptyListStaysEmpty();
    void changeSignals();
    void blockListsInOneWrite();
    void zeroValues();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void illTypedValueIsCopiedAside_data();
    void illTypedValueIsCopiedAside();
    void fileThatCannotBeSetAsideIsNeverWritten();
    void failedWriteIsReported();
    void unchangedValuesLeaveTheFileAlone();
    void hugeFileIsSetAsideUnread_data();
    void hugeFileIsSetAsideUnread();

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

// The four block lists go to the file together: one write, made after each of
// them was told once, holds all four.
void TestPreferences::blockListsInOneWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    Preferences p(path);
    QSignalSpy any(&p, &Preferences::changed);
    QSignalSpy blocked(&p, &Preferences::blockedAppsChanged);
    QSignalSpy sites(&p, &Preferences::browserBlockedSitesChanged);
    const Preferences::SiteMap blockedSites{{"firefox", {"youtube.com"}}};
    QVERIFY(p.setBlockLists({"org.game"}, {"org.editor"}, {{"chromium", {"docs.example.org"}}}, blockedSites));
    QCOMPARE(any.count(), 4);
    QCOMPARE(blocked.count(), 1);
    QCOMPARE(sites.count(), 1);
    QVERIFY(p.flush());
    const Preferences reread(path);
    QCOMPARE(reread.blockedApps(), std::optional(QStringList{"org.game"}));
    QCOMPARE(reread.whitelistedApps(), std::optional(QStringList{"org.editor"}));
    QCOMPARE(reread.browserWhitelistedSites(),
             std::optional(Preferences::SiteMap{{"chromium", {"docs.example.org"}}}));
    QCOMPARE(reread.browserBlockedSites(), std::optional(blockedSites));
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

void TestPreferences::damagedFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    const QByteArray userFile = R"({"app_language": "de", "inactivity_threshold_minutes": 10,
        "VoskenBlockedApps": ["discord", "slack",],
        "VoskenWhitelistedApps": ["code"],}
)";
    QTest::newRow("a trailing comma") << userFile << "file";
    QTest::newRow("an array, not an object") << QByteArray(R"(["de"])") << "file";
    QTest::newRow("cut short by a crash") << userFile.left(40) << "file";
    QTest::newRow("not text at all") << QByteArray("\x00\xff\xfe{\x01", 5) << "file";
    QTest::newRow("a folder in its place") << QByteArray() << "folder";
    QTest::newRow("a file without read permission") << userFile << "unreadable";
}

void TestPreferences::damagedFileIsSetAside()
{
    // A hand edit gone wrong is the user's data: it is never written over.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        writeFile(path + "/inside", "kept");
    } else {
        writeFile(path, bytes);
    }
    if (kind == QLatin1String("unreadable")) {
        if (::geteuid() == 0)
            QSKIP("permissions do not apply to root");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    vr::LogCapture log;
    Preferences p(path);
    QCOMPARE(p.appLanguage(), QStringLiteral("fr"));
    QVERIFY(!p.blockedApps());

    const QStringList aside = QDir(dir.path()).entryList({"preferences.broken-*"}, QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression("^preferences\\.broken-\\d{8}-\\d{6}\\.json$").match(aside.first()).hasMatch(),
             qPrintable(aside.first()));
    const QString asidePath = dir.filePath(aside.first());
    QCOMPARE(p.setAsidePath(), asidePath);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith("Preferences: ") && log.lines().first().contains(asidePath),
             qPrintable(log.lines().first()));

    // The next write makes a new file; the one set aside keeps its bytes.
    QVERIFY(p.setAppLanguage("en"));
    QVERIFY(p.flush());
    QCOMPARE(Preferences(path).appLanguage(), QStringLiteral("en"));
    if (kind == QLatin1String("folder")) {
        QFile inside(asidePath + "/inside");
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("kept"));
    } else {
        QFile::setPermissions(asidePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile kept(asidePath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
    }

    // A second damaged file the same second does not take the first one's name.
    writeFile(path, "{,}");
    Preferences again(path);
    QCOMPARE(QDir(dir.path()).entryList({"preferences.broken-*"}, QDir::AllEntries | QDir::System).size(), 2);
}

void TestPreferences::illTypedValueIsCopiedAside_data()
{
    QTest::addColumn<QByteArray>("value"); // stored under the key below
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("copied");
    QTest::newRow("block list as a text") << QByteArray(R"("com.discord")") << "VoskenBlockedApps" << true;
    QTest::newRow("block list holding a number") << QByteArray(R"(["slack", 7])") << "VoskenWhitelistedApps" << true;
    QTest::newRow("sites as a list") << QByteArray(R"(["youtube.com"])") << "VoskenBrowserBlockedSites" << true;
    QTest::newRow("a browser's sites as a text") << QByteArray(R"({"firefox": "youtube.com"})")
                                                 << "VoskenBrowserWhitelistedSites" << true;
    QTest::newRow("switch as a text") << QByteArray(R"("no")") << "tick_sound_enabled" << true;
    QTest::newRow("threshold as a text") << QByteArray(R"("5")") << "inactivity_threshold_minutes" << true;
    QTest::newRow("well typed") << QByteArray(R"({"firefox": ["youtube.com"], "chromium": []})")
                                << "VoskenBrowserBlockedSites" << false;
    QTest::newRow("a key of its own") << QByteArray(R"([1, 2])") << "feedback_api_base_url" << false;
}

void TestPreferences::illTypedValueIsCopiedAside()
{
    // A value of another type reads as its default and the next write would replace
    // it: the file is kept as it was, the other values are used.
    QFETCH(QByteArray, value);
    QFETCH(QString, key);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    const QByteArray bytes = R"({"app_language": "de", ")" + key.toUtf8() + R"(": )" + value + "}";
    writeFile(path, bytes);
    vr::LogCapture log;
    Preferences p(path);
    QCOMPARE(p.appLanguage(), QStringLiteral("de"));
    const QStringList aside = QDir(dir.path()).entryList({"preferences.broken-*"}, QDir::Files);
    if (!copied) {
        QVERIFY(aside.isEmpty());
        QVERIFY(p.setAsidePath().isEmpty());
        return;
    }
    QCOMPARE(aside.size(), 1);
    QCOMPARE(p.setAsidePath(), dir.filePath(aside.first()));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().contains(key), qPrintable(log.lines().first()));
    QVERIFY(p.setTickSoundType("soft"));
    QVERIFY(p.flush());
    QFile kept(p.setAsidePath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    // Copied once: the next start finds the file well typed.
    QCOMPARE(Preferences(path).appLanguage(), QStringLiteral("de"));
    QCOMPARE(QDir(dir.path()).entryList({"preferences.broken-*"}, QDir::Files).size(), 1);
}

void TestPreferences::fileThatCannotBeSetAsideIsNeverWritten()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not apply to root");
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/preferences.json";
    const QByteArray bytes = R"({"app_language": "de",})";
    writeFile(path, bytes);
    // A folder the user cannot write: the file stays where it is, as it is.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    auto restore = qScopeGuard([&] { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    vr::LogCapture log;
    Preferences p(path);
    QCOMPARE(p.appLanguage(), QStringLiteral("fr"));
    QVERIFY(p.setAsidePath().isEmpty());
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().contains("cannot be set aside"));
    QVERIFY(!p.setAppLanguage("en"));
    QVERIFY(!p.flush());
    QCOMPARE(p.appLanguage(), QStringLiteral("en")); // kept for this run
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestPreferences::failedWriteIsReported()
{
    // A folder that cannot be made (a file stands where it should be): the values
    // live on in memory, the write says it failed and the setters then say the
    // values do not reach the file, the log says why once, and says so again when
    // writing works again.
    QTemporaryDir dir;
    writeFile(dir.filePath("config"), "not a folder");
    const QString path = dir.filePath("config/preferences.json");
    vr::LogCapture log;
    Preferences p(path);
    QSignalSpy changed(&p, &Preferences::appLanguageChanged);
    p.setAppLanguage("en");
    QVERIFY(!p.flush());
    QVERIFY(!p.setTickSoundVolume(0.2));
    QVERIFY(!p.flush());
    QCOMPARE(p.appLanguage(), QStringLiteral("en"));
    QCOMPARE(p.tickSoundVolume(), 0.2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith("Preferences: cannot write "), qPrintable(log.lines().first()));

    QVERIFY(QFile::remove(dir.filePath("config")));
    p.setInactivityThresholdMinutes(5);
    QVERIFY(p.flush());
    QVERIFY(p.setInactivityThresholdMinutes(6));
    QVERIFY(p.flush());
    QCOMPARE(log.lines().size(), 2);
    Preferences reread(path);
    QCOMPARE(reread.appLanguage(), QStringLiteral("en"));
    QCOMPARE(reread.inactivityThresholdMinutes(), 6);
}

// Setting a value to what the file already holds (as the sound service does with
// its volume at every start) does not replace the file; a real change, or a retry
// after a failed write, does.
void TestPreferences::unchangedValuesLeaveTheFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config/preferences.json");
    const auto inode = [](const QString &file) -> ino_t {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    };
    {
        Preferences first(path);
        QVERIFY(first.setAmbientSoundVolume(0.5));
        QVERIFY(first.setBlockLists({"org.game"}, {"org.editor"}, {}, {{"firefox", {"youtube.com"}}}));
        QVERIFY(first.flush());
    }
    // A second name for the file as written: a replaced file gets a new inode, and
    // this name keeps the old one from being handed out again.
    const QString witness = dir.filePath("witness.json");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(witness).constData()), 0);

    Preferences p(path);
    QSignalSpy volumeChanged(&p, &Preferences::ambientSoundVolumeChanged);
    QVERIFY(p.setAmbientSoundVolume(0.5));
    QVERIFY(p.setBlockLists({"org.game"}, {"org.editor"}, {}, {{"firefox", {"youtube.com"}}}));
    QVERIFY(p.flush());
    QCOMPARE(inode(path), inode(witness));
    QCOMPARE(volumeChanged.count(), 1); // still told, as before

    QVERIFY(p.setAmbientSoundVolume(0.25));
    QVERIFY(p.flush());
    QVERIFY(inode(path) != inode(witness));
    QCOMPARE(Preferences(path).ambientSoundVolume(), 0.25);

    // A write that failed is tried again even for the same value.
    QTemporaryDir blocked;
    writeFile(blocked.filePath("config"), "not a folder");
    const QString blockedPath = blocked.filePath("config/preferences.json");
    vr::LogCapture log;
    Preferences q(blockedPath);
    q.setAppLanguage("en");
    QVERIFY(!q.flush());
    QVERIFY(QFile::remove(blocked.filePath("config")));
    q.setAppLanguage("en");
    QVERIFY(q.flush());
    QCOMPARE(Preferences(blockedPath).appLanguage(), QStringLiteral("en"));
}

void TestPreferences::hugeFileIsSetAsideUnread_data()
{
    // The size of the whole file, one object whose unknown key holds a long text, and
    // whether it is written without a space (so that it can grow when written again).
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("100 MB") << qint64(100) * 1024 * 1024 << false << "set aside";
    QTest::newRow("a byte past the limit") << kLimit + 1 << false << "set aside";
    QTest::newRow("at the limit") << kLimit << false << "kept";
    QTest::newRow("at the limit, without a space") << kLimit << true << "unknown key left out";
}

void TestPreferences::hugeFileIsSetAsideUnread()
{
    // No file the program writes comes near the limit: one past it is no preferences
    // file of its own and is set aside without being read, so the start does not
    // wait for it. One within it is read, and a change is written without holding
    // the caller while the whole file is made and written again; the file written
    // stays within the limit, if need be without the other program's key.
    QFETCH(qint64, size);
    QFETCH(bool, compact);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath("config/preferences.json");
    QVERIFY(QDir().mkpath(dir.filePath("config")));
    const QByteArray head = compact ? R"({"app_language":"de","tick_sound_volume":1,"junk":")"
                                    : R"({"app_language": "de", "tick_sound_volume": 1, "junk": ")";
    const QByteArray tail = compact ? "\"}" : "\"}\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head);
        const QByteArray block(1024 * 1024, 'j');
        for (qint64 left = size - head.size() - tail.size(); left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
        f.write(tail);
    }
    QCOMPARE(QFileInfo(path).size(), size);
    const bool setAside = outcome == QLatin1String("set aside");

    vr::LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    Preferences p(path);
    const qint64 openedMs = elapsed.elapsed();
    if (setAside) {
        QVERIFY2(openedMs <= vr::test::timeBudgetMs(50), qPrintable(QString::number(openedMs)));
        QCOMPARE(p.appLanguage(), QStringLiteral("fr"));
        QVERIFY(!p.contains("junk"));
        QCOMPARE(p.setAsideReason(), Preferences::SetAsideReason::tooLarge);
        QVERIFY(!p.setAsidePath().isEmpty());
        QCOMPARE(QFileInfo(p.setAsidePath()).size(), size);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(p.setAsidePath()), qPrintable(log.lines().first()));
    } else {
        QCOMPARE(p.appLanguage(), QStringLiteral("de"));
        QCOMPARE(p.setAsideReason(), Preferences::SetAsideReason::none);
        QVERIFY(p.setAsidePath().isEmpty());
    }

    // Every step of a volume slider: none waits for the file.
    qint64 slowestSetMs = 0;
    for (int step = 1; step <= 10; ++step) {
        elapsed.restart();
        p.setTickSoundVolume(step / 10.0);
        slowestSetMs = std::max(slowestSetMs, elapsed.elapsed());
    }
    qInfo("opened in %lld ms, slowest of ten changes %lld ms", openedMs, slowestSetMs);
    QVERIFY2(slowestSetMs <= vr::test::timeBudgetMs(5), qPrintable(QString::number(slowestSetMs)));
    p.setAppLanguage("pt-BR");
    QVERIFY(p.flush());
    QVERIFY(QFileInfo(path).size() <= kLimit);
    const Preferences reread(path);
    QVERIFY(reread.setAsidePath().isEmpty());
    QCOMPARE(reread.tickSoundVolume(), 1.0);
    QCOMPARE(reread.appLanguage(), QStringLiteral("pt-BR"));
    QCOMPARE(reread.contains("junk"), outcome == QLatin1String("kept"));
    if (outcome == QLatin1String("unknown key left out")) {
        QVERIFY(!p.contains("junk"));
        const QStringList copies = QDir(dir.filePath("config")).entryList({"preferences.broken-*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(QFileInfo(dir.filePath("config/" + copies.first())).size(), size);
        QVERIFY(log.lines().last().contains("junk"));
    }
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "TestPreferences.moc"
