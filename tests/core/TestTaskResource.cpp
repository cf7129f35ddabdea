// Attached files: the image test and the bookmark kept as a canonical path.
#include "core/TaskResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;

class TestTaskResource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isImage_data();
    void isImage();
    void bookmark();
    void noBookmarkWithoutAFile();
};

void TestTaskResource::isImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<bool>("image");
    QTest::newRow("Photo.JPG") << "Photo.JPG" << "JPG" << true;
    QTest::newRow("archive.tar.gz") << "archive.tar.gz" << "gz" << false;
    QTest::newRow("notes.png.txt") << "notes.png.txt" << "txt" << false;
    QTest::newRow("png without dot") << "png" << "" << true;
    QTest::newRow("picture.") << "picture." << "" << false;
    QTest::newRow("public.image") << "whatever.doc" << "public.image" << true;
    QTest::newRow("Image/PNG") << "x" << "Image/PNG" << true;
    QTest::newRow("webp") << "a.b.WebP" << "" << true;
    QTest::newRow("trailing dots") << "shot.gif.." << "" << true;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("svg") << "icon.svg" << "svg" << false;
}

void TestTaskResource::isImage()
{
    QFETCH(QString, name);
    QFETCH(QString, fileType);
    QFETCH(bool, image);
    TaskResource resource(QUuid::createUuid(), name, fileType, std::nullopt, QDateTime::currentDateTime());
    QCOMPARE(resource.isImage(), image);
}

void TestTaskResource::bookmark()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real folder/été 📄.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(real).path()));
    {
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Made through a symbolic link and a relative step: the canonical path is kept.
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(QFileInfo(real).path(), link));
    const QUrl through = QUrl::fromLocalFile(link + QStringLiteral("/../link/été 📄.txt"));
    TaskResource resource(QUuid::createUuid(), QStringLiteral("été 📄.txt"), QStringLiteral("txt"), through,
                          QDateTime::currentDateTime());
    QVERIFY(resource.fileURLData().has_value());
    const QString canonical = QFileInfo(real).canonicalFilePath();
    QCOMPARE(QString::fromUtf8(*resource.fileURLData()), canonical);
    QCOMPARE(resource.resolvedURL(), std::optional<QUrl>(QUrl::fromLocalFile(canonical)));

    // The file gone: unresolved, and the record keeps its bookmark.
    QVERIFY(QFile::remove(real));
    QVERIFY(!resource.resolvedURL().has_value());
    QVERIFY(resource.fileURLData().has_value());
}

void TestTaskResource::noBookmarkWithoutAFile()
{
    const QDateTime now = QDateTime::currentDateTime();
    TaskResource none(QUuid::createUuid(), QStringLiteral("a"), {}, std::nullopt, now);
    QVERIFY(!none.fileURLData().has_value());
    QVERIFY(!none.resolvedURL().has_value());
    TaskResource missing(QUuid::createUuid(), QStringLiteral("a"), {}, QUrl::fromLocalFile(QStringLiteral("/nonexistent/x")), now);
    QVERIFY(!missing.fileURLData().has_value());
    TaskResource remote(QUuid::createUuid(), QStringLiteral("a"), {}, QUrl(QStringLiteral("https://example.org/a.png")), now);
    QVERIFY(!remote.fileURLData().has_value());
    // A stored bookmark that is not an absolute path resolves to nothing.
    none.setFileURLData(QByteArray("relative/path"));
    QVERIFY(!none.resolvedURL().has_value());
}

QTEST_GUILESS_MAIN(TestTaskResource)
#include "TestTaskResource.moc"
