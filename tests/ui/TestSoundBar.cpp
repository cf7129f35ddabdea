// The sound bar of the deep work screen (tabs, volume, ambient and tick tiles) and
// its two sheets: the tick sound sheet and the ambient sound sheet with its
// category chips and sections.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "support/DeepWorkFixture.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/SoundBar.h"
#include "ui/deepwork/SoundSheets.h"
#include "ui/deepwork/SoundTile.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QtTest>

using namespace vr;
using namespace vr::test;
using Category = AmbientSound::SoundCategory;

Q_DECLARE_METATYPE(vr::AmbientSound::SoundCategory)

namespace {

void addSoundFile(DeepWorkFixture &f, const QString &id)
{
    QFile file(f.soundFolder.filePath(id + QStringLiteral(".m4a")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    f.ambient.refreshSoundsState();
}

QStringList ids(const QList<AmbientSound> &sounds)
{
    QStringList out;
    for (const AmbientSound &s : sounds)
        out << s.id;
    return out;
}

} // namespace

class TestSoundBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void percent_data();
    void percent();
    void switchingTabsRebindsTheSlider();
    void switchingTabsMovesTheRowsApart();
    void ambientRowIsTheFirstFour();
    void tickTap_data();
    void tickTap();
    void moreTilesAreButtonsOpeningTheirSheets();
    void missingSoundShowsBadgeAndDoesNotPlay();
    void sections_data();
    void sections();
    void chipsFilterTheSheet();
    void sheetsOpenFromTheScreenAndClose();
};

void TestSoundBar::percent_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5 << "50%";
    QTest::newRow("0.57, whose hundredths are 56.999...") << 0.57 << "57%";
    QTest::newRow("0.29") << 0.29 << "29%";
    QTest::newRow("truncated, not rounded") << 0.999 << "99%";
    QTest::newRow("almost nothing") << 0.004 << "0%";
    QTest::newRow("silent") << 0.0 << "0%";
    QTest::newRow("full") << 1.0 << "100%";
}

void TestSoundBar::percent()
{
    QFETCH(double, volume);
    QFETCH(QString, text);
    QCOMPARE(VolumeSlider::percentText(volume), text);
}

void TestSoundBar::switchingTabsRebindsTheSlider()
{
    DeepWorkFixture f;
    f.ambient.setVolume(0.3);
    f.ticks.setVolume(0.8);
    SoundBar bar(f.ambient, f.ticks, {}, {});
    QCOMPARE(bar.selectedSoundTab(), SoundTab::ambient);
    QVERIFY(bar.tabs().at(0)->isChosen());
    QCOMPARE(bar.percentText(), QStringLiteral("30%"));
    QCOMPARE(bar.volumeSlider()->volume(), 0.3);
    QCOMPARE(bar.pillPosition(), 0.0);

    QTest::mouseClick(bar.tabs().at(1), Qt::LeftButton);
    QCOMPARE(bar.selectedSoundTab(), SoundTab::tick);
    QVERIFY(AccessibleControl::isChosen(bar.tabs().at(1)));
    QVERIFY(!AccessibleControl::isChosen(bar.tabs().at(0)));
    QCOMPARE(bar.pillPosition(), 1.0);
    QCOMPARE(bar.percentText(), QStringLiteral("80%"));
    QCOMPARE(bar.volumeSlider()->volume(), 0.8);

    // The slider now drives the ticks only.
    bar.volumeSlider()->setValue(250);
    QCOMPARE(f.ticks.volume(), 0.25);
    QCOMPARE(f.ambient.volume(), 0.3);
    QCOMPARE(bar.percentText(), QStringLiteral("25%"));
    QCOMPARE(f.env.preferences().value(QStringLiteral("tick_sound_volume")).toDouble(), 0.25);
    // A change made elsewhere shows at once.
    f.ticks.setVolume(0.57);
    QCOMPARE(bar.percentText(), QStringLiteral("57%"));

    QTest::mouseClick(bar.tabs().at(0), Qt::LeftButton);
    QCOMPARE(bar.percentText(), QStringLiteral("30%"));
    bar.volumeSlider()->setValue(600);
    QCOMPARE(f.ambient.volume(), 0.6);
    QCOMPARE(f.ticks.volume(), 0.57);
    // The tile rows follow the tab.
    QVERIFY(bar.ambientTiles().first()->isVisibleTo(&bar));
    QVERIFY(!bar.tickTiles().first()->isVisibleTo(&bar));
}

