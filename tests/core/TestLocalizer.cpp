#include "core/FormatString.h"
#include "core/Localizer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using vr::Localizer;

namespace {

QString tableText(const QString &lang, const QString &key)
{
    QFile f(QStringLiteral(VOSKEN_BIN_DIR "/VoskenRarar_VoskenRarar/") + lang + "/Localizable.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(key).toString();
}

} // namespace

class TestLocalizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void languageChoice_data();
    void languageChoice();
    void languageSwitchedBackAndForth();
    void missingKeyShowsItself();
    void numbersFollowTheAppLocale();
    void formats_data();
    void formats();
    void languageChangeIsAnnounced();
    void dates();
    void missingBundleStopsTheProgram();
};

void TestLocalizer::languageChoice_data()
{
    QTest::addColumn<QVariant>("stored");      // invalid: absent
    QTest::addColumn<QString>("textFolder");   // the table the texts come from
    QTest::addColumn<QString>("localeName");   // empty: not checked

    QTest::newRow("absent") << QVariant() << "fr.lproj" << QString();
    QTest::newRow("fr") << QVariant("fr") << "fr.lproj" << "fr_FR";
    QTest::newRow("pt-BR") << QVariant("pt-BR") << "pt.lproj" << "pt_BR";
    QTest::newRow("de") << QVariant("de") << "de.lproj" << "de_DE";
    // No table for ja: the bundle answers by the user's languages (none match here,
    // so the product's own French), while the locale is still ja.
    QTest::newRow("ja") << QVariant("ja") << "fr.lproj" << "ja_JP";
    QTest::newRow("leading dash") << QVariant("-fr") << "fr.lproj" << QString();
    QTest::newRow("path escape") << QVariant("../x") << "fr.lproj" << QString();
    QTest::newRow("en-GB") << QVariant("en-GB") << "en.lproj" << "en_GB";
}

void TestLocalizer::languageChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, textFolder);
    QFETCH(QString, localeName);

    vr::test::TestEnvironment env;
    if (stored.isValid())
        env.preferences().setAppLanguage(stored.toString());

    Localizer &l = Localizer::instance();
    const QString expected = tableText(textFolder, "today");
    QVERIFY(!expected.isEmpty());
    QCOMPARE(l.text("today"), expected);
    QVERIFY(!l.appBundlePath().contains(".."));
    if (!localeName.isEmpty())
        QCOMPARE(l.appLocale().name(), localeName);
}

// Each language's folder is found once: switching back and forth in one run still
// reads each text from the table of the language chosen at that moment.
void TestLocalizer::languageSwitchedBackAndForth()
{
    vr::test::TestEnvironment env;
    Localizer &l = Localizer::instance();
    const struct { const char *stored; const char *folder; } steps[] = {
        {"de", "de.lproj"}, {"fr", "fr.lproj"}, {"ja", "fr.lproj"}, {"de", "de.lproj"}, {"es", "es.lproj"},
    };
    for (const auto &step : steps) {
        env.preferences().setAppLanguage(QString::fromLatin1(step.stored));
        QCOMPARE(l.text("today"), tableText(QString::fromLatin1(step.folder), "today"));
    }
    QVERIFY(tableText("de.lproj", "today") != tableText("fr.lproj", "today"));
}

void TestLocalizer::missingKeyShowsItself()
{
    vr::test::TestEnvironment env;
    QCOMPARE(vr::localized("no_such_key_anywhere"), QStringLiteral("no_such_key_anywhere"));
    env.preferences().setAppLanguage("en");
    QCOMPARE(vr::localized("no_such_key_anywhere"), QStringLiteral("no_such_key_anywhere"));
    // A missing key given arguments is still shown as itself.
    QCOMPARE(vr::localizedArgs("no_such_key_%d", 3), QStringLiteral("no_such_key_3"));
}

void TestLocalizer::numbersFollowTheAppLocale()
{
    vr::test::TestEnvironment env;
    env.preferences().setAppLanguage("fr");
    QCOMPARE(vr::formatString("%.1f", {1.5}, Localizer::instance().appLocale()), QStringLiteral("1,5"));
    env.preferences().setAppLanguage("en");
    QCOMPARE(vr::formatString("%.1f", {1.5}, Localizer::instance().appLocale()), QStringLiteral("1.5"));
    // Through a real table: the minute format takes one integer.
    env.preferences().setAppLanguage("fr");
    const QString text = vr::localizedArgs("minute_format", 25);
    QVERIFY2(text.contains("25") && !text.contains("%d"), qPrintable(text));
}

