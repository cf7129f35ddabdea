#include "platform/linux/AtspiTabWorker.h"

#include "core/BrowserAddress.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>

#include <cstdlib>
#include <limits>

#include <xcb/xcb.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vr {

namespace {

// AT-SPI roles and states (atspi-constants.h).
constexpr quint32 kRoleFrame = 23;
constexpr quint32 kRolePageTab = 37;
constexpr quint32 kRolePageTabList = 38;
constexpr quint32 kRolePushButton = 43;
constexpr quint32 kRoleEntry = 79;
constexpr quint32 kRoleDocumentFrame = 82;
constexpr quint32 kRoleDocumentWeb = 95;
constexpr int kStateActive = 1;
constexpr int kStateDefunct = 6;
constexpr int kStateSelected = 23;
constexpr int kStateShowing = 25;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

bool has(quint64 states, int state)
{
    return (states >> state) & 1u;
}

bool isDocument(quint32 role)
{
    return role == kRoleDocumentWeb || role == kRoleDocumentFrame;
}

} // namespace

AtspiTabWorker::AtspiTabWorker(QObject *parent)
    : QObject(parent)
    , m_a11y(QString())
{
}

AtspiTabWorker::~AtspiTabWorker()
{
    dropConnection();
    if (m_display)
        XCloseDisplay(m_display);
    if (m_xcb)
        xcb_disconnect(m_xcb);
}

bool AtspiTabWorker::accessibilityEnabled()
{
    if (m_enabled)
        return *m_enabled;
    QDBusConnection session = QDBusConnection::sessionBus();
    bool enabled = false;
    if (session.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
        const QDBusMessage reply = session.call(get, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            enabled = reply.arguments().first().value<QDBusVariant>().variant().toBool();
    }
    m_enabled = enabled;
    return enabled;
}

void AtspiTabWorker::checkAccessibility()
{
    Q_EMIT accessibilityChecked(accessibilityEnabled());
}

AtspiTabWorker::Connect AtspiTabWorker::ensureConnected(QString *error)
{
    if (m_connected && m_a11y.isConnected())
        return Connect::ok;
    dropConnection();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        *error = QStringLiteral("no session bus");
        return Connect::failed;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *error = reply.errorName().isEmpty() ? QStringLiteral("no accessibility bus") : reply.errorName();
        return Connect::failed;
    }
    const QString address = reply.arguments().first().toString();
    const QString name = QStringLiteral("vosken-atspi-%1").arg(quintptr(this));
    m_a11y = QDBusConnection::connectToBus(address, name);
    if (!m_a11y.isConnected()) {
        *error = QStringLiteral("accessibility bus unreachable");
        QDBusConnection::disconnectFromBus(name);
        return Connect::failed;
    }
    m_connected = true;
    return Connect::ok;
}

void AtspiTabWorker::dropConnection()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_a11y.name());
    m_connected = false;
    m_found.clear();
    m_windowFrames.clear();
}

std::optional<QList<AtspiTabWorker::Ref>> AtspiTabWorker::children(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, kAccessible, QStringLiteral("GetChildren"));
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QList<Ref> out;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        if (path.path() != kNullPath)
            out.append(Ref{service, path.path()});
    }
    arg.endArray();
    return out;
}

std::optional<quint32> AtspiTabWorker::role(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, kAccessible, QStringLiteral("GetRole"));
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().toUInt();
}

std::optional<quint64> AtspiTabWorker::states(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, kAccessible, QStringLiteral("GetState"));
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().first());
    quint64 bits = 0;
    if (!words.isEmpty())
        bits |= words.at(0);
    if (words.size() > 1)
        bits |= quint64(words.at(1)) << 32;
    return bits;
}

QString AtspiTabWorker::name(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kAccessible << QStringLiteral("Name");
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toString().left(256);
}

std::optional<int> AtspiTabWorker::indexInParent(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, kAccessible,
                                                       QStringLiteral("GetIndexInParent"));
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().toInt();
}

