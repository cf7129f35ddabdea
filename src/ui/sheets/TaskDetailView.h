#pragma once

#include "core/TaskItem.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/sheets/DateBox.h"
#include "ui/sheets/SheetDialog.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace vr {

class OptionCapsule;
class QuietScrollArea;
class FlowLayout;
class MacTextEditor;
class MacTextField;
class ModelContext;
class ResourceBadge;
class SubtaskRow;
class SymbolButton;
class TaskResource;

// The sheet in which one task is read and edited: its title, description, status,
// priority, planning day and deadline, its attached files and its subtasks. There is
// no save button: every completed edit is written to the task and saved at once, and
// closing saves nothing more. The header's trash button deletes the task after a
// confirmation.
//
// Opened by a board card and by the agenda, for any task (a subtask included). It is
// a sheet (SheetDialog) of the window, not of what opened it: it stays open when the
// task moves to another column. It closes itself (close button, Escape, a delete, or
// the task deleted elsewhere).
class TaskDetailView final : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 700;

    enum class DateKind { planning, deadline };

    // Asks for files to attach: none when the user cancels.
    using FileChooser = std::function<std::optional<QList<QUrl>>(QWidget *parent)>;
    // Opens an attached file; false when it did not.
    using FileOpener = std::function<bool(const QUrl &url)>;

    TaskDetailView(ModelContext &context, TaskItem *task, QWidget *parent = nullptr);
    ~TaskDetailView() override;

    // The task shown; null once it is deleted.
    TaskItem *task() const { return m_task.data(); }

    // The sheet's states. Setting the title or the description is an edit: it is
    // written and saved at once.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString taskDescription() const { return m_description; }
    void setTaskDescription(const QString &description);
    TaskStatus status() const { return m_status; }
    void chooseStatus(TaskStatus status);
    TaskPriority priority() const { return m_priority; }
    void choosePriority(TaskPriority priority);
    const TaskDateChoice &date(DateKind kind) const { return kind == DateKind::planning ? m_planned : m_due; }
    QString dateText(DateKind kind) const;
    DateBox *dateBox(DateKind kind) const { return kind == DateKind::planning ? m_plannedBox : m_dueBox; }

    // The date boxes: the popover, a day clicked (kept in the sheet only), the
    // validate button (the shown day becomes the task's, saved) and the clear button.
    PopoverFrame *openPicker(DateKind kind);
    void pickDate(DateKind kind, const QDateTime &day);
    void validateDate(DateKind kind);
    void clearDate(DateKind kind);

    // Writes the states to the task and saves. The status is written only when it
    // was changed in the sheet, so a save never ticks again a subtask the user
    // unticked under a done task.
    void saveChanges();

    void requestDelete();
    void deleteTask();

    // Subtasks.
    static QList<TaskItem *> sortedSubtasks(const TaskItem &task);
    QString newSubtaskTitle() const { return m_newSubtaskTitle; }
    void setNewSubtaskTitle(const QString &title);
    bool canAddSubtask() const { return !m_newSubtaskTitle.isEmpty(); }
    TaskItem *addSubtask();
    QList<SubtaskRow *> subtaskRows() const { return m_subtaskRows; }

    // Attached files.
    static QList<TaskResource *> sortedResources(const TaskItem &task);
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    // Asks for files and attaches each one chosen, in order, then saves once.
    void addResource();
    bool openResource(TaskResource *resource);
    void removeResource(TaskResource *resource);
    QList<ResourceBadge *> resourceBadges() const { return m_badges; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildProperties();
    QWidget *buildDescription();
    QWidget *buildResources();
    QWidget *buildSubtasks();
    void retranslate();
    void followTask();
    void syncChoices();
    void syncDates();
    void syncSubtasks();
    void followSubtaskField();
    void syncResources();
    void objectsAboutToBeDeleted(const QList<QUuid> &ids);
    TaskDateChoice &choice(DateKind kind) { return kind == DateKind::planning ? m_planned : m_due; }

    ModelContext &m_context;
    QPointer<TaskItem> m_task;
    QUuid m_taskId;

    QString m_title;
    QString m_description;
    TaskStatus m_status = TaskStatus::todo;
    // The status as the sheet last read or wrote it.
    TaskStatus m_appliedStatus = TaskStatus::todo;
    TaskPriority m_priority = TaskPriority::medium;
    TaskDateChoice m_planned;
    TaskDateChoice m_due;
    QString m_newSubtaskTitle;
    FileChooser m_chooseFiles;
    FileOpener m_openFile;

    QLabel *m_emoji = nullptr;
    QLabel *m_projectName = nullptr;
    MacTextField *m_titleField = nullptr;
    SymbolButton *m_deleteButton = nullptr;
    QList<OptionCapsule *> m_statusButtons;
    QList<OptionCapsule *> m_priorityButtons;
    DateBox *m_plannedBox = nullptr;
    DateBox *m_dueBox = nullptr;
    MacTextEditor *m_descriptionEditor = nullptr;
    QWidget *m_badgeBox = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<ResourceBadge *> m_badges;
    QAbstractButton *m_addFileButton = nullptr;
    QWidget *m_subtaskList = nullptr;
    QVBoxLayout *m_subtaskLayout = nullptr;
    QList<SubtaskRow *> m_subtaskRows;
    MacTextField *m_newSubtaskField = nullptr;
    QuietScrollArea *m_scroll = nullptr;
    bool m_followSubtaskField = false;
    SymbolButton *m_addSubtaskButton = nullptr;
};

} // namespace vr
