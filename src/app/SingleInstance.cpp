#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vr {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
// Longer than any request: whoever sends more than this without a line is cut off.
constexpr qsizetype kLongestLine = 64;

bool addressFor(const QString &path, sockaddr_un *address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

int unixSocket(int flags)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

void closeDescriptor(int fd)
{
    while (::close(fd) != 0 && errno == EINTR) {
    }
}
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        closeDescriptor(it.key());
    if (m_listenFd >= 0) {
        closeDescriptor(m_listenFd);
        QFile::remove(socketPath());
    }
}

QString SingleInstance::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("vosken-rarar.instance"));
}

QString SingleInstance::socketPath() const
{
    return QDir::isAbsolutePath(m_serverName) ? m_serverName : QDir(QDir::tempPath()).filePath(m_serverName);
}

bool SingleInstance::notifyRunningInstance()
{
    sockaddr_un address;
    if (!addressFor(socketPath(), &address))
        return false;
    const int fd = unixSocket(0);
    if (fd < 0)
        return false;
    // A copy too busy to take the connection is given this long.
    timeval timeout{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        closeDescriptor(fd);
        return false;
    }
    qsizetype sent = 0;
    while (sent < kActivate.size()) {
        const ssize_t n = ::send(fd, kActivate.constData() + sent, size_t(kActivate.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    closeDescriptor(fd);
    return true;
}

bool SingleInstance::listen()
{
    if (m_listenFd >= 0)
        return true;
    const QString path = socketPath();
    sockaddr_un final;
    if (!addressFor(path, &final))
        return false;
    // The socket is made in a folder only this user can enter, given owner-only
    // rights there and then moved into place, so no other user can ever reach it.
    // The move replaces a socket left by a copy that ended abruptly: nobody answered
    // on it (notifyRunningInstance() came first), so it can go.
    QTemporaryDir staging(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".vosken-rarar-XXXXXX")));
    sockaddr_un staged;
    if (!staging.isValid() || !addressFor(staging.filePath(QStringLiteral("s")), &staged))
        return false;
    const int fd = unixSocket(SOCK_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ready = ::bind(fd, reinterpret_cast<const sockaddr *>(&staged), sizeof(staged)) == 0
                       && ::chmod(staged.sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0
                       && ::rename(staged.sun_path, final.sun_path) == 0;
    if (!ready) {
        closeDescriptor(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: none left for now; anything else: tried again at the next wake
        }
        auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        m_connections.insert(fd, Connection{notifier, {}});
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    }
}

void SingleInstance::readFrom(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    QByteArray &received = it->received;
    while (received.size() < kLongestLine && !received.contains('\n')) {
        char buffer[kLongestLine];
        const ssize_t n = ::read(fd, buffer, size_t(kLongestLine - received.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest of the line comes later
        if (n <= 0)
            break; // closed (or failed) before a whole line came
        received.append(buffer, n);
    }
    // Only a well-formed request counts; anything else is dropped.
    const bool activate = received.left(received.indexOf('\n') + 1) == kActivate;
    closeConnection(fd);
    if (activate)
        Q_EMIT activationRequested();
}

void SingleInstance::closeConnection(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    // Called from the notifier's own signal: it is switched off now and goes later.
    it->notifier->setEnabled(false);
    it->notifier->deleteLater();
    m_connections.erase(it);
    closeDescriptor(fd);
}

} // namespace vr