void TestLocalizer::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("int") << "%d min" << QVariantList{25} << "25 min";
    QTest::newRow("long long") << "%lld" << QVariantList{qint64(9000000000LL)} << "9000000000";
    QTest::newRow("ld") << "%ld s" << QVariantList{7} << "7 s";
    QTest::newRow("zero padded") << "%02d:%02d" << QVariantList{5, 7} << "05:07";
    QTest::newRow("object") << "Hello %@!" << QVariantList{"Ada"} << "Hello Ada!";
    QTest::newRow("c string") << "%s." << QVariantList{"x"} << "x.";
    QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
    QTest::newRow("positional") << "%2$@ %1$@" << QVariantList{"a", "b"} << "b a";
    QTest::newRow("positional int") << "%1$d/%2$d" << QVariantList{3, 4} << "3/4";
    QTest::newRow("precision") << "%.2f" << QVariantList{3.14159} << "3.14";
    QTest::newRow("negative") << "%d" << QVariantList{-42} << "-42";
    QTest::newRow("missing argument") << "%d and %d" << QVariantList{1} << "1 and %d";
    QTest::newRow("text for a number") << "%d min" << QVariantList{"x"} << "%d min";
    QTest::newRow("no arguments") << "%@ %d" << QVariantList{} << "%@ %d";
    QTest::newRow("unknown conversion") << "%k" << QVariantList{1} << "%k";
    QTest::newRow("trailing percent") << "50%" << QVariantList{} << "50%";
    QTest::newRow("position out of range") << "%9$@" << QVariantList{"a"} << "%9$@";
    QTest::newRow("argument holding a format") << "%@" << QVariantList{"%@ %d"} << "%@ %d";
}

void TestLocalizer::formats()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(vr::formatString(format, args, QLocale(QLocale::English)), expected);
}

void TestLocalizer::languageChangeIsAnnounced()
{
    vr::test::TestEnvironment env;
    QSignalSpy spy(&Localizer::instance(), &Localizer::languageChanged);
    env.preferences().setAppLanguage("de");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(Localizer::instance().text("today"), tableText("de.lproj", "today"));
}

void TestLocalizer::dates()
{
    vr::test::TestEnvironment env;
    env.preferences().setAppLanguage("fr");
    Localizer &l = Localizer::instance();
    const QDateTime d(QDate(2026, 12, 14), QTime(10, 0));
    using W = Localizer::WeekdayWidth;
    using D = Localizer::DayForm;
    using M = Localizer::MonthForm;
    using Y = Localizer::YearForm;
    QCOMPARE(l.formatDate(d, std::nullopt, std::nullopt, M::wide, std::nullopt), QStringLiteral("décembre"));
    QCOMPARE(l.formatDate(d, std::nullopt, D::defaultDigits, std::nullopt, std::nullopt), QStringLiteral("14"));
    QCOMPARE(l.formatDate(d, W::wide, D::defaultDigits, M::wide, std::nullopt), QStringLiteral("lundi 14 décembre"));
    QCOMPARE(l.formatDate(d, std::nullopt, D::defaultDigits, M::abbreviated, Y::defaultDigits),
             QStringLiteral("14 déc. 2026"));
    env.preferences().setAppLanguage("en");
    QCOMPARE(l.formatDate(d, std::nullopt, std::nullopt, M::wide, std::nullopt), QStringLiteral("December"));
    QCOMPARE(l.formatDate(d, W::abbreviated, std::nullopt, std::nullopt, std::nullopt), QStringLiteral("Mon"));
    env.preferences().setAppLanguage("de");
    QCOMPARE(l.formatDate(d, std::nullopt, D::defaultDigits, M::wide, std::nullopt), QStringLiteral("14. Dezember"));
    // A language without a table still dates in its locale: there the month is a
    // number with its unit, and the unit of the last field stays.
    env.preferences().setAppLanguage("ja");
    QCOMPARE(l.formatDate(d, std::nullopt, D::defaultDigits, M::wide, Y::defaultDigits),
             QStringLiteral("2026年12月14日"));
    QCOMPARE(l.formatDate(d, std::nullopt, std::nullopt, M::wide, std::nullopt), QStringLiteral("12月"));
}

void TestLocalizer::missingBundleStopsTheProgram()
{
    // The application alone in a folder, without its resource bundle beside it.
    QTemporaryDir dir;
    const QString copy = dir.filePath("vosken-rarar");
    QVERIFY(QFile::copy(QStringLiteral(VOSKEN_BIN_DIR "/vosken-rarar"), copy));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(copy, {});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY(p.exitCode() != 0);
    QVERIFY2(p.readAllStandardError().contains("unable to find bundle named VoskenRarar_VoskenRarar"),
             "the missing bundle is reported");
}

QTEST_GUILESS_MAIN(TestLocalizer)
#include "TestLocalizer.moc"
