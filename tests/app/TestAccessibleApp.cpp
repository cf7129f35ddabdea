// The application as a person without a mouse meets it. A screen reader reads it
// over the accessibility bus (started for this test): every button, row and field
// that shows in the main window, the deep work screen, the mini timer, the tray
// panel, the project sheet and the confirmation of a deletion has a name, and the
// names and states are those on screen; so has every control of the board and its
// sheets, the agenda with its strip and calendar, both statistics tabs, the block
// lists with the application picker, and the profile. The keyboard alone creates a
// project, selects it and deletes it, crosses the agenda's strip of days and puts an
// application on a block list; when a sheet closes or a screen gives way to the one
// its control opened, the keyboard is where the person was, or on the control that
// stands for it.
#include "AppFixture.h"

#include "core/Localizer.h"
#include "support/StatsFixtures.h"
#include "services/AICoachService.h"
#include "core/TaskItem.h"
#include "core/Session.h"
#include "core/Project.h"
#include "services/AppBlockerService.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/Motion.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuBarView.h"
#include "ui/shell/TrayController.h"
#include "ui/shell/SidebarView.h"
#include "support/Records.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/TaskPickerPages.h"
#include "ui/deepwork/TaskPickerSheet.h"
#include "ui/deepwork/TaskSection.h"
#include "core/TaskResource.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/ManagePhasesSheet.h"
#include "ui/sheets/TaskDetailView.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/TodayStatsView.h"
#include "ui/settings/BlockListSettingsView.h"
#include "ui/settings/InstalledAppPickerSheet.h"
#include "platform/AppCatalog.h"
#include "support/DesktopFiles.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/agenda/EmptyAgendaView.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/agenda/HorizontalDatePicker.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/ProjectCard.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/KanbanCardView.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/settings/ProfileView.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vr;

namespace {

// AT-SPI roles and states (atspi-constants.h).
constexpr quint32 kRoleCheckBox = 7;
constexpr quint32 kRoleComboBox = 11;
constexpr quint32 kRoleListItem = 32;
constexpr quint32 kRoleMenuItem = 35;
constexpr quint32 kRolePageTab = 37;
constexpr quint32 kRolePasswordText = 40;
constexpr quint32 kRolePushButton = 43;
constexpr quint32 kRoleRadioButton = 44;
constexpr quint32 kRoleSlider = 51;
constexpr quint32 kRoleSpinButton = 52;
constexpr quint32 kRoleTableCell = 56;
constexpr quint32 kRoleText = 61;
constexpr quint32 kRoleToggleButton = 62;
constexpr quint32 kRoleEntry = 79;
constexpr quint32 kRoleLink = 88;
constexpr quint32 kRoleTreeItem = 91;
constexpr int kStateChecked = 4;
constexpr int kStateEditable = 7;
constexpr int kStateFocusable = 11;
constexpr int kStateSelected = 23;
constexpr int kStateShowing = 25;

constexpr int kCallTimeoutMs = 5000;
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

// What a screen reader learns of one element.
struct BusNode
{
    QString path;
    quint32 role = 0;
    QString name;
    quint64 states = 0;
    QString where; // the names of its named ancestors, for messages

    bool has(int state) const { return (states >> state) & 1u; }
    // A control a person uses: a button, a row or a field.
    bool isControl() const
    {
        switch (role) {
        case kRolePushButton:
        case kRoleToggleButton:
        case kRoleCheckBox:
        case kRoleRadioButton:
        case kRoleComboBox:
        case kRoleSpinButton:
        case kRoleSlider:
        case kRoleListItem:
        case kRoleTreeItem:
        case kRoleTableCell:
        case kRoleMenuItem:
        case kRolePageTab:
        case kRoleLink:
            return true;
        case kRoleEntry:
        case kRoleText:
        case kRolePasswordText:
            return has(kStateEditable);
        default:
            return false;
        }
    }
};

// A client of the accessibility bus, as a screen reader is. It asks with blocking
// calls, so it runs on a thread of its own while the application answers on its
// main thread.
class BusReader
{
public:
    explicit BusReader(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("test-screen-reader")))
    {
    }
    ~BusReader() { QDBusConnection::disconnectFromBus(m_bus.name()); }

    // This process's connection to the bus, once its bridge has joined it.
    QString ownService()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QStringList names = m_bus.interface()->registeredServiceNames().value();
            for (const QString &name : names) {
                if (!name.startsWith(QLatin1Char(':')) || name == m_bus.baseService())
                    continue;
                if (m_bus.interface()->servicePid(name).value() == uint(QCoreApplication::applicationPid()))
                    return name;
            }
            QThread::msleep(100);
        }
        return {};
    }

    QStringList children(const QString &service, const QString &path)
    {
        const QDBusMessage reply = call(service, path, kAccessible, QStringLiteral("GetChildren"));
        QStringList out;
        if (reply.arguments().isEmpty())
            return out;
        const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString owner;
            QDBusObjectPath child;
            arg.beginStructure();
            arg >> owner >> child;
            arg.endStructure();
            if (child.path() != kNullPath)
                out << child.path();
        }
        arg.endArray();
        return out;
    }

    BusNode node(const QString &service, const QString &path, const QString &where)
    {
        BusNode node;
        node.path = path;
        node.where = where;
        const QDBusMessage role = call(service, path, kAccessible, QStringLiteral("GetRole"));
        if (!role.arguments().isEmpty())
            node.role = role.arguments().first().toUInt();
        const QDBusMessage states = call(service, path, kAccessible, QStringLiteral("GetState"));
        if (!states.arguments().isEmpty()) {
            const QList<uint> words = qdbus_cast<QList<uint>>(states.arguments().first());
            for (int i = 0; i < words.size() && i < 2; ++i)
                node.states |= quint64(words.at(i)) << (32 * i);
        }
        QDBusMessage name = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        name << kAccessible << QStringLiteral("Name");
        const QDBusMessage reply = m_bus.call(name, QDBus::Block, kCallTimeoutMs);
        if (!reply.arguments().isEmpty())
            node.name = reply.arguments().first().value<QDBusVariant>().variant().toString();
        return node;
    }

    // Every element under path, path included, depth first.
    void walk(const QString &service, const QString &path, const QString &where, QList<BusNode> &out, int depth = 0)
    {
        if (depth > 40 || out.size() > 5000)
            return;
        const BusNode here = node(service, path, where);
        out << here;
        // Only named ancestors are worth reading in a message.
        const QString below = here.name.isEmpty() ? where : where + QLatin1String(" > ") + here.name;
        for (const QString &child : children(service, path))
            walk(service, child, below, out, depth + 1);
    }

    // The element's description (what a screen reader reads after its name).
    QString description(const QString &service, const QString &path)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
        message << kAccessible << QStringLiteral("Description");
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
        return reply.arguments().isEmpty() ? QString()
                                           : reply.arguments().first().value<QDBusVariant>().variant().toString();
    }

    // Where the element lies on the screen.
    QRect extents(const QString &service, const QString &path)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Component"),
                                                              QStringLiteral("GetExtents"));
        message << quint32(0); // screen coordinates
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
        return QRect(x, y, w, h);
    }

    // Runs the element's action at index (a screen reader's "click").
    bool doAction(const QString &service, const QString &path, int index)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
        message << index;
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().first().toBool();
    }

private:
    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method)
    {
        const QDBusMessage reply =
            m_bus.call(QDBusMessage::createMethodCall(service, path, interface, method), QDBus::Block, kCallTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage ? reply : QDBusMessage();
    }

    QDBusConnection m_bus;
};

// The path under which the bridge shows a widget on the bus.
QString busPath(QWidget *widget)
{
    return kPathPrefix + QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
}

// What the bus says of the application root's windows and of everything under
// surface, read from a thread while this one keeps answering.
struct BusRead
{
    QString service;
    QStringList windows; // the root's children
    QList<BusNode> nodes;
};

BusRead readBus(const QString &address, const QString &surfacePath)
{
    BusRead read;
    QThread *thread = QThread::create([&] {
        BusReader reader(address);
        read.service = reader.ownService();
        if (read.service.isEmpty())
            return;
        read.windows = reader.children(read.service, kPathPrefix + QStringLiteral("root"));
        reader.walk(read.service, surfacePath, QString(), read.nodes);
    });
    thread->start();
    (void)QTest::qWaitFor([thread] { return thread->isFinished(); }, 120000);
    thread->wait();
    delete thread;
    return read;
}

// Runs work against the bus from a thread while this one keeps answering.
template<typename Work>
void onBusThread(Work work)
{
    QThread *thread = QThread::create(std::move(work));
    thread->start();
    (void)QTest::qWaitFor([thread] { return thread->isFinished(); }, 120000);
    thread->wait();
    delete thread;
}

