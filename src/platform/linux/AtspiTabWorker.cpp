#include "platform/linux/AtspiTabWorker.h"

#include "core/BrowserAddress.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>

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

std::optional<AtspiTabWorker::Ref> AtspiTabWorker::activeFrame(const Ref &application, const QList<Ref> &frames)
{
    Q_UNUSED(application)
    std::optional<Ref> showing;
    for (const Ref &frame : frames) {
        const auto s = states(frame);
        if (!s)
            continue;
        if (has(*s, kStateActive))
            return frame;
        if (!showing && has(*s, kStateShowing))
            showing = frame;
    }
    if (showing)
        return showing;
    if (!frames.isEmpty())
        return frames.first();
    return std::nullopt;
}

void AtspiTabWorker::walk(const Ref &ref, int depth, int &visited, std::optional<Ref> &document,
                          std::optional<QString> &addressField, bool wantDocument)
{
    if (depth > kMaxDepth || visited >= kMaxVisited || document || QThread::currentThread()->isInterruptionRequested())
        return;
    ++visited;
    const auto r = role(ref);
    if (!r)
        return;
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
    if (!kids)
        return;
    for (const Ref &child : *kids) {
        walk(child, depth + 1, visited, document, addressField, wantDocument);
        if (document || visited >= kMaxVisited)
            return;
    }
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

    // The kept document, while its window is the same and it still shows.
    auto kept = m_found.constFind(app.pid);
    if (kept != m_found.cend() && kept->window == app.window) {
        const auto frameStates = states(kept->frame);
        const auto documentStates = states(kept->document);
        if (frameStates && documentStates && has(*documentStates, kStateShowing)
            && !has(*documentStates, kStateDefunct)) {
            const QString url = documentAddress(kept->document);
            if (!url.isEmpty()) {
                result.outcome = BrowserTabRead::Outcome::address;
                result.source = BrowserTabRead::Source::document;
                result.address = url;
                result.windowCount = 1;
                Q_EMIT readDone(app, result);
                return;
            }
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
    const auto frame = activeFrame(*application, frames);
    if (!frame) {
        result.outcome = BrowserTabRead::Outcome::noAddress;
        Q_EMIT readDone(app, result);
        return;
    }
    int visited = 0;
    std::optional<Ref> document;
    std::optional<QString> addressField;
    walk(*frame, 0, visited, document, addressField, true);
    if (document) {
        m_found.insert(app.pid, Found{*application, *frame, *document, app.window});
        result.outcome = BrowserTabRead::Outcome::address;
        result.source = BrowserTabRead::Source::document;
        result.address = documentAddress(*document);
    } else if (addressField) {
        result.outcome = BrowserTabRead::Outcome::address;
        result.source = BrowserTabRead::Source::addressField;
        result.address = *addressField;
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

bool AtspiTabWorker::typeCtrlW(quint64 window)
{
    if (!m_display)
        m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor))
        return false;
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
            return false;
    }
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode w = XKeysymToKeycode(m_display, XK_w);
    if (!control || !w)
        return false;
    XTestFakeKeyEvent(m_display, control, True, 0);
    XTestFakeKeyEvent(m_display, w, True, 0);
    XTestFakeKeyEvent(m_display, w, False, 0);
    XTestFakeKeyEvent(m_display, control, False, 0);
    XFlush(m_display);
    return true;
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
    const auto frame = activeFrame(*application, frames);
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
    if (selected && pressCloseOf(*selected)) {
        Q_EMIT closeDone(app, true, QStringLiteral("close button"));
        return;
    }
    // Ctrl+W on the last tab would close the whole window.
    const auto frameStates = states(*frame);
    const bool otherTabStays = tabs.size() >= 2;
    const bool windowActive = frameStates && has(*frameStates, kStateActive);
    if (!otherTabStays)
        Q_EMIT closeDone(app, false, QStringLiteral("last tab"));
    else if (!windowActive)
        Q_EMIT closeDone(app, false, QStringLiteral("window not active"));
    else if (!typeCtrlW(app.window))
        Q_EMIT closeDone(app, false, QStringLiteral("no keyboard for the window"));
    else
        Q_EMIT closeDone(app, true, QStringLiteral("Ctrl+W"));
}

} // namespace vr
