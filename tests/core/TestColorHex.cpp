#include "core/Palette.h"

#include <QtTest>

using vr::colorFromHex;

class TestColorHex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void palette_data();
    void palette();
    void gradients();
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

// Every colour against its written value (alpha first), so a changed digit shows.
void TestColorHex::palette_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("argb");
    using vr::Palette;
    QTest::newRow("bgBase") << Palette::bgBase() << "#ff07070f";
    QTest::newRow("bgSurface") << Palette::bgSurface() << "#ff0e0e1a";
    QTest::newRow("bgElevated") << Palette::bgElevated() << "#ff14142b";
    QTest::newRow("brand") << Palette::brand() << "#ff7c3aed";
    QTest::newRow("brandLight") << Palette::brandLight() << "#ff8b5cf6";
    QTest::newRow("brandDark") << Palette::brandDark() << "#ff6d28d9";
    QTest::newRow("accentCyan") << Palette::accentCyan() << "#ff06b6d4";
    QTest::newRow("indigo") << Palette::indigo() << "#ff4f46e5";
    QTest::newRow("textPrimary") << Palette::textPrimary() << "#fff1f0ff";
    QTest::newRow("textSecondary") << Palette::textSecondary() << "#ffa09ec8";
    QTest::newRow("textMuted") << Palette::textMuted() << "#ff6b6989";
    QTest::newRow("success") << Palette::success() << "#ff10b981";
    QTest::newRow("warning") << Palette::warning() << "#fffacc15";
    QTest::newRow("error") << Palette::error() << "#ffef4444";
    QTest::newRow("borderBrand: brand at 25 %") << Palette::borderBrand() << "#407c3aed";
    QTest::newRow("borderSubtle: white at 6 %") << Palette::borderSubtle() << "#0fffffff";
}

void TestColorHex::palette()
{
    QFETCH(QColor, color);
    QFETCH(QString, argb);
    QCOMPARE(color.name(QColor::HexArgb), argb);
}

void TestColorHex::gradients()
{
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