// A screen reader's first action (its "click") on the element at path.
bool busAction(const QString &address, const QString &path)
{
    bool done = false;
    onBusThread([&] {
        BusReader reader(address);
        const QString service = reader.ownService();
        if (!service.isEmpty())
            done = reader.doAction(service, path, 0);
    });
    return done;
}

// Where each element at paths lies on the screen, as a screen reader learns it.
QList<QRect> busExtents(const QString &address, const QStringList &paths)
{
    QList<QRect> out;
    onBusThread([&] {
        BusReader reader(address);
        const QString service = reader.ownService();
        for (const QString &path : paths)
            out << (service.isEmpty() ? QRect() : reader.extents(service, path));
    });
    return out;
}

// The description of each element at paths, as a screen reader reads it.
QStringList busDescriptions(const QString &address, const QStringList &paths)
{
    QStringList out;
    onBusThread([&] {
        BusReader reader(address);
        const QString service = reader.ownService();
        for (const QString &path : paths)
            out << (service.isEmpty() ? QString() : reader.description(service, path));
    });
    return out;
}

// The element that shows with this name, whatever its role, else null.
const BusNode *namedNode(const QList<BusNode> &nodes, const QString &name)
{
    for (const BusNode &node : nodes)
        if (node.name == name && node.has(kStateShowing))
            return &node;
    return nullptr;
}

// The names two showing controls share, for a message (none: every control of the
// surface can be told from the others by its name).
QStringList sharedControlNames(const QList<BusNode> &nodes)
{
    QStringList seen, shared;
    for (const BusNode &node : nodes) {
        if (!node.isControl() || !node.has(kStateShowing))
            continue;
        if (seen.contains(node.name) && !shared.contains(node.name))
            shared << node.name;
        seen << node.name;
    }
    return shared;
}

// The objects whose accessible name changed while it was installed (what the
// bridge announces to a screen reader). Installed only between bus reads: while it
// is, the bridge hears nothing.
struct NameChanges
{
    NameChanges() { s_seen.clear(); s_previous = QAccessible::installUpdateHandler(&record); }
    ~NameChanges() { stop(); }
    void stop()
    {
        if (s_installed)
            QAccessible::installUpdateHandler(s_previous);
        s_installed = false;
    }
    bool announced(const QObject *object) const
    {
        for (const QPointer<QObject> &o : s_seen)
            if (o == object)
                return true;
        return false;
    }
    static void record(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::NameChanged)
            s_seen << QPointer<QObject>(event->object());
    }
    static inline QList<QPointer<QObject>> s_seen;
    static inline QAccessible::UpdateHandler s_previous = nullptr;
    bool s_installed = true;
};

// The control that shows with this name (a label may share it), else null.
const BusNode *namedControl(const QList<BusNode> &nodes, const QString &name)
{
    for (const BusNode &node : nodes)
        if (node.name == name && node.isControl() && node.has(kStateShowing))
            return &node;
    return nullptr;
}

// The widget the keyboard is on, and its name for screen readers.
QString focusedName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {};
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(focus);
    return item ? item->text(QAccessible::Name) : QString();
}

// The widget the keyboard is on, for messages: its name, class and object name, and
// those of the screen or sheet it is in.
QString focusedControl()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nothing");
    QString where;
    for (QWidget *w = focus->parentWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            where += QLatin1String(" < ") + w->objectName();
    return QStringLiteral("\"%1\" (%2 %3)%4")
        .arg(focusedName(), QString::fromLatin1(focus->metaObject()->className()), focus->objectName(), where);
}

void press(Qt::Key key)
{
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window);
    QTest::keyClick(window, key);
}

// Tab until there() holds; false when a whole round of the window's controls passed
// without it.
bool tabUntil(const std::function<bool()> &there)
{
    for (int i = 0; i < 60; ++i) {
        if (there())
            return true;
        QWindow *window = QGuiApplication::focusWindow();
        if (!window)
            return false;
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return false;
}

// Tab until the control named name has the keyboard.
bool tabTo(const QString &name)
{
    return tabUntil([&] { return focusedName() == name; });
}

// The names of the controls Tab goes through in window, from its first, once
// round: as Qt's own Tab walks the focus chain, the controls that take the focus
// by Tab, shown and enabled; a control without a name counts under "?".
QStringList tabOrderOf(QWidget *window)
{
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisibleTo(window) || !w->isEnabled()
            || w->focusProxy() || w->window() != window)
            continue;
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(w);
        const QString name = item ? item->text(QAccessible::Name) : QString();
        names << (name.isEmpty() ? QStringLiteral("?") : name);
    }
    return names;
}

// Whether expected comes in names in its order (other controls between them).
bool inOrder(const QStringList &names, const QStringList &expected)
{
    qsizetype at = 0;
    for (const QString &name : expected) {
        at = names.indexOf(name, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Tab until target has the keyboard (a control whose name others share).
bool tabToControl(QWidget *target)
{
    return tabUntil([&] { return QApplication::focusWidget() == target; });
}

// Types text where the keyboard is.
void type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
}

// Installed applications for the block lists' picker: a folder of desktop entries.
struct InstalledApps
{
    // Calculator and Firefox, and the applications given (id, name).
    explicit InstalledApps(const QList<std::pair<QString, QString>> &more = {})
    {
        for (const auto &[id, name] : {std::pair{"org.gnome.Calculator", "Calculator"}, std::pair{"firefox", "Firefox"}})
            QVERIFY(test::writeDesktopFile(folder.path(), QString::fromUtf8(id), QString::fromUtf8(name)));
        for (const auto &[id, name] : more)
            QVERIFY(test::writeDesktopFile(folder.path(), id, name));
        catalog = std::make_unique<AppCatalog>(QStringList{folder.path()});
    }
    QTemporaryDir folder;
    std::unique_ptr<AppCatalog> catalog;
};

// Both lists of applications emptied.
void emptyBlockLists(AppBlockerService &blocker)
{
    blocker.setBlockedAppBundleIDs({});
    for (const QString &id : blocker.whitelistedAppBundleIDs())
        blocker.removeAppFromWhitelist(id);
}

// Whether a window manager has announced itself on the root window.
bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

} // namespace

class TestAccessibleApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyControlIsNamedOnTheBus_data();
    void everyControlIsNamedOnTheBus();
    void keyboardAloneCreatesSelectsAndDeletesAProject();
    void keyboardAlonePicksAPastDayInTheDatePopover();
    void statisticsTabsSwitchByTheirAction();
    void keyboardAloneQueuesATaskFromAProjectList();
    void tabFollowsTheSheetAsDrawn_data();
    void tabFollowsTheSheetAsDrawn();
    void keyboardAlonePutsAnApplicationOnTheBlockList();
    void applicationPickerRowsFitTheSheet();
    void screenReaderReadsWhatTheScreensShow();
    void repeatedControlsNameTheirItem_data();
    void repeatedControlsNameTheirItem();
    void everyControlOfTheScreensIsNamed_data();
    void everyControlOfTheScreensIsNamed();
    void agendaStripIsOneTabStop();
    void focusGoesBackWhereTheSheetWasOpened_data();
    void focusGoesBackWhereTheSheetWasOpened();
    // Last: it stops the window manager.
    void focusGoesBackWithoutAWindowManager_data();
    void focusGoesBackWithoutAWindowManager();

    void cleanupTestCase();

private:
    // Opens a sheet from opener, closes it as closing says, and checks the keyboard
    // is back in the window on the control named expected.
    void sheetGivesTheKeyboardBack(const QString &opener, const QString &closing, QString expected);

    QString m_address;
    // A window manager gives the keyboard back to the window under a sheet that
    // closes, as on a desktop.
    std::unique_ptr<QProcess> m_windowManager;
};

void TestAccessibleApp::initTestCase()
{
    Motion::setInstant(true);
    applyAppStyle(*qApp); // with the keyboard's side of the interface, as main() does
    // Asking for the bus's address starts it; the application's bridge, waiting for
    // it, joins it then.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 20000);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty(),
             qPrintable(reply.errorMessage()));
    m_address = reply.arguments().first().toString();
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);

    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(), "openbox");
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 20000);
}

void TestAccessibleApp::cleanupTestCase()
{
    if (m_windowManager) {
        m_windowManager->terminate();
        if (!m_windowManager->waitForFinished(5000))
            m_windowManager->kill();
    }
}

