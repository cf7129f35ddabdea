#include "core/AppIdentifiers.h"
#include "platform/AppCatalog.h"
#include "platform/DesktopEntryIndex.h"
#include "support/FakeWorkspace.h"
#include "support/TestEnvironment.h"

#include <QtTest>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <sys/stat.h>

using vr::AppCatalog;
using vr::AppInfo;
using vr::DesktopEntryIndex;
using vr::WindowFacts;

namespace {

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray entry(const QByteArray &name, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
}

QStringList names(const QList<AppInfo> &apps)
{
    QStringList out;
    for (const AppInfo &app : apps)
        out << app.name;
    return out;
}

// Resident memory of this process, in kB.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// How many pixels of a picture are mostly of that colour.
int pixelsOf(const QImage &picture, const QColor &colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128 && std::abs(pixel.red() - colour.red()) < 60
                && std::abs(pixel.green() - colour.green()) < 60 && std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    return count;
}

QStringList ids(const QList<AppInfo> &apps)
{
    QStringList out;
    for (const AppInfo &app : apps)
        out << app.bundleID;
    return out;
}

} // namespace

class TestAppCatalog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void scanLaterFolderWins();
    void unsafeFilesSkipped();
    void installedApps();
    void iconsDrawnWhole_data();
    void iconsDrawnWhole();
    void resolveOrder_data();
    void resolveOrder();
    void sessionFolders();
    void rebuildsWhenFolderChanges();
    void firstScanMeetsChangesBeforeTheWatch_data();
    void firstScanMeetsChangesBeforeTheWatch();
    void rescansReplaceTheCatalogue();

private:
    QTemporaryDir m_dir;
    QString m_system;
    QString m_user;
    QString m_outside;
};

void TestAppCatalog::initTestCase()
{
    m_system = m_dir.filePath("system/applications");
    m_user = m_dir.filePath("user/applications");
    m_outside = m_dir.filePath("outside");

    write(m_system + "/org.example.Shared.desktop", entry("System copy"));
    write(m_user + "/org.example.Shared.desktop", entry("User copy"));
    write(m_system + "/org.example.Masked.desktop", entry("Masked"));
    write(m_user + "/org.example.Masked.desktop", "[Desktop Entry]\nHidden=true\n");
    write(m_system + "/org.example.Hidden.desktop", entry("Hidden", "Hidden=true\n"));
    write(m_system + "/org.example.NoDisplay.desktop", entry("No display", "NoDisplay=true\nStartupWMClass=Helper\n"));
    write(m_system + "/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=A link\nURL=https://x\n");
    write(m_system + "/org.example.Beta.desktop", entry("beta"));
    write(m_system + "/a.upper.desktop", entry("Alpha"));
    write(m_system + "/z.lower.desktop", entry("alpha"));
    write(m_system + "/org.example.Local.desktop", entry("Fallback", "Name[fr]=Localisée\nName[de]=Lokal\n"));
    write(m_system + "/org.example.Trick.app.desktop", entry("Name.app with .app"));
    // In a subfolder: an id with a dash, listed only when it is a common application.
    write(m_system + "/google/chrome.desktop", entry("Chrome"));
    write(m_system + "/kde/editor.desktop", entry("Sub editor", "StartupWMClass=SubEditor\n"));

    // Identity fixtures.
    write(m_system + "/org.example.Gtk.desktop", entry("Gtk app", "StartupWMClass=Other\n"));
    write(m_system + "/org.example.Classy.desktop", entry("Classy", "StartupWMClass=ClassyWin\n"));
    write(m_system + "/vrbasename.desktop", entry("By file name"));
    write(m_system + "/org.example.Exec.desktop", entry("By program", "Exec=\"" + QByteArray(VOSKEN_BIN_DIR) + "/TestAppCatalog\" %U\n"));
    write(m_system + "/org.example.ShA.desktop", entry("Shell A", "Exec=sh -c a\n"));
    write(m_system + "/org.example.ShB.desktop", entry("Shell B", "Exec=/bin/sh -c b\n"));

    // Icon as a file.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_dir.filePath("icon.png")));
    write(m_system + "/org.example.Icon.desktop", entry("With icon", "Icon=" + m_dir.filePath("icon.png").toUtf8() + "\n"));

    // Unsafe or unreadable things.
    write(m_system + "/bad name.desktop", entry("Bad id"));
    write(m_outside + "/escaped.desktop", entry("Escaped"));
    QVERIFY(QFile::link(m_outside, m_system + "/linked"));
    QVERIFY(::mkfifo(QFile::encodeName(m_system + "/fifo.desktop").constData(), 0600) == 0);
    write(m_system + "/.dotfile.desktop", entry("Dot file"));
}