QString AtspiTabWorker::documentAddress(const Ref &document)
{
    QDBusMessage call = QDBusMessage::createMethodCall(document.service, document.path,
                                                       QStringLiteral("org.a11y.atspi.Document"),
                                                       QStringLiteral("GetAttributes"));
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QMap<QString, QString> attributes = qdbus_cast<QMap<QString, QString>>(reply.arguments().first());
    QString url = attributes.value(QStringLiteral("DocURL"));
    if (url.isEmpty())
        url = attributes.value(QStringLiteral("URI"));
    return url.left(BrowserAddress::kMaxAddressLength);
}

QString AtspiTabWorker::text(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, QStringLiteral("org.a11y.atspi.Text"),
                                                       QStringLiteral("GetText"));
    call << 0 << BrowserAddress::kMaxAddressLength;
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString().left(BrowserAddress::kMaxAddressLength);
}

std::optional<AtspiTabWorker::Ref> AtspiTabWorker::applicationFor(qint64 pid)
{
    const auto apps = children(Ref{kRegistry, kRootPath});
    if (!apps)
        return std::nullopt;
    for (const Ref &app : *apps) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("GetConnectionUnixProcessID"));
        call << app.service;
        const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && qint64(reply.arguments().first().toUInt()) == pid)
            return app;
    }
    return std::nullopt;
}

std::optional<QRect> AtspiTabWorker::extents(const Ref &ref)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, QStringLiteral("org.a11y.atspi.Component"),
                                                       QStringLiteral("GetExtents"));
    call << quint32(0); // screen coordinates
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    arg.beginStructure();
    arg >> x >> y >> width >> height;
    arg.endStructure();
    return QRect(x, y, width, height);
}

bool AtspiTabWorker::ensureDisplay()
{
    if (m_xcb && xcb_connection_has_error(m_xcb)) {
        xcb_disconnect(m_xcb);
        m_xcb = nullptr;
    }
    if (!m_xcb) {
        // A connection of this thread's own: xcb answers a window that is gone with
        // an error reply, where Xlib would call the process's error handler.
        m_xcb = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_xcb)) {
            xcb_disconnect(m_xcb);
            m_xcb = nullptr;
            return false;
        }
        const char atomName[] = "_NET_WM_NAME";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_xcb, xcb_intern_atom(m_xcb, 0, sizeof(atomName) - 1, atomName), nullptr);
        m_netWmName = atom ? atom->atom : XCB_NONE;
        std::free(atom);
    }
    return true;
}

