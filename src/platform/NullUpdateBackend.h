#pragma once

#include "platform/UpdateBackend.h"

namespace vr {

// The backend used while no update feed is configured: it never allows a check, so
// the command stays disabled, and it never touches the network.
class NullUpdateBackend final : public UpdateBackend
{
    Q_OBJECT
public:
    explicit NullUpdateBackend(QObject *parent = nullptr);

    void start() override {}
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};

} // namespace vr
