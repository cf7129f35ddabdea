#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace vr {

// sway's IPC socket (the one SWAYSOCK names), for what its Wayland protocols do
// not give: a window's process, and hiding (sway has no minimised state; a window
// moved to the scratchpad is out of sight). Nothing here waits: each reply comes to
// its callback on a later turn of the event loop, in the order of the requests.
// Commands name windows by the number sway gave them, never by a text another
// program chose, so no app id or title can become a command of its own.
class SwayIpc final : public QObject
{
    Q_OBJECT
public:
    // A window of sway's tree.
    struct View
    {
        qint64 conId = 0;
        qint64 pid = 0;
        QString appId;  // a native window's app id, an XWayland window's WM_CLASS class
        QString title;
        bool focused = false;
    };
    using TreeReply = std::function<void(std::optional<QList<View>>)>;
    using CommandReply = std::function<void(bool succeeded)>;

    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    static constexpr int kReplyTimeoutMs = 1000;
    // How deep the tree is walked (outputs, workspaces, nested containers).
    static constexpr int kMaxDepth = 64;

    // Connects to the socket and checks that the process at its other end is the
    // compositor this program speaks Wayland to; null (with the reason logged)
    // otherwise.
    static std::unique_ptr<SwayIpc> connectTo(const QString &socketPath, qint64 compositorPid,
                                              QObject *parent = nullptr);
    ~SwayIpc() override;

    bool isConnected() const { return m_fd >= 0; }

    void getTree(TreeReply reply);
    void runCommand(const QByteArray &command, CommandReply reply = {});

    // The windows of a get_tree reply.
    static QList<View> views(const QJsonObject &tree);
    // "[con_id=N] move scratchpad" for each window, as one command.
    static QByteArray scratchpadCommand(const QList<qint64> &conIds);

private:
    enum class Type : quint32 { runCommand = 0, getTree = 4 };
    using Reply = std::function<void(std::optional<QByteArray>)>;

    SwayIpc(int fd, QObject *parent);

    void send(Type type, const QByteArray &payload, Reply reply);
    void writeOut();
    void readIn();
    void fail(const QString &why);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QByteArray m_out;
    QByteArray m_in;
    std::deque<Reply> m_pending;
    QTimer m_timeout;
};

} // namespace vr
