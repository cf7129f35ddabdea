#pragma once

#include <QHashFunctions>
#include <QIcon>
#include <QString>

namespace vr {

// One application the user can pick for a block list. Its identity is its
// bundleID (a desktop-file id on Linux): two entries with the same id are equal
// whatever their names and icons.
struct AppInfo
{
    QString bundleID;
    QString name;
    QIcon icon; // 32 × 32

    friend bool operator==(const AppInfo &a, const AppInfo &b) { return a.bundleID == b.bundleID; }
    friend bool operator!=(const AppInfo &a, const AppInfo &b) { return !(a == b); }
};

inline size_t qHash(const AppInfo &app, size_t seed = 0) noexcept
{
    return qHash(app.bundleID, seed);
}

} // namespace vr
