// In the window, in the interface language: a save that fails (with its cause) or
// damage found in the file, until a save works again; once, the reset of an
// unreadable store, or of a damaged preferences file, with where its copy went.
// Each can be hidden.
#include "core/Localizer.h"
#include "core/Preferences.h"
#include "core/Project.h"
#include "support/ManualClock.h"
#include "support/NoRoomToWrite.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/kit/SymbolButton.h"
#include "ui/shell/StoreNoticeBar.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace vr;
using vr::test::ManualClock;
using vr::test::NoRoomToWrite;
using vr::test::TemporaryStore;

class TestStoreNoticeBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failedSaveIsShownUntilASaveWorks();
    void resetIsShownOnceWithTheCopy();
    void rowsLeftOutAreShownWithTheFileKept_data();
    void rowsLeftOutAreShownWithTheFileKept();
    void damagedPreferencesAreShownWithTheCopy_data();
    void damagedPreferencesAreShownWithTheCopy();
};

void TestStoreNoticeBar::failedSaveIsShownUntilASaveWorks()
{
    vr::test::TestEnvironment environment; // French, the default
    ManualClock clock;
    TemporaryStore store(clock);
    QWidget window;
    auto &bar = *new StoreNoticeBar(store.context(), &window);
    window.resize(900, 200);
    window.show();
    QVERIFY(bar.saveNoticeText().isEmpty());
    QVERIFY(bar.isHidden());

    std::optional<NoRoomToWrite> full(std::in_place);
    store->insert(new Project(QUuid::createUuid(), QStringLiteral("Plein"), {}, {}, {}, clock.now()));
    QVERIFY(!store->save());
    QVERIFY(!bar.isHidden());
    const QString text = bar.saveNoticeText();
    QVERIFY2(text.contains(localized(store->saveProblem()->causeKey)), qPrintable(text));
    QVERIFY(text.startsWith(QStringLiteral("Vos dernières modifications")));

    // The language follows.
    environment.preferences().setAppLanguage(QStringLiteral("en"));
    QVERIFY(bar.saveNoticeText().startsWith(QStringLiteral("Your latest changes")));

    // Hidden by the user: the same trouble does not bring it back.
    auto *hide = bar.findChild<QWidget *>(QStringLiteral("saveNotice"))->findChild<SymbolButton *>();
    QVERIFY(hide);
    QCOMPARE(hide->accessibleName(), localized(QStringLiteral("hide_notice_button")));
    QCOMPARE(hide->focusPolicy(), Qt::StrongFocus);
    hide->setFocus();
    QTest::keyClick(hide, Qt::Key_Return);
    QVERIFY(bar.saveNoticeText().isEmpty());
    QVERIFY(bar.isHidden());
    clock.advance(10000); // tried again, failing again
    QVERIFY(store->hasChanges());
    QVERIFY(bar.saveNoticeText().isEmpty());

    // A save that works ends it; the next failure shows again.
    full.reset();
    clock.advance(10000);
    QVERIFY(!store->hasChanges());
    full.emplace();
    store->insert(new Project(QUuid::createUuid(), QStringLiteral("Encore"), {}, {}, {}, clock.now()));
    QVERIFY(!store->save());
    QVERIFY(!bar.saveNoticeText().isEmpty());
    full.reset();
    QVERIFY(store->save());
    QVERIFY(bar.saveNoticeText().isEmpty());
    QVERIFY(bar.isHidden());

    // Damage has its own words.
    ModelContext::SaveProblem damaged{QStringLiteral("store_cause_damaged"), QStringLiteral("malformed"), true};
    QCOMPARE(StoreNoticeBar::saveProblemText(damaged), localized(QStringLiteral("store_damaged_notice")));
}

void TestStoreNoticeBar::resetIsShownOnceWithTheCopy()
{
    vr::test::TestEnvironment environment;
    environment.preferences().setAppLanguage(QStringLiteral("de"));
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 9)));
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("VoskenRarar.sqlite")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("not a database\n").repeated(100));
    }
    auto result = ModelContext::open(dir.path(), clock);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::openedAfterReset);
    const QString copy = dir.filePath(QStringLiteral("VoskenRarar.reset-20260310-140509.sqlite"));

    QWidget window;
    auto &bar = *new StoreNoticeBar(*result.context, &window);
    window.show();
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.resetNoticeText(), localizedArgs(QStringLiteral("store_reset_notice"), copy));
    QVERIFY(bar.resetNoticeText().contains(copy));
    QVERIFY(bar.resetNoticeText() != QStringLiteral("store_reset_notice"));
    auto *hide = bar.findChild<QWidget *>(QStringLiteral("resetNotice"))->findChild<SymbolButton *>();
    hide->click();
    QVERIFY(bar.resetNoticeText().isEmpty());
    QVERIFY(bar.isHidden());

    // An ordinary opening says nothing.
    result.context.reset();
    auto again = ModelContext::open(dir.path(), clock);
    QCOMPARE(again.outcome, ModelContext::OpenOutcome::opened);
    auto *quiet = new StoreNoticeBar(*again.context, &window);
    QVERIFY(quiet->isHidden());
}

