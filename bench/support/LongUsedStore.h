// A store the size of a long-used installation, written through the store's own
// code: 2,000 tasks, 20,000 session records and 500,000 usage records. The store
// benchmark and the start-up benchmark both measure against it.
#pragma once

#include <QDateTime>
#include <QString>

namespace vr::bench {

constexpr int kProjects = 40;
constexpr int kPhasesPerProject = 4;
constexpr int kTasks = 2000;
constexpr int kSessions = 20000;
constexpr int kUsageRecords = 500000;

// The first day of the records.
QDateTime longUsedStoreStart();

// Writes the store into folder (created when missing); without the usage records
// when withUsage is false. Stops the program when the store cannot be written.
void writeLongUsedStore(const QString &folder, bool withUsage);

} // namespace vr::bench
