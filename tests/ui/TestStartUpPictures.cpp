#include "ui/kit/AppStyle.h"
#include "ui/kit/EmojiCell.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/StartUpPictures.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

namespace {

// Makes set the start-up's own for as long as it lives.
struct Current
{
    explicit Current(StartUpPictures &set) { StartUpPictures::setCurrent(&set); }
    ~Current() { StartUpPictures::setCurrent(nullptr); }
};

QImage checkerboard(int width, int height, qreal dpr)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qPremultiply(qRgba(200, 40, x * 7 % 256, 128)) : 0u);
    image.setDevicePixelRatio(dpr);
    return image;
}

// A project row's emoji cell painted on an opaque background, as the sidebar does.
QImage emojiRow(const QString &text)
{
    QImage image(QSize(60, 40) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(QColor(40, 30, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    EmojiCell::paint(p, QRectF(10, 4, 22, 28), text, appFont(16, QFont::Normal, FontDesign::standard),
                     QColor(230, 230, 240));
    return image;
}

QImage shadowOf(const QPainterPath &shape)
{
    return Shadows::shadowImage(shape, QColor(20, 0, 60, 90), 18, 1.0).image;
}

} // namespace

class TestStartUpPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("cache/start-up-pictures"));
        QFile::remove(m_path);
        QPixmapCache::clear();
    }

    // What one start used comes back whole in the next, and only that: a picture the
    // next start did not ask for leaves the file when that start writes it.
    void whatAStartUsedComesBack()
    {
        const QImage a = checkerboard(24, 24, 1.0);
        const QImage b = checkerboard(40, 10, 2.0);
        {
            StartUpPictures first(m_path, "stamp");
            QCOMPARE(first.readCount(), 0);
            QVERIFY(first.find(QStringLiteral("a")).isNull());
            first.keep(QStringLiteral("a"), a);
            first.keep(QStringLiteral("b"), b);
            QVERIFY(first.changed());
            QVERIFY(first.save());
        }
        {
            StartUpPictures second(m_path, "stamp");
            QCOMPARE(second.readCount(), 2);
            const QImage found = second.find(QStringLiteral("b"));
            QCOMPARE(found, b);
            QCOMPARE(found.devicePixelRatio(), 2.0);
            // "a" was not asked for: the file no longer matches this start.
            QVERIFY(second.changed());
            QVERIFY(second.save());
        }
        StartUpPictures third(m_path, "stamp");
        QCOMPARE(third.readCount(), 1);
        QCOMPARE(third.find(QStringLiteral("b")), b);
        QVERIFY(!third.changed());
    }

    // A file the program cannot trust gives nothing, and is replaced at the next save.
    void untrustedFileGivesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("another build") << "stamp";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a changed pixel") << "flip";
        QTest::newRow("empty") << "empty";
        QTest::newRow("not ours") << "garbage";
    }
    void untrustedFileGivesNothing()
    {
        QFETCH(QString, damage);
        {
            StartUpPictures first(m_path, "stamp");
            first.keep(QStringLiteral("a"), checkerboard(30, 30, 1.0));
            QVERIFY(first.save());
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray data = file.readAll();
        file.close();
        QByteArray stamp = "stamp";
        if (damage == QLatin1String("stamp"))
            stamp = "stamp2";
        else if (damage == QLatin1String("cut"))
            data.chop(100);
        else if (damage == QLatin1String("flip"))
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x01);
        else if (damage == QLatin1String("empty"))
            data.clear();
        else
            data = QByteArray(500, 'x');
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        file.close();

        StartUpPictures second(m_path, stamp);
        QCOMPARE(second.readCount(), 0);
        QVERIFY(second.find(QStringLiteral("a")).isNull());
    }

    // A symbol found in the file is the one drawing it gives, and a start that finds
    // every symbol it draws leaves the file as it is.
    void symbolsFromTheFileMatchTheirDrawing()
    {
        const QString symbol = QStringLiteral("brain.head.profile");
        const QColor color(120, 80, 255, 200);
        const QImage drawn = IconMap::pixmap(symbol, QSize(22, 22), color, 2.0).toImage();
        QPixmapCache::clear();
        {
            StartUpPictures first(m_path, "stamp");
            Current current(first);
            QCOMPARE(IconMap::pixmap(symbol, QSize(22, 22), color, 2.0).toImage(), drawn);
            QVERIFY(first.changed());
            QVERIFY(first.save());
        }
        QPixmapCache::clear();
        StartUpPictures second(m_path, "stamp");
        QCOMPARE(second.readCount(), 1);
        {
            Current current(second);
            const QPixmap found = IconMap::pixmap(symbol, QSize(22, 22), color, 2.0);
            QCOMPARE(found.toImage(), drawn);
            QCOMPARE(found.devicePixelRatio(), 2.0);
        }
        QVERIFY(!second.changed());
    }

    // The same for a card's shadow, once the process's own cache no longer holds it.
    void shadowsFromTheFileMatchTheirDrawing()
    {
        QPainterPath card;
        card.addRoundedRect(QRectF(0.5, 0.25, 180, 90), 16, 16);
        QImage drawn;
        {
            StartUpPictures first(m_path, "stamp");
            Current current(first);
            drawn = shadowOf(card);
            QVERIFY(first.changed());
            QVERIFY(first.save());
        }
        // Shadows enough to push the card's out of the process's cache, which keeps
        // the most recently used.
        qsizetype pushed = 0;
        for (int i = 0; pushed < 2 * Shadows::cacheLimitBytes(); ++i) {
            QPainterPath large;
            large.addRect(QRectF(0, 0, 600 + i, 600));
            pushed += shadowOf(large).sizeInBytes();
        }
        StartUpPictures second(m_path, "stamp");
        QCOMPARE(second.readCount(), 1);
        {
            Current current(second);
            const quint64 blurs = Shadows::blurCount();
            QCOMPARE(shadowOf(card), drawn);
            QCOMPARE(Shadows::blurCount(), blurs);
        }
        QVERIFY(!second.changed());
    }

    // A colour emoji is kept as its cell's picture and painted from it as drawn; a
    // text of monochrome glyphs, which looks otherwise copied, is never kept.
    void colourEmojiFromTheFileMatchTheirDrawing()
    {
        const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80");
        if (!EmojiCell::isColourText(rocket, appFont(16, QFont::Normal, FontDesign::standard)))
            QSKIP("no colour emoji font on this system");
        QImage drawn;
        {
            StartUpPictures first(m_path, "stamp");
            Current current(first);
            drawn = emojiRow(rocket);
            emojiRow(QStringLiteral("A"));
            QVERIFY(first.save());
        }
        QPixmapCache::clear();
        StartUpPictures second(m_path, "stamp");
        QCOMPARE(second.readCount(), 1);
        {
            Current current(second);
            QCOMPARE(emojiRow(rocket), drawn);
        }
        QVERIFY(!second.changed());
    }

    // Outside the GUI thread the start-up's set is nobody's.
    void otherThreadsSeeNoSet()
    {
        StartUpPictures set(m_path, "stamp");
        Current current(set);
        QCOMPARE(StartUpPictures::current(), &set);
        StartUpPictures *seen = &set;
        QThread *thread = QThread::create([&seen] { seen = StartUpPictures::current(); });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QCOMPARE(seen, nullptr);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_MAIN(TestStartUpPictures)
#include "TestStartUpPictures.moc"