void TestAccessibleApp::everyControlIsNamedOnTheBus_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QStringList>("names");  // controls the surface must show by these names
    QTest::addColumn<QStringList>("chosen"); // those of them selected or checked
    QTest::newRow("main window") << QStringLiteral("main window")
                                 << QStringList{"Nouveau projet", "Agenda du jour", "Jardin"}
                                 << QStringList{"Jardin"};
    QTest::newRow("deep work screen") << QStringLiteral("deep work screen")
                                      << QStringList{"Deep Work", "Démarrer la session", "Commencer"}
                                      << QStringList{"Deep Work"};
    QTest::newRow("mini timer") << QStringLiteral("mini timer")
                                << QStringList{"Pause", "Arrêter", "Son du tic-tac", "Jardin"}
                                << QStringList{"Son du tic-tac", "Jardin"};
    QTest::newRow("tray panel") << QStringLiteral("tray panel")
                                << QStringList{"Démarrer une session de 25 minutes", "Ouvrir Vosken Rarar", "Quitter"}
                                << QStringList();
    QTest::newRow("project sheet") << QStringLiteral("project sheet")
                                   << QStringList{"Fermer", "Nom", "Créer le projet", "Ajouter la phase"}
                                   << QStringList();
    QTest::newRow("confirmation") << QStringLiteral("confirmation") << QStringList{"Annuler", "Supprimer"}
                                  << QStringList();
}

void TestAccessibleApp::everyControlIsNamedOnTheBus()
{
    QFETCH(QString, surface);
    QFETCH(QStringList, names);
    QFETCH(QStringList, chosen);
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    Project *garden = f.addProject(QStringLiteral("Jardin"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.selection().select(NavigationItem::project(garden));
    auto *sidebar = qobject_cast<SidebarView *>(f.shell().sidebar());
    QVERIFY(sidebar);

    QWidget *shown = &window;
    if (surface == QLatin1String("deep work screen")) {
        f.selection().select(NavigationItem::deepWork());
    } else if (surface == QLatin1String("mini timer")) {
        // A phase running while another screen shows: the timer floats over it.
        f.app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 60);
        QTRY_VERIFY(f.shell().floatingTimer() && f.shell().floatingTimer()->isVisible());
    } else if (surface == QLatin1String("tray panel")) {
        QTRY_VERIFY(f.app->tray()); // set up once the window is on screen
        f.app->tray()->showPanel(QRect(window.geometry().topLeft(), QSize(1, 1)));
        shown = f.app->tray()->panel();
    } else if (surface == QLatin1String("project sheet")) {
        sidebar->showCreateProject();
        shown = sidebar->createProjectSheet();
    } else if (surface == QLatin1String("confirmation")) {
        sidebar->requestDeleteProject(garden);
        shown = sidebar->deleteConfirmation();
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    const BusRead read = readBus(m_address, busPath(shown));
    QVERIFY2(!read.service.isEmpty(), "the application never joined the accessibility bus");
    // A screen reader finds the main window among the application's windows, and
    // the surface's window there too (a sheet, or the tray panel while it is open).
    QVERIFY(read.windows.contains(busPath(&window)));
    QVERIFY2(read.windows.contains(busPath(shown->window())), qPrintable(read.windows.join(QLatin1Char(' '))));
    QVERIFY2(read.nodes.size() > names.size(), qPrintable(QString::number(read.nodes.size())));

    // A sheet is named after its title.
    if (shown != &window && qobject_cast<QDialog *>(shown))
        QVERIFY2(!read.nodes.first().name.isEmpty(), qPrintable(surface));

    QStringList nameless;
    for (const BusNode &node : read.nodes)
        if (node.isControl() && node.has(kStateShowing) && node.name.trimmed().isEmpty())
            nameless << QStringLiteral("role %1 (%2) in %3").arg(node.role).arg(node.path, node.where);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));

    for (const QString &name : names) {
        const BusNode *node = namedControl(read.nodes, name);
        QVERIFY2(node, qPrintable(name));
        QCOMPARE(node->has(kStateSelected) || node->has(kStateChecked), chosen.contains(name));
    }
}

