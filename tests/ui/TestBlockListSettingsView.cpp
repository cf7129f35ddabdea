// The block-list screen: its order, figures and filter; its rows (names from the
// installed applications, browser extras, removal); a browser's site panel.
#include "core/AppIdentifiers.h"
#include "core/Palette.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "services/AppBlockerService.h"
#include "support/DesktopFiles.h"
#include "support/FakeWorkspace.h"
#include "support/IconKinds.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/RollingNumber.h"
#include "ui/kit/SymbolButton.h"
#include "ui/settings/AppRow.h"
#include "ui/settings/BlockListSettingsView.h"
#include "ui/settings/BrowserSiteConfigView.h"
#include "ui/settings/InstalledAppPickerSheet.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;
using vr::test::addIconKindRows;
using vr::test::iconOfKind;

namespace {

QStringList idsOf(const QList<AppRow *> &rows)
{
    QStringList out;
    for (const AppRow *row : rows)
        out << row->bundleID();
    return out;
}

AppRow *rowOf(const QList<AppRow *> &rows, const QString &id)
{
    for (AppRow *row : rows)
        if (row->bundleID() == id)
            return row;
    return nullptr;
}

CardTransition *motionOf(QWidget *widget)
{
    return widget->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
}

// Holds a running animation at a fraction of its length while a test looks at it.
struct Held
{
    Held(QVariantAnimation *animation, double fraction)
        : animation(animation)
    {
        animation->pause();
        animation->setCurrentTime(int(animation->duration() * fraction));
    }
    Held(CardTransition *motion, double fraction)
        : Held(motion->findChild<QVariantAnimation *>(), fraction)
    {
    }
    ~Held() { animation->resume(); }
    QVariantAnimation *animation;
};

// Animations on for one test.
struct Animated
{
    Animated() { Motion::setInstant(false); }
    ~Animated() { Motion::setInstant(true); }
};

QStringList chipTexts(const BrowserSiteConfigView &panel, SiteChip::Kind kind)
{
    QStringList out;
    for (const SiteChip *chip : panel.chips())
        if (chip->kind() == kind)
            out << chip->site();
    return out;
}

// A screen over a blocker whose lists start as given, with a catalogue that knows
// a few applications.
struct Fixture
{
    explicit Fixture(const QStringList &legitimate = {}, const QStringList &blocked = {}, bool firstRun = false)
    {
        folder = apps.path();
        QVERIFY(vr::test::writeDesktopFile(folder, QStringLiteral("firefox"), QStringLiteral("Firefox Web Browser")));
        QVERIFY(vr::test::writeDesktopFile(folder, QStringLiteral("chromium"), QStringLiteral("Chromium")));
        QVERIFY(vr::test::writeDesktopFile(folder, QStringLiteral("slack"), QStringLiteral("Slack")));
        if (!firstRun) {
            env.preferences().setWhitelistedApps(legitimate);
            env.preferences().setBlockedApps(blocked);
        }
        blocker = std::make_unique<AppBlockerService>(env.preferences(), workspace, QStringLiteral("vosken-rarar"));
        catalog = std::make_unique<AppCatalog>(QStringList{folder});
        view = std::make_unique<BlockListSettingsView>(*blocker, appLookupIn(catalog.get()),
                                                       appScanIn(catalog.get(), nullptr));
        view->resize(1000, 900);
    }

    test::TestEnvironment env;
    QTemporaryDir apps;
    QString folder;
    test::FakeWorkspace workspace;
    std::unique_ptr<AppBlockerService> blocker;
    std::unique_ptr<AppCatalog> catalog;
    std::unique_ptr<BlockListSettingsView> view;
};

} // namespace

class TestBlockListSettingsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    // A row shows the placeholder for an application that is not installed or whose
    // icon draws nothing (none, a file that does not load, a transparent picture),
    // and an installed application's own icon otherwise.
    void rowIconOrPlaceholder_data()
    {
        addIconKindRows();
        QTest::newRow("not installed") << QStringLiteral("absent") << true;
    }
    void rowIconOrPlaceholder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, placeholder);
        Fixture f;
        QTemporaryDir files;
        const QIcon icon = iconOfKind(kind, files);
        const bool installed = kind != QLatin1String("absent");
        AppRow row(QStringLiteral("debian-xterm"), AppRow::RowType::blocked, *f.blocker,
                   [&](const QString &id) -> std::optional<AppInfo> {
                       if (!installed)
                           return std::nullopt;
                       return AppInfo{id, QStringLiteral("XTerm"), icon};
                   },
                   std::nullopt);
        auto *label = row.findChild<QLabel *>(QStringLiteral("appIcon"));
        QVERIFY(label);
        const QImage shown = label->pixmap().toImage();
        QCOMPARE(shown == SettingsParts::placeholderIcon(28, 6, row.devicePixelRatioF()).toImage(), placeholder);
        QVERIFY(!SettingsParts::drawsNothing(label->pixmap()));
    }

    void listsAreOrderedByIdentifier()
    {
        // First run: code point order, upper case first, whatever the names.
        Fixture f({}, {}, true);
        const QStringList legitimate = idsOf(f.view->legitimateRows());
        QCOMPARE(legitimate, BlockListSettingsView::sortedIds(f.blocker->whitelistedAppBundleIDs()));
        QVERIFY(legitimate.indexOf(QStringLiteral("com.apple.Terminal"))
                < legitimate.indexOf(QStringLiteral("com.apple.dt.Xcode")));
        QVERIFY(legitimate.indexOf(QStringLiteral("com.googlecode.iterm2"))
                < legitimate.indexOf(QStringLiteral("com.microsoft.VSCode")));
        const QStringList blocked = idsOf(f.view->blockedRows());
        QStringList originals;
        for (const QString &id : blocked)
            if (id.startsWith(QLatin1String("com.apple.")))
                originals << id;
        QCOMPARE(originals, (QStringList{"com.apple.MobileSMS", "com.apple.Notes", "com.apple.iCal", "com.apple.mail"}));
        QCOMPARE(f.view->figures().mid(0, 2), (QList<int>{int(legitimate.size()), int(blocked.size())}));
    }

    void filtersAndCounts_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("legitimate");
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<bool>("legitimateShown");
        QTest::addColumn<bool>("blockedShown");
        QTest::addColumn<QList<int>>("tabCounts");
        const QStringList two = {"slack", "code"};
        const QStringList three = {"discord", "spotify", "firefox-esr"};
        QTest::newRow("all, both empty") << 0 << QStringList() << QStringList() << true << true << QList<int>{0, 0, 0};
        QTest::newRow("all") << 0 << two << three << true << true << QList<int>{5, 2, 3};
        QTest::newRow("legitimate only") << 1 << two << three << true << false << QList<int>{5, 2, 3};
        QTest::newRow("blocked only") << 2 << two << three << false << true << QList<int>{5, 2, 3};
    }

    void filtersAndCounts()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, legitimate);
        QFETCH(QStringList, blocked);
        QFETCH(bool, legitimateShown);
        QFETCH(bool, blockedShown);
        QFETCH(QList<int>, tabCounts);
        Fixture f(legitimate, blocked);
        f.view->show();
        f.view->setFilter(BlockListSettingsView::ListFilter(filter));
        auto *legitimateSection = f.view->findChild<QWidget *>(QStringLiteral("legitimateSection"));
        auto *blockedSection = f.view->findChild<QWidget *>(QStringLiteral("blockedSection"));
        QCOMPARE(legitimateSection->isVisible(), legitimateShown);
        QCOMPARE(blockedSection->isVisible(), blockedShown);
        // The figures, the tabs and the legend stay whatever the filter.
        QCOMPARE(f.view->figures(), (QList<int>{int(legitimate.size()), int(blocked.size()), 0}));
        QVERIFY(f.view->findChild<QWidget *>(QStringLiteral("legend"))->isVisible());
        QList<int> counts;
        const auto tabs = f.view->findChildren<QAbstractButton *>(QStringLiteral("filterTab"));
        QCOMPARE(tabs.size(), 3);
        for (QAbstractButton *tab : tabs)
            counts << tab->property("count").toInt();
        QCOMPARE(counts, tabCounts);
        QCOMPARE(tabs.at(filter)->property("selected").toBool(), true);
        // An empty list shows its empty state with the call to add an application.
        for (QWidget *section : {legitimateSection, blockedSection}) {
            auto *empty = section->findChild<QWidget *>(QStringLiteral("emptyState"));
            const bool listEmpty = section == legitimateSection ? legitimate.isEmpty() : blocked.isEmpty();
            QCOMPARE(empty->isVisibleTo(section), listEmpty);
        }
    }

    void configuredBrowsersCount()
    {
        Fixture f;
        const auto count = [&] { return f.view->figures().at(2); };
        f.blocker->addAppToWhitelist(QStringLiteral("chromium"));
        QCOMPARE(count(), 0);
        f.blocker->addSiteToBlocklist(QStringLiteral("chromium"), QStringLiteral("news.example.org"));
        QCOMPARE(count(), 1);
        f.blocker->removeSiteFromBlocklist(QStringLiteral("chromium"), QStringLiteral("news.example.org"));
        QCOMPARE(count(), 0);
        f.blocker->addSiteToWhitelist(QStringLiteral("chromium"), QStringLiteral("docs.example.org"));
        QCOMPARE(count(), 1);
        // On the blocked list it stops counting, though its sites stay stored.
        f.blocker->addAppToBlocklist(QStringLiteral("chromium"));
        QCOMPARE(count(), 0);
        QVERIFY(f.blocker->hasSiteConfiguration(QStringLiteral("chromium")));
        // An application that is not a browser never counts.
        f.blocker->addSiteToWhitelist(QStringLiteral("slack"), QStringLiteral("docs.example.org"));
        f.blocker->addAppToWhitelist(QStringLiteral("slack"));
        QCOMPARE(count(), 0);
    }

    void rowsShowNamesAndBrowserExtras()
    {
        Fixture f({"firefox", "org.mozilla.firefox", "slack"}, {"chromium"});
        f.blocker->addSiteToWhitelist(QStringLiteral("firefox"), QStringLiteral("docs.example.org"));
        f.blocker->addSiteToWhitelist(QStringLiteral("firefox"), QStringLiteral("wiki.example.org"));
        f.blocker->addSiteToBlocklist(QStringLiteral("firefox"), QStringLiteral("news.example.org"));
        f.blocker->addSiteToBlocklist(QStringLiteral("org.mozilla.firefox"), QStringLiteral("news.example.org"));

        AppRow *firefox = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"));
        QVERIFY(firefox);
        QCOMPARE(firefox->titleText(), QStringLiteral("Firefox Web Browser"));
        QVERIFY(firefox->hasBrowserExtras());
        QVERIFY(firefox->chevronButton());
        QCOMPARE(firefox->siteCountText(), QStringLiteral("(3 sites)"));

        // Not installed: the id as title, no second line and so no count.
        AppRow *missing = rowOf(f.view->legitimateRows(), QStringLiteral("org.mozilla.firefox"));
        QVERIFY(!missing->appInfo());
        QCOMPARE(missing->titleText(), QStringLiteral("org.mozilla.firefox"));
        QVERIFY(missing->hasBrowserExtras());
        QCOMPARE(missing->siteCountText(), QString());

        AppRow *slack = rowOf(f.view->legitimateRows(), QStringLiteral("slack"));
        QVERIFY(!slack->hasBrowserExtras());
        QVERIFY(!slack->chevronButton());
        QVERIFY(!slack->findChild<QWidget *>(QStringLiteral("browserBadge")));

        // A browser on the blocked list has none of the extras.
        AppRow *chromium = rowOf(f.view->blockedRows(), QStringLiteral("chromium"));
        QVERIFY(!chromium->hasBrowserExtras());
        QVERIFY(!chromium->chevronButton());
        QVERIFY(!chromium->trashButton()->accessibleName().isEmpty());
    }

    void removingFromEachList()
    {
        Fixture f({"firefox"}, {"chromium"});
        f.blocker->addSiteToBlocklist(QStringLiteral("firefox"), QStringLiteral("news.example.org"));
        f.blocker->addSiteToBlocklist(QStringLiteral("chromium"), QStringLiteral("news.example.org"));

        rowOf(f.view->blockedRows(), QStringLiteral("chromium"))->trashButton()->click();
        QVERIFY(f.blocker->blockedAppBundleIDs().isEmpty());
        QVERIFY(f.view->blockedRows().isEmpty());
        // A blocked browser keeps its sites; they come back with it.
        QCOMPARE(f.blocker->getBlockedSites(QStringLiteral("chromium")).size(), 1);
        QCOMPARE(f.env.preferences().blockedApps().value(), QStringList());

        rowOf(f.view->legitimateRows(), QStringLiteral("firefox"))->trashButton()->click();
        QVERIFY(f.view->legitimateRows().isEmpty());
        // A legitimate browser loses them.
        QVERIFY(!f.blocker->hasSiteConfiguration(QStringLiteral("firefox")));
        QCOMPARE(f.view->figures(), (QList<int>{0, 0, 0}));
        QTRY_VERIFY(f.view->findChildren<AppRow *>().isEmpty());
    }

    void onePanelOpenAtATime()
    {
        Fixture f({"firefox", "chromium"});
        AppRow *firefox = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"));
        AppRow *chromium = rowOf(f.view->legitimateRows(), QStringLiteral("chromium"));
        firefox->chevronButton()->click();
        QVERIFY(firefox->isExpanded());
        QVERIFY(firefox->sitePanel());
        chromium->chevronButton()->click();
        QVERIFY(!firefox->isExpanded());
        QVERIFY(!firefox->sitePanel());
        QVERIFY(chromium->isExpanded());
        QCOMPARE(f.view->expandedBrowserID(), std::optional<QString>(QStringLiteral("chromium")));
        chromium->chevronButton()->click();
        QVERIFY(!chromium->isExpanded());
        QCOMPARE(f.view->expandedBrowserID(), std::nullopt);

        // The value outlives the row: a browser put back shows its panel open again.
        chromium->chevronButton()->click();
        f.blocker->removeAppFromWhitelist(QStringLiteral("chromium"));
        f.blocker->addAppToWhitelist(QStringLiteral("chromium"));
        QVERIFY(rowOf(f.view->legitimateRows(), QStringLiteral("chromium"))->sitePanel());
    }

    // A change of filter fades the sections (0.2 s, ease in and out): the one going
    // stays drawn until it has faded away; nothing runs at the end.
    void filterFadesTheSections()
    {
        Animated animated;
        Fixture f({"slack"}, {"discord"});
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QWidget *legitimate = f.view->findChild<QWidget *>(QStringLiteral("legitimateSection"));
        QWidget *blocked = f.view->findChild<QWidget *>(QStringLiteral("blockedSection"));

        f.view->setFilter(BlockListSettingsView::ListFilter::blocked);
        CardTransition *fadeOut = motionOf(legitimate);
        QVERIFY(fadeOut->isLeaving() && legitimate->isVisible());
        {
            Held half(fadeOut, 0.5);
            QCOMPARE(half.animation->duration(), 200);
            QVERIFY(qAbs(fadeOut->look().opacity - 0.5) < 0.02);
            QVERIFY(fadeOut->look().translation.isNull() && fadeOut->look().scale == 1.0);
        }
        QTRY_VERIFY(legitimate->isHidden());
        QVERIFY(blocked->isVisible() && !motionOf(blocked)->isRunning());

        f.view->setFilter(BlockListSettingsView::ListFilter::legitimate);
        QVERIFY(legitimate->isVisible() && motionOf(legitimate)->isRunning());
        {
            Held quarter(motionOf(legitimate), 0.25);
            QVERIFY(motionOf(legitimate)->look().opacity < 0.5);
        }
        QTRY_VERIFY(blocked->isHidden() && !motionOf(legitimate)->isRunning());
        QVERIFY(!legitimate->graphicsEffect());
        QCOMPARE(idsOf(f.view->legitimateRows()), QStringList{"slack"});
    }

    // Every list change moves on the spring (0.3 s, damping 0.7): the figure's digits
    // roll to the new number, a new row fades in, a removed row fades out while it
    // is no longer listed, then goes. Out of sight the roll ends at once.
    void figuresRollAndRowsComeAndGo()
    {
        Animated animated;
        Fixture f({"slack"}, {});
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        auto *figure = f.view->findChildren<RollingNumber *>(QStringLiteral("statValue")).at(0);
        QCOMPARE(figure->number(), 1);

        f.blocker->addAppToWhitelist(QStringLiteral("firefox"));
        QCOMPARE(figure->text(), QStringLiteral("2"));
        QCOMPARE(f.view->figures().at(0), 2);
        QVERIFY(figure->isRolling());
        AppRow *firefox = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"));
        QVERIFY(firefox && firefox->isVisible());
        QCOMPARE(idsOf(f.view->legitimateRows()), (QStringList{"firefox", "slack"}));
        {
            Held roll(figure->findChild<QVariantAnimation *>(), 0.1);
            QVERIFY(figure->progress() > 0 && figure->progress() < 1);
            QVERIFY(!figure->grab().isNull()); // drawn mid-roll
            Held fade(motionOf(firefox), 0.1);
            QVERIFY(motionOf(firefox)->look().opacity > 0 && motionOf(firefox)->look().opacity < 1);
        }
        QTRY_VERIFY(!figure->isRolling() && !motionOf(firefox)->isRunning());
        QCOMPARE(figure->progress(), 1.0);

        AppRow *slack = rowOf(f.view->legitimateRows(), QStringLiteral("slack"));
        QPointer<AppRow> gone(slack);
        slack->trashButton()->click();
        QCOMPARE(idsOf(f.view->legitimateRows()), QStringList{"firefox"});
        QVERIFY(slack->isVisible() && motionOf(slack)->isLeaving());
        QTRY_VERIFY(!gone);
        QCOMPARE(f.view->figures().at(0), 1);

        // The last row fades out above the empty state, then its list goes.
        QWidget *rowsHost = firefox->parentWidget();
        firefox->trashButton()->click();
        QVERIFY(f.view->findChild<QWidget *>(QStringLiteral("emptyState"))->isVisible());
        QVERIFY(rowsHost->isVisible());
        QTRY_VERIFY(rowsHost->isHidden());

        f.blocker->addAppToBlocklist(QStringLiteral("slack"));
        auto *blockedFigure = f.view->findChildren<RollingNumber *>(QStringLiteral("statValue")).at(1);
        QVERIFY(blockedFigure->isRolling());
        f.view->hide();
        QVERIFY(!blockedFigure->isRolling());
        QCOMPARE(blockedFigure->text(), QStringLiteral("1"));
    }

    // The chevron turns a quarter on the expansion spring (0.3 s, damping 0.8) while
    // the panel fades in moving down from the top, and back; the row's hover tint
    // fades in and out over 0.15 s; chips grow in and shrink away, the information
    // row fading out and back.
    void panelChevronHoverAndChips()
    {
        Animated animated;
        Fixture f({"firefox"});
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        AppRow *row = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"));
        SymbolButton *chevron = row->chevronButton();
        QCOMPARE(chevron->symbol(), QStringLiteral("chevron.right"));
        QCOMPARE(chevron->symbolRotation(), 0.0);

        auto *turn = row->findChild<SpringAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(turn);
        chevron->click();
        QWidget *area = row->panelArea();
        QVERIFY(area->isVisible() && row->sitePanel());
        {
            Held turning(turn, 0.15);
            QVERIFY(chevron->symbolRotation() > 10 && chevron->symbolRotation() < 90);
            Held panel(motionOf(area), 0.15);
            QVERIFY(motionOf(area)->look().translation.y() < 0 && motionOf(area)->look().opacity < 1);
        }
        QTRY_VERIFY(!motionOf(area)->isRunning() && turn->state() == QAbstractAnimation::Stopped);
        QCOMPARE(chevron->symbolRotation(), 90.0);
        QVERIFY(!area->graphicsEffect());

        // Chips: a new one grows in; a removed one shrinks away and is no longer listed.
        BrowserSiteConfigView *panel = row->sitePanel();
        panel->setNewSiteText(QStringLiteral("docs.qt.io"));
        panel->addSite();
        SiteChip *chip = panel->chips().value(0);
        QVERIFY(chip && chip->isVisible());
        // The information row fades away with the first site.
        QWidget *info = panel->findChild<QWidget *>(QStringLiteral("noSitesInfo"));
        QVERIFY(info->isVisible() && motionOf(info)->isLeaving());
        {
            Held growing(motionOf(chip), 0.1);
            QVERIFY(motionOf(chip)->look().scale < 1 && motionOf(chip)->look().opacity < 1);
        }
        QTRY_VERIFY(!motionOf(chip)->isRunning());
        QPointer<SiteChip> goneChip(chip);
        chip->removeButton()->click();
        QVERIFY(panel->chips().isEmpty());
        QVERIFY(chip->isVisible() && motionOf(chip)->isLeaving());
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("legitimateSites"))->isVisible());
        QTRY_VERIFY(!goneChip);
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("legitimateSites"))->isHidden());
        // And back with the last one gone.
        QVERIFY(info->isVisible());
        QTRY_VERIFY(!motionOf(info)->isRunning());
        QVERIFY(motionOf(info)->look().isIdentity());

        // Hover: the red tint fades in, not at once.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row, &enter);
        QVERIFY(row->isHovered());
        QVERIFY(row->hoverAmount() < 1);
        QTRY_COMPARE(row->hoverAmount(), 1.0);
        QCOMPARE(row->trashButton()->color(), Palette::error());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QTRY_COMPARE(row->hoverAmount(), 0.0);
        QCOMPARE(row->trashButton()->color(), Palette::textMuted());

        // Closing: the panel goes back up as it fades, then is gone.
        QPointer<BrowserSiteConfigView> oldPanel(panel);
        chevron->click();
        QVERIFY(motionOf(area)->isLeaving() && area->isVisible());
        QTRY_VERIFY(area->isHidden());
        QTRY_VERIFY(!oldPanel);
        QTRY_COMPARE(chevron->symbolRotation(), 0.0);
    }

    void sitePanelAddsMovesAndRemoves()
    {
        Fixture f({"firefox"});
        rowOf(f.view->legitimateRows(), QStringLiteral("firefox"))->toggleExpanded();
        BrowserSiteConfigView *panel = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"))->sitePanel();
        QVERIFY(panel);
        auto *info = panel->findChild<QWidget *>(QStringLiteral("noSitesInfo"));
        QVERIFY(!info->isHidden());

        // Typed and submitted with Return: only the host name, lower case, "www." cut.
        panel->field()->setFocus();
        QTest::keyClicks(panel->field(), QStringLiteral("  HTTPS://www.Docs.Example.ORG/path?q=1 "));
        QTest::keyClick(panel->field(), Qt::Key_Return);
        QCOMPARE(chipTexts(*panel, SiteChip::Kind::whitelisted), QStringList{"docs.example.org"});
        QCOMPARE(panel->newSiteText(), QString());
        QCOMPARE(panel->siteAddMode(), SiteChip::Kind::whitelisted);
        QVERIFY(info->isHidden());
        QCOMPARE(f.env.preferences().browserWhitelistedSites().value().value("firefox"),
                 QStringList{"docs.example.org"});

        // The same site in blocked mode moves to the other list.
        panel->setSiteAddMode(SiteChip::Kind::blocked);
        panel->setNewSiteText(QStringLiteral("docs.example.org"));
        panel->addSite();
        QCOMPARE(chipTexts(*panel, SiteChip::Kind::whitelisted), QStringList());
        QCOMPARE(chipTexts(*panel, SiteChip::Kind::blocked), QStringList{"docs.example.org"});
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("legitimateSites"))->isHidden());

        // Chips stand in text order whatever the order of adding.
        for (const char *site : {"zeta.example", "alpha.example", "mid.example"}) {
            panel->setNewSiteText(QString::fromLatin1(site));
            panel->addSite();
        }
        QCOMPARE(chipTexts(*panel, SiteChip::Kind::blocked),
                 (QStringList{"alpha.example", "docs.example.org", "mid.example", "zeta.example"}));
        QCOMPARE(rowOf(f.view->legitimateRows(), QStringLiteral("firefox"))->siteCountText(),
                 QStringLiteral("(4 sites)"));

        // Removing every chip brings the information row back.
        while (!panel->chips().isEmpty()) {
            panel->chips().first()->removeButton()->click();
            QCoreApplication::processEvents();
        }
        QVERIFY(!f.blocker->browserBlockedSites().contains(QStringLiteral("firefox")));
        QVERIFY(!info->isHidden());
    }

    void sitePanelRefusesWhatIsNoSite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("line break") << QStringLiteral(" \n ");
        QTest::newRow("scheme only") << QStringLiteral("https://");
        QTest::newRow("www only") << QStringLiteral("WWW.");
    }

    void sitePanelRefusesWhatIsNoSite()
    {
        QFETCH(QString, typed);
        Fixture f({"firefox"});
        BrowserSiteConfigView panel(QStringLiteral("firefox"), *f.blocker);
        panel.setNewSiteText(typed);
        auto *add = panel.findChild<QAbstractButton *>(QStringLiteral("addSiteButton"));
        QVERIFY(!add->isHidden());
        add->click();
        QVERIFY(!f.blocker->hasSiteConfiguration(QStringLiteral("firefox")));
        QVERIFY(f.blocker->browserWhitelistedSites().isEmpty());
        QCOMPARE(panel.newSiteText(), typed);
    }

    void modeSwitchKeepsTheText()
    {
        Fixture f({"firefox"});
        BrowserSiteConfigView panel(QStringLiteral("firefox"), *f.blocker);
        panel.setNewSiteText(QStringLiteral("example.com"));
        panel.findChild<QAbstractButton *>(QStringLiteral("blockedModeButton"))->click();
        QCOMPARE(panel.siteAddMode(), SiteChip::Kind::blocked);
        QCOMPARE(panel.newSiteText(), QStringLiteral("example.com"));
        QVERIFY(panel.findChild<QAbstractButton *>(QStringLiteral("blockedModeButton"))->property("selected").toBool());
        QVERIFY(!panel.findChild<QAbstractButton *>(QStringLiteral("legitimateModeButton"))
                     ->property("selected").toBool());
    }

    void everyAddButtonOpensThePicker()
    {
        const QStringList buttons = {"addAppButton", "emptyStateAddButton"};
        for (const QString &name : buttons) {
            Fixture f;
            f.view->show();
            auto *button = f.view->findChild<QAbstractButton *>(name);
            QVERIFY(button);
            button->click();
            QVERIFY(f.view->appPicker());
            QVERIFY(f.view->appPicker()->isVisible());
            // Pressing again while it is open opens no second sheet.
            InstalledAppPickerSheet *first = f.view->appPicker();
            f.view->showAppPicker();
            QCOMPARE(f.view->appPicker(), first);
            QCOMPARE(f.view->findChildren<InstalledAppPickerSheet *>().size(), 1);
            f.view->appPicker()->reject();
            QTRY_VERIFY(!f.view->appPicker());
        }
    }

    void languageSwitchRetranslates()
    {
        Fixture f({"firefox"});
        auto *title = f.view->findChild<QLabel *>(QStringLiteral("screenTitle"));
        const QString french = title->text();
        AppRow *firefox = rowOf(f.view->legitimateRows(), QStringLiteral("firefox"));
        firefox->toggleExpanded();
        f.blocker->addSiteToBlocklist(QStringLiteral("firefox"), QStringLiteral("news.example.org"));
        const QString frenchField = firefox->sitePanel()->field()->placeholderText();
        f.env.preferences().setAppLanguage(QStringLiteral("en"));
        QCOMPARE(title->text(), QStringLiteral("Block List"));
        QVERIFY(title->text() != french);
        QVERIFY(firefox->sitePanel()->field()->placeholderText() != frenchField);
        QCOMPARE(f.view->findChildren<QAbstractButton *>(QStringLiteral("filterTab")).first()->text(),
                 QStringLiteral("All"));
    }
};

QTEST_MAIN(TestBlockListSettingsView)
#include "TestBlockListSettingsView.moc"