namespace {

CardTransition *motionOf(QWidget *widget)
{
    return widget->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// With animations on: the rows move in opposite directions (ambient tiles come from
// the leading edge, tick tiles from the trailing edge), fading, both drawn while
// they trade places; the slider's old value fades out over the new one. All of it ends
// at rest with only the chosen row shown and nothing running.
void TestSoundBar::switchingTabsMovesTheRowsApart()
{
    Motion::setInstant(false);
    DeepWorkFixture f;
    f.ambient.setVolume(0.3);
    f.ticks.setVolume(0.8);
    SoundBar bar(f.ambient, f.ticks, {}, {});
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QWidget *ambientRow = bar.tileRow(SoundTab::ambient);
    QWidget *tickRow = bar.tileRow(SoundTab::tick);
    CardTransition *ambientMotion = motionOf(ambientRow);
    CardTransition *tickMotion = motionOf(tickRow);
    QVERIFY(ambientRow->isVisible() && tickRow->isHidden());

    const auto fadeEnds = [&] {
        auto *ghost = bar.findChild<QWidget *>(QStringLiteral("soundVolumeGhost"));
        return ghost && ghost->isHidden() && !bar.volumeValue()->graphicsEffect();
    };
    for (const SoundTab tab : {SoundTab::tick, SoundTab::ambient}) {
        // Going to ticks the tick row comes from the trailing edge as the ambient row
        // leaves to it; going back the ambient row comes from the leading edge as
        // the tick row leaves to it.
        const qreal side = tab == SoundTab::tick ? 1 : -1;
        CardTransition *in = tab == SoundTab::tick ? tickMotion : ambientMotion;
        CardTransition *out = tab == SoundTab::tick ? ambientMotion : tickMotion;
        bar.setSelectedSoundTab(tab);
        QCOMPARE(bar.percentText(), tab == SoundTab::tick ? QStringLiteral("80%") : QStringLiteral("30%"));
        QVERIFY(ambientRow->isVisible() && tickRow->isVisible());
        QVERIFY(out->isLeaving() && in->isRunning());
        QVERIFY(!fadeEnds());
        // A fifth of the way through, both are on their way.
        QList<QVariantAnimation *> runs = {in->findChild<QVariantAnimation *>(), out->findChild<QVariantAnimation *>()};
        for (QVariantAnimation *run : runs) {
            run->pause();
            run->setCurrentTime(run->duration() / 5);
        }
        QVERIFY(in->look().translation.x() * side > 20 && out->look().translation.x() * side > 20);
        QVERIFY(in->look().opacity < 0.9 && out->look().opacity < 0.9);
        for (QVariantAnimation *run : runs)
            run->resume();
        QTRY_VERIFY(!in->isRunning() && !out->isRunning());
        QVERIFY(in->look().isIdentity());
        QCOMPARE(ambientRow->isVisible(), tab == SoundTab::ambient);
        QCOMPARE(tickRow->isVisible(), tab == SoundTab::tick);
        QVERIFY(!ambientRow->graphicsEffect() && !tickRow->graphicsEffect());
        QTRY_VERIFY(fadeEnds());
    }

    // A tile takes its selected colours on a spring and rests at them.
    const AmbientSound first = f.ambient.sounds().at(0);
    addSoundFile(f, first.id);
    SoundTile *tile = bar.ambientTiles().at(0);
    f.ambient.toggleSound(f.ambient.sounds().at(0));
    QVERIFY(tile->isSelected());
    QCOMPARE(tile->look().symbol, QStringLiteral("stop.fill"));
    QVERIFY(tile->selectionAmount() < 1);
    QTRY_COMPARE(tile->selectionAmount(), 1.0);
    QCOMPARE(tile->discFill(), withAlpha(Palette::brand(), 0.15));
    QCOMPARE(tile->symbolColor(), Palette::brand());

    // Under the pointer only the "more" tile eases its tint in and out; a sound
    // tile tints at once.
    SoundTile *more = bar.moreAmbientTile();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &enter);
    QCOMPARE(tile->hoverAmount(), 1.0);
    QApplication::sendEvent(tile, &leave);
    QCOMPARE(tile->hoverAmount(), 0.0);
    QApplication::sendEvent(more, &enter);
    QVERIFY(more->hoverAmount() < 1);
    QTRY_COMPARE(more->hoverAmount(), 1.0);
    QApplication::sendEvent(more, &leave);
    QVERIFY(more->hoverAmount() > 0);
    QTRY_COMPARE(more->hoverAmount(), 0.0);
    const QList<QVariantAnimation *> runs = more->findChildren<QVariantAnimation *>();
    QVERIFY(!runs.isEmpty());
    for (QVariantAnimation *run : runs)
        QCOMPARE(run->state(), QAbstractAnimation::Stopped);
}

void TestSoundBar::ambientRowIsTheFirstFour()
{
    DeepWorkFixture f;
    int more = 0;
    SoundBar bar(f.ambient, f.ticks, [&] { ++more; }, {});
    QCOMPARE(bar.ambientTiles().size(), 4);
    const QList<AmbientSound> &catalogue = f.ambient.sounds();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(bar.ambientTiles()[i]->objectName(), QStringLiteral("ambientTile_") + catalogue[i].id);
        QCOMPARE(bar.ambientTiles()[i]->look().caption, localized(catalogue[i].displayKey()));
        QCOMPARE(bar.ambientTiles()[i]->look().symbol, catalogue[i].icon);
    }
    QCOMPARE(bar.moreAmbientTile()->look().caption, localized(QStringLiteral("more")));
    QTest::mouseClick(bar.moreAmbientTile(), Qt::LeftButton);
    QCOMPARE(more, 1);

