#pragma once

#include "core/SessionRecord.h"

#include <QWidget>

namespace vr {

// One recent session of the History tab: the day and month in a narrow column, the
// weekday and start time, the task on a second line when there is one, then the
// length and the score.
class HistorySessionRow final : public QWidget
{
    Q_OBJECT
public:
    explicit HistorySessionRow(const SessionRecord &session, QWidget *parent = nullptr);

    const SessionRecord &session() const { return m_session; }

private:
    const SessionRecord m_session;
};

} // namespace vr
