#include "platform/DesktopEntry.h"

#include <QTemporaryDir>
#include <QtTest>

using vr::DesktopEntry;

class TestDesktopEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsesMainGroup();
    void rejects_data();
    void rejects();
    void localizedName_data();
    void localizedName();
    void validIds_data();
    void validIds();
    void execProgram_data();
    void execProgram();
    void boundsLengths();
    void readsRegularFilesUpToTheLimit_data();
    void readsRegularFilesUpToTheLimit();
};

void TestDesktopEntry::parsesMainGroup()
{
    const QByteArray text = "# a comment\n"
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name = Éditeur\\sde texte\n"
                            "Name[fr]=Éditeur\n"
                            "Icon=org.example.Editor\n"
                            "Categories=Utility;TextEditor;Semi\\;colon;\n"
                            "StartupWMClass=Editor-Main\n"
                            "Exec=editor %U\n"
                            "NoDisplay=true\n"
                            "Hidden=false\n"
                            "Keywords=one;two;\n"
                            "\n"
                            "[Desktop Action new]\n"
                            "Name=New window\n"
                            "Exec=rm -rf /\n"
                            "NoDisplay=false\n"
                            "[Desktop Entry]\n"
                            "Name=Second group ignored\n";
    const auto entry = DesktopEntry::parse(text);
    QVERIFY(entry);
    QCOMPARE(entry->type, "Application");
    QCOMPARE(entry->name, "Éditeur de texte");
    QCOMPARE(entry->localizedNames.value("fr"), "Éditeur");
    QCOMPARE(entry->icon, "org.example.Editor");
    QCOMPARE(entry->categories, (QStringList{"Utility", "TextEditor", "Semi;colon"}));
    QCOMPARE(entry->startupWMClass, "Editor-Main");
    QCOMPARE(entry->exec, "editor %U");
    QVERIFY(entry->noDisplay);
    QVERIFY(!entry->hidden);
    QVERIFY(!entry->isListed());
}

void TestDesktopEntry::rejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no main group") << QByteArray("[Desktop Action x]\nName=X\n");
    QTest::newRow("no name") << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n");
    QTest::newRow("name only in another group") << QByteArray("[Desktop Entry]\nType=Application\n[Other]\nName=X\n");
    QTest::newRow("too large") << QByteArray("[Desktop Entry]\nName=X\n") + QByteArray(DesktopEntry::kMaxFileSize, '#');
}

void TestDesktopEntry::rejects()
{
    QFETCH(QByteArray, text);
    QVERIFY(!DesktopEntry::parse(text));
}

void TestDesktopEntry::localizedName_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("country first") << "pt_BR" << "Brésilien";
    QTest::newRow("language") << "pt_PT" << "Portugais";
    QTest::newRow("modifier") << "sr_RS@latin" << "Latinica";
    QTest::newRow("encoding ignored") << "de_DE.UTF-8" << "Deutsch";
    QTest::newRow("empty translation falls back") << "it_IT" << "Default";
    QTest::newRow("none") << "ja_JP" << "Default";
}

void TestDesktopEntry::localizedName()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=Default\nName[pt]=Portugais\n"
                                           "Name[pt_BR]=Brésilien\nName[sr@latin]=Latinica\nName[de]=Deutsch\n"
                                           "Name[it]=\n");
    QVERIFY(entry);
    QCOMPARE(entry->localizedName(locale), expected);
}

void TestDesktopEntry::validIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::newRow("reverse dns") << "org.mozilla.firefox" << true;
    QTest::newRow("dash and underscore") << "firefox_firefox-esr" << true;
    QTest::newRow("slash") << "../../etc/passwd" << false;
    QTest::newRow("dot dot") << "a..b" << false;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("leading dash") << "-rf" << false;
    QTest::newRow("space") << "my app" << false;
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("non ascii") << "café" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("longest") << QString(255, 'a') << true;
    QTest::newRow("too long") << QString(256, 'a') << false;
}

void TestDesktopEntry::validIds()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(DesktopEntry::isValidId(id), valid);
}

void TestDesktopEntry::execProgram_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "firefox %u" << "firefox";
    QTest::newRow("absolute") << "/usr/bin/code --new-window %F" << "/usr/bin/code";
    QTest::newRow("quoted") << "\"/opt/My App/run\" %f" << "/opt/My App/run";
    QTest::newRow("escaped quote") << "\"/opt/a\\\"b\"" << "/opt/a\"b";
    QTest::newRow("env") << "env GDK_BACKEND=x11 LANG=C slack %U" << "slack";
    QTest::newRow("env unset option") << "/usr/bin/env -u FOO app" << "app";
    QTest::newRow("field code only") << "%U" << "";
    QTest::newRow("empty") << "" << "";
}

void TestDesktopEntry::execProgram()
{
    QFETCH(QString, exec);
    QFETCH(QString, program);
    QCOMPARE(DesktopEntry::execProgram(exec), program);
}

void TestDesktopEntry::boundsLengths()
{
    const QByteArray longName(5000, 'n');
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=" + QByteArray(300, 'x') + "\nIcon=" + longName
                                           + "\nStartupWMClass=" + QByteArray(400, 'w') + "\n");
    QVERIFY(entry);
    QCOMPARE(entry->name.size(), DesktopEntry::kMaxNameLength);
    QVERIFY(entry->icon.isEmpty()); // over the value bound: ignored
    QCOMPARE(entry->startupWMClass.size(), DesktopEntry::kMaxNameLength);

    // A name cannot forge a log line or a second line in a list.
    const auto forged = DesktopEntry::parse("[Desktop Entry]\nName=Mail\\nBlocking app: Other\tx\nName[fr]=A\\rB\n");
    QVERIFY(forged);
    QCOMPARE(forged->name, "Mail Blocking app: Other x");
    QCOMPARE(forged->localizedName("fr"), "A B");
}

void TestDesktopEntry::readsRegularFilesUpToTheLimit_data()
{
    const QByteArray head("[Desktop Entry]\nName=Editor\nExec=editor\n");
    // Comment lines fill a file to the size wanted.
    auto filled = [&head](qint64 size) {
        QByteArray text = head;
        while (text.size() < size)
            text += QByteArray(std::min<qint64>(79, size - text.size() - 1), '#') + '\n';
        return text.left(size);
    };
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::newRow("small") << head << true;
    QTest::newRow("longer than a read's chunk") << filled(10000) << true;
    QTest::newRow("at the limit") << filled(DesktopEntry::kMaxFileSize) << true;
    QTest::newRow("a byte over") << filled(DesktopEntry::kMaxFileSize + 1) << false;
    QTest::newRow("far over") << filled(4 * DesktopEntry::kMaxFileSize) << false;
}

void TestDesktopEntry::readsRegularFilesUpToTheLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("editor.desktop"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    file.close();
    QCOMPARE(QFileInfo(path).size(), text.size());

    const auto entry = DesktopEntry::read(path);
    QCOMPARE(entry.has_value(), read);
    if (read) {
        QCOMPARE(entry->name, QStringLiteral("Editor"));
        QCOMPARE(entry->exec, QStringLiteral("editor"));
        QCOMPARE(entry->filePath, path);
    }
    // A folder is no entry, whatever its name.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.desktop")));
    QVERIFY(!DesktopEntry::read(dir.filePath(QStringLiteral("folder.desktop"))));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "TestDesktopEntry.moc"
