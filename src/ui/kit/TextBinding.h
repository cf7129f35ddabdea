#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vr {

// A text value owned by a screen, handed to an input: how to read it and how to
// write it. An input keeps only the binding it was given last.
struct TextBinding final
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;

    bool isValid() const { return bool(get) && bool(set); }

    // The bound value where it differs from what the input shows now; nothing when
    // they agree or there is nothing to read. An input writes only this, so an
    // unchanged value leaves its caret and selection alone.
    std::optional<QString> changedFrom(const QString &shown) const
    {
        if (!get)
            return std::nullopt;
        QString value = get();
        if (value == shown)
            return std::nullopt;
        return value;
    }
};

} // namespace vr
