#include "AppVersion.h"
#include "app/AfterFirstPaint.h"
#include "app/FirstPaintReport.h"
#include "app/StallReport.h"
#include "app/LinuxPlatform.h"
#include "app/PrefaultedMemory.h"
#include "app/QtTranslations.h"
#include "app/SingleInstance.h"
#include "app/StoreAlerts.h"
#include "app/TerminationSignals.h"
#include "app/VoskenRararApp.h"
#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/MediaBackend.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/StartUpPictures.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFuture>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <ctime>
#include <memory>

#include <fontconfig/fontconfig.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kStartUpSettlesMs = 3000;
// About what the GUI thread's heap grows by before the first paint of an empty store.
constexpr std::size_t kStartUpHeapBytes = 4 * 1024 * 1024;

// While TZ is unset, every conversion to local time (each stored date as the store
// loads, each day the statistics and the agenda work out) has the C library check the
// system's zone file again: tens of thousands of file checks when a long-used store
// loads. Naming that same file in TZ has it read once. This runs first of all, while
// the program has one thread: changing the environment later would race with other
// threads reading it. A zone the user set is kept; a change of the system's zone is
// followed from the next start.
void readSystemZoneOnce()
{
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

// Pictures the size of a window or a screen (a repaint's picture, a screen's cached
// background, the bubbles' copy of what lies beneath) come and go with what is shown.
// By default the C library raises its threshold for blocks of their own to the size
// of the largest one freed, so later pictures land in the heap and leave holes there
// that stay resident; a fixed threshold gives each of them back when it goes.
void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// What start-up used only for a while (the store's first read, the fonts' first load,
// the first paint's pictures, the heap grown ahead) is free once the window is up, but
// the C library keeps it: it is handed back once, a few seconds after the first paint.
void releaseStartUpMemory(QWidget *window, QObject *context)
{
    vr::AfterFirstPaint::run(window, context, [context] {
        QTimer::singleShot(kStartUpSettlesMs, context, [] { vr::PrefaultedMemory::settleHeap(); });
    });
}

// The heap the start-up will fill, grown at once while the program has one thread and
// mapped on another thread while this one goes on: the GUI thread would otherwise
// fault each of its pages in as it first writes it.
void growStartUpHeap()
{
    const vr::PrefaultedMemory::Range heap = vr::PrefaultedMemory::growHeap(kStartUpHeapBytes);
    if (heap.bytes > 0)
        (void)QtConcurrent::run([heap] { vr::PrefaultedMemory::populate(heap.begin, heap.bytes); });
}

// What a kept picture depends on beyond its key: the toolkit that drew it and this
// build of the program (its drawing code and its symbols). The program file is read
// through /proc rather than through the application object, whose cached path the
// GUI thread may be filling meanwhile.
QByteArray pictureStamp()
{
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return QByteArray(qVersion()) + '|' + vr::kAppVersion + '|' + QByteArray::number(program.size()) + '|'
        + QByteArray::number(program.lastModified().toMSecsSinceEpoch());
}

// fontconfig reading its configuration (several dozen rule files) and font caches,
// which the first text measured would otherwise wait for: on another thread from
// before the application object is made, which takes as long. fontconfig keeps one
// configuration per process, whichever thread loads it. Started after the last change
// to the environment, which fontconfig reads.
QFuture<void> readFontConfiguration()
{
    return QtConcurrent::run([] { FcInit(); });
}

// Then, on a thread of its own, what Qt's font database keeps for every thread (behind
// one lock): the list of the installed faces, and the fallback families of the
// interface's two typefaces, which measuring a first text with each works out. The
// font engines are kept per thread: the two made here go with the thread, and those
// of the screens are made on the GUI thread as before.
QThread *readFontDatabase(QFuture<void> configuration)
{
    QThread *thread = QThread::create([configuration]() mutable {
        configuration.waitForFinished();
        QFontMetrics(vr::appFont(13)).height();
        QFontMetrics(vr::appFont(13, QFont::Normal, vr::FontDesign::monospaced)).height();
    });
    thread->start();
    return thread;
}

// The installed fonts and fontconfig's configuration as this start found them (each
// font folder, each configuration file and folder, with its last change): the colour
// emoji kept as pictures are drawn by whichever emoji font these give. Asked once the
// configuration is read.
QByteArray fontsStamp()
{
    QByteArray paths;
    auto add = [&paths](FcStrList *list) {
        if (!list)
            return;
        while (const FcChar8 *entry = FcStrListNext(list)) {
            const QByteArray path(reinterpret_cast<const char *>(entry));
            paths += path + ':'
                + QByteArray::number(QFileInfo(QFile::decodeName(path)).lastModified().toMSecsSinceEpoch()) + ';';
        }
        FcStrListDone(list);
    };
    add(FcConfigGetFontDirs(nullptr));
    add(FcConfigGetConfigDirs(nullptr));
    add(FcConfigGetConfigFiles(nullptr));
    return QByteArray::number(qHashBits(paths.constData(), size_t(paths.size()), 0), 16);
}

// Work before the first paint that needs neither the display nor the store, done on
// other threads while the store opens: the font database, the window icon's pictures,
// the first paint's pictures the last start kept and the connections to the buses.
// No text is measured before the store is open, when all are waited for.
struct StartUpReadAhead
{
    explicit StartUpReadAhead(const QFuture<void> &fontConfiguration)
        : fonts(readFontDatabase(fontConfiguration))
        , keptPictures(QtConcurrent::run(
              [configuration = fontConfiguration, path = vr::StartUpPictures::defaultFilePath()]() mutable {
                  configuration.waitForFinished();
                  return std::make_shared<vr::StartUpPictures>(path, pictureStamp() + '|' + fontsStamp());
              }))
    {
    }

    const std::unique_ptr<QThread> fonts;
    QFuture<std::shared_ptr<vr::StartUpPictures>> keptPictures;
    QFuture<QList<QImage>> iconPictures = QtConcurrent::run(&vr::VoskenLogo::iconPictures);
    // The platform's services ask the session and system buses from the start; the
    // first to ask a bus waits while Qt's bus thread connects to it (several
    // milliseconds each), which this thread does instead.
    QFuture<void> buses = QtConcurrent::run([] {
        (void)QDBusConnection::sessionBus();
        (void)QDBusConnection::systemBus();
    });

    // A second start ends before it needs any: they end while the application object
    // still exists.
    ~StartUpReadAhead()
    {
        fonts->wait();
        iconPictures.waitForFinished();
        keptPictures.waitForFinished();
        buses.waitForFinished();
    }
};

// The first paint's symbols and shadows come from what the last start kept while the
// window is built and first painted; then what this start used is kept in their
// place, on another thread, when it differs.
class StartUpPicturesInUse
{
public:
    explicit StartUpPicturesInUse(std::shared_ptr<vr::StartUpPictures> pictures)
        : m_pictures(std::move(pictures))
    {
        vr::StartUpPictures::setCurrent(m_pictures.get());
    }
    ~StartUpPicturesInUse() { vr::StartUpPictures::setCurrent(nullptr); }

    // This object outlives context.
    void endAfterFirstPaint(QWidget *window, QObject *context)
    {
        vr::AfterFirstPaint::run(window, context, [this] {
            vr::StartUpPictures::setCurrent(nullptr);
            std::shared_ptr<vr::StartUpPictures> pictures = std::move(m_pictures);
            if (pictures && pictures->changed())
                (void)QtConcurrent::run([pictures] { pictures->save(); });
        });
    }

private:
    std::shared_ptr<vr::StartUpPictures> m_pictures;
};

} // namespace

