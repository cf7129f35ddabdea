#pragma once

#include <QObject>

namespace vr {

class UpdateBackend;

// Connects the application to its update mechanism: starts it with the application
// and mirrors, on the main thread, whether a user-initiated check may start now.
// The application menu's update command is enabled exactly while that flag is true.
class UpdaterService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    explicit UpdaterService(UpdateBackend &backend, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    // A user-initiated check; nothing while no check may start.
    void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged();

private:
    void setCanCheckForUpdates(bool canCheck);

    UpdateBackend &m_backend;
    bool m_canCheckForUpdates = false;
};

} // namespace vr