void TestAccessibleApp::keyboardAloneCreatesSelectsAndDeletesAProject()
{
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The sidebar's button opens the sheet; the name is typed, the sheet's button creates.
    QVERIFY2(tabTo(localized(QStringLiteral("create_project_title"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    ProjectSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = qobject_cast<ProjectSheet *>(QApplication::activeWindow())));
    QVERIFY2(tabTo(localized(QStringLiteral("project_name_label"))), qPrintable(focusedName()));
    for (const char c : QByteArrayLiteral("Verger"))
        QTest::keyClick(QGuiApplication::focusWindow(), c);
    QVERIFY2(tabTo(localized(QStringLiteral("create_project_action"))), qPrintable(focusedName()));
    press(Qt::Key_Return);
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    const QList<Project *> projects = f.app->modelContext().projects();
    QCOMPARE(projects.size(), 1);
    Project *orchard = projects.first();
    QCOMPARE(orchard->name(), QStringLiteral("Verger"));

    // Its row is reached with Tab and chosen with Space.
    QVERIFY2(tabTo(QStringLiteral("Verger")), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QCOMPARE(f.selection().selection(), NavigationSelection(NavigationItem::project(orchard)));

    // Its menu, then the confirmation, answered from the keyboard.
    press(Qt::Key_Menu);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QTRY_VERIFY(menu->activeAction());
    for (int i = 0; i < menu->actions().size() && menu->activeAction()->text() != localized(QStringLiteral("delete_project")); ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    ConfirmationDialog *confirmation = nullptr;
    QTRY_VERIFY((confirmation = qobject_cast<ConfirmationDialog *>(QApplication::activeWindow())));
    QTRY_COMPARE(focusedName(), localized(QStringLiteral("cancel_button")));
    QVERIFY(tabTo(localized(QStringLiteral("delete_button"))));
    press(Qt::Key_Return);
    QTRY_VERIFY(f.app->modelContext().projects().isEmpty());
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(f.selection().selection(), NavigationSelection(NavigationItem::allProjects()));
}

void TestAccessibleApp::keyboardAlonePicksAPastDayInTheDatePopover()
{
    test::AppFixture f;
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    Project *garden = f.addProject(QStringLiteral("Jardin"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.selection().select(NavigationItem::project(garden));

    QVERIFY2(tabTo(localized(QStringLiteral("add_button"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    AddTaskSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = qobject_cast<AddTaskSheet *>(QApplication::activeWindow())));
    QVERIFY2(tabTo(localized(QStringLiteral("deadline_label"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_VERIFY(sheet->picker() && sheet->picker()->isVisible());
    // The keyboard is on the days, named by their month.
    QTRY_COMPARE(focusedName(), QStringLiteral("décembre 2026"));

    // The popover is among the application's windows; its days and steps are named,
    // today's the selected one.
    const BusRead read = readBus(m_address, busPath(sheet->picker()));
    QVERIFY2(read.windows.contains(busPath(sheet->picker())), qPrintable(read.windows.join(QLatin1Char(' '))));
    for (const QString &name : {QStringLiteral("Mois précédent"), QStringLiteral("Mois suivant"),
                                QStringLiteral("16 décembre 2026"), QStringLiteral("1 décembre 2026"),
                                QStringLiteral("Valider")})
        QVERIFY2(namedControl(read.nodes, name), qPrintable(name));
    QVERIFY(namedControl(read.nodes, QStringLiteral("16 décembre 2026"))->has(kStateSelected));
    QVERIFY(!namedControl(read.nodes, QStringLiteral("15 décembre 2026"))->has(kStateSelected));

    // The sheet is named after its title.
    QCOMPARE(QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name),
             localized(QStringLiteral("new_task_header")));

    // A day back, a month back, validated.
    press(Qt::Key_Left);
    press(Qt::Key_PageUp);
    QCOMPARE(focusedName(), QStringLiteral("novembre 2026"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!sheet->picker());
    QCOMPARE(sheet->date(AddTaskSheet::DateKind::deadline).value(),
             std::optional<QDateTime>(QDate(2026, 11, 15).startOfDay()));
}

void TestAccessibleApp::statisticsTabsSwitchByTheirAction()
{
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.selection().select(NavigationItem::statistics());
    StatisticsView *stats = nullptr;
    QTRY_VERIFY((stats = window.findChild<StatisticsView *>()) && stats->isVisible());

    for (const auto &[name, tab] : {std::pair{QStringLiteral("Historique"), StatsTab::history},
                                    std::pair{QStringLiteral("Aujourd'hui"), StatsTab::today}}) {
        const BusRead read = readBus(m_address, busPath(stats));
        const BusNode *node = namedControl(read.nodes, name);
        QVERIFY2(node, qPrintable(name));
        QCOMPARE(node->role, kRolePageTab);
        QVERIFY(busAction(m_address, node->path));
        QTRY_COMPARE(stats->selectedTab(), tab);
        // What shows follows, not only the tab's state.
        QTRY_VERIFY(tab == StatsTab::history ? stats->historyView() && stats->historyView()->isVisible()
                                             : stats->todayView() && stats->todayView()->isVisible());
        const BusRead after = readBus(m_address, busPath(stats));
        QVERIFY(namedControl(after.nodes, name)->has(kStateSelected));
    }
}

void TestAccessibleApp::keyboardAloneQueuesATaskFromAProjectList()
{
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    // A project with phases: its list has a phase bar above the rows.
    Project *garden = test::addProject(f.app->modelContext(), {.name = QStringLiteral("Jardin"),
                                                               .phases = {QStringLiteral("Printemps")}});
    TaskItem *hedge = test::addTask(f.app->modelContext(), {.title = QStringLiteral("Tailler la haie"), .project = garden});
    TaskItem *roses = test::addTask(f.app->modelContext(), {.title = QStringLiteral("Tailler les rosiers"), .project = garden});
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.selection().select(NavigationItem::deepWork());
    DeepWorkView *view = nullptr;
    QTRY_VERIFY((view = window.findChild<DeepWorkView *>()) && view->isVisible());

    // The screen's task section opens the picker; its button the browser; the
    // project's row its task list; the task's row queues it.
    const QString section = QAccessible::queryAccessibleInterface(view->taskPicker())->text(QAccessible::Name);
    QVERIFY2(tabTo(section), qPrintable(focusedName()));
    press(Qt::Key_Space);
    TaskPickerSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = qobject_cast<TaskPickerSheet *>(QApplication::activeWindow())));
    // The sheet gives its first field the keyboard a moment after it shows; a person
    // starts from there.
    QTest::qWait(300);
    QVERIFY2(tabTo(localized(QStringLiteral("add_tasks"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_VERIFY(sheet->browser());
    QVERIFY2(tabTo(QStringLiteral("Jardin")), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_VERIFY(sheet->projectList() && sheet->projectList()->isVisible());
    QVERIFY2(tabTo(QStringLiteral("Tailler la haie")), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QCOMPARE(f.app->timerService().taskQueue(), QList<TaskItem *>{hedge});
    // Queueing rebuilds the list; the keyboard stays on the task's row, and Down
    // goes on to the next row.
    QTest::qWait(100);
    QCOMPARE(focusedName(), QStringLiteral("Tailler la haie"));
    press(Qt::Key_Down);
    QCOMPARE(focusedName(), QStringLiteral("Tailler les rosiers"));
    press(Qt::Key_Space);
    QCOMPARE(f.app->timerService().taskQueue(), (QList<TaskItem *>{hedge, roses}));
    press(Qt::Key_Up);
    QTRY_COMPARE(focusedName(), QStringLiteral("Tailler la haie"));

    // A screen reader reads the rows as checked: the tasks are in the queue.
    const BusRead read = readBus(m_address, busPath(sheet));
    for (const QString &name : {QStringLiteral("Tailler la haie"), QStringLiteral("Tailler les rosiers")}) {
        const BusNode *row = namedControl(read.nodes, name);
        QVERIFY2(row, qPrintable(name));
        QVERIFY(row->has(kStateChecked));
    }

    // Closed by its action, the sheet gives the keyboard back to the section that
    // opened it, not to the window's first control.
    QVERIFY2(tabTo(QStringLiteral("Valider la sélection (2)")), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_COMPARE(sheet->page(), TaskPicking::Page::root);
    const QString confirm = QAccessible::queryAccessibleInterface(sheet->confirmButton())->text(QAccessible::Name);
    QVERIFY2(tabTo(confirm), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_VERIFY(QApplication::activeWindow() == &window);
    QTRY_VERIFY2(QApplication::focusWidget() == view->taskPicker(), qPrintable(focusedName()));
}

void TestAccessibleApp::tabFollowsTheSheetAsDrawn_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("order"); // names Tab reaches in this order
    QTest::newRow("task details") << QStringLiteral("task details")
                                  << QStringList{"Description", "plan.pdf", "Joindre un fichier", "Semer", "Récolter",
                                                 "Nouvelle sous-tâche"};
    QTest::newRow("phase editor") << QStringLiteral("phase editor") << QStringList{"Nom de la nouvelle phase", "Printemps", "Été", "Terminé"};
    QTest::newRow("project sheet") << QStringLiteral("project sheet") << QStringList{"Violet", "Nom de la phase 1", "Nom de la phase 2", "Nom de la nouvelle phase", "Annuler"};
    QTest::newRow("task browser") << QStringLiteral("task browser") << QStringList{"Recherche de tâches", "Jardin", "Valider la sélection (1)"};
}

void TestAccessibleApp::tabFollowsTheSheetAsDrawn()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, order);
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    Project *garden = test::addProject(f.app->modelContext(), {.name = QStringLiteral("Jardin"),
                                                               .phases = {QStringLiteral("Printemps"), QStringLiteral("Été")}});
    TaskItem *task = test::addTask(f.app->modelContext(), {.title = QStringLiteral("Potager"), .project = garden});
    test::addTask(f.app->modelContext(), {.title = QStringLiteral("Semer"), .parent = task});
    test::addTask(f.app->modelContext(), {.title = QStringLiteral("Récolter"), .parent = task});
    auto *file = new TaskResource(QUuid::createUuid(), QStringLiteral("plan.pdf"), QStringLiteral("pdf"), std::nullopt,
                                  f.app->modelContext().clock().now());
    file->setTask(task);
    f.app->modelContext().insert(file);
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QWidget *shown = nullptr;
    if (sheet == QLatin1String("task details")) {
        shown = new TaskDetailView(f.app->modelContext(), task, &window);
    } else if (sheet == QLatin1String("phase editor")) {
        shown = new ManagePhasesSheet(f.app->modelContext(), garden, &window);
    } else if (sheet == QLatin1String("project sheet")) {
        shown = new ProjectSheet(f.app->modelContext(), garden, {}, {}, &window);
    } else if (sheet == QLatin1String("task browser")) {
        f.app->timerService().addTaskToQueue(task); // the selection's button shows
        auto *picker = new TaskPickerSheet(f.app->timerService(), f.app->modelContext(), &window);
        picker->open();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        picker->addMoreButton()->click();
        QTRY_VERIFY(picker->browser() && picker->browser()->isVisible());
        shown = picker;
    }
    QVERIFY(shown);
    if (!shown->isVisible())
        static_cast<QDialog *>(shown)->open();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTest::qWait(100);
    if (sheet == QLatin1String("task details")) // named after the task's title
        QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name), QStringLiteral("Potager"));
    const QStringList names = tabOrderOf(shown);
    QVERIFY2(inOrder(names, order), qPrintable(names.join(QStringLiteral(" | "))));
    delete shown;
}

void TestAccessibleApp::keyboardAlonePutsAnApplicationOnTheBlockList()
{
    InstalledApps apps;
    test::AppFixture f(false, apps.catalog.get());
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    AppBlockerService &blocker = f.app->appBlocker();
    emptyBlockLists(blocker);
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.selection().select(NavigationItem::settings());
    BlockListSettingsView *lists = nullptr;
    QTRY_VERIFY((lists = window.findChild<BlockListSettingsView *>()) && lists->isVisible());

    QVERIFY2(tabTo(localized(QStringLiteral("add_app"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    InstalledAppPickerSheet *picker = nullptr;
    QTRY_VERIFY((picker = qobject_cast<InstalledAppPickerSheet *>(QApplication::activeWindow())));
    QTRY_VERIFY(!picker->isLoading());
    QTest::qWait(300); // the sheet gives its search field the keyboard a moment after it shows

    // Read over the bus first: the toggle is there, named, and not checked.
    const QString block = QStringLiteral("Bloquer Calculator");
    BusRead read = readBus(m_address, busPath(picker));
    const BusNode *toggle = namedControl(read.nodes, block);
    QVERIFY2(toggle, qPrintable(block));
    // Qt's bridge shows a toggle as a push button with its checked state.
    QCOMPARE(toggle->role, kRolePushButton);
    QVERIFY(!toggle->has(kStateChecked));

    QVERIFY2(tabTo(block), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_COMPARE(blocker.blockedAppBundleIDs(), QSet<QString>{"org.gnome.Calculator"});
    read = readBus(m_address, busPath(picker));
    toggle = namedControl(read.nodes, block);
    QVERIFY2(toggle, qPrintable(block));
    QVERIFY(toggle->has(kStateChecked));
    // Only that list: its other toggle stays off.
    const BusNode *legitimate = namedControl(read.nodes, QStringLiteral("Marquer Calculator comme légitime"));
    QVERIFY(legitimate);
    QVERIFY(!legitimate->has(kStateChecked));

    // Pressed again, it comes off the list, and the bus says so.
    press(Qt::Key_Space);
    QTRY_VERIFY(blocker.blockedAppBundleIDs().isEmpty());
    read = readBus(m_address, busPath(picker));
    QVERIFY(!namedControl(read.nodes, block)->has(kStateChecked));
    press(Qt::Key_Space);
    QTRY_COMPARE(blocker.blockedAppBundleIDs(), QSet<QString>{"org.gnome.Calculator"});

    QVERIFY2(tabTo(localized(QStringLiteral("finish"))), qPrintable(focusedName()));
    press(Qt::Key_Space);
    QTRY_VERIFY(!lists->appPicker());
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    // The blocked list shows it.
    const BusRead screen = readBus(m_address, busPath(lists));
    bool listed = false;
    for (const BusNode &node : screen.nodes)
        listed = listed || (node.name.contains(QStringLiteral("Calculator")) && node.has(kStateShowing));
    QVERIFY(listed);
}

// An installed application with a name of 74 characters (a desktop entry's
// translated name) in the picker: every row's two toggles lie inside the sheet as a
// screen reader (and a pointer) finds them, and the long name is read whole.
void TestAccessibleApp::applicationPickerRowsFitTheSheet()
{
    const QString longName =
        QStringLiteral("Gestionnaire avancé des imprimantes, des scanners et des périphériques USB");
    QCOMPARE(longName.size(), 74);
    InstalledApps apps({{QStringLiteral("org.example.PrinterManager"), longName}});
    test::AppFixture f(false, apps.catalog.get());
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    emptyBlockLists(f.app->appBlocker());
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.selection().select(NavigationItem::settings());
    BlockListSettingsView *lists = nullptr;
    QTRY_VERIFY((lists = window.findChild<BlockListSettingsView *>()) && lists->isVisible());
    lists->showAppPicker();
    InstalledAppPickerSheet *picker = lists->appPicker();
    QVERIFY(picker);
    QTRY_VERIFY(!picker->isLoading());
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QTest::qWait(100);

    const BusRead read = readBus(m_address, busPath(picker));
    QStringList paths{busPath(picker)};
    QStringList names;
    for (const QString &app : {QStringLiteral("Calculator"), QStringLiteral("Firefox"), longName}) {
        for (const char *key : {"a11y_mark_app_legitimate", "a11y_block_app"}) {
            const QString name = localizedArgs(QString::fromLatin1(key), app);
            const BusNode *toggle = namedControl(read.nodes, name);
            QVERIFY2(toggle, qPrintable(name));
            paths << toggle->path;
            names << name;
        }
    }
    const QList<QRect> extents = busExtents(m_address, paths);
    const QRect sheet = extents.first();
    QVERIFY2(sheet.width() == 500, qPrintable(QStringLiteral("sheet %1 wide").arg(sheet.width())));
    for (qsizetype i = 1; i < extents.size(); ++i) {
        QVERIFY2(!extents.at(i).isEmpty() && sheet.contains(extents.at(i)),
                 qPrintable(QStringLiteral("%1 at x %2..%3, the sheet %4..%5")
                                .arg(names.at(i - 1))
                                .arg(extents.at(i).left())
                                .arg(extents.at(i).right())
                                .arg(sheet.left())
                                .arg(sheet.right())));
    }
    // The long name, cut on screen, is read whole.
    bool whole = false;
    for (const BusNode &node : read.nodes)
        whole = whole || (node.name == longName && node.has(kStateShowing));
    QVERIFY(whole);
    picker->reject();
}

// What the screens show that a screen reader never got: the mini timer's phase,
// task and time, the coach's message and each chart's figures are read by name
// over the bus (a chart's figures as its description), no element that takes the
// keyboard is without a name, and the phase's change and the coach's new message
// are announced (their names change).
void TestAccessibleApp::screenReaderReadsWhatTheScreensShow()
{
    test::AppFixture f;
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(15, 0)));
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    ModelContext &store = f.app->modelContext();
    Project *garden = f.addProject(QStringLiteral("Jardin"));
    TaskItem *hedge = test::addTask(store, {.title = QStringLiteral("Tailler la haie"), .project = garden});
    // Two scored sessions this morning and time in an application: every chart of
    // the Today tab has figures.
    for (const auto &[hour, score] : {std::pair{9, 7.5}, std::pair{11, 8.0}})
        store.insert(new Session(QUuid::createUuid(), QDateTime(QDate(2026, 12, 16), QTime(hour, 0)), 25, true, hedge,
                                 score, 0, 0, 0, 0, 0));
    store.insert(test::usageAt(QDateTime(QDate(2026, 12, 16), QTime(9, 5)), 1200, QStringLiteral("org.gnome.Calculator"),
                               QStringLiteral("category_development"), QStringLiteral("Calculator")));
    store.save();
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.selection().select(NavigationItem::project(garden));

    // The mini timer over the board: its phase, its task and its time left.
    f.app->timerService().startSession(hedge, PomodoroTimerService::PomodoroPhase::work, 1500);
    QWidget *timer = nullptr;
    QTRY_VERIFY((timer = f.shell().floatingTimer()) && timer->isVisible());
    BusRead read = readBus(m_address, busPath(timer));
    for (const QString &name : {QStringLiteral("Temps Rarar"), QStringLiteral("Tailler la haie"),
                                QStringLiteral("25:00 Temps Rarar")})
        QVERIFY2(namedNode(read.nodes, name), qPrintable(name));
    {
        // A break follows: the phase is announced anew.
        NameChanges changes;
        f.app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime);
        QWidget *pill = timer->findChild<QWidget *>(QStringLiteral("phasePill"));
        QVERIFY(pill);
        QVERIFY(changes.announced(pill));
    }
    read = readBus(m_address, busPath(timer));
    QVERIFY(namedNode(read.nodes, QStringLiteral("Temps de pause")));
    QVERIFY(namedNode(read.nodes, QStringLiteral("05:00 Temps de pause")));

    // The coach's card: its message is read, and a new one is announced.
    const QString message = QStringLiteral("Trois minutes sur Calculator : revenez à votre tâche.");
    QWidget *coach = f.shell().coachOverlay();
    QVERIFY(coach);
    {
        NameChanges changes;
        f.app->coachService().addMessage({QUuid::createUuid(), message, f.clock.now(), CoachMessage::MessageType::warning});
        QWidget *text = coach->findChild<QWidget *>(QStringLiteral("coachMessage"));
        QVERIFY(text);
        QVERIFY(changes.announced(text));
    }
    QTRY_VERIFY(coach->isVisible());
    read = readBus(m_address, busPath(coach));
    QVERIFY2(namedNode(read.nodes, message), qPrintable(message));
    f.app->timerService().stopSession();

    // The statistics' charts, each named, its figures read as its description.
    f.selection().select(NavigationItem::statistics());
    StatisticsView *stats = nullptr;
    QTRY_VERIFY((stats = window.findChild<StatisticsView *>()) && stats->isVisible());
    QTRY_VERIFY(stats->todayView() && stats->todayView()->isVisible());
    const QStringList charts = {QStringLiteral("hourlyChart"), QStringLiteral("scoreChart"), QStringLiteral("donutChart")};
    QStringList paths;
    for (const QString &chart : charts) {
        QWidget *shown = nullptr;
        QTRY_VERIFY2((shown = stats->findChild<QWidget *>(chart)) && shown->isVisible(), qPrintable(chart));
        paths << busPath(shown);
    }
    read = readBus(m_address, busPath(stats));
    for (qsizetype i = 0; i < charts.size(); ++i) {
        const auto node = std::find_if(read.nodes.cbegin(), read.nodes.cend(),
                                       [&](const BusNode &n) { return n.path == paths.at(i); });
        QVERIFY2(node != read.nodes.cend() && !node->name.isEmpty(), qPrintable(charts.at(i)));
    }
    const QStringList figures = busDescriptions(m_address, paths);
    QVERIFY2(figures.at(0).contains(QStringLiteral("9h : 25 min")) && figures.at(0).contains(QStringLiteral("11h : 25 min")),
             qPrintable(figures.at(0)));
    QVERIFY2(figures.at(1).contains(QStringLiteral("09:00 : 7.5")) && figures.at(1).contains(QStringLiteral("11:00 : 8.0")),
             qPrintable(figures.at(1)));
    QVERIFY2(figures.at(2).contains(localized(QStringLiteral("category_development")) + QStringLiteral(" : 20 min")),
             qPrintable(figures.at(2)));
    // Nothing that takes the keyboard is left without a name.
    QStringList nameless;
    for (const BusNode &node : read.nodes)
        if (node.has(kStateFocusable) && node.has(kStateShowing) && node.name.trimmed().isEmpty())
            nameless << QStringLiteral("role %1 (%2) in %3").arg(node.role).arg(node.path, node.where);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
}

void TestAccessibleApp::repeatedControlsNameTheirItem_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("names"); // some of the names the list's controls have
    QTest::newRow("task picker") << QStringLiteral("task picker")
                                 << QStringList{"Retirer « Semer » de la file", "Retirer « Récolter » de la file",
                                                "Retirer « Potager » de la file"};
    QTest::newRow("task details") << QStringLiteral("task details")
                                  << QStringList{"Supprimer la sous-tâche « Semer »",
                                                 "Supprimer la sous-tâche « Récolter »", "Titre de la sous-tâche 1",
                                                 "Titre de la sous-tâche 2"};
}

// The buttons every row of a list has (the queue's trash buttons, the subtasks'
// and the attached files' buttons) each name their own item: no two controls of a
// sheet share a name, as a screen reader lists them.
void TestAccessibleApp::repeatedControlsNameTheirItem()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, names);
    test::AppFixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    ModelContext &store = f.app->modelContext();
    Project *garden = test::addProject(store, {.name = QStringLiteral("Jardin")});
    TaskItem *task = test::addTask(store, {.title = QStringLiteral("Potager"), .project = garden});
    QList<TaskItem *> others;
    for (const QString &title : {QStringLiteral("Semer"), QStringLiteral("Récolter")})
        others << test::addTask(store, sheet == QLatin1String("task picker")
                                           ? test::TaskSpec{.title = title, .project = garden}
                                           : test::TaskSpec{.title = title, .parent = task});
    for (const QString &name : {QStringLiteral("plan.pdf"), QStringLiteral("devis.pdf")}) {
        auto *file = new TaskResource(QUuid::createUuid(), name, QStringLiteral("pdf"), std::nullopt, f.clock.now());
        file->setTask(task);
        store.insert(file);
    }
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog *shown = nullptr;
    if (sheet == QLatin1String("task picker")) {
        for (TaskItem *queued : {others.at(0), others.at(1), task})
            f.app->timerService().addTaskToQueue(queued);
        shown = new TaskPickerSheet(f.app->timerService(), store, &window);
    } else {
        names << QStringLiteral("Retirer le fichier « plan.pdf »") << QStringLiteral("Retirer le fichier « devis.pdf »");
        shown = new TaskDetailView(store, task, &window);
    }
    shown->open();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTest::qWait(100);
    // The files' remove buttons show under the pointer or the keyboard: each file
    // is gone through once, as a person tabbing would.
    const BusRead read = readBus(m_address, busPath(shown));
    QStringList controls;
    for (const BusNode &node : read.nodes)
        if (node.isControl())
            controls << node.name;
    for (const QString &name : std::as_const(names))
        QVERIFY2(controls.contains(name), qPrintable(name + QStringLiteral(" not in: ") + controls.join(QStringLiteral(" | "))));
    const QStringList shared = sharedControlNames(read.nodes);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral(" | "))));
    delete shown;
}

void TestAccessibleApp::everyControlOfTheScreensIsNamed_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QStringList>("names");  // controls the surface must show by these names
    QTest::addColumn<QStringList>("chosen"); // those of them selected or checked
    QTest::newRow("board") << QStringLiteral("board") << QStringList{"Potager"} << QStringList();
    QTest::newRow("new task") << QStringLiteral("new task")
                              << QStringList{"Titre", "Planification", "Échéance", "Créer la tâche"} << QStringList();
    QTest::newRow("task details") << QStringLiteral("task details")
                                  << QStringList{"Planification", "Échéance", "Nouvelle sous-tâche", "Semer"}
                                  << QStringList();
    QTest::newRow("phase editor") << QStringLiteral("phase editor")
                                  << QStringList{"Nom de la nouvelle phase", "Terminé"} << QStringList();
    QTest::newRow("project sheet") << QStringLiteral("project sheet")
                                   << QStringList{"Nom", "Nom de la phase 1", "Nom de la nouvelle phase"}
                                   << QStringList();
    QTest::newRow("agenda") << QStringLiteral("agenda") << QStringList{"Titre de la nouvelle tâche", "today"}
                            << QStringList{"today"};
    QTest::newRow("planning sheet") << QStringLiteral("planning sheet") << QStringList{"Titre", "Fermer"}
                                    << QStringList();
    QTest::newRow("planning picker") << QStringLiteral("planning picker") << QStringList{"Tous", "Arroser, 📋 Jardin"}
                                     << QStringList{"Tous"};
    QTest::newRow("agenda calendar") << QStringLiteral("agenda calendar")
                                     << QStringList{"Mois précédent", "Mois suivant", "16 décembre 2026"}
                                     << QStringList{"16 décembre 2026"};
    QTest::newRow("statistics today") << QStringLiteral("statistics today")
                                      << QStringList{"Aujourd'hui", "Historique"} << QStringList{"Aujourd'hui"};
    QTest::newRow("statistics history") << QStringLiteral("statistics history")
                                        << QStringList{"Aujourd'hui", "Historique"} << QStringList{"Historique"};
    QTest::newRow("block lists") << QStringLiteral("block lists") << QStringList() << QStringList();
    QTest::newRow("site list") << QStringLiteral("site list") << QStringList{"Adresse du site"} << QStringList();
    QTest::newRow("app picker") << QStringLiteral("app picker")
                                << QStringList{"Recherche d’applications", "Bloquer Calculator", "Terminer"}
                                << QStringList();
    QTest::newRow("profile") << QStringLiteral("profile") << QStringList() << QStringList();
}

// The screens of the planner, the agenda, the statistics and the settings, and the
// sheets and popovers they open, as a screen reader reads them: no control without
// a name.
void TestAccessibleApp::everyControlOfTheScreensIsNamed()
{
    QFETCH(QString, surface);
    QFETCH(QStringList, names);
    QFETCH(QStringList, chosen);
    InstalledApps apps; // what the application picker lists
    test::AppFixture f(false, apps.catalog.get());
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    ModelContext &context = f.app->modelContext();
    Project *garden = test::addProject(context, {.name = QStringLiteral("Jardin"), .phases = {QStringLiteral("Printemps")}});
    TaskItem *task = test::addTask(context, {.title = QStringLiteral("Potager"), .plannedDate = f.clock.startOfToday(),
                                             .project = garden});
    test::addTask(context, {.title = QStringLiteral("Semer"), .parent = task});
    test::addTask(context, {.title = QStringLiteral("Arroser"), .project = garden}); // for the planning picker
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget *shown = &window;
    const bool onBoard = surface == QLatin1String("board") || surface == QLatin1String("new task")
                         || surface == QLatin1String("task details") || surface == QLatin1String("phase editor")
                         || surface == QLatin1String("project sheet");
    if (onBoard) {
        f.selection().select(NavigationItem::project(garden));
        KanbanBoardView *board = nullptr;
        QTRY_VERIFY((board = window.findChild<KanbanBoardView *>()) && board->isVisible());
        if (surface == QLatin1String("new task")) {
            board->addTask();
            shown = board->addTaskSheet();
        } else if (surface == QLatin1String("task details")) {
            KanbanCardView *card = nullptr;
            QTRY_VERIFY((card = board->findChild<KanbanCardView *>()));
            shown = card->openDetail();
        } else if (surface == QLatin1String("phase editor")) {
            board->managePhases();
            shown = board->phasesSheet();
        } else if (surface == QLatin1String("project sheet")) {
            board->editProject();
            shown = board->editSheet();
        }
    } else if (surface.startsWith(QLatin1String("agenda")) || surface.startsWith(QLatin1String("planning"))) {
        f.selection().select(NavigationItem::agenda());
        DailyAgendaView *agenda = nullptr;
        QTRY_VERIFY((agenda = window.findChild<DailyAgendaView *>()) && agenda->isVisible());
        // The strip's chosen card, today's, by the name it has.
        const qsizetype today = names.indexOf(QStringLiteral("today"));
        if (today >= 0) {
            const QString name = QAccessible::queryAccessibleInterface(agenda->strip()->cards().first())->text(QAccessible::Name);
            names[today] = name;
            chosen = QStringList{name};
        }
        if (surface == QLatin1String("agenda calendar")) {
            agenda->toggleCalendar();
            shown = agenda->calendarPopover();
        } else if (surface.startsWith(QLatin1String("planning"))) {
            agenda->showPlanningSheet(surface == QLatin1String("planning sheet") ? PlanningTab::quickAdd
                                                                                : PlanningTab::pickExisting);
            QTRY_VERIFY(agenda->planningSheet());
            shown = agenda->planningSheet();
        }
    } else if (surface.startsWith(QLatin1String("statistics"))) {
        f.selection().select(NavigationItem::statistics());
        StatisticsView *stats = nullptr;
        QTRY_VERIFY((stats = window.findChild<StatisticsView *>()) && stats->isVisible());
        if (surface == QLatin1String("statistics history")) {
            stats->selectTab(StatsTab::history);
            QTRY_VERIFY(stats->historyView() && stats->historyView()->isVisible());
        }
    } else if (surface == QLatin1String("block lists") || surface == QLatin1String("app picker")
               || surface == QLatin1String("site list")) {
        f.selection().select(NavigationItem::settings());
        BlockListSettingsView *lists = nullptr;
        QTRY_VERIFY((lists = window.findChild<BlockListSettingsView *>()) && lists->isVisible());
        if (surface == QLatin1String("site list")) {
            // A legitimate browser's sites, opened under its row.
            f.app->appBlocker().addAppToWhitelist(QStringLiteral("firefox"));
            lists->setExpandedBrowserID(QStringLiteral("firefox"));
        } else if (surface == QLatin1String("app picker")) {
            lists->showAppPicker();
            InstalledAppPickerSheet *picker = lists->appPicker();
            QVERIFY(picker);
            QTRY_VERIFY(!picker->isLoading());
            shown = picker;
        }
    } else if (surface == QLatin1String("profile")) {
        f.selection().select(NavigationItem::profile());
        QTRY_VERIFY(window.findChild<ProfileView *>() && window.findChild<ProfileView *>()->isVisible());
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTest::qWait(100);

    const BusRead read = readBus(m_address, busPath(shown));
    QVERIFY2(!read.service.isEmpty(), "the application never joined the accessibility bus");
    QVERIFY2(read.windows.contains(busPath(shown->window())), qPrintable(read.windows.join(QLatin1Char(' '))));
    if (shown != &window)
        QVERIFY2(!read.nodes.first().name.isEmpty(), qPrintable(surface)); // a sheet is named after its title
    QStringList nameless;
    for (const BusNode &node : read.nodes)
        if (node.isControl() && node.has(kStateShowing) && node.name.trimmed().isEmpty())
            nameless << QStringLiteral("role %1 (%2) in %3").arg(node.role).arg(node.path, node.where);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
    // Nor a Tab stop without a name (a scroll area that takes the keyboard itself).
    const QStringList stops = tabOrderOf(shown->window());
    QVERIFY2(!stops.contains(QStringLiteral("?")), qPrintable(stops.join(QStringLiteral(" | "))));
    QStringList controls; // for a message
    for (const BusNode &node : read.nodes)
        if (node.isControl() && node.has(kStateShowing))
            controls << node.name;
    for (const QString &name : std::as_const(names)) {
        const BusNode *node = namedControl(read.nodes, name);
        QVERIFY2(node, qPrintable(name + QStringLiteral(" not in: ") + controls.join(QStringLiteral(" | "))));
        QCOMPARE(node->has(kStateSelected) || node->has(kStateChecked), chosen.contains(name));
    }
}

// The agenda's strip of thirty days with the keyboard alone: one Tab stop, crossed
// with the arrows, a day chosen with Return; over the bus every day is named and
// the chosen one is checked.
void TestAccessibleApp::agendaStripIsOneTabStop()
{
    test::AppFixture f;
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.selection().select(NavigationItem::agenda());
    DailyAgendaView *agenda = nullptr;
    QTRY_VERIFY((agenda = window.findChild<DailyAgendaView *>()) && agenda->isVisible());
    const QList<DateCard *> cards = agenda->strip()->cards();
    QCOMPARE(cards.size(), 30);
    QStringList days;
    for (DateCard *card : cards)
        days << QAccessible::queryAccessibleInterface(card)->text(QAccessible::Name);
    QVERIFY2(days.first().startsWith(QStringLiteral("Aujourd’hui")), qPrintable(days.first()));
    QVERIFY2(days.at(1).contains(QStringLiteral("17 décembre")), qPrintable(days.at(1)));

    // One of the thirty is a Tab stop: today's, the chosen day.
    QStringList stops;
    for (const QString &name : tabOrderOf(&window))
        if (days.contains(name))
            stops << name;
    QCOMPARE(stops, QStringList{days.first()});

    QVERIFY2(tabTo(days.first()), qPrintable(focusedName()));
    press(Qt::Key_Right);
    QCOMPARE(focusedName(), days.at(1));
    press(Qt::Key_Return);
    QCOMPARE(agenda->selectedDate(), QDate(2026, 12, 17).startOfDay());
    press(Qt::Key_End);
    QCOMPARE(focusedName(), days.last());
    press(Qt::Key_Home);
    QCOMPARE(focusedName(), days.first());

    const BusRead read = readBus(m_address, busPath(agenda->strip()));
    for (const QString &day : std::as_const(days)) {
        const BusNode *node = namedControl(read.nodes, day);
        QVERIFY2(node, qPrintable(day));
        QCOMPARE(node->role, kRoleRadioButton);
        QCOMPARE(node->has(kStateChecked), day == days.at(1));
    }
    // Tab leaves the strip at once, and comes back to the chosen day.
    press(Qt::Key_Tab);
    QVERIFY(!days.contains(focusedName()));
    press(Qt::Key_Backtab);
    QCOMPARE(focusedName(), days.at(1));
}

void TestAccessibleApp::focusGoesBackWhereTheSheetWasOpened_data()
{
    QTest::addColumn<QString>("opener");   // the screen, and the control that opens a sheet
    QTest::addColumn<QString>("closing");  // how the sheet goes, or what the opener does
    QTest::addColumn<QString>("expected"); // the name of the control the keyboard is on after
    const QString section = QStringLiteral("<task section>");
    QTest::newRow("task picker, Escape") << "task picker" << "Escape" << section;
    QTest::newRow("task picker, close button") << "task picker" << "Fermer" << section;
    QTest::newRow("task browser, Escape") << "task browser" << "Escape" << section;
    QTest::newRow("project task list, Escape after queueing") << "project task list" << "queue, Escape" << section;
    QTest::newRow("planning sheet, Escape") << "planning sheet" << "Escape" << "Ajouter une tâche";
    QTest::newRow("planning sheet, empty day's button, Escape") << "empty day's planning" << "Escape" << "Ajouter une tâche";
    QTest::newRow("planning sheet, empty day's button, task added")
        << "empty day's planning" << "quick add" << "Ajouter une tâche";
    QTest::newRow("application picker, Escape") << "application picker" << "Escape" << "Ajouter une app";
    QTest::newRow("application picker, Terminer") << "application picker" << "block, Terminer" << "Ajouter une app";
    QTest::newRow("application picker from an empty list, Terminer")
        << "empty list's application picker" << "block, Terminer" << "Ajouter une app";
    QTest::newRow("project overview, Return") << "project overview" << "Return" << "Tailler la haie";
    QTest::newRow("task details, delete") << "task details" << "delete" << "Tailler les rosiers";
    QTest::newRow("task details, delete the last of its column") << "task details" << "delete the last" << "Tailler la haie";
    QTest::newRow("task details, delete the only task") << "task details" << "delete the only one" << "Ajouter";
    QTest::newRow("card menu, delete") << "card menu" << "delete" << "Tailler les rosiers";
}

void TestAccessibleApp::focusGoesBackWhereTheSheetWasOpened()
{
    QFETCH(QString, opener);
    QFETCH(QString, closing);
    QFETCH(QString, expected);
    sheetGivesTheKeyboardBack(opener, closing, expected);
}

void TestAccessibleApp::focusGoesBackWithoutAWindowManager_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("task picker, Escape") << "task picker" << "Escape" << "<task section>";
    QTest::newRow("application picker, Terminer") << "application picker" << "block, Terminer" << "Ajouter une app";
    QTest::newRow("task details, delete") << "task details" << "delete" << "Tailler les rosiers";
}

// With no window manager to hand the keyboard back (a bare X session, a kiosk), the
// window under a sheet that closes takes it back itself, on the same control.
void TestAccessibleApp::focusGoesBackWithoutAWindowManager()
{
    QFETCH(QString, opener);
    QFETCH(QString, closing);
    QFETCH(QString, expected);
    if (m_windowManager && m_windowManager->state() != QProcess::NotRunning) {
        m_windowManager->terminate();
        QVERIFY(m_windowManager->waitForFinished(5000));
    }
    sheetGivesTheKeyboardBack(opener, closing, expected);
}

void TestAccessibleApp::sheetGivesTheKeyboardBack(const QString &opener, const QString &closing, QString expected)
{
    InstalledApps apps;
    test::AppFixture f(false, apps.catalog.get());
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    Project *garden = test::addProject(f.app->modelContext(), {.name = QStringLiteral("Jardin"),
                                                               .phases = {QStringLiteral("Printemps")}});
    if (closing != QLatin1String("delete the only one")) {
        test::addTask(f.app->modelContext(), {.title = QStringLiteral("Tailler la haie"), .project = garden});
        test::addTask(f.app->modelContext(), {.title = QStringLiteral("Tailler les rosiers"), .project = garden});
    } else {
        test::addTask(f.app->modelContext(), {.title = QStringLiteral("Tailler la haie"), .project = garden});
    }
    // The blocked list empty (its own button to add shows), or holding one application.
    // The blocked list holds an application, or is empty (and has a button of its
    // own to add one, which goes once it holds one).
    emptyBlockLists(f.app->appBlocker());
    if (opener.startsWith(QLatin1String("empty list")))
        f.app->appBlocker().addAppToWhitelist(QStringLiteral("firefox"));
    else
        f.app->appBlocker().addAppToBlocklist(QStringLiteral("firefox"));
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *section = nullptr;

    // A sheet shows over the window: the keyboard is in it.
    auto sheetShows = [] {
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow()->inherits("QDialog"));
        QTest::qWait(300); // its first field takes the keyboard a moment after it shows
    };

    if (opener.startsWith(QLatin1String("task")) || opener == QLatin1String("project task list")
        || opener == QLatin1String("card menu")) {
        if (opener != QLatin1String("task details") && opener != QLatin1String("card menu")) {
            f.selection().select(NavigationItem::deepWork());
            DeepWorkView *view = nullptr;
            QTRY_VERIFY((view = window.findChild<DeepWorkView *>()) && view->isVisible());
            section = view->taskPicker();
            QVERIFY2(tabToControl(section), qPrintable(focusedName()));
            press(Qt::Key_Space);
            sheetShows();
            auto *sheet = qobject_cast<TaskPickerSheet *>(QApplication::activeWindow());
            QVERIFY(sheet);
            if (opener != QLatin1String("task picker")) {
                QVERIFY2(tabTo(localized(QStringLiteral("add_tasks"))), qPrintable(focusedName()));
                press(Qt::Key_Space);
                QTRY_VERIFY(sheet->browser() && sheet->browser()->isVisible());
            }
            if (opener == QLatin1String("project task list")) {
                QVERIFY2(tabTo(QStringLiteral("Jardin")), qPrintable(focusedName()));
                press(Qt::Key_Space);
                QTRY_VERIFY(sheet->projectList() && sheet->projectList()->isVisible());
            }
            if (closing.startsWith(QLatin1String("queue"))) {
                QVERIFY2(tabTo(QStringLiteral("Tailler la haie")), qPrintable(focusedName()));
                press(Qt::Key_Space);
                QTRY_COMPARE(f.app->timerService().taskQueue().size(), 1);
            }
            if (closing.endsWith(QLatin1String("Escape"))) {
                press(Qt::Key_Escape);
            } else {
                QVERIFY2(tabTo(closing), qPrintable(focusedName()));
                press(Qt::Key_Space);
            }
            QTRY_VERIFY(!view->taskPickerSheet());
        } else {
            f.selection().select(NavigationItem::project(garden));
            KanbanBoardView *board = nullptr;
            QTRY_VERIFY((board = window.findChild<KanbanBoardView *>()) && board->isVisible());
            const QString task = closing == QLatin1String("delete the last") ? QStringLiteral("Tailler les rosiers")
                                                                              : QStringLiteral("Tailler la haie");
            QVERIFY2(tabTo(task), qPrintable(focusedName()));
            if (opener == QLatin1String("card menu")) {
                // The card's menu from Shift+F10, its one entry active, chosen with Return.
                bool chosen = false;
                QTimer poll;
                poll.setInterval(100);
                QObject::connect(&poll, &QTimer::timeout, &poll, [&chosen, &poll] {
                    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    if (!menu || !menu->isVisible())
                        return;
                    poll.stop();
                    if (!menu->activeAction()) { // left open: the keyboard found no entry active
                        menu->close();
                        return;
                    }
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                });
                poll.start();
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F10, Qt::ShiftModifier);
                QTRY_VERIFY(chosen);
            } else {
                press(Qt::Key_Return);
                sheetShows();
                QVERIFY(qobject_cast<TaskDetailView *>(QApplication::activeWindow()));
                QVERIFY2(tabTo(localized(QStringLiteral("delete_task"))), qPrintable(focusedName()));
                press(Qt::Key_Space);
            }
            QTRY_VERIFY(qobject_cast<ConfirmationDialog *>(QApplication::activeWindow()));
            QVERIFY2(tabTo(localized(QStringLiteral("delete_button"))), qPrintable(focusedName()));
            press(Qt::Key_Return);
            QTRY_VERIFY(f.app->modelContext().tasks().size() == (closing == QLatin1String("delete the only one") ? 0 : 1));
        }
    } else if (opener.contains(QLatin1String("planning"))) {
        f.selection().select(NavigationItem::agenda());
        DailyAgendaView *agenda = nullptr;
        QTRY_VERIFY((agenda = window.findChild<DailyAgendaView *>()) && agenda->isVisible());
        // The empty day's own button, or the action bar's above the list.
        QWidget *button = opener.startsWith(QLatin1String("empty"))
            ? agenda->findChild<EmptyAgendaView *>()->findChild<QWidget *>(QStringLiteral("emptyAddTaskButton"))
            : agenda->findChild<QWidget *>(QStringLiteral("addTaskButton"));
        QVERIFY(button && button->isVisible());
        QVERIFY2(tabToControl(button), qPrintable(focusedName()));
        press(Qt::Key_Space);
        sheetShows();
        QVERIFY(qobject_cast<AgendaPlanningSheet *>(QApplication::activeWindow()));
        if (closing == QLatin1String("quick add")) {
            QVERIFY2(QApplication::focusWidget()->inherits("QLineEdit"), qPrintable(focusedName()));
            type(QStringLiteral("Arroser"));
            QVERIFY2(tabTo(localized(QStringLiteral("add_to_my_agenda"))), qPrintable(focusedName()));
            press(Qt::Key_Space);
            QTRY_COMPARE(f.app->modelContext().tasks().size(), 3);
        } else {
            press(Qt::Key_Escape);
        }
        QTRY_VERIFY(!agenda->findChild<AgendaPlanningSheet *>());
    } else if (opener.endsWith(QLatin1String("application picker"))) {
        f.selection().select(NavigationItem::settings());
        BlockListSettingsView *lists = nullptr;
        QTRY_VERIFY((lists = window.findChild<BlockListSettingsView *>()) && lists->isVisible());
        QWidget *button = lists->findChild<QWidget *>(QStringLiteral("addAppButton"));
        if (opener.startsWith(QLatin1String("empty"))) {
            const auto buttons = lists->findChildren<QWidget *>(QStringLiteral("emptyStateAddButton"));
            const auto shown = std::find_if(buttons.cbegin(), buttons.cend(), [](QWidget *b) { return b->isVisible(); });
            button = shown != buttons.cend() ? *shown : nullptr;
        }
        QVERIFY(button && button->isVisible());
        QVERIFY2(tabToControl(button), qPrintable(focusedName()));
        press(Qt::Key_Space);
        sheetShows();
        InstalledAppPickerSheet *picker = lists->appPicker();
        QVERIFY(picker);
        QTRY_VERIFY(!picker->isLoading());
        if (closing.startsWith(QLatin1String("block"))) {
            QVERIFY2(tabTo(QStringLiteral("Bloquer Calculator")), qPrintable(focusedName()));
            press(Qt::Key_Space);
            QTRY_VERIFY(f.app->appBlocker().blockedAppBundleIDs().contains(QStringLiteral("org.gnome.Calculator")));
            QVERIFY2(tabTo(localized(QStringLiteral("finish"))), qPrintable(focusedName()));
            press(Qt::Key_Space);
        } else {
            press(Qt::Key_Escape);
        }
        QTRY_VERIFY(!lists->appPicker());
    } else if (opener == QLatin1String("project overview")) {
        f.selection().select(NavigationItem::allProjects());
        AllProjectsView *overview = nullptr;
        QTRY_VERIFY((overview = window.findChild<AllProjectsView *>()) && overview->isVisible());
        // The project's card, not the sidebar's row of the same name.
        QWidget *card = nullptr;
        QTRY_VERIFY((card = overview->findChild<ProjectCard *>()) && card->isVisible());
        QVERIFY2(tabToControl(card), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY(window.findChild<KanbanBoardView *>());
    }

    // Back in the window, the keyboard is where the person was.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    if (expected == QLatin1String("<task section>")) {
        QVERIFY(section);
        expected = QAccessible::queryAccessibleInterface(section)->text(QAccessible::Name);
    }
    QTRY_VERIFY2(focusedName() == expected, qPrintable(focusedControl()));
    // Still so once the screen has followed the change.
    QTest::qWait(300);
    QVERIFY2(focusedName() == expected, qPrintable(focusedControl()));
    QVERIFY(QApplication::focusWidget()->isVisible());
}

int main(int argc, char **argv)
{
    // The bridge to the accessibility bus, whatever the desktop's setting says.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    TestAccessibleApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestAccessibleApp.moc"
