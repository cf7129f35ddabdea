// The application as a desktop knows it. `cmake --install` lays out a prefix; the
// desktop entry and the metadata installed there pass their validators, speak every
// interface language and name the program, its icon and its version; the program
// started from the prefix finds its language tables there and shows its window
// under the class and with the icon the desktop entry promises.
#include "AppVersion.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>

using namespace vr;

namespace {

const QString kIconName = QStringLiteral("vosken-rarar");
// Logged once the window is up and the session services run.
const QByteArray kLaunchedLine = "VoskenPlannerApp: Accessibility permissions granted:";

QStringList interfaceLanguages()
{
    const QDir bundle(QStringLiteral(VOSKEN_SOURCE_DIR "/resources/VoskenRarar_VoskenRarar"));
    QStringList languages;
    for (const QString &folder : bundle.entryList({QStringLiteral("*.lproj")}, QDir::Dirs))
        languages << folder.chopped(6);
    return languages;
}

struct Finished
{
    int exitCode = -1;
    QByteArray out;
};

Finished runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// The values of a key in every language of the [Desktop Entry] group: "" for the
// unlocalised one, else the language.
QHash<QString, QString> localizedValues(const QByteArray &desktopFile, const QString &key)
{
    QHash<QString, QString> values;
    const QRegularExpression line(QStringLiteral("^%1(?:\\[([A-Za-z_@]+)\\])?=(.*)$").arg(key));
    for (const QByteArray &raw : desktopFile.split('\n')) {
        const auto m = line.match(QString::fromUtf8(raw));
        if (m.hasMatch())
            values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

// The metadata's texts of one element, by xml:lang ("" for the untranslated one).
QHash<QString, QString> metainfoTexts(const QByteArray &xml, const QString &element)
{
    QHash<QString, QString> texts;
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == element) {
            const QString lang = reader.attributes().value(QStringLiteral("xml:lang")).toString();
            texts.insert(lang, reader.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (!reader.isStartElement()) {
            reader.readNext();
        }
    }
    return texts;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program started from a prefix, ended with the signal a logout sends.
class InstalledProgram
{
public:
    InstalledProgram(const QString &program, const QByteArray &platform)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        m_process.setProcessEnvironment(env);
        m_process.start(program, {});
    }
    ~InstalledProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool waitForOutput(const QByteArray &line, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_out.contains(line) && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            collect();
        }
        collect();
        return m_out.contains(line);
    }
    bool terminate()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        const bool ended = m_process.waitForFinished(60000);
        collect();
        return ended;
    }
    bool waitForExit() { const bool ended = m_process.waitForFinished(60000); collect(); return ended; }

    qint64 pid() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    const QByteArray &output() const { return m_out; }

private:
    void collect() { m_out += m_process.readAllStandardOutput() + m_process.readAllStandardError(); }

    QProcess m_process;
    QByteArray m_out;
};

// The X properties the desktop reads from a top-level window.
struct XWindowFacts
{
    QByteArray instance, windowClass;
    QList<QImage> icons;
};

QByteArray propertyBytes(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, property, type, 0, 1 << 22);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!reply || reply->type == XCB_NONE)
        return {};
    const int bytes = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), bytes);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The top-level window of pid that has a class, once it is mapped.
std::optional<XWindowFacts> windowOfPid(qint64 pid)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> guard(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t wmIcon = atom(c, "_NET_WM_ICON");
    auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return std::nullopt;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> treeGuard(tree, &free);
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const QByteArray pidBytes = propertyBytes(c, children[i], wmPid, XCB_ATOM_CARDINAL);
        if (pidBytes.size() != 4 || *reinterpret_cast<const quint32 *>(pidBytes.constData()) != quint32(pid))
            continue;
        auto attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        const QList<QByteArray> wmClass =
            propertyBytes(c, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (!viewable || wmClass.size() < 2)
            continue;
        XWindowFacts facts{wmClass.at(0), wmClass.at(1), {}};
        // _NET_WM_ICON: width, height, then width × height ARGB pixels, for each size.
        const QByteArray icon = propertyBytes(c, children[i], wmIcon, XCB_ATOM_CARDINAL);
        const auto *words = reinterpret_cast<const quint32 *>(icon.constData());
        const qsizetype count = icon.size() / 4;
        for (qsizetype at = 0; at + 2 <= count;) {
            const int w = int(words[at]), h = int(words[at + 1]);
            if (w <= 0 || h <= 0 || at + 2 + qsizetype(w) * h > count)
                break;
            QImage image(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y, words[at + 2 + y * w + x]);
            facts.icons << image;
            at += 2 + qsizetype(w) * h;
        }
        return facts;
    }
    return std::nullopt;
}

