#include "core/Palette.h"
#include "services/BrowserAlertModel.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Motion.h"
#include "ui/shell/BrowserAlertOverlay.h"
#include "ui/shell/BrowserAlertWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

using namespace vr;

class TestBrowserAlertWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setInstant(true); }

    void coversThePrimaryScreenWithoutTakingInput()
    {
        test::TestEnvironment environment;
        BrowserAlertModel model;
        model.setDomain(QStringLiteral("video.example.com"));
        BrowserAlertWindow alert;
        alert.present(model);
        BrowserAlertOverlay *window = alert.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());
        const Qt::WindowFlags flags = window->windowFlags();
        for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                          Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus,
                                          Qt::X11BypassWindowManagerHint})
            QVERIFY(flags.testFlag(flag));
        QVERIFY(!window->isActiveWindow());
        QVERIFY(window->hasAppeared());

        // Masked to the border band and the card: the rest of the screen stays visible.
        const QRegion mask = window->mask();
        const QRect all = window->rect();
        QVERIFY(mask.contains(QPoint(2, all.height() / 2)));
        QVERIFY(mask.contains(all.center()));
        QVERIFY(!mask.contains(QPoint(all.width() / 10, all.height() / 10)));

        // A second present keeps the same window; withdraw releases it.
        alert.present(model);
        QCOMPARE(alert.window(), window);
        QPointer<BrowserAlertOverlay> gone(window);
        alert.withdraw();
        QVERIFY(!alert.window());
        QTRY_VERIFY(!gone);
    }

    void shieldFadesTowardsTheBottom()
    {
        // Each row's most covered pixel: the shield's colour, from full opacity at
        // the top of its square to 70 % at the bottom.
        const QImage image = BrowserAlertOverlay::shieldImage(QSize(40, 40))
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(40, 40));
        const QColor error = Palette::error();
        for (const int row : {12, 20, 30}) {
            QColor strongest(Qt::transparent);
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, row);
                if (c.alpha() > strongest.alpha())
                    strongest = c;
            }
            const double expected = 255.0 * (1.0 - 0.3 * (row + 0.5) / 40.0);
            QVERIFY2(std::abs(strongest.alpha() - expected) <= 6,
                     qPrintable(QStringLiteral("row %1: alpha %2, expected %3").arg(row).arg(strongest.alpha()).arg(expected)));
            QVERIFY(std::abs(strongest.red() - error.red()) <= 3);
            QVERIFY(std::abs(strongest.green() - error.green()) <= 3);
            QVERIFY(std::abs(strongest.blue() - error.blue()) <= 3);
        }
    }

    void domainIsPlainTextOnOneBoundedLine_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("shown"); // empty: elided
        QTest::newRow("plain") << "news.example.org" << "news.example.org";
        QTest::newRow("markup stays text") << "<b>bold</b>.example" << "<b>bold</b>.example";
        QTest::newRow("line breaks folded") << "a.example\nsecond line" << "a.example second line";
        QTest::newRow("very long") << QString(2000, 'x') + ".example" << "";
    }

    void domainIsPlainTextOnOneBoundedLine()
    {
        QFETCH(QString, domain);
        QFETCH(QString, shown);
        test::TestEnvironment environment;
        BrowserAlertModel model;
        model.setDomain(domain);
        BrowserAlertOverlay overlay(model);
        overlay.resize(1280, 1024);
        if (shown.isEmpty()) {
            QVERIFY(overlay.shownDomain().contains(QChar(0x2026)));
            QVERIFY(overlay.cardRect().width() < 1280);
        } else {
            QCOMPARE(overlay.shownDomain(), shown);
        }
        // The card follows the text.
        const qreal before = overlay.cardRect().width();
        model.setDomain(QStringLiteral("a.b"));
        QVERIFY(overlay.cardRect().width() <= before);
        overlay.appear();
        const QImage image = overlay.grab().toImage();
        QVERIFY(!image.isNull());
        if (QTest::currentDataTag() == QByteArray("plain"))
            image.save(QDir::temp().filePath("browser-alert.png"));
    }
};

QTEST_MAIN(TestBrowserAlertWindow)
#include "TestBrowserAlertWindow.moc"
