// The profile screen: nothing written until the user picks, the language taking
// effect at once on every visible screen, the detector and its threshold.
#include "core/Preferences.h"
#include "services/AppBlockerService.h"
#include "support/FakeWorkspace.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/settings/BlockListSettingsView.h"
#include "ui/settings/ProfileView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

using namespace vr;

class TestProfileView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void freshInstallWritesNothing()
    {
        test::TestEnvironment env;
        ProfileView view(env.preferences());
        view.show();
        QCOMPARE(view.languageMenu()->currentText(), QStringLiteral("🇫🇷 Français"));
        QVERIFY(view.detectorSwitch()->isChecked());
        QVERIFY(view.isThresholdRowShown());
        QCOMPARE(view.thresholdMenu()->currentData().toInt(), 3);
        for (const char *key : {Preferences::kAppLanguage, Preferences::kInactivityDetectorEnabled,
                                Preferences::kInactivityThresholdMinutes})
            QVERIFY2(!Preferences(env.preferences().filePath()).contains(QLatin1String(key)), key);
    }

    void languageTakesEffectAtOnce()
    {
        test::TestEnvironment env;
        env.preferences().setBlockedApps({});
        env.preferences().setWhitelistedApps({});
        test::FakeWorkspace workspace;
        AppBlockerService blocker(env.preferences(), workspace, QStringLiteral("vosken-rarar"));
        ProfileView profile(env.preferences());
        BlockListSettingsView blockList(blocker, {}, {});
        profile.show();
        blockList.show();
        auto *profileTitle = profile.findChild<QLabel *>(QStringLiteral("screenTitle"));
        auto *blockListTitle = blockList.findChild<QLabel *>(QStringLiteral("screenTitle"));
        const QString frenchProfile = profileTitle->text();
        const QString frenchThreshold = profile.thresholdMenu()->itemText(0);

        Q_EMIT profile.languageMenu()->activated(int(ProfileView::languageIndex(QStringLiteral("de")).value()));
        QCOMPARE(env.preferences().storedAppLanguage(), std::optional<QString>(QStringLiteral("de")));
        QVERIFY(profileTitle->text() != frenchProfile);
        QCOMPARE(blockListTitle->text(), QStringLiteral("Sperrliste"));
        QCOMPARE(profile.thresholdMenu()->itemText(0), QStringLiteral("1 Minute"));
        QVERIFY(profile.thresholdMenu()->itemText(0) != frenchThreshold);
        QCOMPARE(profile.languageMenu()->currentText(), QStringLiteral("🇩🇪 Deutsch"));
    }

    void thresholdChoices_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label");
        QTest::newRow("1") << 0 << 1 << QStringLiteral("1 minute");
        QTest::newRow("2") << 1 << 2 << QStringLiteral("2 minutes");
        QTest::newRow("3") << 2 << 3 << QStringLiteral("3 minutes");
        QTest::newRow("5") << 3 << 5 << QStringLiteral("5 minutes");
        QTest::newRow("10") << 4 << 10 << QStringLiteral("10 minutes");
    }

    void thresholdChoices()
    {
        QFETCH(int, index);
        QFETCH(int, minutes);
        QFETCH(QString, label);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        ProfileView view(env.preferences());
        QCOMPARE(view.thresholdMenu()->count(), 5);
        QCOMPARE(view.thresholdMenu()->itemText(index), label);
        Q_EMIT view.thresholdMenu()->activated(index);
        QCOMPARE(env.preferences().inactivityThresholdMinutes(), minutes);
        QCOMPARE(view.thresholdMenu()->currentIndex(), index);
    }

    void valuesNotOffered()
    {
        test::TestEnvironment env;
        env.preferences().setValue(QLatin1String(Preferences::kAppLanguage), QStringLiteral("nl"));
        env.preferences().setInactivityThresholdMinutes(4);
        ProfileView view(env.preferences());
        QCOMPARE(view.languageMenu()->currentIndex(), -1);
        QCOMPARE(view.thresholdMenu()->currentIndex(), -1);
        // Showing them changed nothing.
        QCOMPARE(env.preferences().inactivityThresholdMinutes(), 4);
        QCOMPARE(env.preferences().storedAppLanguage(), std::optional<QString>(QStringLiteral("nl")));
    }

    void detectorSwitchHidesTheThreshold()
    {
        test::TestEnvironment env;
        env.preferences().setInactivityThresholdMinutes(10);
        ProfileView view(env.preferences());
        view.show();
        view.detectorSwitch()->click();
        QCOMPARE(env.preferences().value(QLatin1String(Preferences::kInactivityDetectorEnabled)), QVariant(false));
        QVERIFY(!view.isThresholdRowShown());
        QCOMPARE(env.preferences().inactivityThresholdMinutes(), 10);
        view.detectorSwitch()->click();
        QVERIFY(env.preferences().isInactivityDetectorEnabled());
        QVERIFY(view.isThresholdRowShown());
        QCOMPARE(view.thresholdMenu()->currentData().toInt(), 10);
    }
};

QTEST_MAIN(TestProfileView)
#include "TestProfileView.moc"
