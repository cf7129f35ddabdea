// The two trimming sets of typed names and descriptions.
#include "core/Trimming.h"

#include <QtTest>

using namespace vr;

class TestTrimming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whitespaces");
        QTest::addColumn<QString>("whitespacesAndNewlines");
        QTest::newRow("nothing to trim") << QStringLiteral("a b") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t a b\t ") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("unicode spaces") << QStringLiteral("\u00A0\u2003a\u3000") << QStringLiteral("a")
                                        << QStringLiteral("a");
        QTest::newRow("line breaks stay in a name") << QStringLiteral(" \na\r\n ") << QStringLiteral("\na\r\n")
                                                    << QStringLiteral("a");
        QTest::newRow("every kind of break") << QStringLiteral("\u0085\u2028\va\f\u2029") << QStringLiteral("\u0085\u2028\va\f\u2029")
                                             << QStringLiteral("a");
        QTest::newRow("blank") << QStringLiteral(" \t ") << QString() << QString();
        QTest::newRow("only breaks") << QStringLiteral("\n\n") << QStringLiteral("\n\n") << QString();
        QTest::newRow("inside kept") << QStringLiteral(" a \n\t b ") << QStringLiteral("a \n\t b")
                                     << QStringLiteral("a \n\t b");
        QTest::newRow("zero-width space is text") << QStringLiteral("\u200Ba") << QStringLiteral("\u200Ba")
                                                  << QStringLiteral("\u200Ba");
    }

    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, whitespaces);
        QFETCH(QString, whitespacesAndNewlines);
        QCOMPARE(trimmedWhitespaces(text), whitespaces);
        QCOMPARE(trimmedWhitespacesAndNewlines(text), whitespacesAndNewlines);
    }
};

QTEST_GUILESS_MAIN(TestTrimming)
#include "TestTrimming.moc"
