// Opening an attached file: only an existing local regular file that is not a
// program, whatever its name says; links are judged by what they lead to.
#include "core/AttachmentOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;
using Refusal = AttachmentOpener::Refusal;

Q_DECLARE_METATYPE(vr::AttachmentOpener::Refusal)

class TestAttachmentOpener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("a document") << "text" << "notes.txt" << Refusal::none;
        QTest::newRow("a script without the executable bit") << "script" << "run.sh" << Refusal::executable;
        QTest::newRow("missing") << "none" << "gone.pdf" << Refusal::missing;
        QTest::newRow("a folder") << "folder" << "folder" << Refusal::notRegularFile;
        QTest::newRow("executable bit") << "exec" << "report.pdf" << Refusal::executable;
        QTest::newRow("a program named as a picture") << "elf" << "photo.png" << Refusal::executable;
        QTest::newRow("a desktop entry") << "desktop" << "app.desktop" << Refusal::desktopEntry;
        QTest::newRow("a desktop entry renamed") << "desktop" << "readme.txt" << Refusal::desktopEntry;
        QTest::newRow("a link to an executable") << "link-exec" << "link.pdf" << Refusal::executable;
        QTest::newRow("a link to a document") << "link-text" << "link.txt" << Refusal::none;
        QTest::newRow("a dangling link") << "link-gone" << "link.txt" << Refusal::missing;
    }

    void check()
    {
        QFETCH(QString, setup);
        QFETCH(QString, name);
        QFETCH(Refusal, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        auto write = [](const QString &file, const QByteArray &bytes, bool executable) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
            if (executable)
                p |= QFile::ExeOwner;
            QVERIFY(f.setPermissions(p));
        };
        if (setup == "text")
            write(path, "hello", false);
        else if (setup == "script")
            write(path, "#!/bin/sh\necho hi\n", false);
        else if (setup == "folder")
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (setup == "exec")
            write(path, "%PDF-1.4", true);
        else if (setup == "elf")
            write(path, QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'), false);
        else if (setup == "desktop")
            write(path, "[Desktop Entry]\nType=Application\nExec=true\nName=x\n", false);
        else if (setup.startsWith("link")) {
            const QString target = dir.filePath(QStringLiteral("target"));
            if (setup == "link-exec")
                write(target, "data", true);
            else if (setup == "link-text")
                write(target, "data", false);
            QVERIFY(QFile::link(target, path));
        }
        QCOMPARE(AttachmentOpener::check(QUrl::fromLocalFile(path)), refusal);
        if (refusal != Refusal::none)
            QVERIFY(!AttachmentOpener::open(QUrl::fromLocalFile(path)));
    }

    void onlyLocalFiles()
    {
        QCOMPARE(AttachmentOpener::check(QUrl(QStringLiteral("https://example.org/a.pdf"))), Refusal::notLocal);
        QCOMPARE(AttachmentOpener::check(QUrl()), Refusal::notLocal);
    }
};

QTEST_GUILESS_MAIN(TestAttachmentOpener)
#include "TestAttachmentOpener.moc"