std::optional<QString> AtspiTabWorker::windowTitle(quint64 window)
{
    if (window == 0 || !ensureDisplay())
        return std::nullopt;
    const auto w = xcb_window_t(window);
    bool answered = false;
    for (const xcb_atom_t name : {xcb_atom_t(m_netWmName), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (name == XCB_NONE)
            continue;
        xcb_get_property_reply_t *title = xcb_get_property_reply(
            m_xcb, xcb_get_property(m_xcb, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (!title)
            continue; // a window that is gone
        answered = true;
        const QString text = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(title)),
                                               xcb_get_property_value_length(title))
                                 .left(256);
        std::free(title);
        if (!text.isEmpty())
            return text;
    }
    if (!answered)
        return std::nullopt;
    return QString();
}

std::optional<AtspiTabWorker::WindowLook> AtspiTabWorker::windowLook(quint64 window)
{
    if (window == 0 || !ensureDisplay())
        return std::nullopt;
    const auto w = xcb_window_t(window);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(m_xcb, xcb_get_geometry(m_xcb, w), nullptr);
    if (!geometry)
        return std::nullopt;
    WindowLook look;
    look.rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    xcb_translate_coordinates_reply_t *origin =
        xcb_translate_coordinates_reply(m_xcb, xcb_translate_coordinates(m_xcb, w, geometry->root, 0, 0), nullptr);
    std::free(geometry);
    if (origin) {
        look.rect.moveTo(origin->dst_x, origin->dst_y);
        std::free(origin);
    }
    look.title = windowTitle(window).value_or(QString());
    return look;
}

bool AtspiTabWorker::namesWindow(const QString &frameName, const QString &title)
{
    if (title.isEmpty() || !frameName.startsWith(title))
        return false;
    return frameName.size() == title.size() || frameName.at(title.size()) == QLatin1Char(' ');
}

std::optional<AtspiTabWorker::Ref> AtspiTabWorker::frameOf(const QList<Ref> &frames, quint64 window)
{
    // The accessibility tree does not name a frame's X window, and a browser may
    // leave its first window "active" there while another one has the focus: the
    // frame is the one whose title and place are those of the window in front.
    // Another window's frame may have the same place and be marked active while
    // the browser is still putting a new window's frame on the bus: a title that
    // no frame bears means the window's frame is not there (yet).
    const std::optional<WindowLook> look = windowLook(window);
    // A window the browser has not titled yet is one it is still setting up: any
    // frame would be another window's.
    if (look && look->title.isEmpty())
        return std::nullopt;
    const bool titled = look.has_value();
    // Two windows may show pages of one title at one place (a private window adds
    // a note to its frame's name only): the frame told apart once, while the
    // window's title was its own, stays the window's while it still bears its title.
    if (const auto known = m_windowFrames.constFind(window); known != m_windowFrames.cend()) {
        if (frames.contains(*known) && (!titled || namesWindow(name(*known), look->title)))
            return *known;
        m_windowFrames.erase(known);
    }
    std::optional<Ref> best;
    int bestScore = std::numeric_limits<int>::min();
    int bestCount = 0;
    for (const Ref &frame : frames) {
        const auto s = states(frame);
        if (!s)
            continue;
        int score = has(*s, kStateActive) ? 1 : (has(*s, kStateShowing) ? 0 : -1);
        if (look) {
            const QString frameName = name(frame);
            if (titled && frameName == look->title)
                score += 5;
            else if (titled && namesWindow(frameName, look->title))
                score += 4;
            else if (titled)
                continue;
            if (extents(frame) == look->rect)
                score += 2;
        }
        if (score > bestScore) {
            best = frame;
            bestScore = score;
            bestCount = 1;
        } else if (score == bestScore) {
            ++bestCount;
        }
    }
    if (!best && !frames.isEmpty() && !titled)
        return frames.first();
    if (best && titled && bestCount == 1) {
        if (m_windowFrames.size() >= 64)
            m_windowFrames.clear();
        m_windowFrames.insert(window, *best);
    }
    return best;
}

void AtspiTabWorker::walk(const Ref &ref, int depth, int &visited, std::optional<Ref> &document,
                          std::optional<QString> &addressField, bool wantDocument, bool &sawDocument)
{
    if (depth > kMaxDepth || visited >= kMaxVisited || document || QThread::currentThread()->isInterruptionRequested())
        return;
    ++visited;
    const auto r = role(ref);
    if (!r) {
        m_walkUnanswered = true;
        return;
    }
    if (isDocument(*r))
        sawDocument = true;
    const auto s = states(ref);
    // Hidden tabs and closed panels: nothing showing below them.
    if (depth > 0 && s && !has(*s, kStateShowing))
        return;
    if (isDocument(*r)) {
        // The page's own content is never searched: only the document itself counts.
        if (wantDocument && !documentAddress(ref).isEmpty())
            document = ref;
        return;
    }
    if (*r == kRoleEntry && !addressField) {
        const QString value = text(ref);
        if (BrowserAddress::looksLikeURL(value))
            addressField = value;
    }
    const auto kids = children(ref);
    if (!kids) {
        m_walkUnanswered = true;
        return;
    }
    for (const Ref &child : *kids) {
        walk(child, depth + 1, visited, document, addressField, wantDocument, sawDocument);
        if (document || visited >= kMaxVisited)
            return;
    }
}

std::optional<QString> AtspiTabWorker::keptAddress(const Found &kept, quint64 window)
{
    // Another window of the browser came forward.
    const auto frameStates = states(kept.frame);
    if (!frameStates || has(*frameStates, kStateDefunct) || (kept.frameActive && !has(*frameStates, kStateActive)))
        return std::nullopt;
    // Another tab or another page: the window's title follows the page's.
    const QString frameName = name(kept.frame);
    if (frameName != kept.frameName)
        return std::nullopt;
    // The frame must be the window's in front, whose title the display gives: a
    // frame taken for a new window before the browser had put that window's frame
    // on the bus keeps its own name while the user works in the new window.
    if (const auto title = windowTitle(window); title && (title->isEmpty() || !namesWindow(frameName, *title)))
        return std::nullopt;
    // A page left behind stays "showing" in some browsers; Chromium takes it out of
    // the window's tree (no index in its parent) when the tab changes or the tab
    // goes to another site, and Firefox stops showing a tab that is not selected.
    const auto documentStates = states(kept.document);
    if (!documentStates || !has(*documentStates, kStateShowing) || has(*documentStates, kStateDefunct))
        return std::nullopt;
    const auto index = indexInParent(kept.document);
    if (!index || *index < 0)
        return std::nullopt;
    // Read every time: a page may move to another address without a new document.
    const QString url = documentAddress(kept.document);
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

void AtspiTabWorker::read(const AppIdentity &app)
{
    BrowserTabRead result;
    QString error;
    if (ensureConnected(&error) == Connect::failed) {
        result.outcome = BrowserTabRead::Outcome::failed;
        result.error = error;
        Q_EMIT readDone(app, result);
        return;
    }

    const auto kept = m_found.constFind(app.pid);
    if (kept != m_found.cend() && kept->window == app.window) {
        if (const auto url = keptAddress(*kept, app.window)) {
            result.outcome = BrowserTabRead::Outcome::address;
            result.source = BrowserTabRead::Source::document;
            result.address = *url;
            result.windowCount = 1;
            Q_EMIT readDone(app, result);
            return;
        }
    }
    m_found.remove(app.pid);

    const auto application = applicationFor(app.pid);
    if (!application) {
        // Not on the bus: a browser that does not expose its tree. A registry that
        // does not answer is a failure of the bus itself.
        if (!children(Ref{kRegistry, kRootPath})) {
            result.outcome = BrowserTabRead::Outcome::failed;
            result.error = QStringLiteral("registry unreachable");
            dropConnection();
        } else {
            result.outcome = BrowserTabRead::Outcome::notExposed;
        }
        Q_EMIT readDone(app, result);
        return;
    }
    const QList<Ref> frames = children(*application).value_or(QList<Ref>());
    result.windowCount = int(frames.size());
    const auto frame = frameOf(frames, app.window);
    if (!frame) {
        result.outcome = BrowserTabRead::Outcome::noAddress;
        Q_EMIT readDone(app, result);
        return;
    }
    int visited = 0;
    std::optional<Ref> document;
    std::optional<QString> addressField;
    bool sawDocument = false;
    m_walkUnanswered = false;
    walk(*frame, 0, visited, document, addressField, true, sawDocument);
    if (document) {
        const auto frameStates = states(*frame);
        m_found.insert(app.pid, Found{*application, *frame, *document, app.window, name(*frame),
                                      frameStates && has(*frameStates, kStateActive)});
        result.outcome = BrowserTabRead::Outcome::address;
        result.source = BrowserTabRead::Source::document;
        result.address = documentAddress(*document);
    } else if (addressField) {
        result.outcome = BrowserTabRead::Outcome::address;
        result.source = BrowserTabRead::Source::addressField;
        result.address = *addressField;
    } else if (!sawDocument && !m_walkUnanswered && visited < kMaxVisited
               && !QThread::currentThread()->isInterruptionRequested()) {
        // On the bus, but no page in the window in front: a browser that exposes
        // only its own frames (Chromium without renderer accessibility) is no more
        // readable than one that is not on the bus. A browser that did not answer
        // every question (a page that hangs it) may well have one.
        result.outcome = BrowserTabRead::Outcome::notExposed;
    } else {
        result.outcome = BrowserTabRead::Outcome::noAddress;
    }
    Q_EMIT readDone(app, result);
}

std::optional<AtspiTabWorker::Ref> AtspiTabWorker::findRole(const Ref &from, quint32 wanted, int depth, int &visited)
{
    if (depth > kMaxDepth || visited >= kMaxVisited || QThread::currentThread()->isInterruptionRequested())
        return std::nullopt;
    ++visited;
    const auto r = role(from);
    if (!r)
        return std::nullopt;
    if (*r == wanted)
        return from;
    if (isDocument(*r))
        return std::nullopt;
    if (depth > 0) {
        const auto s = states(from);
        if (s && !has(*s, kStateShowing))
            return std::nullopt;
    }
    const auto kids = children(from);
    if (!kids)
        return std::nullopt;
    for (const Ref &child : *kids) {
        if (auto found = findRole(child, wanted, depth + 1, visited))
            return found;
    }
    return std::nullopt;
}

bool AtspiTabWorker::pressCloseOf(const Ref &tab)
{
    const auto kids = children(tab);
    if (!kids)
        return false;
    std::optional<Ref> button;
    for (const Ref &child : *kids) {
        if (role(child) != kRolePushButton)
            continue;
        // The close button is the tab's button named so; else its last button.
        button = child;
        if (name(child).contains(QLatin1String("close"), Qt::CaseInsensitive))
            break;
    }
    if (!button)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(button->service, button->path,
                                                       QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("DoAction"));
    call << 0;
    const QDBusMessage reply = m_a11y.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().first().toBool();
}

QString AtspiTabWorker::typeCtrlW(quint64 window)
{
    if (!m_display)
        m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return QStringLiteral("no display");
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor))
        return QStringLiteral("no keyboard for the window");
    if (window != 0) {
        // The keys go to whichever window has the focus: only the browser's.
        const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        quint64 activeWindow = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), active, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data)
                == Success
            && data) {
            if (count == 1 && format == 32)
                activeWindow = *reinterpret_cast<unsigned long *>(data);
            XFree(data);
        }
        if (activeWindow != window)
            return QStringLiteral("window not active");
    }
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode w = XKeysymToKeycode(m_display, XK_w);
    if (!control || !w)
        return QStringLiteral("no keyboard for the window");
    XTestFakeKeyEvent(m_display, control, True, 0);
    XTestFakeKeyEvent(m_display, w, True, 0);
    XTestFakeKeyEvent(m_display, w, False, 0);
    XTestFakeKeyEvent(m_display, control, False, 0);
    XFlush(m_display);
    return {};
}