// The mark's square, in the brand's gradient from purple to indigo: opaque, blue
// well over the other two.
bool isBrandPurple(QColor c)
{
    return c.alpha() == 255 && c.blue() > c.green() + 80 && c.blue() > c.red() + 80;
}

} // namespace

class TestPackaging : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_prefix;

    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const Finished install = runTool(QStringLiteral(VOSKEN_CMAKE_COMMAND),
                                         {QStringLiteral("--install"), QStringLiteral(VOSKEN_BUILD_DIR),
                                          QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.exitCode == 0, install.out.constData());
    }

    void installLaysOutThePrefix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/vosken-rarar";
        QTest::newRow("network module") << "lib/vosken-rarar/vosken-network.so";
        QTest::newRow("sound module") << "lib/vosken-rarar/vosken-sound.so";
        QTest::newRow("chart module") << "lib/vosken-rarar/vosken-charts.so";
        for (const QString &language : interfaceLanguages())
            QTest::addRow("%s table", qPrintable(language))
                << QStringLiteral("share/vosken-rarar/VoskenRarar_VoskenRarar/%1.lproj/Localizable.json").arg(language);
        QTest::newRow("desktop entry") << "share/applications/vosken-rarar.desktop";
        QTest::newRow("metadata") << "share/metainfo/vosken-rarar.metainfo.xml";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/vosken-rarar.svg";
        for (const QString &language : interfaceLanguages())
            QTest::addRow("%s GNOME extension help", qPrintable(language))
                << QStringLiteral("share/vosken-rarar/VoskenRarar_VoskenRarar/%1.lproj/GnomeShellExtension.html")
                       .arg(language);
        QTest::newRow("GNOME extension metadata")
            << QStringLiteral("share/gnome-shell/extensions/" VOSKEN_GUARD_UUID "/metadata.json");
        QTest::newRow("GNOME extension") << QStringLiteral("share/gnome-shell/extensions/" VOSKEN_GUARD_UUID "/extension.js");
    }

    // The extension installed is in the format the shell of this machine loads (the
    // script format up to GNOME 44, the module format from 45), and names itself by
    // the uuid the help page tells the user to enable.
    void gnomeExtensionMatchesTheShell()
    {
        const QString dir = installed(QStringLiteral("share/gnome-shell/extensions/" VOSKEN_GUARD_UUID "/"));
        const QJsonObject metadata = QJsonDocument::fromJson(readFile(dir + QStringLiteral("metadata.json"))).object();
        QCOMPARE(metadata.value(QStringLiteral("uuid")).toString(), QStringLiteral(VOSKEN_GUARD_UUID));
        const QByteArray script = readFile(dir + QStringLiteral("extension.js"));
        QVERIFY(script.contains("org.voskenrarar.Guard"));

        const QString shell = QStandardPaths::findExecutable(QStringLiteral("gnome-shell"));
        QVERIFY2(!shell.isEmpty(), "gnome-shell is missing: run scripts/install-deps --test");
        const Finished version = runTool(shell, {QStringLiteral("--version")});
        const QRegularExpressionMatch major = QRegularExpression(QStringLiteral("(\\d+)\\.\\d+")).match(
            QString::fromUtf8(version.out));
        QVERIFY2(major.hasMatch(), version.out.constData());
        const bool legacy = major.captured(1).toInt() < 45;
        QCOMPARE(script.contains("function init()"), legacy);
        QCOMPARE(script.contains("export default class"), !legacy);
        const QJsonArray versions = metadata.value(QStringLiteral("shell-version")).toArray();
        QVERIFY2(versions.contains(major.captured(1)), readFile(dir + QStringLiteral("metadata.json")).constData());
    }
    void installLaysOutThePrefix()
    {
        QFETCH(QString, path);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        QCOMPARE(file.isExecutable(), path.startsWith(QLatin1String("bin/")));
    }

    // What is installed is a release build without debug sections, whatever the
    // build folder keeps: a desktop may read the whole program before it trusts it
    // (KDE Plasma does, before it lists its windows to it).
    void installedFilesCarryNoDebugSections_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/vosken-rarar";
        QTest::newRow("network module") << "lib/vosken-rarar/vosken-network.so";
        QTest::newRow("sound module") << "lib/vosken-rarar/vosken-sound.so";
        QTest::newRow("chart module") << "lib/vosken-rarar/vosken-charts.so";
    }
    void installedFilesCarryNoDebugSections()
    {
        QFETCH(QString, path);
        const Finished sections = runTool(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"),
                                                                      installed(path)});
        QCOMPARE(sections.exitCode, 0);
        QVERIFY2(sections.out.contains(".text"), sections.out.constData());
        QVERIFY2(!sections.out.contains(".debug_"), qPrintable(path));
        QVERIFY2(!sections.out.contains(".symtab"), qPrintable(path));
