#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vr {

// The two tabs of the statistics screen.
enum class StatsTab { today, history };

// Every case in declaration order.
QList<StatsTab> allStatsTabs();

// "tab_today", "tab_history": also the tab label's localisation key.
QString rawValue(StatsTab tab);
// The case whose raw text is exactly `raw` (case-sensitive), none for any other text.
std::optional<StatsTab> statsTabFromRawValue(const QString &raw);
// The symbol drawn before the tab's label.
QString symbolName(StatsTab tab);

} // namespace vr
