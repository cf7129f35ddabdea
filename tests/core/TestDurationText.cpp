// The statistics' short duration texts: which key each length takes and with which
// numbers, at the edges of the minute and the hour (English table, "%lld h %lld min").
#include "core/DurationText.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace vr;

class TestDurationText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formatTime_data();
    void formatTime();
    void formatSeconds_data();
    void formatSeconds();
    void followsTheInterfaceLanguage();

private:
    std::unique_ptr<vr::test::TestEnvironment> m_environment;
};

void TestDurationText::initTestCase()
{
    m_environment = std::make_unique<vr::test::TestEnvironment>();
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
}

void TestDurationText::formatTime_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 min";
    QTest::newRow("negative") << qint64(-5) << "-5 min";
    QTest::newRow("59") << qint64(59) << "59 min";
    QTest::newRow("60") << qint64(60) << "1 h";
    QTest::newRow("61") << qint64(61) << "1 h 1 min";
    QTest::newRow("119") << qint64(119) << "1 h 59 min";
    QTest::newRow("600") << qint64(600) << "10 h";
    QTest::newRow("5 years of work") << qint64(250000) << "4166 h 40 min";
}

void TestDurationText::formatTime()
{
    QFETCH(qint64, minutes);
    QFETCH(QString, text);
    QCOMPARE(DurationText::formatTime(minutes), text);
}

void TestDurationText::formatSeconds_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 s";
    QTest::newRow("59") << qint64(59) << "59 s";
    QTest::newRow("60") << qint64(60) << "1 min";
    QTest::newRow("90 drops the seconds") << qint64(90) << "1 min";
    QTest::newRow("3599") << qint64(3599) << "59 min";
    QTest::newRow("3600") << qint64(3600) << "1 h";
    QTest::newRow("3659") << qint64(3659) << "1 h";
    QTest::newRow("3660") << qint64(3660) << "1 h 1 min";
    QTest::newRow("7199") << qint64(7199) << "1 h 59 min";
}

void TestDurationText::formatSeconds()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(DurationText::formatSeconds(seconds), text);
}

void TestDurationText::followsTheInterfaceLanguage()
{
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    QCOMPARE(DurationText::formatTime(61), QStringLiteral("1 Std. 1 Min."));
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
}

QTEST_GUILESS_MAIN(TestDurationText)
#include "TestDurationText.moc"
