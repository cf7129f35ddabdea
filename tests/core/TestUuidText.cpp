#include "core/UuidText.h"

#include <QtTest>

using namespace vr;

class TestUuidText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every spelling reads as QUuid::fromString reads it: the stored form, in braces,
    // in capitals, and the texts that are no id (the null id), or another form of one.
    void readsAsQUuid_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray id = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
        QTest::newRow("stored form") << id;
        QTest::newRow("capitals") << id.toUpper();
        QTest::newRow("braces") << "{" + id + "}";
        QTest::newRow("all zero") << QByteArray("00000000-0000-0000-0000-000000000000");
        QTest::newRow("all f") << QByteArray("ffffffff-ffff-ffff-ffff-ffffffffffff");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not hex") << QByteArray("3f2504e0-4f89-41d3-9a0c-0305e82c330g");
        QTest::newRow("dash moved") << QByteArray("3f2504e04-f89-41d3-9a0c-0305e82c3301");
        QTest::newRow("one short") << id.left(35);
        QTest::newRow("one long") << id + "1";
        QTest::newRow("open brace only") << "{" + id + " ";
        QTest::newRow("without dashes") << QByteArray("3f2504e04f8941d39a0c0305e82c3301");
        QTest::newRow("text") << QByteArray("Project 1");
    }
    void readsAsQUuid()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(uuidFromText(QUtf8StringView(text)), QUuid::fromString(QAnyStringView(QUtf8StringView(text))));
    }

    // Written and read back, a thousand new ids come back the same.
    void roundTrip()
    {
        for (int i = 0; i < 1000; ++i) {
            const QUuid id = QUuid::createUuid();
            QCOMPARE(uuidFromText(QUtf8StringView(id.toString(QUuid::WithoutBraces).toUtf8())), id);
            QCOMPARE(uuidFromText(QUtf8StringView(id.toString(QUuid::WithBraces).toUtf8())), id);
        }
    }
};

QTEST_GUILESS_MAIN(TestUuidText)
#include "TestUuidText.moc"
