// The deep work screen's header (subtitle, status badge, live block, ambient and
// tick buttons), the live activity indicator, the automation banner and the
// session summary card.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "support/DeepWorkFixture.h"
#include "support/PaintedRegion.h"
#include "ui/deepwork/ActiveTaskCard.h"
#include "ui/deepwork/ActivityStatusIndicator.h"
#include "ui/deepwork/AutomationPermissionBanner.h"
#include "ui/deepwork/DeepWorkHeader.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/SessionSummaryCard.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <memory>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QtTest>

#include "support/TimeBudget.h"

using namespace vr;
using namespace vr::test;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;
using Kind = CurrentActivityStatus::Kind;

namespace {

const QString kFirefox = QStringLiteral("firefox-esr");
const QString kTerminal = QStringLiteral("org.gnome.Terminal");

AppIdentity firefox() { return FakeWorkspace::app(kFirefox, QStringLiteral("Firefox"), 100); }
AppIdentity terminal() { return FakeWorkspace::app(kTerminal, QStringLiteral("Terminal"), 102); }
AppIdentity chat() { return FakeWorkspace::app(QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram"), 103); }

// Drives the fixture's timer into a state and phase, the way a session gets there.
void reach(DeepWorkFixture &f, State state, Phase phase)
{
    if (state == State::idle)
        return;
    f.timer.startSession(nullptr, phase, 60);
    if (state == State::paused) {
        f.runSeconds(12);
        f.timer.pauseSession();
    } else if (state == State::completed) {
        f.runSeconds(61); // the tick after the last second ends the phase
    }
    QCOMPARE(f.timer.state(), state);
}

} // namespace

class TestDeepWorkHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void byStateAndPhase_data();
    void byStateAndPhase();
    void ambientButton();
    void ambientButtonAndLiveBlockMotion();
    void tickButtonToggles();
    void bannerFollowsAutomationGranted();
    void shellExtensionBannerWhileNotFollowed();
    void bannerOpensHelpInInterfaceLanguage_data();
    void bannerOpensHelpInInterfaceLanguage();

    void activityLabel_data();
    void activityLabel();
    void longLabelElidedInTheMiddle();
    void indicatorFollowsTheGuard();
    void haloBreathRepaintsOnlyTheHalo();
    void dotBreathRepaintsNothingElse();

    void efficiency_data();
    void efficiency();
    void formatDuration_data();
    void formatDuration();
    void summaryCardFigures();
};

void TestDeepWorkHeader::byStateAndPhase_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("dot");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("ambient");

    QTest::newRow("idle") << State::idle << Phase::work << "ready_to_start_subtitle" << "waiting"
                          << Palette::brandLight() << false << false << false;
    QTest::newRow("running work") << State::running << Phase::work << "session_in_progress_subtitle"
                                  << "in_progress_caps" << Palette::brand() << true << true << true;
    QTest::newRow("running break") << State::running << Phase::breakTime << "break_subtitle" << "break_caps"
                                   << Palette::accentCyan() << true << false << true;
    QTest::newRow("running rearming") << State::running << Phase::rearming << "preparation_subtitle"
                                      << "preparation_caps" << Palette::indigo() << true << false << true;
    QTest::newRow("paused work") << State::paused << Phase::work << "session_paused_subtitle" << "interrupted_caps"
                                 << Palette::warning() << false << true << true;
    QTest::newRow("paused break") << State::paused << Phase::breakTime << "session_paused_subtitle"
                                  << "interrupted_caps" << Palette::warning() << false << false << true;
    QTest::newRow("completed work") << State::completed << Phase::work << "session_completed_subtitle"
                                    << "completed_caps" << Palette::success() << false << false << true;
    QTest::newRow("completed rearming") << State::completed << Phase::rearming << "session_completed_subtitle"
                                        << "completed_caps" << Palette::success() << false << false << true;
}

