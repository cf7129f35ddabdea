// The installed-application picker: the scan of a fixture catalogue, the search,
// the two toggles and the footer.
#include "core/Palette.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "services/AppBlockerService.h"
#include "support/DesktopFiles.h"
#include "support/FakeWorkspace.h"
#include "support/IconKinds.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"
#include "ui/settings/InstalledAppPickerSheet.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;
using vr::test::addIconKindRows;
using vr::test::iconOfKind;

namespace {

QStringList idsOf(const QList<AppPickerRow *> &rows)
{
    QStringList out;
    for (const AppPickerRow *row : rows)
        out << row->app().bundleID;
    return out;
}

AppPickerRow *rowOf(const InstalledAppPickerSheet &sheet, const QString &id)
{
    for (AppPickerRow *row : sheet.visibleRows())
        if (row->app().bundleID == id)
            return row;
    return nullptr;
}

struct Fixture
{
    Fixture()
    {
        env.preferences().setWhitelistedApps({});
        env.preferences().setBlockedApps({QStringLiteral("not-installed")});
        const QList<std::pair<const char *, const char *>> installed = {{"firefox", "Firefox"},
                                                                         {"org.gnome.Calculator", "Calculator"},
                                                                         {"com.slack.Slack", "Slack"},
                                                                         {"chromium", "Chromium"},
                                                                         {"org.kde.okular", "Okular Reader"}};
        for (const auto &[id, name] : installed)
            QVERIFY(vr::test::writeDesktopFile(apps.path(), QString::fromUtf8(id), QString::fromUtf8(name)));
        blocker = std::make_unique<AppBlockerService>(env.preferences(), workspace, QStringLiteral("vosken-rarar"));
        catalog = std::make_unique<AppCatalog>(QStringList{apps.path()});
    }

    std::unique_ptr<InstalledAppPickerSheet> openSheet()
    {
        auto sheet = std::make_unique<InstalledAppPickerSheet>(*blocker, appScanIn(catalog.get(), nullptr));
        if (sheet->isLoading()) {
            QSignalSpy loaded(sheet.get(), &InstalledAppPickerSheet::appsLoaded);
            loaded.wait(5000);
        }
        return sheet;
    }

    test::TestEnvironment env;
    QTemporaryDir apps;
    test::FakeWorkspace workspace;
    std::unique_ptr<AppBlockerService> blocker;
    std::unique_ptr<AppCatalog> catalog;
};

} // namespace

class TestInstalledAppPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }
    void cleanup() { Motion::setInstant(true); }

    // An application whose icon draws nothing (none, a file that does not load, a
    // transparent picture) shows the placeholder in its row; a real icon shows as is.
    void iconThatDoesNotLoadShowsThePlaceholder_data() { addIconKindRows(); }
    void iconThatDoesNotLoadShowsThePlaceholder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, placeholder);
        Fixture f;
        QTemporaryDir files;
        const QIcon icon = iconOfKind(kind, files);
        AppPickerRow row({QStringLiteral("debian-uxterm"), QStringLiteral("UXTerm"), icon}, *f.blocker);
        auto *label = row.findChild<QLabel *>(QStringLiteral("appIcon"));
        QVERIFY(label);
        const QImage shown = label->pixmap().toImage();
        const QImage expected = SettingsParts::placeholderIcon(32, 7, row.devicePixelRatioF()).toImage();
        QCOMPARE(shown == expected, placeholder);
        QVERIFY(!SettingsParts::drawsNothing(label->pixmap()));
    }

    void loadingThenListedByName()
    {
        Fixture f;
        QPromise<QList<AppInfo>> promise;
        promise.start();
        InstalledAppPickerSheet sheet(*f.blocker, [&] { return promise.future(); });
        sheet.show();
        sheet.setSearchText(QStringLiteral("fire"));
        // While the scan runs the list area shows the loading state, search or not.
        QVERIFY(sheet.isLoading());
        QVERIFY(sheet.findChild<QWidget *>(QStringLiteral("loadingText"))->isVisible());
        QVERIFY(!sheet.findChild<QWidget *>(QStringLiteral("noAppsFound"))->isVisible());
        promise.addResult(QList<AppInfo>{{QStringLiteral("firefox"), QStringLiteral("Firefox"), {}}});
        promise.finish();
        QTRY_VERIFY(!sheet.isLoading());
        QCOMPARE(idsOf(sheet.visibleRows()), QStringList{"firefox"});

        std::unique_ptr<InstalledAppPickerSheet> scanned = f.openSheet();
        QCOMPARE(idsOf(scanned->visibleRows()),
                 (QStringList{"org.gnome.Calculator", "chromium", "firefox", "org.kde.okular", "com.slack.Slack"}));
        // Listed or not, the footer counts the whole lists.
        QCOMPARE(scanned->footerCounts(), (QPair<int, int>(0, 1)));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty lists all") << QString()
                                         << QStringList{"org.gnome.Calculator", "chromium", "firefox", "org.kde.okular",
                                                        "com.slack.Slack"};
        QTest::newRow("name, lower case") << "firefox" << QStringList{"firefox"};
        QTest::newRow("id, any case") << "ORG." << QStringList{"org.gnome.Calculator", "org.kde.okular"};
        QTest::newRow("name or id") << "sla" << QStringList{"com.slack.Slack"};
        QTest::newRow("inner space of a name") << " reader" << QStringList{"org.kde.okular"};
        QTest::newRow("leading space matches no id") << " fire" << QStringList();
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        Fixture f;
        auto sheet = f.openSheet();
        sheet->show();
        sheet->setSearchText(search);
        QCOMPARE(idsOf(sheet->visibleRows()), expected);
        QCOMPARE(sheet->findChild<QWidget *>(QStringLiteral("noAppsFound"))->isVisible(), expected.isEmpty());
        QCOMPARE(sheet->findChild<QWidget *>(QStringLiteral("clearSearchButton"))->isVisible(), !search.isEmpty());
        if (!search.isEmpty()) {
            sheet->findChild<QAbstractButton *>(QStringLiteral("clearSearchButton"))->click();
            QCOMPARE(sheet->searchText(), QString());
            QCOMPARE(sheet->visibleRows().size(), 5);
        }
    }

    void togglesMoveBetweenLists()
    {
        Fixture f;
        auto sheet = f.openSheet();
        AppPickerRow *calculator = rowOf(*sheet, QStringLiteral("org.gnome.Calculator"));
        QCOMPARE(calculator->status(), AppPickerRow::Status::none);

        calculator->legitimateButton()->click();
        QCOMPARE(calculator->status(), AppPickerRow::Status::whitelisted);
        QVERIFY(calculator->legitimateButton()->property("active").toBool());
        QCOMPARE(f.env.preferences().whitelistedApps().value(), QStringList{"org.gnome.Calculator"});
        QCOMPARE(sheet->footerCounts(), (QPair<int, int>(1, 1)));

        // The other button moves it.
        calculator->blockedButton()->click();
        QCOMPARE(calculator->status(), AppPickerRow::Status::blocked);
        QVERIFY(!calculator->legitimateButton()->property("active").toBool());
        QVERIFY(calculator->blockedButton()->property("active").toBool());
        QCOMPARE(sheet->footerCounts(), (QPair<int, int>(0, 2)));

        // The same button again takes it off both lists.
        calculator->blockedButton()->click();
        QCOMPARE(calculator->status(), AppPickerRow::Status::none);
        QVERIFY(!f.blocker->blockedAppBundleIDs().contains(QStringLiteral("org.gnome.Calculator")));
        QCOMPARE(f.env.preferences().blockedApps().value(), QStringList{"not-installed"});
    }

    // For a screen reader each toggle is a toggle button named with its application,
    // checked while the application is on that list; its action moves it as a click.
    void togglesAreToggleButtonsWithTheirState()
    {
        Fixture f;
        f.env.preferences().setAppLanguage(QStringLiteral("fr"));
        auto sheet = f.openSheet();
        AppPickerRow *calculator = rowOf(*sheet, QStringLiteral("org.gnome.Calculator"));
        QAccessibleInterface *legitimate = QAccessible::queryAccessibleInterface(calculator->legitimateButton());
        QAccessibleInterface *blocked = QAccessible::queryAccessibleInterface(calculator->blockedButton());
        QCOMPARE(legitimate->role(), QAccessible::Button);
        QCOMPARE(legitimate->text(QAccessible::Name), QStringLiteral("Marquer Calculator comme légitime"));
        QCOMPARE(blocked->text(QAccessible::Name), QStringLiteral("Bloquer Calculator"));
        for (QAccessibleInterface *toggle : {legitimate, blocked}) {
            QVERIFY(toggle->state().checkable);
            QVERIFY(!toggle->state().checked);
        }
        blocked->actionInterface()->doAction(blocked->actionInterface()->actionNames().first());
        QCOMPARE(calculator->status(), AppPickerRow::Status::blocked);
        QVERIFY(blocked->state().checked);
        QVERIFY(!legitimate->state().checked);
        legitimate->actionInterface()->doAction(legitimate->actionInterface()->actionNames().first());
        QCOMPARE(calculator->status(), AppPickerRow::Status::whitelisted);
        QVERIFY(legitimate->state().checked);
        QVERIFY(!blocked->state().checked);
    }

    // With animations on a toggle takes its new colours on the spring (0.3 s,
    // damping 0.7), both buttons at once when it moves between lists, and rests
    // there; its state has changed at once.
    void togglesTakeTheirLookOnASpring()
    {
        Motion::setInstant(false);
        Fixture f;
        auto sheet = f.openSheet();
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        AppPickerRow *calculator = rowOf(*sheet, QStringLiteral("org.gnome.Calculator"));
        QVERIFY(calculator->isVisible());
        calculator->legitimateButton()->click();
        QCOMPARE(calculator->status(), AppPickerRow::Status::whitelisted);
        QVERIFY(calculator->legitimateAmount() < 1);
        QTRY_COMPARE(calculator->legitimateAmount(), 1.0);
        QCOMPARE(calculator->legitimateButton()->color(), Palette::success());

        calculator->blockedButton()->click();
        QVERIFY(calculator->legitimateAmount() > 0 && calculator->blockedAmount() < 1);
        QTRY_VERIFY(calculator->legitimateAmount() == 0.0 && calculator->blockedAmount() == 1.0);
        QCOMPARE(calculator->legitimateButton()->color(), Palette::textMuted());
        QCOMPARE(calculator->blockedButton()->color(), Palette::error());
        QCOMPARE(calculator->blockedButton()->property("active").toBool(), true);
        // Hidden on its way: at rest at once.
        calculator->blockedButton()->click();
        sheet->hide();
        QCOMPARE(calculator->blockedAmount(), 0.0);
    }

    void browserSitesFollowTheToggles()
    {
        Fixture f;
        auto sheet = f.openSheet();
        AppPickerRow *firefox = rowOf(*sheet, QStringLiteral("firefox"));
        firefox->legitimateButton()->click();
        f.blocker->addSiteToWhitelist(QStringLiteral("firefox"), QStringLiteral("docs.example.org"));
        // Moved to the blocked list, its sites stay, and come back with it.
        firefox->blockedButton()->click();
        QVERIFY(f.blocker->hasSiteConfiguration(QStringLiteral("firefox")));
        firefox->legitimateButton()->click();
        QCOMPARE(f.blocker->getWhitelistedSites(QStringLiteral("firefox")), QSet<QString>{"docs.example.org"});
        // Taken off the legitimate list, they go.
        firefox->legitimateButton()->click();
        QCOMPARE(firefox->status(), AppPickerRow::Status::none);
        QVERIFY(!f.blocker->hasSiteConfiguration(QStringLiteral("firefox")));
    }

    // Tab goes down the sheet as drawn: the search, every row's toggles in the
    // rows' order, then "finish" (the rows come once the scan is done).
    void tabReachesTheRowsBeforeFinishing()
    {
        Fixture f;
        auto sheet = f.openSheet();
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        QList<QWidget *> order;
        for (QWidget *w = sheet->nextInFocusChain(); w && w != sheet.get(); w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(sheet.get()) && w->isEnabled())
                order << w;
        const qsizetype search = order.indexOf(sheet->findChild<QWidget *>(QStringLiteral("searchField")));
        const qsizetype finish = order.indexOf(sheet->findChild<QWidget *>(QStringLiteral("finishButton")));
        QVERIFY(search >= 0 && finish >= 0);
        qsizetype previous = search;
        for (AppPickerRow *row : sheet->visibleRows()) {
            for (QWidget *toggle : {static_cast<QWidget *>(row->legitimateButton()),
                                    static_cast<QWidget *>(row->blockedButton())}) {
                const qsizetype at = order.indexOf(toggle);
                QVERIFY2(at > previous && at < finish, qPrintable(row->app().bundleID));
                previous = at;
            }
        }
    }
};

QTEST_MAIN(TestInstalledAppPicker)
#include "TestInstalledAppPicker.moc"