void TestAppCatalog::scanLaterFolderWins()
{
    const DesktopEntryIndex index = DesktopEntryIndex::scan({m_system, m_dir.filePath("missing/applications"), m_user});
    QCOMPARE(index.entry("org.example.Shared")->name, "User copy");
    QVERIFY(!index.entry("org.example.Masked")); // hidden by the user's copy
    QVERIFY(!index.entry("org.example.Hidden"));
    QVERIFY(index.entry("org.example.NoDisplay")); // still identifies its windows
    QVERIFY(index.entry("kde-editor"));
    QVERIFY(!index.entry("kde-editor")->topLevel);

    const DesktopEntryIndex reversed = DesktopEntryIndex::scan({m_user, m_system});
    QCOMPARE(reversed.entry("org.example.Shared")->name, "System copy");
    QVERIFY(reversed.entry("org.example.Masked"));
}

void TestAppCatalog::unsafeFilesSkipped()
{
    const DesktopEntryIndex index = DesktopEntryIndex::scan({m_system});
    for (const vr::DesktopEntry &e : index.entries()) {
        QVERIFY2(vr::DesktopEntry::isValidId(e.id), qPrintable(e.id));
        QVERIFY2(e.filePath.startsWith(m_system + "/"), qPrintable(e.filePath));
        QVERIFY(!e.filePath.contains("/linked/"));
    }
    QVERIFY(!index.entry("fifo"));
    QVERIFY(!index.entry("linked-escaped"));
    QVERIFY(!index.entry(".dotfile"));
    QVERIFY(!index.entry("bad name"));
}

void TestAppCatalog::installedApps()
{
    vr::test::TestEnvironment env;
    env.preferences().setAppLanguage("fr");
    AppCatalog catalog({m_system, m_user});
    vr::test::FakeWorkspace workspace;
    vr::AppIdentity running = vr::test::FakeWorkspace::app("org.example.Running", "Running one");
    vr::AppIdentity shared = vr::test::FakeWorkspace::app("org.example.Shared", "Running name");
    vr::AppIdentity anonymous = vr::test::FakeWorkspace::app("", "anonymous");
    vr::AppIdentity nameless = vr::test::FakeWorkspace::app("org.example.Nameless");
    workspace.setRunningApplications({running, shared, anonymous, nameless});

    QFuture<QList<AppInfo>> future = catalog.installedApps(&workspace);
    QTRY_VERIFY(future.isFinished());
    const QList<AppInfo> apps = future.result();

    QCOMPARE(ids(apps).count("org.example.Shared"), 1);
    const AppInfo sharedApp = apps.at(ids(apps).indexOf("org.example.Shared"));
    QCOMPARE(sharedApp.name, "User copy"); // the folder's name, not the running one
    QVERIFY(ids(apps).contains("org.example.Running"));
    QVERIFY(names(apps).contains("Running one"));
    QVERIFY(names(apps).contains("org.example.Nameless"));
    QVERIFY(!names(apps).contains("anonymous"));
    for (const char *skipped : {"org.example.Masked", "org.example.Hidden", "org.example.NoDisplay",
                                "org.example.Link", "kde-editor", "linked-escaped"})
        QVERIFY2(!ids(apps).contains(skipped), skipped);
    QVERIFY(vr::AppIdentifiers::commonApplications().contains("google-chrome"));
    QVERIFY(ids(apps).contains("google-chrome")); // common application found in a subfolder
    QVERIFY(names(apps).contains("Localisée"));
    QVERIFY(names(apps).contains("Name.app with .app")); // names kept whole on Linux

    // Sorted by name, case ignored, equal names in scan order (ids a.upper before z.lower).
    const QStringList sortedNames = names(apps);
    const int alpha = sortedNames.indexOf("Alpha");
    QCOMPARE(sortedNames.at(alpha + 1), "alpha");
    QCOMPARE(sortedNames.at(alpha + 2), "beta");
    for (int i = 1; i < sortedNames.size(); ++i)
        QVERIFY2(sortedNames.at(i - 1).compare(sortedNames.at(i), Qt::CaseInsensitive) <= 0,
                 qPrintable(sortedNames.at(i - 1) + " / " + sortedNames.at(i)));

    const AppInfo withIcon = apps.at(ids(apps).indexOf("org.example.Icon"));
    QVERIFY(!withIcon.icon.isNull());
    QCOMPARE(withIcon.icon.availableSizes().value(0), QSize(32, 32));
    QCOMPARE(withIcon, (AppInfo{"org.example.Icon", "Another name", {}}));
}