    // The selected id while nothing plays shows the sound's own look.
    addSoundFile(f, QStringLiteral("Stream"));
    f.ambient.toggleSound(f.ambient.sounds().at(1));
    SoundTile *stream = bar.ambientTiles().at(1);
    QVERIFY(stream->isSelected());
    QCOMPARE(stream->look().symbol, QStringLiteral("stop.fill"));
    QCOMPARE(stream->symbolColor(), Palette::brand());
    f.ambient.toggleSound(f.ambient.sounds().at(1));
    QCOMPARE(f.ambient.selectedSoundID(), std::optional<QString>(QStringLiteral("Stream")));
    QVERIFY(!stream->isSelected());
    QCOMPARE(stream->look().symbol, f.ambient.sounds().at(1).icon);
}

void TestSoundBar::tickTap_data()
{
    QTest::addColumn<QString>("where"); // the bar's small tiles or the sheet's large ones
    QTest::addColumn<TickSoundType>("chosen");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<TickSoundType>("tapped");
    QTest::addColumn<TickSoundType>("chosenAfter");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("byAction"); // the tap is assistive technology's action

    for (const QString &place : {QStringLiteral("bar"), QStringLiteral("sheet"), QStringLiteral("bar by action"),
                                 QStringLiteral("sheet by action")}) {
        const QString where = place.section(QLatin1Char(' '), 0, 0);
        const bool byAction = place.endsWith(QLatin1String("action"));
        const QByteArray w = place.toLatin1();
        QTest::addRow("%s: the chosen type while on turns ticks off silently", w.constData())
            << where << TickSoundType::clock << true << TickSoundType::clock << TickSoundType::clock << false << 0
            << byAction;
        QTest::addRow("%s: again turns them on with a tick", w.constData())
            << where << TickSoundType::clock << false << TickSoundType::clock << TickSoundType::clock << true << 1
            << byAction;
        QTest::addRow("%s: another type while off selects it, turns on and ticks", w.constData())
            << where << TickSoundType::clock << false << TickSoundType::soft << TickSoundType::soft << true << 1
            << byAction;
        QTest::addRow("%s: another type while on selects it and ticks", w.constData())
            << where << TickSoundType::digital << true << TickSoundType::metronome << TickSoundType::metronome
            << true << 1 << byAction;
    }
}

