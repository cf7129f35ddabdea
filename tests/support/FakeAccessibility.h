#pragma once

#include "platform/Accessibility.h"

#include <QTimer>

namespace vr::test {

// Answers with a fixed state on a later turn, as the desktop's bus would.
class FakeAccessibility final : public Accessibility
{
public:
    explicit FakeAccessibility(bool trusted = false)
        : trusted(trusted)
    {
    }
    void queryTrusted(std::function<void(bool)> answer) override
    {
        ++queries;
        const bool value = trusted;
        QTimer::singleShot(0, [answer, value] { answer(value); });
    }

    bool trusted = false;
    int queries = 0;
};

} // namespace vr::test