void TestDeepWorkHeader::byStateAndPhase()
{
    QFETCH(State, state);
    QFETCH(Phase, phase);
    QFETCH(QString, subtitle);
    QFETCH(QString, badge);
    QFETCH(QColor, color);
    QFETCH(bool, dot);
    QFETCH(bool, live);
    QFETCH(bool, ambient);

    QCOMPARE(DeepWorkHeader::headerSubtitle(state, phase), subtitle);
    QCOMPARE(DeepWorkHeader::statusBadgeText(state, phase), badge);

    // The screen's header, followed from idle into the state.
    DeepWorkFixture f;
    DeepWorkView view(f.services);
    view.resize(1200, 820);
    view.show();
    reach(f, state, phase);
    DeepWorkHeader *header = view.headerRow();
    QVERIFY(header);
    QCOMPARE(header->subtitleText(), localized(subtitle));
    QVERIFY(header->subtitleText() != subtitle); // translated
    QCOMPARE(header->statusBadge()->text(), localized(badge));
    QCOMPARE(header->statusBadge()->color(), color);
    QCOMPARE(header->statusBadge()->showsDot(), dot);
    QCOMPARE(header->liveBlock()->isVisibleTo(header), live);
    QCOMPARE(header->ambientButton()->isVisibleTo(header), ambient);
    QVERIFY(header->tickButton()->isVisibleTo(header));
    if (live) {
        QVERIFY(header->activityIndicator());
        QCOMPARE(header->liveScore()->badgeSize(), 18.0);
        QCOMPARE(header->liveScore()->score(), f.timer.calculateCurrentScore());
    }
}

