#pragma once

#include <QDate>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class QStackedLayout;

namespace vr {

class Clock;
class MacTextField;
class ModelContext;
class PlannerTaskRow;
class Project;
class ProjectFilterChip;
class TaskItem;
template<class T>
class LiveQuery;

// The planning sheet's picker: the open top-level tasks planned for no day (a due
// date does not matter), narrowed by a project chip and a search of their titles,
// highest priority first. A click on a row plans its task for the sheet's day and
// saves; the task leaves the list and the sheet stays open. It never queues a task:
// today's list brings it into the session queue when it next changes.
class TaskPlannerPickerContent final : public QWidget
{
    Q_OBJECT
public:
    TaskPlannerPickerContent(ModelContext *context, const QDate &selectedDate, QWidget *parent = nullptr);
    ~TaskPlannerPickerContent() override;

    // Unplanned tasks of the project (any project: none), whose title contains the
    // search as typed, without regard to case; in the given order.
    static QList<TaskItem *> filteredTasks(const QList<TaskItem *> &activeTasks,
                                           const std::optional<QUuid> &projectID, const QString &searchText);

    std::optional<QUuid> selectedProjectID() const { return m_selectedProjectID; }
    void setSelectedProjectID(const std::optional<QUuid> &id);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QList<TaskItem *> &shownTasks() const { return m_shown; }

    // A row's action: the task planned for the sheet's day and saved. A failed save
    // takes the plan back and the task stays in the list.
    bool plan(TaskItem *task);

    // The widgets, for tests.
    QList<ProjectFilterChip *> chips() const { return m_chips; }
    QList<PlannerTaskRow *> rows() const { return m_rows; }
    MacTextField *searchField() const { return m_search; }
    QString emptySymbol() const;
    QString emptyTitleKey() const;
    QString emptyLineKey() const;
    bool showsEmptyState() const;

private:
    void rebuildChips();
    void rebuildRows();
    void retranslate();

    ModelContext *m_context;
    const QDate m_selectedDate;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    std::unique_ptr<LiveQuery<Project>> m_projects;
    std::optional<QUuid> m_selectedProjectID;
    QString m_searchText;
    QList<TaskItem *> m_shown;

    MacTextField *m_search = nullptr;
    QWidget *m_chipRow = nullptr;
    QList<ProjectFilterChip *> m_chips;
    // The project of each chip, in step with m_chips (none: "all").
    QList<std::optional<QUuid>> m_chipIDs;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_emptyMark = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyLine = nullptr;
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QList<PlannerTaskRow *> m_rows;
};

} // namespace vr
