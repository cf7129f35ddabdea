#pragma once

#include "ui/agenda/PlanningTab.h"

#include <QWidget>

class QLabel;

namespace vr {

class AgendaActionButton;

// What the agenda shows for a day without tasks: a calendar mark, "nothing_planned"
// over its description, and the two buttons that open the planning sheet on the
// new-task form ("add_task") or on the picker ("plan_task").
class EmptyAgendaView final : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyAgendaView(QWidget *parent = nullptr);

    AgendaActionButton *addButton() const { return m_add; }
    AgendaActionButton *planButton() const { return m_plan; }

Q_SIGNALS:
    void planningSheetRequested(vr::PlanningTab tab);

private:
    void retranslate();

    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    AgendaActionButton *m_add = nullptr;
    AgendaActionButton *m_plan = nullptr;
};

} // namespace vr
