#pragma once

#include <QString>

#include <functional>

namespace vr {

// A text value owned by a screen, handed to an input: how to read it and how to
// write it. An input keeps only the binding it was given last.
struct TextBinding final
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;

    bool isValid() const { return bool(get) && bool(set); }
};

} // namespace vr
