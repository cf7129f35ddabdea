#pragma once

#include <QObject>

namespace vr {

// The software-update mechanism behind the "check for updates" command. A backend
// starts with the application, says whether a user-initiated check may start now,
// and runs such a check. It may change its flag from any thread.
class UpdateBackend : public QObject
{
    Q_OBJECT
public:
    ~UpdateBackend() override = default;

    // Called once when the application starts.
    virtual void start() = 0;
    // A user-initiated check may start now.
    virtual bool canCheckForUpdates() const = 0;
    // A user-initiated check; does nothing when none may start.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

protected:
    explicit UpdateBackend(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

} // namespace vr
