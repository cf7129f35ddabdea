#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vr {

// A period of the statistics. The History tab offers and holds only week, month,
// year and all.
enum class StatsPeriod { today, week, month, year, all };

// Every case in declaration order.
QList<StatsPeriod> allStatsPeriods();

// "period_today", "period_week", "period_month", "period_year", "period_all".
QString rawValue(StatsPeriod period);
// The case whose raw text is exactly `raw` (case-sensitive), none for any other text.
std::optional<StatsPeriod> statsPeriodFromRawValue(const QString &raw);
// The raw value used as a localisation key, in the interface language.
QString localizedLabel(StatsPeriod period);

} // namespace vr
