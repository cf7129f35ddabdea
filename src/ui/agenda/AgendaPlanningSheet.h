#pragma once

#include "core/Project.h"
#include "core/TaskItem.h"
#include "core/TaskPriority.h"
#include "ui/agenda/PlanningTab.h"
#include "ui/sheets/SheetDialog.h"
#include "ui/shell/ScreenServices.h"

#include <QAbstractButton>
#include <QDate>
#include <QPointer>

#include <memory>

class QLabel;

namespace vr {

class MacTextEditor;
class MacTextField;
class Project;
class SymbolButton;
class TaskPlannerPickerContent;
template<class T>
class LiveQuery;

// The new-task form of the planning sheet: title, project, priority and an optional
// description, and the add button, which stays disabled (reading "enter_a_title")
// while the title is empty. Adding creates a task to do, planned on the sheet's day,
// saves it, queues it when the day is today and closes the sheet. A failed save adds
// nothing: the task is taken back, nothing is queued and the sheet stays open.
class QuickAddTab final : public QWidget
{
    Q_OBJECT
public:
    QuickAddTab(const ScreenServices &services, const QDate &selectedDate, std::function<void()> close,
                QWidget *parent = nullptr);
    ~QuickAddTab() override;

    static QString priorityLabel(TaskPriority priority);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    Project *selectedProject() const { return m_selectedProject.data(); }
    void setSelectedProject(Project *project);
    TaskPriority selectedPriority() const { return m_selectedPriority; }
    void setSelectedPriority(TaskPriority priority);

    // The new task, or null when nothing was added (empty title, failed save).
    TaskItem *addTask();

    // The widgets, for tests.
    MacTextField *titleField() const { return m_titleField; }
    QAbstractButton *projectButton() const { return m_projectButton; }
    QList<QAbstractButton *> priorityChips() const { return m_chips; }
    QAbstractButton *addButton() const { return m_addButton; }
    QStringList projectMenuTitles() const;

private:
    void refresh();
    void retranslate();
    void openProjectMenu();

    ScreenServices m_services;
    const QDate m_selectedDate;
    std::function<void()> m_close;
    QString m_title;
    QString m_description;
    QPointer<Project> m_selectedProject;
    TaskPriority m_selectedPriority = TaskPriority::medium;
    std::unique_ptr<LiveQuery<Project>> m_projects;

    QWidget *m_titleBox = nullptr;
    MacTextField *m_titleField = nullptr;
    QAbstractButton *m_projectButton = nullptr;
    QList<QAbstractButton *> m_chips;
    MacTextEditor *m_descriptionEditor = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QList<QLabel *> m_labels;
};

// The sheet through which the agenda plans its shown day, in one mode for its whole
// life: the new-task form ("new_task") or the picker of unplanned tasks
// ("plan_a_task"). Closed by its close button, Escape, or an add.
class AgendaPlanningSheet final : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 600;

    AgendaPlanningSheet(const ScreenServices &services, const QDate &selectedDate, PlanningTab initialTab,
                        QWidget *parent = nullptr);

    PlanningTab selectedTab() const { return m_selectedTab; }
    QDate selectedDate() const { return m_selectedDate; }
    QString title() const;
    QuickAddTab *quickAddTab() const { return m_quickAdd; }
    TaskPlannerPickerContent *picker() const { return m_picker; }
    SymbolButton *closeButton() const { return m_close; }

private:
    void retranslate();

    const QDate m_selectedDate;
    const PlanningTab m_selectedTab;
    QLabel *m_title = nullptr;
    SymbolButton *m_close = nullptr;
    QuickAddTab *m_quickAdd = nullptr;
    TaskPlannerPickerContent *m_picker = nullptr;
};

} // namespace vr