void TestAppCatalog::iconsDrawnWhole_data()
{
    QTest::addColumn<QString>("icon");   // the Icon value, "%1" standing for the fixture's folder
    QTest::addColumn<QColor>("colour"); // what the icon shows most of
    // XTerm's icon: two letters in a theme's scalable folder only.
    QTest::newRow("theme drawing of letters") << QStringLiteral("letters") << QColor(Qt::red);
    QTest::newRow("drawing file of letters") << QStringLiteral("%1/icons/hicolor/scalable/apps/letters.svg")
                                             << QColor(Qt::red);
    // A picture at the size shown is Qt's to choose, before the drawing beside it.
    QTest::newRow("picture beside a drawing") << QStringLiteral("both") << QColor(Qt::blue);
}

// An application's icon shows whole, the letters of its drawing included, with the
// application's font (a pixel size) set.
void TestAppCatalog::iconsDrawnWhole()
{
    QFETCH(QString, icon);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const QString theme = dir.filePath(QStringLiteral("icons/hicolor"));
    write(theme + "/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps,scalable/apps\n\n"
                                  "[32x32/apps]\nSize=32\nType=Fixed\n\n"
                                  "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    // As drawing programs write letters: the size on the line within the text.
    const QByteArray letters = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\">"
                               "<text x=\"2\" y=\"42\" style=\"font-family:'DejaVu Sans';font-weight:bold;"
                               "fill:#ff0000\"><tspan x=\"2\" y=\"42\" style=\"font-size:44px\">XT</tspan>"
                               "</text></svg>";
    write(theme + "/scalable/apps/letters.svg", letters);
    write(theme + "/scalable/apps/both.svg", letters);
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(QDir().mkpath(theme + "/32x32/apps"));
    QVERIFY(blue.save(theme + "/32x32/apps/both.png"));

    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    const QFont font = QApplication::font();
    auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
        QApplication::setFont(font);
    });
    QIcon::setThemeSearchPaths({dir.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QFont pixelFont = font;
    pixelFont.setPixelSize(13);
    QApplication::setFont(pixelFont);

    const QIcon made = AppCatalog::iconFor(icon.contains("%1") ? icon.arg(dir.path()) : icon);
    QVERIFY(!made.isNull());
    const QImage shown = made.pixmap(32, 32).toImage();
    QCOMPARE(shown.size(), QSize(32, 32));
    // The letters cover a good part of the square (a lost text leaves a few pixels).
    QVERIFY2(pixelsOf(shown, colour) > 100, qPrintable(QString::number(pixelsOf(shown, colour))));
}

void TestAppCatalog::resolveOrder_data()
{
    QTest::addColumn<QString>("gtkId");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("wmClass");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");

    const QString self = QFileInfo(QStringLiteral(VOSKEN_BIN_DIR "/TestAppCatalog")).canonicalFilePath();
    const QString shell = QFileInfo("/bin/sh").canonicalFilePath();
    QTest::newRow("gtk id first") << "org.example.Gtk" << "classywin" << "ClassyWin" << self << "org.example.Gtk";
    QTest::newRow("unknown gtk id passes on") << "org.example.Unknown" << "x" << "ClassyWin" << "" << "org.example.Classy";
    QTest::newRow("traversal gtk id ignored") << "../org.example.Gtk" << "" << "" << "" << "";
    QTest::newRow("startup class before basename") << "" << "vrbasename" << "ClassyWin" << "" << "org.example.Classy";
    QTest::newRow("startup class of instance") << "" << "SubEditor" << "Nothing" << "" << "kde-editor";
    QTest::newRow("nodisplay entry identifies") << "" << "helper" << "Helper" << "" << "org.example.NoDisplay";
    QTest::newRow("basename case ignored") << "" << "term" << "VRBaseName" << "" << "vrbasename";
    QTest::newRow("executable") << "" << "x" << "Unknown" << self << "org.example.Exec";
    QTest::newRow("ambiguous executable") << "" << "x" << "Unknown" << shell << "";
    QTest::newRow("hidden not resolved") << "org.example.Hidden" << "" << "" << "" << "";
    QTest::newRow("nothing") << "" << "" << "" << "" << "";
}

void TestAppCatalog::resolveOrder()
{
    QFETCH(QString, gtkId);
    QFETCH(QString, instance);
    QFETCH(QString, wmClass);
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    const DesktopEntryIndex index = DesktopEntryIndex::scan({m_system, m_user});
    const auto found = index.resolve(WindowFacts{gtkId, instance, wmClass, executable});
    QCOMPARE(found ? found->id : QString(), expected);
}

void TestAppCatalog::sessionFolders()
{
    qputenv("XDG_DATA_HOME", m_dir.filePath("home-data").toUtf8());
    qputenv("XDG_DATA_DIRS", QByteArray("/first/share:relative/ignored:/second/share/"));
    const QStringList folders = DesktopEntryIndex::applicationFolders();
    const QString home = QDir::homePath();
    QCOMPARE(folders, (QStringList{"/var/lib/snapd/desktop/applications", "/second/share/applications",
                                   "/first/share/applications", "/var/lib/flatpak/exports/share/applications",
                                   home + "/.local/share/flatpak/exports/share/applications",
                                   m_dir.filePath("home-data/applications")}));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    QCOMPARE(DesktopEntryIndex::applicationFolders().last(), home + "/.local/share/applications");
}

void TestAppCatalog::rebuildsWhenFolderChanges()
{
    const QString folder = m_dir.filePath("watched/applications");
    QDir().mkpath(folder);
    AppCatalog catalog({folder});
    QSignalSpy changed(&catalog, &AppCatalog::indexChanged);
    const auto before = catalog.index();
    QVERIFY(!before->entry("org.example.New"));
    write(folder + "/org.example.New.desktop", entry("New"));
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, 10000);
    QVERIFY(catalog.index()->entry("org.example.New"));
    QVERIFY(!before->entry("org.example.New")); // a kept snapshot does not change
}