void TestSoundBar::tickTap()
{
    QFETCH(QString, where);
    QFETCH(TickSoundType, chosen);
    QFETCH(bool, enabled);
    QFETCH(TickSoundType, tapped);
    QFETCH(TickSoundType, chosenAfter);
    QFETCH(bool, enabledAfter);
    QFETCH(int, ticks);
    QFETCH(bool, byAction);

    DeepWorkFixture f;
    f.ticks.setSelectedType(chosen);
    f.ticks.setEnabled(enabled);
    SoundBar bar(f.ambient, f.ticks, {}, {});
    TickSoundSettingsSheet sheet(f.ticks);
    const QList<SoundTile *> tiles = where == QStringLiteral("bar") ? bar.tickTiles() : sheet.tiles();
    QCOMPARE(tiles.size(), 4);
    const int index = int(SoundChoice::tickTypes().indexOf(tapped));
    // Selected only while ticks are on.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tiles[i]->isSelected(), enabled && SoundChoice::tickTypes()[i] == chosen);

    const qint64 before = f.ticks.tickCount();
    if (byAction) {
        // A check box, checked while selected, whose first action is the tap.
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(tiles[index]);
        QCOMPARE(tile->role(), QAccessible::CheckBox);
        QCOMPARE(tile->state().checked, tiles[index]->isSelected());
        tile->actionInterface()->doAction(tile->actionInterface()->actionNames().first());
    } else {
        QTest::mouseClick(tiles[index], Qt::LeftButton);
    }
    QCOMPARE(f.ticks.selectedType(), chosenAfter);
    QCOMPARE(f.ticks.isEnabled(), enabledAfter);
    QCOMPARE(f.ticks.tickCount() - before, qint64(ticks));
    // Both places show the new state at once.
    for (const QList<SoundTile *> &shown : {bar.tickTiles(), sheet.tiles()}) {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(shown[i]->isSelected(), enabledAfter && SoundChoice::tickTypes()[i] == chosenAfter);
    }
    QCOMPARE(f.env.preferences().value(QStringLiteral("tick_sound_type")).toString(),
             tick_sound_type::rawValue(chosenAfter));
}