void TestDeepWorkHeader::ambientButton()
{
    const QList<AmbientSound> sounds = AmbientSound::catalogue();
    QCOMPARE(DeepWorkHeader::ambientSymbol(false, sounds, QStringLiteral("Rain")), QStringLiteral("waveform.slash"));
    QCOMPARE(DeepWorkHeader::ambientSymbol(true, sounds, QStringLiteral("Rain")), QStringLiteral("cloud.rain.fill"));
    QCOMPARE(DeepWorkHeader::ambientSymbol(true, sounds, QStringLiteral("Gone")), QStringLiteral("waveform"));
    QCOMPARE(DeepWorkHeader::ambientSymbol(true, sounds, std::nullopt), QStringLiteral("waveform"));

    DeepWorkFixture f;
    QFile file(f.soundFolder.filePath(QStringLiteral("Rain.m4a")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    f.ambient.refreshSoundsState();
    bool opened = false;
    DeepWorkHeader header(f.timer, &f.usage, &f.ambient, &f.ticks, [&] { opened = true; });
    reach(f, State::running, Phase::work);
    SymbolButton *button = header.ambientButton();
    QCOMPARE(button->symbol(), QStringLiteral("waveform.slash"));
    QCOMPARE(button->color(), Palette::textMuted());

    const AmbientSound rain = f.ambient.sounds().at(2);
    QCOMPARE(rain.id, QStringLiteral("Rain"));
    f.ambient.toggleSound(rain);
    QVERIFY(f.ambient.isPlaying());
    QCOMPARE(button->symbol(), QStringLiteral("cloud.rain.fill"));
    QCOMPARE(button->color(), Palette::brand());
    f.ambient.toggleSound(rain);
    QCOMPARE(button->symbol(), QStringLiteral("waveform.slash"));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(button->accessibleName(), localized(QStringLiteral("ambient_settings")));
}

// With animations on: the ambient button grows from nearly nothing about its centre
// as it fades in, the live block comes down from above; both leave the same way
// reversed and end hidden, and nothing runs once they are at rest. Hidden on its way,
// a transition jumps to its end.
void TestDeepWorkHeader::ambientButtonAndLiveBlockMotion()
{
    Motion::setInstant(false);
    DeepWorkFixture f;
    DeepWorkHeader header(f.timer, &f.usage, &f.ambient, &f.ticks, [] {});
    header.resize(900, 160);
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    SymbolButton *button = header.ambientButton();
    QWidget *live = header.liveBlock();
    auto *buttonMotion = button->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
    auto *liveMotion = live->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(buttonMotion && liveMotion);
    QVERIFY(button->isHidden() && live->isHidden());

    f.timer.startSession(nullptr, Phase::work, 60);
    QVERIFY(button->isVisible() && live->isVisible());
    QVERIFY(buttonMotion->isRunning() && liveMotion->isRunning());
    // A fifth of the way: growing about its centre and fading in; the block above.
    const auto midway = [](CardTransition *motion, bool resume) {
        auto *run = motion->findChild<QVariantAnimation *>();
        if (resume) {
            run->resume();
            return;
        }
        run->pause();
        run->setCurrentTime(run->duration() / 5);
    };
    midway(buttonMotion, false);
    midway(liveMotion, false);
    const CardTransition::Look growing = buttonMotion->look();
    QVERIFY(growing.scale > 0.2 && growing.scale < 0.95);
    QCOMPARE(growing.anchor, QPointF(0.5, 0.5));
    QVERIFY(growing.opacity > 0 && growing.opacity < 1);
    QVERIFY(liveMotion->look().translation.y() < -2 && liveMotion->look().opacity < 1);
    midway(buttonMotion, true);
    midway(liveMotion, true);
    QTRY_VERIFY(!buttonMotion->isRunning() && !liveMotion->isRunning());
    QVERIFY(buttonMotion->look().isIdentity() && liveMotion->look().isIdentity());
    // At rest they paint directly, through no effect.
    QVERIFY(!button->graphicsEffect() && !live->graphicsEffect());

    f.timer.stopSession();
    QCOMPARE(f.timer.state(), State::idle);
    QVERIFY(buttonMotion->isLeaving() && liveMotion->isLeaving());
    QVERIFY(button->isVisible()); // still there on its way out
    midway(liveMotion, false);
    midway(buttonMotion, false);
    QVERIFY(liveMotion->look().translation.y() < -2 && liveMotion->look().opacity < 0.9);
    QVERIFY(buttonMotion->look().scale < 1 && buttonMotion->look().opacity < 1);
    midway(liveMotion, true);
    midway(buttonMotion, true);
    QTRY_VERIFY(button->isHidden() && live->isHidden());
    QVERIFY(!buttonMotion->isRunning() && !liveMotion->isRunning());

    // A header hidden on the way in: everything at rest straight away.
    f.timer.startSession(nullptr, Phase::work, 60);
    QVERIFY(buttonMotion->isRunning());
    header.hide();
    QCoreApplication::processEvents(); // one turn of the loop, far shorter than the spring
    QVERIFY(!buttonMotion->isRunning() && !liveMotion->isRunning());
    QVERIFY(buttonMotion->look().isIdentity() && liveMotion->look().isIdentity());
    // Arranged while it cannot be seen: in place without running anything.
    f.timer.stopSession();
    QVERIFY(button->isHidden() && live->isHidden());
    QVERIFY(!buttonMotion->isRunning() && !liveMotion->isRunning());
}

void TestDeepWorkHeader::tickButtonToggles()
{
    DeepWorkFixture f;
    DeepWorkHeader header(f.timer, &f.usage, &f.ambient, &f.ticks, {});
    SymbolButton *tick = header.tickButton();
    QVERIFY(f.ticks.isEnabled());
    QCOMPARE(tick->symbol(), QStringLiteral("speaker.wave.2.fill"));
    QCOMPARE(tick->toolTip(), localized(QStringLiteral("disable_tick_sound")));
    QVERIFY(AccessibleControl::isChosen(tick));

    QTest::mouseClick(tick, Qt::LeftButton);
    QVERIFY(!f.ticks.isEnabled());
    QCOMPARE(tick->symbol(), QStringLiteral("speaker.slash.fill"));
    QCOMPARE(tick->color(), Palette::textMuted());
    QCOMPARE(tick->toolTip(), localized(QStringLiteral("enable_tick_sound")));
    QVERIFY(!AccessibleControl::isChosen(tick));
    QCOMPARE(f.env.preferences().value(QStringLiteral("tick_sound_enabled")).toBool(), false);

    QTest::mouseClick(tick, Qt::LeftButton);
    QVERIFY(f.ticks.isEnabled());
    QCOMPARE(tick->symbol(), QStringLiteral("speaker.wave.2.fill"));
    QCOMPARE(tick->color(), Palette::brand());
}

void TestDeepWorkHeader::bannerFollowsAutomationGranted()
{
    DeepWorkFixture f;
    f.appBlocker.addAppToWhitelist(kFirefox);
    DeepWorkHeader header(f.timer, &f.usage, &f.ambient, &f.ticks, {});
    header.show();
    reach(f, State::running, Phase::work);
    QVERIFY(header.liveBlock()->isVisible());
    QVERIFY(f.usage.isAutomationGranted());
    QVERIFY(!header.automationBanner()->isVisible());

    // A legitimate browser that does not expose its tabs.
    f.usage.startTracking();
    BrowserTabRead refused;
    refused.outcome = BrowserTabRead::Outcome::notExposed;
    f.tabs.setRead(refused);
    f.workspace.activate(firefox());
    QVERIFY(!f.usage.isAutomationGranted());
    QVERIFY(header.automationBanner()->isVisible());
    QCOMPARE(header.automationBanner()->text(), localized(QStringLiteral("automation_permission_required")));

    // It reads again: the banner goes by itself.
    f.tabs.setAddress(QStringLiteral("https://docs.example.org/page"));
    f.runSeconds(2);
    QVERIFY(f.usage.isAutomationGranted());
    QVERIFY(!header.automationBanner()->isVisible());
    f.usage.stopTracking();
}

void TestDeepWorkHeader::shellExtensionBannerWhileNotFollowed()
{
    DeepWorkFixture f;
    DeepWorkHeader header(f.timer, &f.usage, &f.ambient, &f.ticks, {});
    header.show();
    reach(f, State::running, Phase::work);
    QVERIFY(!header.shellExtensionBanner()->isVisible());

    // GNOME without our shell extension: said, and only that banner.
    f.workspace.setFollowState(Workspace::FollowState::shellExtensionMissing);
    QVERIFY(header.shellExtensionBanner()->isVisible());
    QVERIFY(!header.automationBanner()->isVisible());
    QCOMPARE(header.shellExtensionBanner()->text(), localized(QStringLiteral("gnome_extension_required")));
    QCOMPARE(QAccessible::queryAccessibleInterface(header.shellExtensionBanner())->text(QAccessible::Name),
             localized(QStringLiteral("gnome_extension_required")));

    // A desktop that cannot tell at all has nothing to install: no banner to it.
    f.workspace.setFollowState(Workspace::FollowState::unavailable);
    QVERIFY(!header.shellExtensionBanner()->isVisible());

    // The extension came: the banner goes by itself.
    f.workspace.setFollowState(Workspace::FollowState::shellExtensionMissing);
    QVERIFY(header.shellExtensionBanner()->isVisible());
    f.workspace.setFollowState(Workspace::FollowState::followed);
    QVERIFY(!header.shellExtensionBanner()->isVisible());

    // Outside a phase the live block, banner included, is not shown.
    f.workspace.setFollowState(Workspace::FollowState::shellExtensionMissing);
    f.timer.stopSession();
    QTRY_VERIFY(!header.liveBlock()->isVisible());
    QVERIFY(!header.shellExtensionBanner()->isVisible());
}

void TestDeepWorkHeader::bannerOpensHelpInInterfaceLanguage_data()
{
    QTest::addColumn<bool>("shellExtension");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArrayList>("tells");
    QTest::newRow("browser sites") << false << "BrowserAccessibility.html"
                                   << QByteArrayList{"--force-renderer-accessibility", "toolkit-accessibility"};
    QTest::newRow("GNOME extension") << true << "GnomeShellExtension.html"
                                     << QByteArrayList{"gnome-extensions enable " VOSKEN_GUARD_UUID,
                                                       "org.voskenrarar.Guard",
                                                       "gsettings set org.gnome.shell enabled-extensions"};
}

void TestDeepWorkHeader::bannerOpensHelpInInterfaceLanguage()
{
    QFETCH(bool, shellExtension);
    QFETCH(QString, page);
    QFETCH(QByteArrayList, tells);
    DeepWorkFixture f;
    QList<QUrl> opened;
    const HelpPageBanner::OpenUrl open = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    std::unique_ptr<HelpPageBanner> banner;
    if (shellExtension)
        banner = std::make_unique<ShellExtensionBanner>(open);
    else
        banner = std::make_unique<AutomationPermissionBanner>(open);
    for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es"),
                                    QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("de")}) {
        QVERIFY(f.env.preferences().setAppLanguage(language));
        opened.clear();
        QTest::mouseClick(banner.get(), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        const QString path = opened.first().toLocalFile();
        QVERIFY2(path.endsWith(language + QStringLiteral(".lproj/") + page), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray html = file.readAll();
        for (const QByteArray &text : tells)
            QVERIFY2(html.contains(text), text.constData());
        QVERIFY(html.contains(QByteArray("lang=\"" + language.toLatin1() + '"')));
    }
    // Return presses it too.
    banner->setFocus();
    opened.clear();
    QTest::keyClick(banner.get(), Qt::Key_Space);
    QCOMPARE(opened.size(), 1);
}

void TestDeepWorkHeader::activityLabel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("domain"); // empty: none
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");

    QTest::newRow("legitimate application") << int(Kind::legitimate) << "Terminal" << "" << "Terminal"
                                            << Palette::success();
    QTest::newRow("legitimate site") << int(Kind::legitimate) << "Firefox" << "docs.qt.io"
                                     << "Firefox · docs.qt.io" << Palette::success();
    QTest::newRow("distracted site") << int(Kind::distracted) << "Firefox" << "news.example.com"
                                     << "Firefox · news.example.com" << Palette::warning();
    QTest::newRow("distracted application") << int(Kind::distracted) << "Telegram" << "" << "Telegram"
                                            << Palette::warning();
    QTest::newRow("idle") << int(Kind::idle) << "" << "" << "" << Palette::textMuted();
}

void TestDeepWorkHeader::activityLabel()
{
    QFETCH(int, kind);
    QFETCH(QString, app);
    QFETCH(QString, domain);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    CurrentActivityStatus status{Kind(kind), app, domain.isEmpty() ? std::nullopt : std::optional<QString>(domain)};
    QCOMPARE(ActivityStatusIndicator::label(status), label);
    QCOMPARE(ActivityStatusIndicator::indicatorColor(Kind(kind)), color);
    QCOMPARE(ActivityStatusIndicator::shownLabel(label), label); // short texts are shown whole
}

void TestDeepWorkHeader::longLabelElidedInTheMiddle()
{
    const QString name = QStringLiteral("A Remarkably Long Application Name For Testing");
    const QString domain = QStringLiteral("a-very-long-subdomain.of-an-even-longer-domain.example.com");
    const QString label = ActivityStatusIndicator::label(CurrentActivityStatus::distracted(name, domain));
    const QString shown = ActivityStatusIndicator::shownLabel(label);
    QVERIFY(shown != label);
    QVERIFY2(shown.startsWith(QStringLiteral("A Remark")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("example.com")), qPrintable(shown));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(!shown.contains(QLatin1Char('\n')));

    // A name of a megabyte costs what a line does.
    QString huge(1 << 20, QLatin1Char('x'));
    huge += QStringLiteral("\nend");
    QElapsedTimer clock;
    clock.start();
    const QString cut = ActivityStatusIndicator::shownLabel(huge);
    QVERIFY(clock.elapsed() < vr::test::timeBudgetMs(200));
    QVERIFY(cut.endsWith(QStringLiteral(" end")));
    QVERIFY(cut.contains(QChar(0x2026)));

    DeepWorkFixture f;
    ActivityStatusIndicator indicator(f.usage);
    // The capsule: padding, halo, spacing, at most 180 of label, spacing, the tag.
    f.usage.startTracking();
    f.workspace.activate(FakeWorkspace::app(QStringLiteral("long.app"), name + name + name, 7));
    QVERIFY(indicator.sizeHint().width() <= 7 + 14 + 5 + ActivityStatusIndicator::kMaxLabelWidth + 5 + 60 + 7);
    QVERIFY(indicator.shownText().contains(QChar(0x2026)));
    QCOMPARE(indicator.toolTip(), name + name + name);
    f.usage.stopTracking();
}

void TestDeepWorkHeader::indicatorFollowsTheGuard()
{
    DeepWorkFixture f;
    f.appBlocker.addAppToWhitelist(kTerminal);
    QWidget host;
    ActivityStatusIndicator indicator(f.usage, &host);
    host.show();
    QVERIFY(!indicator.isVisible()); // nothing tracked yet: nothing shown
    f.usage.startTracking();

    f.workspace.activate(terminal());
    QVERIFY(indicator.isVisible());
    QCOMPARE(indicator.shownText(), QStringLiteral("Terminal"));
    QCOMPARE(indicator.currentColor(), Palette::success());
    QVERIFY(!indicator.isBreathing());
    QCOMPARE(indicator.accessibleName(), QStringLiteral("Terminal"));

    f.runSeconds(3);
    f.workspace.activate(chat());
    QCOMPARE(indicator.shownText(), QStringLiteral("Telegram"));
    QCOMPARE(indicator.currentColor(), Palette::warning());
    QVERIFY(indicator.isBreathing());
    QCOMPARE(indicator.accessibleName(), QStringLiteral("Telegram · distraction"));
    const int distractedWidth = indicator.sizeHint().width();

    f.runSeconds(3);
    f.workspace.activate(terminal());
    QVERIFY(!indicator.isBreathing());
    QCOMPARE(indicator.currentColor(), Palette::success());
    QVERIFY(indicator.sizeHint().width() < distractedWidth); // the tag is gone
    f.usage.stopTracking();
}

// The halo breathes by itself: its frames go straight to the window and repaint
// nothing else; a frame that cannot (its first) repaints the halo, never the
// capsule's label beside it (which starts 26 px in).
void TestDeepWorkHeader::haloBreathRepaintsOnlyTheHalo()
{
    Motion::setInstant(false);
    DeepWorkFixture f;
    QWidget host;
    host.resize(400, 60);
    ActivityStatusIndicator indicator(f.usage, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    f.usage.startTracking();
    f.workspace.activate(chat());
    QVERIFY(indicator.isBreathing());
    QTest::qWait(1500); // the colour's spring has settled

    PaintedRegion painted(&indicator);
    const int direct = indicator.directFrames();
    QTest::qWait(900); // a whole swing of the halo
    QVERIFY2(indicator.directFrames() - direct >= 3, qPrintable(QString::number(indicator.directFrames() - direct)));
    QVERIFY2(painted.paints <= 1, qPrintable(QString::number(painted.paints)));
    const QRect within = painted.region.boundingRect();
    QVERIFY2(within.right() < 26, qPrintable(QStringLiteral("repainted to x %1").arg(within.right())));
    f.usage.stopTracking();
}

// The status badge's dot breathes straight into the window: neither the capsule nor
// its text is painted again for it.
void TestDeepWorkHeader::dotBreathRepaintsNothingElse()
{
    Motion::setInstant(false);
    QWidget host;
    host.resize(300, 60);
    StatusBadge badge(&host);
    badge.set(QStringLiteral("EN COURS"), Palette::success(), true);
    badge.adjustSize();
    badge.move(10, 10);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTest::qWait(100);
    PaintedRegion painted(&badge);
    const int direct = badge.directFrames();
    QTest::qWait(900); // more than a whole swing of the dot
    QVERIFY2(badge.directFrames() - direct >= 2, qPrintable(QString::number(badge.directFrames() - direct)));
    QVERIFY2(painted.paints <= 1, qPrintable(QString::number(painted.paints)));
}

void TestDeepWorkHeader::efficiency_data()
{
    QTest::addColumn<qint64>("legitimate");
    QTest::addColumn<qint64>("distracted");
    QTest::addColumn<double>("efficiency");
    QTest::addColumn<QString>("percent");
    QTest::newRow("nothing tracked") << 0LL << 0LL << 1.0 << "100%";
    QTest::newRow("three quarters") << 90LL << 30LL << 0.75 << "75%";
    QTest::newRow("seven eighths") << 70LL << 10LL << 0.875 << "88%";
    // Exact halves go to the even whole, as printf's "%.0f" does.
    QTest::newRow("one eighth") << 10LL << 70LL << 0.125 << "12%";
    QTest::newRow("five eighths") << 50LL << 30LL << 0.625 << "62%";
    QTest::newRow("all distracted") << 0LL << 45LL << 0.0 << "0%";
    QTest::newRow("all legitimate") << 3600LL << 0LL << 1.0 << "100%";
}

void TestDeepWorkHeader::efficiency()
{
    QFETCH(qint64, legitimate);
    QFETCH(qint64, distracted);
    QFETCH(double, efficiency);
    QFETCH(QString, percent);
    QCOMPARE(SessionSummaryCard::efficiency(legitimate, distracted), efficiency);
    QCOMPARE(SessionSummaryCard::percentText(efficiency), percent);
}

void TestDeepWorkHeader::formatDuration_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0LL << "0m 0s";
    QTest::newRow("30") << 30LL << "0m 30s";
    QTest::newRow("90") << 90LL << "1m 30s";
    QTest::newRow("125") << 125LL << "2m 5s";
    QTest::newRow("an hour") << 3600LL << "60m 0s";
    QTest::newRow("4512") << 4512LL << "75m 12s";
}

void TestDeepWorkHeader::formatDuration()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(SessionSummaryCard::formatDuration(seconds), text);
}

