#include "platform/linux/SwayIpc.h"

#include "core/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vr {

namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr int kMagicSize = 6;
constexpr int kHeaderSize = kMagicSize + 8;
constexpr quint32 kEventBit = 0x80000000u;

void collectViews(const QJsonObject &node, int depth, QList<SwayIpc::View> &out)
{
    if (depth > SwayIpc::kMaxDepth)
        return;
    const QJsonValue pid = node.value(QLatin1String("pid"));
    if (pid.isDouble()) {
        SwayIpc::View view;
        view.conId = qint64(node.value(QLatin1String("id")).toDouble());
        view.pid = qint64(pid.toDouble());
        view.appId = node.value(QLatin1String("app_id")).toString();
        if (view.appId.isEmpty())
            view.appId = node.value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")).toString();
        view.title = node.value(QLatin1String("name")).toString();
        view.focused = node.value(QLatin1String("focused")).toBool();
        if (view.conId > 0)
            out << view;
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        const QJsonArray list = node.value(QLatin1String(children)).toArray();
        for (const QJsonValue &child : list)
            collectViews(child.toObject(), depth + 1, out);
    }
}

} // namespace

SwayIpc::SwayIpc(int fd, QObject *parent)
    : QObject(parent)
    , m_fd(fd)
    , m_readable(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
    , m_writable(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write))
{
    m_writable->setEnabled(false);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &SwayIpc::readIn);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &SwayIpc::writeOut);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kReplyTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("sway did not answer in time")); });
}

SwayIpc::~SwayIpc()
{
    // The callbacks belong to objects that may be going too: none is called now.
    m_readable.reset();
    m_writable.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<SwayIpc> SwayIpc::connectTo(const QString &socketPath, qint64 compositorPid, QObject *parent)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) {
        Log::line(QStringLiteral("SwayIpc: no usable socket path"));
        return nullptr;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // A local socket connects at once, or refuses at once.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        Log::line(QStringLiteral("SwayIpc: cannot connect to ") + socketPath);
        ::close(fd);
        return nullptr;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || compositorPid <= 0
        || peer.pid != compositorPid) {
        Log::line(QStringLiteral("SwayIpc: %1 is not the compositor's (process %2, not %3); not used")
                      .arg(socketPath)
                      .arg(peer.pid)
                      .arg(compositorPid));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SwayIpc>(new SwayIpc(fd, parent));
}

void SwayIpc::send(Type type, const QByteArray &payload, Reply reply)
{
    if (!isConnected()) {
        QMetaObject::invokeMethod(this, [reply] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    m_out.append(kMagic, kMagicSize);
    const quint32 header[2] = {quint32(payload.size()), quint32(type)};
    m_out.append(reinterpret_cast<const char *>(header), sizeof header);
    m_out.append(payload);
    m_pending.push_back(std::move(reply));
    if (!m_timeout.isActive())
        m_timeout.start();
    writeOut();
}

void SwayIpc::writeOut()
{
    while (!m_out.isEmpty()) {
        const ssize_t written = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break; // the rest when the socket has room
        if (written <= 0) {
            fail(QStringLiteral("cannot write to sway's socket"));
            return;
        }
        m_out.remove(0, written);
    }
    m_writable->setEnabled(!m_out.isEmpty());
}

void SwayIpc::readIn()
{
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0) {
            fail(QStringLiteral("sway closed the socket"));
            return;
        }
        m_in.append(chunk, got);
        if (m_in.size() > kHeaderSize + kMaxReplyBytes) {
            fail(QStringLiteral("sway's reply is too long"));
            return;
        }
    }
    while (m_in.size() >= kHeaderSize) {
        if (std::memcmp(m_in.constData(), kMagic, kMagicSize) != 0) {
            fail(QStringLiteral("sway's reply did not begin as the protocol says"));
            return;
        }
        quint32 header[2];
        std::memcpy(header, m_in.constData() + kMagicSize, sizeof header);
        const qint64 length = header[0];
        if (length > kMaxReplyBytes) {
            fail(QStringLiteral("sway's reply is too long"));
            return;
        }
        if (m_in.size() < kHeaderSize + length)
            return;
        const QByteArray payload = m_in.mid(kHeaderSize, length);
        m_in.remove(0, kHeaderSize + length);
        if ((header[1] & kEventBit) || m_pending.empty())
            continue; // an event (none is subscribed to)
        Reply reply = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_pending.empty())
            m_timeout.stop();
        else
            m_timeout.start();
        reply(payload);
        if (!isConnected())
            return;
    }
}

void SwayIpc::fail(const QString &why)
{
    if (!isConnected())
        return;
    Log::line(QStringLiteral("SwayIpc: ") + why);
    m_timeout.stop();
    m_readable.reset();
    m_writable.reset();
    ::close(m_fd);
    m_fd = -1;
    m_in.clear();
    m_out.clear();
    std::deque<Reply> pending;
    pending.swap(m_pending);
    for (Reply &reply : pending)
        reply(std::nullopt);
}

void SwayIpc::getTree(TreeReply reply)
{
    send(Type::getTree, {}, [reply = std::move(reply)](std::optional<QByteArray> payload) {
        if (!payload) {
            reply(std::nullopt);
            return;
        }
        const QJsonDocument tree = QJsonDocument::fromJson(*payload);
        if (!tree.isObject()) {
            reply(std::nullopt);
            return;
        }
        reply(views(tree.object()));
    });
}

void SwayIpc::runCommand(const QByteArray &command, CommandReply reply)
{
    send(Type::runCommand, command, [reply = std::move(reply)](std::optional<QByteArray> payload) {
        bool succeeded = payload.has_value();
        if (payload) {
            // One result per command: [{"success": true}, ...].
            const QJsonArray results = QJsonDocument::fromJson(*payload).array();
            succeeded = !results.isEmpty();
            for (const QJsonValue &result : results)
                succeeded = succeeded && result.toObject().value(QLatin1String("success")).toBool();
        }
        if (reply)
            reply(succeeded);
    });
}

QList<SwayIpc::View> SwayIpc::views(const QJsonObject &tree)
{
    QList<View> out;
    collectViews(tree, 0, out);
    return out;
}

QByteArray SwayIpc::scratchpadCommand(const QList<qint64> &conIds)
{
    QByteArrayList commands;
    for (const qint64 id : conIds)
        commands << "[con_id=" + QByteArray::number(id) + "] move scratchpad";
    return commands.join("; ");
}

} // namespace vr