// The "more" tiles open their sheets: buttons, never checked, whose action for
// assistive technology (press, as a screen reader or switch access uses) opens
// the sheet as a click does.
void TestSoundBar::moreTilesAreButtonsOpeningTheirSheets()
{
    DeepWorkFixture f;
    int ambientOpened = 0;
    int tickOpened = 0;
    SoundBar bar(f.ambient, f.ticks, [&] { ++ambientOpened; }, [&] { ++tickOpened; });
    for (SoundTile *more : {bar.moreAmbientTile(), bar.moreTickTile()}) {
        QVERIFY(!more->isCheckable());
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(more);
        QCOMPARE(tile->role(), QAccessible::Button);
        QVERIFY(!tile->state().checkable);
        QCOMPARE(tile->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QCOMPARE(ambientOpened, 1);
    QCOMPARE(tickOpened, 1);
    QCOMPARE(QAccessible::queryAccessibleInterface(bar.moreTickTile())->text(QAccessible::Name),
             localized(QStringLiteral("tick_sound_settings_more")));
}

void TestSoundBar::missingSoundShowsBadgeAndDoesNotPlay()
{
    DeepWorkFixture f;
    addSoundFile(f, QStringLiteral("Rain"));
    SoundBar bar(f.ambient, f.ticks, {}, {});
    AmbientSettingsSheet sheet(f.ambient);
    SoundTile *fire = bar.ambientTiles().at(0);
    SoundTile *rain = bar.ambientTiles().at(2);
    QVERIFY(fire->look().missing);
    QCOMPARE(fire->symbolColor(), Palette::textMuted());
    QCOMPARE(fire->accessibleName(), localizedArgs(QStringLiteral("a11y_sound_missing"), fire->look().caption));
    QVERIFY(!rain->look().missing);
    QCOMPARE(rain->symbolColor(), Palette::textSecondary());

    QTest::mouseClick(fire, Qt::LeftButton);
    QVERIFY(!f.ambient.isPlaying());
    QVERIFY(f.players.requested.isEmpty());
    QVERIFY(f.log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("is not available")));

    // The sheet's tile of the same sound.
    SoundTile *sheetFire = nullptr;
    SoundTile *sheetRain = nullptr;
    for (SoundTile *t : sheet.tiles()) {
        if (t->objectName() == QStringLiteral("ambientTile_Fire"))
            sheetFire = t;
        if (t->objectName() == QStringLiteral("ambientTile_Rain"))
            sheetRain = t;
    }
    QVERIFY(sheetFire && sheetRain);
    QVERIFY(sheetFire->look().missing);
    QTest::mouseClick(sheetFire, Qt::LeftButton);
    QVERIFY(!f.ambient.isPlaying());

    // A sound with its file plays from either place and shows it in both.
    QTest::mouseClick(sheetRain, Qt::LeftButton);
    QVERIFY(f.ambient.isPlaying());
    QVERIFY(sheetRain->isSelected());
    QVERIFY(rain->isSelected());
    QCOMPARE(sheetRain->symbolColor(), QColor(Qt::white));
    QTest::mouseClick(rain, Qt::LeftButton);
    QVERIFY(!f.ambient.isPlaying());
    QVERIFY(!sheetRain->isSelected());

    // A file that appears later is found again at the tap.
    QFile file(f.soundFolder.filePath(QStringLiteral("Fire.m4a")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::mouseClick(fire, Qt::LeftButton);
    QVERIFY(f.ambient.isPlaying());
    QVERIFY(!fire->look().missing);
    QVERIFY(fire->isSelected());
}

void TestSoundBar::sections_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<Category>("filter");
    QTest::addColumn<bool>("withoutNoise");
    QTest::addColumn<QList<Category>>("shown");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("all") << false << Category::nature << false
                         << QList<Category>{Category::nature, Category::focus, Category::noise}
                         << QList<int>{7, 5, 4};
    QTest::newRow("focus") << true << Category::focus << false << QList<Category>{Category::focus} << QList<int>{5};
    QTest::newRow("noise") << true << Category::noise << false << QList<Category>{Category::noise} << QList<int>{4};
    QTest::newRow("an empty group has no section") << false << Category::nature << true
                                                   << QList<Category>{Category::nature, Category::focus}
                                                   << QList<int>{7, 5};
    QTest::newRow("nor when chosen") << true << Category::noise << true << QList<Category>{} << QList<int>{};
}

void TestSoundBar::sections()
{
    QFETCH(bool, filtered);
    QFETCH(Category, filter);
    QFETCH(bool, withoutNoise);
    QFETCH(QList<Category>, shown);
    QFETCH(QList<int>, counts);

    QList<AmbientSound> sounds = AmbientSound::catalogue();
    if (withoutNoise)
        sounds.removeIf([](const AmbientSound &s) { return s.category == Category::noise; });
    const auto sections =
        AmbientSettingsSheet::sectionsShown(filtered ? std::optional<Category>(filter) : std::nullopt, sounds);
    QCOMPARE(sections.size(), shown.size());
    for (int i = 0; i < sections.size(); ++i) {
        QCOMPARE(sections[i].first, shown[i]);
        QCOMPARE(sections[i].second.size(), counts[i]);
        // Catalogue order within a section.
        QStringList expected;
        for (const AmbientSound &s : sounds) {
            if (s.category == shown[i])
                expected << s.id;
        }
        QCOMPARE(ids(sections[i].second), expected);
    }
}

void TestSoundBar::chipsFilterTheSheet()
{
    DeepWorkFixture f;
    AmbientSettingsSheet sheet(f.ambient);
    QCOMPARE(sheet.size(), AmbientSettingsSheet::kSize);
    QCOMPARE(sheet.chips().size(), 4);
    QCOMPARE(sheet.chips()[0]->text(), localized(QStringLiteral("category_all")));
    QCOMPARE(sheet.chips()[1]->text(), localized(QStringLiteral("category_nature")));
    QCOMPARE(sheet.chips()[2]->text(), localized(QStringLiteral("category_focus")));
    QCOMPARE(sheet.chips()[3]->text(), localized(QStringLiteral("category_noise")));
    QVERIFY(sheet.chips()[0]->isSelected());
    QCOMPARE(sheet.shownSections(), (QList<Category>{Category::nature, Category::focus, Category::noise}));
    QCOMPARE(sheet.tiles().size(), 16);
    // The large tile names its category under the sound.
    QCOMPARE(sheet.tiles().first()->look().detail, localized(QStringLiteral("category_nature")));

    QTest::mouseClick(sheet.chips()[2], Qt::LeftButton);
    QCOMPARE(sheet.selectedFilter(), std::optional<Category>(Category::focus));
    QVERIFY(sheet.chips()[2]->isSelected());
    QVERIFY(!sheet.chips()[0]->isSelected());
    QCOMPARE(sheet.shownSections(), QList<Category>{Category::focus});
    QCOMPARE(sheet.tiles().size(), 5);

    QTest::mouseClick(sheet.chips()[0], Qt::LeftButton);
    QCOMPARE(sheet.selectedFilter(), std::nullopt);
    QCOMPARE(sheet.tiles().size(), 16);

    // The volume block edits the ambient volume.
    f.ambient.setVolume(0.999);
    QCOMPARE(sheet.percentText(), QStringLiteral("99%"));
    sheet.volumeSlider()->setValue(500);
    QCOMPARE(f.ambient.volume(), 0.5);
    QCOMPARE(sheet.percentText(), QStringLiteral("50%"));
}

void TestSoundBar::sheetsOpenFromTheScreenAndClose()
{
    DeepWorkFixture f;
    DeepWorkView view(f.services);
    view.resize(1200, 900);
    view.show();
    SoundBar *bar = view.soundBar();
    QVERIFY(bar);
    QVERIFY(bar->isVisibleTo(&view));

    QTest::mouseClick(bar->moreAmbientTile(), Qt::LeftButton);
    QPointer<AmbientSettingsSheet> ambient = view.ambientSettingsSheet();
    QVERIFY(ambient);
    QTRY_VERIFY(ambient->isVisible());
    QVERIFY(ambient->isModal());
    QTest::keyClick(ambient, Qt::Key_Escape);
    QTRY_VERIFY(!ambient); // closed and gone
    QVERIFY(!view.ambientSettingsSheet());

    bar->setSelectedSoundTab(SoundTab::tick);
    QTest::mouseClick(bar->moreTickTile(), Qt::LeftButton);
    QPointer<TickSoundSettingsSheet> tick = view.tickSoundSettingsSheet();
    QVERIFY(tick);
    QTRY_VERIFY(tick->isVisible());
    QCOMPARE(tick->size(), TickSoundSettingsSheet::kSize);
    QCOMPARE(tick->closeButton()->accessibleName(), localized(QStringLiteral("a11y_close")));
    QTest::mouseClick(tick->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!tick);

    // The header's ambient button, once a session runs.
    f.timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime, std::nullopt);
    view.openAmbientSettings();
    QVERIFY(view.ambientSettingsSheet());
    view.openAmbientSettings(); // one sheet at a time
    QCOMPARE(view.findChildren<AmbientSettingsSheet *>().size(), 1);
    view.ambientSettingsSheet()->reject();
    QTRY_VERIFY(!view.ambientSettingsSheet());
}

QTEST_MAIN(TestSoundBar)
#include "TestSoundBar.moc"
