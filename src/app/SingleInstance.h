#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vr {

// One running copy of the application per user: the first start listens on a local
// socket in the user's runtime folder; a later start finds it, asks it to bring its
// window forward and ends, without ever opening the store a second time.
//
// Plain Unix domain sockets under Qt's event loop: Qt's local sockets would load its
// whole network library (and the Kerberos and proxy libraries it links) into every
// start for this one line of text.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 500;

    // serverName: a full socket path, or a name placed in the runtime folder.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultServerName();

    // True when another copy runs: it was asked to come forward, this one should end.
    bool notifyRunningInstance();
    // Starts listening (taking over a socket left by a copy that crashed).
    bool listen();

Q_SIGNALS:
    // Another start asked this copy to bring its window forward.
    void activationRequested();

private:
    QString socketPath() const;
    void acceptConnections();
    void readFrom(int fd);
    void closeConnection(int fd);

    QString m_serverName;
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    struct Connection {
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };
    QHash<int, Connection> m_connections;
};

} // namespace vr
