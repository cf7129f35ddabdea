// The statistics' tab and period enumerations: their raw values, built back only
// from exactly those texts, and their labels in the interface language.
#include "core/StatsPeriod.h"
#include "core/StatsTab.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace vr;

class TestStatsEnums : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rawValues();
    void fromOtherText_data();
    void fromOtherText();
    void labels();

private:
    std::unique_ptr<vr::test::TestEnvironment> m_environment;
};

void TestStatsEnums::initTestCase()
{
    m_environment = std::make_unique<vr::test::TestEnvironment>();
}

void TestStatsEnums::rawValues()
{
    QCOMPARE(allStatsTabs(), (QList<StatsTab>{StatsTab::today, StatsTab::history}));
    QCOMPARE(allStatsPeriods(), (QList<StatsPeriod>{StatsPeriod::today, StatsPeriod::week, StatsPeriod::month,
                                                    StatsPeriod::year, StatsPeriod::all}));
    const QStringList tabs = {"tab_today", "tab_history"};
    for (StatsTab tab : allStatsTabs()) {
        QCOMPARE(rawValue(tab), tabs.at(int(tab)));
        QCOMPARE(statsTabFromRawValue(rawValue(tab)), std::optional<StatsTab>(tab));
    }
    const QStringList periods = {"period_today", "period_week", "period_month", "period_year", "period_all"};
    for (StatsPeriod period : allStatsPeriods()) {
        QCOMPARE(rawValue(period), periods.at(int(period)));
        QCOMPARE(statsPeriodFromRawValue(rawValue(period)), std::optional<StatsPeriod>(period));
    }
    QCOMPARE(symbolName(StatsTab::today), QStringLiteral("sun.max.fill"));
    QCOMPARE(symbolName(StatsTab::history), QStringLiteral("clock.arrow.circlepath"));
}

void TestStatsEnums::fromOtherText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("other case") << "Period_Week";
    QTest::newRow("upper case") << "TAB_TODAY";
    QTest::newRow("bare word") << "week";
    QTest::newRow("padded") << " period_all";
}

void TestStatsEnums::fromOtherText()
{
    QFETCH(QString, text);
    QCOMPARE(statsTabFromRawValue(text), std::nullopt);
    QCOMPARE(statsPeriodFromRawValue(text), std::nullopt);
}

void TestStatsEnums::labels()
{
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("fr"));
    QCOMPARE(localizedLabel(StatsPeriod::month), QStringLiteral("Mois"));
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
    QCOMPARE(localizedLabel(StatsPeriod::all), QStringLiteral("All"));
}

QTEST_GUILESS_MAIN(TestStatsEnums)
#include "TestStatsEnums.moc"
