#include "core/Palette.h"

#include <QtTest>

using vr::colorFromHex;

class TestColorHex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void palette();
};

void TestColorHex::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");

    const QColor black(0, 0, 0, 255);
    QTest::newRow("six digits with sign") << "#7c3aed" << QColor(0x7c, 0x3a, 0xed);
    QTest::newRow("six digits without sign") << "7c3aed" << QColor(0x7c, 0x3a, 0xed);
    QTest::newRow("signs at both ends") << "##7c3aed##" << QColor(0x7c, 0x3a, 0xed);
    QTest::newRow("upper case") << "#7C3AED" << QColor(0x7c, 0x3a, 0xed);
    QTest::newRow("three digits white") << "#FFF" << QColor(255, 255, 255);
    QTest::newRow("three digits doubled") << "#abc" << QColor(0xaa, 0xbb, 0xcc);
    QTest::newRow("alpha first") << "#80FF0000" << QColor(255, 0, 0, 128);
    QTest::newRow("empty") << "" << black;
    QTest::newRow("lone sign") << "#" << black;
    QTest::newRow("one char") << "#f" << black;
    QTest::newRow("two chars") << "#ff" << black;
    QTest::newRow("four chars") << "#ffff" << black;
    QTest::newRow("five chars") << "#fffff" << black;
    QTest::newRow("seven chars") << "#fffffff" << black;
    QTest::newRow("nine chars") << "#fffffffff" << black;
    QTest::newRow("not hex") << "zzzzzz" << black;
    QTest::newRow("0x prefix makes eight") << "0xFFFFFF" << QColor(255, 255, 255, 0);
    QTest::newRow("spaces inside") << "12 34 56" << QColor(0, 0, 0x12, 0);
    QTest::newRow("sign inside is kept") << "#7c#aed" << QColor(0, 0, 0x7c); // six characters, digits read up to the sign
    QTest::newRow("non-latin letters count") << "#ééé" << QColor(0, 0, 0, 255);
}

void TestColorHex::reads()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor c = colorFromHex(text);
    QCOMPARE(c.red(), expected.red());
    QCOMPARE(c.green(), expected.green());
    QCOMPARE(c.blue(), expected.blue());
    QCOMPARE(c.alpha(), expected.alpha());
}

void TestColorHex::palette()
{
    QCOMPARE(vr::Palette::bgBase(), QColor(7, 7, 15));
    QCOMPARE(vr::Palette::textMuted(), QColor(0x6b, 0x69, 0x89));
    QCOMPARE(vr::Palette::borderBrand().rgb(), QColor(0x7c, 0x3a, 0xed).rgb());
    QCOMPARE(vr::Palette::borderBrand().alpha(), 64);
    QCOMPARE(vr::Palette::borderSubtle().rgb(), QColor(Qt::white).rgb());
    QCOMPARE(vr::Palette::borderSubtle().alpha(), 15);
    const QLinearGradient g = vr::Palette::brandGradient(QRectF(0, 0, 10, 20));
    QCOMPARE(g.start(), QPointF(0, 0));
    QCOMPARE(g.finalStop(), QPointF(10, 20));
    QCOMPARE(g.stops().first().second, vr::Palette::brand());
    QCOMPARE(g.stops().last().second, vr::Palette::indigo());
    const QLinearGradient a = vr::Palette::brandToAccentGradient(QRectF(0, 0, 1, 1));
    QCOMPARE(a.stops().first().second, vr::Palette::accentCyan());
    QCOMPARE(a.stops().last().second, vr::Palette::brand());
}

QTEST_GUILESS_MAIN(TestColorHex)
#include "TestColorHex.moc"