int main(int argc, char *argv[])
{
    readSystemZoneOnce();
    returnLargeBlocksWhenFreed();
    growStartUpHeap();
    QString why;
    if (!vr::displayAvailable(&why)) {
        std::fprintf(stderr, "vosken-rarar: %s\n", qPrintable(why));
        return 1;
    }

    vr::selectMediaBackend(); // before anything touches Qt Multimedia
    // Window contents go to the X server through shared memory, Qt's way: the first
    // paint sends a whole window, which through the socket cost the start-up tens of
    // milliseconds, while the frames of a running phase are composed by the server
    // itself and hardly flush.
    QFuture<void> fontConfiguration = readFontConfiguration();
    // The installed applications' entries, which the guard needs as soon as its
    // workspace is made, are read on their own thread from here, while the
    // application object is made: a desktop with a couple of hundred entries takes
    // some 35 ms to read, which would otherwise hold up the platform's set-up.
    vr::AppCatalog::FirstScan applications;

    QApplication::setApplicationName(QStringLiteral("vosken-rarar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vosken Rarar"));
    QApplication::setApplicationVersion(QString::fromLatin1(vr::kAppVersion));
    QApplication::setDesktopFileName(QStringLiteral("vosken-rarar"));
    QApplication app(argc, argv);
    StartUpReadAhead readAhead(fontConfiguration);
    // A logout, `kill` or Ctrl+C quits like the menu's Quit, so the open usage
    // stretch and the last edits are still stored.
    vr::TerminationSignals *termination = vr::TerminationSignals::quitOnTermination(app);

    vr::Preferences preferences(vr::Preferences::defaultFilePath());
    vr::Localizer &localizer = vr::Localizer::instance();
    localizer.install(&preferences);
    localizer.moduleBundlePath(); // stops here, with a clear message, when the bundle is missing

    vr::applyAppStyle(app);
    const vr::QtTranslations qtTranslations(localizer);

    // A second start brings the running window forward and ends here, before it
    // could touch the store.
    vr::SingleInstance instance;
    if (instance.notifyRunningInstance())
        return 0;
    instance.listen();

    // The store's check and the records the window shows are read on a worker thread
    // while the platform's services are set up, several of which wait for answers
    // over the session and system buses.
    vr::ModelContext::Opening opening =
        vr::ModelContext::startOpening(vr::ModelContext::defaultFolder(), vr::Clock::system(), {});
    vr::LinuxPlatform platform(preferences, std::move(applications));
    // The font thread goes on while the platform waits for the display and the buses.
    readAhead.fonts->wait();
    vr::ModelContext::OpenResult store = vr::ModelContext::finishForApplication(opening);
    if (!store.ok()) {
        const QString message = vr::ModelContext::userMessage(store);
        std::fprintf(stderr, "vosken-rarar: %s\n", qPrintable(message));
        QApplication::setWindowIcon(vr::VoskenLogo::paintedIcon(readAhead.iconPictures.result()));
        vr::StoreAlerts::showOpenFailure(store, termination);
        return 2;
    }

    StartUpPicturesInUse startUpPictures(readAhead.keptPictures.result());
    vr::VoskenRararApp root(platform.platform(), std::move(store.context));
    QObject::connect(&instance, &vr::SingleInstance::activationRequested, &root, [&root] { root.bringForward(); });
    // Every window (and so the task switcher and the About box) shows the mark: its
    // small pictures from the first show (painted meanwhile on another thread); the
    // whole set, or the theme's icon if one is installed, once the window is on screen.
    QApplication::setWindowIcon(vr::VoskenLogo::startIcon(readAhead.iconPictures.result()));
    vr::PrefaultedMemory::populateFirstWindowPicture(&root.mainWindow());
    vr::FirstPaintReport::watch(&root.mainWindow());
    vr::StallReport::install(&root);
    root.launch();
    // Registered after the launch's own work for after the first paint, so it runs
    // before it: the tray's pictures are no part of the first paint.
    startUpPictures.endAfterFirstPaint(&root.mainWindow(), &root);
    releaseStartUpMemory(&root.mainWindow(), &root);
    const int status = app.exec();
    // Changes the disk would not take are not dropped without a word.
    vr::StoreAlerts::saveBeforeExit(root.modelContext(), termination);
    return status;
}