void AtspiTabWorker::close(const AppIdentity &app)
{
    QString error;
    if (ensureConnected(&error) == Connect::failed) {
        Q_EMIT closeDone(app, false, error);
        return;
    }
    const auto application = applicationFor(app.pid);
    if (!application) {
        Q_EMIT closeDone(app, false, QStringLiteral("not on the accessibility bus"));
        return;
    }
    const QList<Ref> frames = children(*application).value_or(QList<Ref>());
    const auto frame = frameOf(frames, app.window);
    if (!frame) {
        Q_EMIT closeDone(app, false, QStringLiteral("no window"));
        return;
    }
    m_found.remove(app.pid); // the tab changes either way
    int visited = 0;
    const auto tabList = findRole(*frame, kRolePageTabList, 0, visited);
    QList<Ref> tabs;
    std::optional<Ref> selected;
    if (tabList) {
        for (const Ref &child : children(*tabList).value_or(QList<Ref>())) {
            if (role(child) != kRolePageTab)
                continue;
            tabs.append(child);
            const auto s = states(child);
            if (s && has(*s, kStateSelected))
                selected = child;
        }
    }
    // Closing a window's last tab closes the window, and with it the browser when
    // it was its only one: that tab stays, and the caller hides the browser.
    if (tabs.size() < 2) {
        Q_EMIT closeDone(app, false, QStringLiteral("last tab"));
        return;
    }
    if (selected && pressCloseOf(*selected)) {
        Q_EMIT closeDone(app, true, QStringLiteral("close button"));
        return;
    }
    // The keys go to whichever window has the focus: only the browser's. The display
    // says which window that is; without the window's id, the tree has to.
    const auto frameStates = states(*frame);
    if (app.window == 0 && !(frameStates && has(*frameStates, kStateActive)))
        Q_EMIT closeDone(app, false, QStringLiteral("window not active"));
    else if (const QString refused = typeCtrlW(app.window); !refused.isEmpty())
        Q_EMIT closeDone(app, false, refused);
    else
        Q_EMIT closeDone(app, true, QStringLiteral("Ctrl+W"));
}

} // namespace vr
