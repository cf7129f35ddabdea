#pragma once

#include <QDateTime>

#include <functional>

namespace vr {

// A date owned by a screen, handed to a date control: how to read it and write it.
struct DateBinding final
{
    std::function<QDateTime()> get;
    std::function<void(const QDateTime &)> set;

    bool isValid() const { return bool(get) && bool(set); }
};

} // namespace vr
