#pragma once

#include "platform/UpdateBackend.h"

namespace vr::test {

// An update mechanism whose flag the test sets; counts the checks it is asked for.
class FakeUpdateBackend final : public UpdateBackend
{
public:
    void start() override { ++starts; }
    bool canCheckForUpdates() const override { return m_canCheck; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        Q_EMIT canCheckForUpdatesChanged(canCheck);
    }

    int starts = 0;
    int checks = 0;

private:
    bool m_canCheck = false;
};

} // namespace vr::test
