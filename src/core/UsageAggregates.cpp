#include "core/UsageAggregates.h"

#include <QHash>

#include <algorithm>

namespace vr {

namespace {

// Groups by a key in first-met order, then sorts the groups longest first (stable,
// so ties stay in first-met order).
template<class Total, class KeyOf, class Make>
QList<Total> group(const QList<AppUsageSession> &usages, KeyOf keyOf, Make make)
{
    QHash<QString, qsizetype> index;
    QList<Total> totals;
    for (const AppUsageSession &u : usages) {
        const QString &key = keyOf(u);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, totals.size());
            totals.append(make(u));
        }
        totals[*it].duration += UsageAggregates::countedSeconds(u);
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const Total &a, const Total &b) { return a.duration > b.duration; });
    return totals;
}

} // namespace

QList<CategoryTotal> UsageAggregates::aggregateByCategory(const QList<AppUsageSession> &usages)
{
    return group<CategoryTotal>(
        usages, [](const AppUsageSession &u) -> const QString & { return u.category; },
        [](const AppUsageSession &u) { return CategoryTotal{u.category, 0}; });
}

QList<AppTotal> UsageAggregates::aggregateByApp(const QList<AppUsageSession> &usages)
{
    return group<AppTotal>(
        usages, [](const AppUsageSession &u) -> const QString & { return u.bundleID; },
        [](const AppUsageSession &u) { return AppTotal{u.bundleID, u.appName, u.category, 0}; });
}

qint64 UsageAggregates::totalSeconds(const QList<AppUsageSession> &usages)
{
    qint64 total = 0;
    for (const AppUsageSession &u : usages)
        total += countedSeconds(u);
    return total;
}

UsageSummary UsageAggregates::summarize(const QList<AppUsageSession> &usages)
{
    return {usages.size(), totalSeconds(usages), aggregateByCategory(usages), aggregateByApp(usages)};
}

} // namespace vr
