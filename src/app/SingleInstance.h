#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vr {

// One running copy of the application per user: the first start listens on a local
// socket in the user's runtime folder; a later start finds it, asks it to bring its
// window forward and ends, without ever opening the store a second time.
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
    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace vr
