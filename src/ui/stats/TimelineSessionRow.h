#pragma once

#include "core/SessionRecord.h"

#include <QWidget>

class QLabel;

namespace vr {

// One of today's sessions as a step of the Today tab's timeline: a glowing dot on a
// thin line (none under the last step), the start time, the task (or a free
// session), then the length and the score.
class TimelineSessionRow final : public QWidget
{
    Q_OBJECT
public:
    TimelineSessionRow(const SessionRecord &session, bool isLast, QWidget *parent = nullptr);

    const SessionRecord &session() const { return m_session; }
    bool isLast() const { return m_isLast; }
    QString timeText() const;
    QString taskText() const;

private:
    const SessionRecord m_session;
    const bool m_isLast;
};

} // namespace vr
