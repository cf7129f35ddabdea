#include "ui/kit/IconMap.h"

#include "support/Pixels.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using namespace vr;
using vr::test::opaquePixels;

namespace {

QStringList tableSymbols()
{
    QFile file(QStringLiteral(VOSKEN_SOURCE_DIR "/resources/icons/icon-map.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            names << trimmed.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    }
    names.sort();
    return names;
}

} // namespace

class TestIconMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTableEntryIsCompiledIn()
    {
        const QStringList table = tableSymbols();
        QVERIFY(table.size() > 100);
        QCOMPARE(IconMap::symbols(), table);
    }

    // Every icon, ours and the package's, draws something at a small size.
    void everySymbolDraws()
    {
        for (const QString &symbol : IconMap::symbols()) {
            const QPixmap pm = IconMap::pixmap(symbol, QSize(24, 24), Qt::white);
            QVERIFY2(!pm.isNull(), qPrintable(symbol));
            QVERIFY2(opaquePixels(pm.toImage()) > 10, qPrintable(symbol));
        }
    }

    void namesTheScreensUse_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("known");
        QTest::newRow("menu bar idle") << "brain" << true;
        QTest::newRow("menu bar work") << "brain.head.profile" << true;
        QTest::newRow("menu bar break") << "cup.and.saucer.fill" << true;
        QTest::newRow("menu bar rearming") << "arrow.clockwise" << true;
        QTest::newRow("menu bar paused") << "pause.circle.fill" << true;
        QTest::newRow("menu bar completed") << "checkmark.circle.fill" << true;
        QTest::newRow("calendar") << "chevron.left" << true;
        QTest::newRow("tick sound") << "metronome" << true;
        QTest::newRow("unknown") << "no.such.symbol" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path outside the icons") << "../icons/brain" << false;
    }
    void namesTheScreensUse()
    {
        QFETCH(QString, symbol);
        QFETCH(bool, known);
        QCOMPARE(IconMap::contains(symbol), known);
        QCOMPARE(IconMap::pixmap(symbol, QSize(16, 16), Qt::white).isNull(), !known);
    }

    void unknownSymbolDrawsNothing()
    {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        IconMap::paint(p, QRectF(0, 0, 32, 32), QStringLiteral("no.such.symbol"), Qt::red);
        p.end();
        QCOMPARE(opaquePixels(image), 0);
    }

    // The tint replaces the icon's own colour, and its alpha is applied.
    void tintedAtPaint()
    {
        const QColor tint(0x7c, 0x3a, 0xed);
        QVERIFY(!IconMap::tintedSvg(QStringLiteral("checkmark"), tint).contains("currentColor"));
        QVERIFY(IconMap::tintedSvg(QStringLiteral("checkmark"), tint).contains("#7c3aed"));

        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        IconMap::paint(p, QRectF(0, 0, 32, 32), QStringLiteral("stop.fill"), tint);
        p.end();
        const QColor centre = image.pixelColor(16, 16);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), tint.rgb());

        QColor half = tint;
        half.setAlphaF(0.5f);
        const QImage faint = IconMap::pixmap(QStringLiteral("stop.fill"), QSize(32, 32), half).toImage();
        QVERIFY(qAbs(faint.pixelColor(16, 16).alpha() - 128) <= 2);
    }

    void iconHasSeveralSizes()
    {
        const QIcon icon = IconMap::icon(QStringLiteral("timer"), Qt::white);
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().size() >= 4);
        QVERIFY(IconMap::icon(QStringLiteral("no.such.symbol"), Qt::white).isNull());
    }
};

QTEST_MAIN(TestIconMap)
#include "TestIconMap.moc"