void TestAppCatalog::firstScanMeetsChangesBeforeTheWatch_data()
{
    QTest::addColumn<bool>("installedMeanwhile");
    QTest::newRow("application installed while the program starts") << true;
    QTest::newRow("nothing changed: no second scan") << false;
}

void TestAppCatalog::firstScanMeetsChangesBeforeTheWatch()
{
    // The scan starts early in the program's start, the catalogue that watches the
    // folder comes later: what changes in between is not announced by the watch.
    QFETCH(bool, installedMeanwhile);
    const QString folder = m_dir.filePath(QStringLiteral("starting-%1/applications").arg(installedMeanwhile));
    write(folder + "/org.example.Early.desktop", entry("Early"));
    AppCatalog::FirstScan scan({folder});
    QTest::qWait(200); // the scan has read the folder by now
    if (installedMeanwhile)
        write(folder + "/org.example.Late.desktop", entry("Late"));
    AppCatalog catalog(std::move(scan));
    QSignalSpy changed(&catalog, &AppCatalog::indexChanged);
    QVERIFY(catalog.index()->entry("org.example.Early"));
    if (installedMeanwhile) {
        QTRY_VERIFY_WITH_TIMEOUT(catalog.index()->entry("org.example.Late"), 10000);
        QCOMPARE(changed.size(), 1);
    } else {
        QTest::qWait(300);
        QCOMPARE(changed.size(), 0);
    }
}

void TestAppCatalog::rescansReplaceTheCatalogue()
{
    // A desktop's worth of applications, each named in many languages.
    const QString folder = m_dir.filePath("many/applications");
    for (int i = 0; i < 300; ++i) {
        QByteArray text = entry("Application " + QByteArray::number(i), "Exec=/nonexistent/app\nIcon=app\n");
        for (int l = 0; l < 120; ++l)
            text += "Name[l" + QByteArray::number(l) + "]=Application " + QByteArray::number(i) + " in language "
                    + QByteArray::number(l) + "\n";
        write(folder + QStringLiteral("/org.example.App%1.desktop").arg(i), text);
    }
    // The shared thread pool of a running application holds several idle threads.
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < 8; ++i)
        QThreadPool::globalInstance()->start([&] {
            started.release();
            release.acquire();
        });
    QVERIFY(started.tryAcquire(8, 10000));
    release.release(8);
    QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

    const qint64 beforeCatalogue = residentKb();
    AppCatalog catalog({folder});
    const qint64 oneCatalogue = residentKb() - beforeCatalogue;
    QSignalSpy changed(&catalog, &AppCatalog::indexChanged);
    auto rescan = [&](int i) {
        const int before = changed.size();
        write(folder + QStringLiteral("/org.example.Added%1.desktop").arg(i), entry("Added"));
        return QTest::qWaitFor([&] { return changed.size() > before; }, 20000);
    };
    // While a rescan runs, the catalogue it replaces is still in use.
    QVERIFY(rescan(0));
    QVERIFY(rescan(1));
    const qint64 settled = residentKb();
    for (int i = 2; i < 10; ++i)
        QVERIFY(rescan(i));
    QVERIFY(catalog.index()->entry("org.example.Added9"));
#ifdef __SANITIZE_ADDRESS__ // set by the compiler with -fsanitize=address
    // AddressSanitizer holds freed blocks back (up to 256 MB) before using them again:
    // the resident size then grows with what the rescans freed, whatever is kept.
    QSKIP("the resident size measures AddressSanitizer's quarantine here");
#endif
    const qint64 growth = residentKb() - settled;
    qInfo("one catalogue %lld kB; eight more rescans grew the process by %lld kB", oneCatalogue, growth);
    QVERIFY2(growth < oneCatalogue, qPrintable(QString::number(growth)));
}

QTEST_MAIN(TestAppCatalog)
#include "TestAppCatalog.moc"
