#pragma once

#include <QString>

namespace vr {

// Posts a desktop notification at once, with the default notification sound.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // A notification server can take the notification. Never blocks.
    virtual bool isServerAvailable() const = 0;
    // Posts without waiting for an answer; a refusal changes nothing visible.
    virtual void notify(const QString &title, const QString &body) = 0;
};

} // namespace vr
