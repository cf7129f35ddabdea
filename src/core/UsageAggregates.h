#pragma once

#include "core/AppUsageSession.h"

#include <QList>
#include <QString>

namespace vr {

// Seconds of front-application use in one category ("category_development", ...).
struct CategoryTotal
{
    QString category;
    qint64 duration = 0;

    friend bool operator==(const CategoryTotal &, const CategoryTotal &) = default;
};

// Seconds of use of one application, under the name and category of its first
// record met (the newest, the records coming newest first).
struct AppTotal
{
    QString bundleID;
    QString name;
    QString category;
    qint64 duration = 0;

    friend bool operator==(const AppTotal &, const AppTotal &) = default;
};

// What a statistics tab shows of a set of usage records: how many there are, their
// seconds, and their groupings by category and by application.
struct UsageSummary
{
    qsizetype count = 0;
    qint64 seconds = 0;
    QList<CategoryTotal> categories;
    QList<AppTotal> apps;

    friend bool operator==(const UsageSummary &, const UsageSummary &) = default;
};

// The grouping of usage records shared by both statistics tabs. Both lists run
// longest first; equal totals keep the order in which their first record was met.
struct UsageAggregates final
{
    // The longest usage stretch a record is believed to hold: a duration outside 0
    // to this (written by another program, or damaged) is left out of every total,
    // so that none is absurd and no sum can overflow.
    static constexpr qint64 kMaxSeconds = 7 * 24 * 3600;
    // The record's seconds as the totals count them.
    static qint64 countedSeconds(const AppUsageSession &usage)
    {
        return usage.durationSeconds >= 0 && usage.durationSeconds <= kMaxSeconds ? usage.durationSeconds : 0;
    }

    // One entry per category text (exact match), whatever its total.
    static QList<CategoryTotal> aggregateByCategory(const QList<AppUsageSession> &usages);
    // One entry per bundle identifier (exact match); the first record met fixes the
    // name and category, every record adds its seconds.
    static QList<AppTotal> aggregateByApp(const QList<AppUsageSession> &usages);
    // The sum of durationSeconds.
    static qint64 totalSeconds(const QList<AppUsageSession> &usages);
    static UsageSummary summarize(const QList<AppUsageSession> &usages);
};

} // namespace vr