#ifndef VOSKEN_INSTRUMENTED_BUILD
        if (path.startsWith(QLatin1String("bin/"))) {
            const qint64 size = QFileInfo(installed(path)).size();
            QVERIFY2(size < 20 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(size)));
        }
#endif
    }

    // The installed program finds its modules where it looks for them, and each
    // module gives what the program asks of it.
    void installedModulesOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("function");
        QTest::newRow("network") << "lib/vosken-rarar/vosken-network.so" << QByteArray("vosken_create_http_poster");
        QTest::newRow("sound") << "lib/vosken-rarar/vosken-sound.so" << QByteArray("vosken_create_looped_sound");
    }
    void installedModulesOpen()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, function);
        QLibrary module(installed(path));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        QVERIFY(module.resolve(function.constData()));
    }

    // The chart module calls the program's own functions: the installed program
    // exports every one of them (a missing one would keep the charts out).
    void installedProgramExportsWhatTheChartModuleCalls()
    {
        auto symbols = [](const QString &file, const QString &which) {
            const Finished nm = runTool(QStringLiteral("nm"), {QStringLiteral("-D"), which, file});
            QSet<QByteArray> names;
            for (const QByteArray &line : nm.out.split('\n')) {
                const QByteArray name = line.split(' ').last();
                if (name.startsWith("_ZN2vr") || name.startsWith("_ZNK2vr"))
                    names.insert(name);
            }
            return std::pair(nm.exitCode, names);
        };
        const auto [calledExit, called] =
            symbols(installed(QStringLiteral("lib/vosken-rarar/vosken-charts.so")), QStringLiteral("--undefined-only"));
        const auto [exportedExit, exported] =
            symbols(installed(QStringLiteral("bin/vosken-rarar")), QStringLiteral("--defined-only"));
        QCOMPARE(calledExit, 0);
        QCOMPARE(exportedExit, 0);
        QVERIFY(!called.isEmpty());
        QStringList missing;
        for (const QByteArray &name : called)
            if (!exported.contains(name))
                missing << QString::fromLatin1(name);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void iconIsTheMarkAtEverySize_data()
    {
        QTest::addColumn<int>("side");
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QTest::addRow("%d", side) << side;
    }
    void iconIsTheMarkAtEverySize()
    {
        QFETCH(int, side);
        const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/vosken-rarar.png").arg(side)));
        QCOMPARE(icon.size(), QSize(side, side));
        // A clear margin around a purple rounded square, the checkmark white in it.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(icon.pixelColor(side - 1, side - 1).alpha(), 0);
        QVERIFY(isBrandPurple(icon.pixelColor(side / 2, side / 5)));
        QVERIFY(isBrandPurple(icon.pixelColor(side / 2, side * 4 / 5)));
        int whitest = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QColor c = icon.pixelColor(x, y);
                whitest = std::max(whitest, std::min({c.red(), c.green(), c.blue()}));
            }
        QVERIFY2(whitest > 200, qPrintable(QString::number(whitest)));
    }

    void scalableIconRenders()
    {
        QSvgRenderer svg(installed(QStringLiteral("share/icons/hicolor/scalable/apps/vosken-rarar.svg")));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, 512, 512));
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        p.end();
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QVERIFY(isBrandPurple(image.pixelColor(32, 12)));
    }

    void desktopEntryValidates()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/install-deps --test");
        const QString file = installed(QStringLiteral("share/applications/vosken-rarar.desktop"));
        const Finished result = runTool(validator, {file});
        // Not a word: no error, no warning and no hint (a hint is how the validator
        // says, for one, that the entry would be listed in two menus).
        QVERIFY2(result.out.trimmed().isEmpty(), result.out.constData());
        QCOMPARE(result.exitCode, 0);
    }

    void desktopEntryNamesTheProgram()
    {
        const QByteArray content = readFile(installed(QStringLiteral("share/applications/vosken-rarar.desktop")));
        const std::optional<DesktopEntry> entry = DesktopEntry::parse(content);
        QVERIFY(entry);
        QVERIFY(entry->isListed());
        QCOMPARE(entry->name, QStringLiteral("Vosken Rarar"));
        // By its path: KDE Plasma lists windows only to the program its entry names so.
        QCOMPARE(DesktopEntry::execProgram(entry->exec), installed(QStringLiteral("bin/vosken-rarar")));
        QCOMPARE(localizedValues(content, QStringLiteral("X-KDE-Wayland-Interfaces")).value(QString()),
                 QStringLiteral("org_kde_plasma_window_management"));
        QCOMPARE(entry->icon, kIconName);
        QCOMPARE(entry->categories, QStringList({"Office", "ProjectManagement"}));
        QCOMPARE(localizedValues(content, QStringLiteral("X-GNOME-SingleWindow")).value(QString()), QStringLiteral("true"));
    }

    void metadataValidates()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!validator.isEmpty(), "appstreamcli is missing: run scripts/install-deps --test");
        const Finished result = runTool(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                    installed(QStringLiteral("share/metainfo/vosken-rarar.metainfo.xml"))});
        QVERIFY2(result.exitCode == 0, result.out.constData());
    }

    void metadataNamesTheProgramAndItsVersion()
    {
        const QByteArray xml = readFile(installed(QStringLiteral("share/metainfo/vosken-rarar.metainfo.xml")));
        QVERIFY(!xml.isEmpty());
        QCOMPARE(metainfoTexts(xml, QStringLiteral("launchable")).value(QString()), QStringLiteral("vosken-rarar.desktop"));
        QCOMPARE(metainfoTexts(xml, QStringLiteral("binary")).value(QString()), QStringLiteral("vosken-rarar"));
        QXmlStreamReader reader(xml);
        QStringList releases;
        int defaultScreenshots = 0;
        bool rated = false;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("release"))
                releases << reader.attributes().value(QStringLiteral("version")).toString();
            if (reader.name() == QLatin1String("screenshot")
                && reader.attributes().value(QStringLiteral("type")) == QLatin1String("default"))
                ++defaultScreenshots;
            if (reader.name() == QLatin1String("content_rating"))
                rated = reader.attributes().value(QStringLiteral("type")) == QLatin1String("oars-1.1");
        }
        QVERIFY(!reader.hasError());
        QCOMPARE(releases, QStringList{QString::fromLatin1(kAppVersion)});
        QCOMPARE(defaultScreenshots, 1);
        QVERIFY(rated);
    }

    void textsInEveryInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : interfaceLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void textsInEveryInterfaceLanguage()
    {
        QFETCH(QString, language);
        // English is the untranslated text; every other language has a text of its own.
        const QString key = language == QLatin1String("en") ? QString() : language;
        const QByteArray desktop = readFile(installed(QStringLiteral("share/applications/vosken-rarar.desktop")));
        const QByteArray metainfo = readFile(installed(QStringLiteral("share/metainfo/vosken-rarar.metainfo.xml")));
        const QList<QHash<QString, QString>> texts{
            localizedValues(desktop, QStringLiteral("GenericName")),
            localizedValues(desktop, QStringLiteral("Comment")),
            metainfoTexts(metainfo, QStringLiteral("summary")),
            metainfoTexts(metainfo, QStringLiteral("p")),
            metainfoTexts(metainfo, QStringLiteral("li")),
            metainfoTexts(metainfo, QStringLiteral("caption")),
        };
        for (const auto &byLanguage : texts) {
            QVERIFY2(!byLanguage.value(key).trimmed().isEmpty(), qPrintable(byLanguage.value(QString())));
            if (!key.isEmpty())
                QVERIFY2(byLanguage.value(key) != byLanguage.value(QString()), qPrintable(byLanguage.value(key)));
        }
    }

    // Started from the prefix with no tables beside it, the program finds them in
    // ../share/vosken-rarar/; without them there it stops with the missing bundle.
    void installedProgramStarts_data()
    {
        QTest::addColumn<bool>("withTables");
        QTest::newRow("installed") << true;
        QTest::newRow("tables removed") << false;
    }
    void installedProgramStarts()
    {
        QFETCH(bool, withTables);
        QString program = installed(QStringLiteral("bin/vosken-rarar"));
        QTemporaryDir bare;
        if (!withTables) {
            QVERIFY(QDir(bare.path()).mkpath(QStringLiteral("bin")));
            QVERIFY(QFile::copy(program, bare.filePath(QStringLiteral("bin/vosken-rarar"))));
            program = bare.filePath(QStringLiteral("bin/vosken-rarar"));
        }
        // Nothing beside the program: the tables can only come from the share folder.
        QVERIFY(!QFileInfo::exists(QFileInfo(program).dir().filePath(QStringLiteral("VoskenRarar_VoskenRarar"))));
        InstalledProgram app(program, "offscreen");
        if (!withTables) {
            QVERIFY(app.waitForExit());
            QCOMPARE(app.exitCode(), 1);
            QVERIFY2(app.output().contains("unable to find bundle named VoskenRarar_VoskenRarar"), app.output().constData());
            return;
        }
        QVERIFY2(app.waitForOutput(kLaunchedLine), app.output().constData());
        QVERIFY(app.terminate());
        QVERIFY2(app.exitCode() == 0, app.output().constData());
        QVERIFY(!app.output().contains("unable to find bundle"));
    }

    // The desktop ties a window to its entry by the window's class, and shows the
    // window's own icon in the task switcher.
    void windowCarriesTheEntrysClassAndTheIcon()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run through ctest, which starts one)");
        const std::optional<DesktopEntry> entry =
            DesktopEntry::read(installed(QStringLiteral("share/applications/vosken-rarar.desktop")));
        QVERIFY(entry);
        InstalledProgram app(installed(QStringLiteral("bin/vosken-rarar")), "xcb");
        QVERIFY2(app.waitForOutput(kLaunchedLine), app.output().constData());
        std::optional<XWindowFacts> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = windowOfPid(app.pid())).has_value(), 20000);
        QCOMPARE(QString::fromLatin1(window->windowClass), entry->startupWMClass);
        QCOMPARE(QString::fromLatin1(window->instance), entry->startupWMClass);
        QVERIFY(!window->icons.isEmpty());
        for (const QImage &icon : std::as_const(window->icons)) {
            QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
            QVERIFY(isBrandPurple(icon.pixelColor(icon.width() / 2, icon.height() / 5)));
        }
        QVERIFY(app.terminate());
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPackaging)
#include "TestPackaging.moc"
