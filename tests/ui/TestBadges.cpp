#include "core/Localizer.h"
#include "core/Palette.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Label.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/kit/VoskenSectionHeader.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <clocale>
#include <limits>

using namespace vr;

class TestBadges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scoreBands_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("color"); // empty: grey
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("0") << 0.0 << "#ef4444";
        QTest::newRow("5.99") << 5.99 << "#ef4444";
        QTest::newRow("6") << 6.0 << "#f59e0b";
        QTest::newRow("6.99") << 6.99 << "#f59e0b";
        QTest::newRow("7") << 7.0 << "#8bc34a";
        QTest::newRow("8") << 8.0 << "#10b981";
        QTest::newRow("10") << 10.0 << "#10b981";
        QTest::newRow("10.01") << 10.01 << "";
        QTest::newRow("-0.5") << -0.5 << "";
        QTest::newRow("NaN") << nan << "";
        QTest::newRow("infinity") << inf << "";
        QTest::newRow("-infinity") << -inf << "";
    }
    void scoreBands()
    {
        QFETCH(double, score);
        QFETCH(QString, color);
        const QColor c = ScoreBadge::colorFor(score);
        if (color.isEmpty()) {
            QVERIFY(c.hsvSaturation() < 20);      // a grey
            QVERIFY(c.value() > 100 && c.value() < 180); // a mid one
        } else {
            QCOMPARE(c, colorFromHex(color));
        }
        ScoreBadge badge(score, 64);
        QCOMPARE(badge.size(), QSize(64, 64));
        const auto shadow = LayeredShadowEffect::of(&badge)->layer(QStringLiteral("shadow"));
        QVERIFY(shadow);
        QCOMPARE(shadow->color.rgb(), c.rgb());
        QCOMPARE(shadow->radius, 2.0);
        QCOMPARE(shadow->offset, QPointF(0, 1));
    }

    // One decimal and always a full stop, whatever the interface language.
    void scoreTextUnderFrenchLocale_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0.0";
        QTest::newRow("7.5") << 7.5 << "7.5";
        QTest::newRow("7.25") << 7.25 << "7.2";
        QTest::newRow("7.26") << 7.26 << "7.3";
        QTest::newRow("10") << 10.0 << "10.0";
        QTest::newRow("-0.5") << -0.5 << "-0.5";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }
    void scoreTextUnderFrenchLocale()
    {
        QFETCH(double, score);
        QFETCH(QString, text);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"); // where the system has it
        QCOMPARE(Localizer::instance().appLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(ScoreBadge::textFor(score), text);
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(previous);
    }

    void scoreBadgePaintsItsColour()
    {
        QWidget parent;
        parent.setFixedSize(80, 80);
        auto *badge = new ScoreBadge(9.1, 64, &parent);
        badge->move(8, 8);
        parent.show();
        const QImage image = parent.grab().toImage();
        QCOMPARE(image.pixelColor(8 + 6, 8 + 32).rgb(), colorFromHex(QStringLiteral("#10b981")).rgb());
        // The rounded corner shows the background; the shadow falls below the badge.
        const QColor background = image.pixelColor(2, 2);
        QCOMPARE(image.pixelColor(8, 8), background);
        QVERIFY(image.pixelColor(40, 8 + 64 + 1) != background);
    }

    void pillShowsItsTextUnchanged()
    {
        test::TestEnvironment env;
        PillBadge pill(QStringLiteral("planned"), Palette::warning());
        QCOMPARE(pill.text(), QStringLiteral("planned"));
        QFontMetricsF fm(QFont(pill.font()));
        QVERIFY(pill.sizeHint().width() > 16);
    }

    void sectionHeaderInCapitals()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        VoskenSectionHeader header(VR_KEY("planned"));
        QCOMPARE(header.displayText(), localized(QStringLiteral("planned")).toUpper());
        QVERIFY(header.displayText() != QStringLiteral("PLANNED"));
        env.preferences().setAppLanguage(QStringLiteral("en"));
        QCOMPARE(header.displayText(), QStringLiteral("PLANNED"));

        VoskenSectionHeader missing(QStringLiteral("no_such_key_here"));
        QCOMPARE(missing.displayText(), QStringLiteral("NO_SUCH_KEY_HERE"));
    }

    void labelFollowsTheLanguage()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        Label label(VR_KEY("deadlines"), QStringLiteral("calendar"));
        QCOMPARE(label.title(), QStringLiteral("Deadlines"));
        const int englishWidth = label.sizeHint().width();
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        QCOMPARE(label.title(), localized(QStringLiteral("deadlines")));
        QVERIFY(label.sizeHint().width() != englishWidth);

        // No icon for an unknown symbol: only the title's width.
        Label plain(VR_KEY("deadlines"), QStringLiteral("no.such.symbol"));
        QCOMPARE(plain.sizeHint().width(),
                 int(std::ceil(QFontMetricsF(plain.font()).horizontalAdvance(plain.title()))));
    }

    void logoShadowIsTheSquaresOwn()
    {
        VoskenLogo logo(64);
        QCOMPARE(logo.size(), QSize(64, 64));
        const auto shadow = LayeredShadowEffect::of(&logo)->layer(QStringLiteral("shadow"));
        QVERIFY(shadow && shadow->shape);
        QCOMPARE(shadow->radius, 64 * 0.4);
        QCOMPARE(shadow->offset, QPointF(0, 6.4));
        QCOMPARE(shadow->shape->boundingRect(), QRectF(0, 0, 64, 64));
    }

    // Start-up paints the icon's pictures on another thread: they come out as the GUI
    // thread paints them, and the shared icon and the window's first icon are made of
    // the very pictures handed in.
    void logoIconPicturesPaintedAhead()
    {
        const QList<QImage> ahead = QtConcurrent::run(&VoskenLogo::iconPictures).result();
        const QList<QImage> here = VoskenLogo::iconPictures();
        QCOMPARE(ahead.size(), 8);
        QList<int> sides;
        for (qsizetype i = 0; i < ahead.size(); ++i) {
            const QImage &picture = ahead.at(i);
            sides.append(picture.width());
            QCOMPARE(picture.height(), picture.width());
            QCOMPARE(picture, here.at(i));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0); // the clear margin
            const QRgb top = picture.pixel(picture.width() / 2, picture.width() / 16 + 1);
            QCOMPARE(qAlpha(top), 255); // the square itself, opaque
        }
        QCOMPARE(sides, (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));

        QList<QImage> marked = ahead;
        marked[5].setPixel(0, 0, qRgba(255, 0, 0, 255));
        const QIcon icon = VoskenLogo::paintedIcon(marked);
        QCOMPARE(icon.availableSizes().size(), 8);
        const QImage shown = icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), QSize(64, 64));
        QCOMPARE(shown.pixel(0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(VoskenLogo::paintedIcon().cacheKey(), icon.cacheKey()); // painted once, shared

        // The window's first icon: the same pictures, the small ones only.
        const QIcon start = VoskenLogo::startIcon();
        QCOMPARE(start.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        QCOMPARE(start.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(0, 0),
                 qRgba(255, 0, 0, 255));
        QCOMPARE(start.pixmap(QSize(32, 32)).toImage(), icon.pixmap(QSize(32, 32)).toImage());
    }
};

QTEST_MAIN(TestBadges)
#include "TestBadges.moc"