void TestDeepWorkHeader::summaryCardFigures()
{
    DeepWorkFixture f;
    f.appBlocker.addAppToWhitelist(kTerminal);
    DeepWorkView view(f.services);
    view.resize(1200, 820);
    view.show();
    SessionSummaryCard *card = view.summaryCard();
    QVERIFY(card);
    QVERIFY(!card->isVisibleTo(&view));

    // A work phase: 90 s legitimate, 30 s distracted, one pause.
    TaskItem *task = f.newTask(QStringLiteral("Write"));
    f.timer.addTaskToQueue(task);
    view.startSession();
    f.usage.startTracking();
    f.workspace.activate(terminal());
    f.runSeconds(90);
    f.workspace.activate(chat());
    f.runSeconds(30);
    f.usage.stopTracking();
    f.timer.pauseSession();
    f.timer.resumeSession();
    f.runSeconds(f.timer.timeRemaining() + 1);
    QCOMPARE(f.timer.state(), State::completed);
    QVERIFY(card->isVisibleTo(&view));
    QVERIFY(!view.activeTaskCard()->isVisibleTo(&view));

    QCOMPARE(card->efficiency(), 0.75);
    const QList<MetricItem *> metrics = card->metrics();
    QCOMPARE(metrics.size(), 4);
    QCOMPARE(metrics[0]->value(), QStringLiteral("75%"));
    QCOMPARE(metrics[0]->label(), localized(QStringLiteral("productivity")));
    QCOMPARE(metrics[1]->value(), QStringLiteral("1"));
    QCOMPARE(metrics[2]->value(), QStringLiteral("0"));
    QCOMPARE(metrics[3]->value(), QStringLiteral("0"));
    QCOMPARE(card->legitimateText(), QStringLiteral("1m 30s"));
    QCOMPARE(card->distractedText(), QStringLiteral("0m 30s"));
    QCOMPARE(card->bar()->efficiency(), 0.75);
    QCOMPARE(card->scoreBadge()->badgeSize(), 64.0);
    QCOMPARE(card->scoreBadge()->score(), f.timer.calculateCurrentScore());
    QVERIFY(card->width() <= SessionSummaryCard::kMaxWidth + 1);

    // The next phase takes the card away.
    f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
    QVERIFY(!card->isVisibleTo(&view));
}

QTEST_MAIN(TestDeepWorkHeader)
#include "TestDeepWorkHeader.moc"