void TestStoreNoticeBar::rowsLeftOutAreShownWithTheFileKept_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("atOpening"); // or once the session records are read
    QTest::newRow("a task whose id is no UUID")
        << "INSERT INTO task_item (id, title, task_description, status_value, priority_value) VALUES "
           "('tache-42', 'Tâche', '', 'To Do', 1)"
        << true;
    QTest::newRow("a session whose id is no UUID")
        << "INSERT INTO session (id, duration_minutes, completed, interruption_count, blocked_attempts_count, "
           "legitimate_time_seconds, distracted_time_seconds) VALUES ('s', 25, 1, 0, 0, 0, 0)"
        << false;
}

void TestStoreNoticeBar::rowsLeftOutAreShownWithTheFileKept()
{
    // The notice says what was set aside and where the whole file is; saving goes on.
    QFETCH(QString, sql);
    QFETCH(bool, atOpening);
    vr::test::TestEnvironment environment;
    environment.preferences().setAppLanguage(QStringLiteral("de"));
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 9)));
    TemporaryStore store(clock);
    store->insert(new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now()));
    QVERIFY(store->save());
    store.close();
    {
        const QString name = QStringLiteral("notice-bar-raw");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(store.storePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }
    store.reopen();
    QWidget window;
    auto &bar = *new StoreNoticeBar(store.context(), &window);
    window.show();
    const QString kept = QDir(store.folder()).filePath(QStringLiteral("VoskenRarar.original-20260310-140509.sqlite"));
    if (!atOpening) {
        QVERIFY(bar.keptNoticeText().isEmpty());
        QVERIFY(bar.isHidden());
        store->loadSessions();
    }
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.keptNoticeText(), localizedArgs(QStringLiteral("store_kept_original_notice"), kept));
    QVERIFY(bar.keptNoticeText().startsWith(QStringLiteral("Ein Teil der Datendatei")));
    QVERIFY(QFile::exists(kept));
    QVERIFY(bar.saveNoticeText().isEmpty());
    store->insert(new Project(QUuid::createUuid(), QStringLiteral("Q"), {}, {}, {}, clock.now()));
    QVERIFY(store->save());
    bar.findChild<QWidget *>(QStringLiteral("keptNotice"))->findChild<SymbolButton *>()->click();
    QVERIFY(bar.keptNoticeText().isEmpty());
    QVERIFY(bar.isHidden());
}

void TestStoreNoticeBar::damagedPreferencesAreShownWithTheCopy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("key"); // of the notice
    const QString damaged = QStringLiteral("preferences_set_aside_notice");
    QTest::newRow("not JSON") << QByteArray(R"({"app_language": "de",})") << true << damaged;
    QTest::newRow("a block list as a text") << QByteArray(R"({"VoskenBlockedApps": "com.discord"})") << true
                                            << damaged;
    QTest::newRow("sound") << QByteArray(R"({"VoskenBlockedApps": ["com.discord"]})") << false << damaged;
    QTest::newRow("far too large") << R"({"junk": ")" + QByteArray(Preferences::kMaxFileBytes, 'j') + R"("})" << true
                                   << "preferences_too_large_notice";
}

void TestStoreNoticeBar::damagedPreferencesAreShownWithTheCopy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    QFETCH(QString, key);
    vr::test::TestEnvironment environment;
    environment.preferences().setAppLanguage(QStringLiteral("it"));
    ManualClock clock;
    TemporaryStore store(clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const Preferences damaged(path);
    QCOMPARE(damaged.setAsidePath().isEmpty(), !shown);

    QWidget window;
    auto &bar = *new StoreNoticeBar(store.context(), &window, &damaged);
    window.show();
    QCOMPARE(bar.isHidden(), !shown);
    if (!shown) {
        QVERIFY(bar.preferencesNoticeText().isEmpty());
        return;
    }
    QCOMPARE(bar.preferencesNoticeText(), localizedArgs(key, damaged.setAsidePath()));
    QVERIFY(bar.preferencesNoticeText().startsWith(QStringLiteral("Il file delle preferenze")));
    bar.findChild<QWidget *>(QStringLiteral("preferencesNotice"))->findChild<SymbolButton *>()->click();
    QVERIFY(bar.preferencesNoticeText().isEmpty());
    QVERIFY(bar.isHidden());
}

QTEST_MAIN(TestStoreNoticeBar)
#include "TestStoreNoticeBar.moc"
