#pragma once

#include "core/TaskPriority.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/sheets/DateBox.h"
#include "ui/sheets/SheetDialog.h"

#include <QList>
#include <QPointer>
#include <QUuid>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace vr {

class ElidedLabel;
class OptionCapsule;
class DetailSection;
class EditorBox;
class GhostButton;
class MacTextField;
class ModelContext;
class PopoverFrame;
class PrimaryButton;
class QuietScrollArea;
class Project;
class ProjectPhase;
class TaskItem;

// The sheet that creates one top-level task: a title, an optional description, a
// priority, an optional planning day and deadline, and, when the project has phases,
// a phase. Nothing is written until the create button inserts the task (status to
// do) and saves. Without a project the task belongs to none.
//
// A sheet (SheetDialog): it closes itself with its close button, cancel, Escape or a
// create, writing nothing but the created task.
class AddTaskSheet final : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 620;

    enum class DateKind { planning, deadline };

    AddTaskSheet(ModelContext &context, Project *initialProject = nullptr, ProjectPhase *initialPhase = nullptr,
                 const std::optional<QDateTime> &initialDate = std::nullopt, QWidget *parent = nullptr);
    ~AddTaskSheet() override;

    // The sheet's states.
    Project *selectedProject() const { return m_project.data(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    TaskPriority selectedPriority() const { return m_priority; }
    void setSelectedPriority(TaskPriority priority);
    std::optional<QUuid> selectedPhaseID() const { return m_phaseID; }
    void setSelectedPhaseID(const QUuid &phaseID);
    const TaskDateChoice &date(DateKind kind) const { return kind == DateKind::planning ? m_planned : m_due; }

    // The text a date's row shows.
    QString dateText(DateKind kind) const;

    // The date rows: the popover with the picker, a day picked in it, its validate
    // button, and the clear button.
    PopoverFrame *openPicker(DateKind kind);
    void pickDate(DateKind kind, const QDateTime &day);
    void validateDate(DateKind kind);
    void clearDate(DateKind kind);

    // The create button is enabled: the title is not blank.
    bool canCreate() const;
    // Inserts the task, saves, closes the sheet and returns the task; a blank title
    // does nothing and keeps the sheet open.
    TaskItem *createTask();

Q_SIGNALS:
    void taskCreated(vr::TaskItem *task);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildFooter();
    void retranslate();
    void updateButtons();
    void updatePriorities();
    void updatePhases();
    void showChosenPhase();
    void updateDates();
    void objectsAboutToBeDeleted(const QList<QUuid> &ids);
    TaskDateChoice &choice(DateKind kind) { return kind == DateKind::planning ? m_planned : m_due; }

    ModelContext &m_context;
    QPointer<Project> m_project;

    QString m_title;
    QString m_description;
    TaskPriority m_priority = TaskPriority::medium;
    TaskDateChoice m_planned;
    TaskDateChoice m_due;
    std::optional<QUuid> m_phaseID;

    QLabel *m_headerIcon = nullptr;
    QLabel *m_headerTitle = nullptr;
    ElidedLabel *m_headerSubtitle = nullptr;
    MacTextField *m_titleField = nullptr;
    EditorBox *m_descriptionBox = nullptr;
    QList<OptionCapsule *> m_priorityToggles;
    DateBox *m_plannedBox = nullptr;
    DateBox *m_dueBox = nullptr;
    DetailSection *m_phaseSection = nullptr;
    QHBoxLayout *m_phaseRow = nullptr;
    QuietScrollArea *m_phaseScroll = nullptr;
    QList<OptionCapsule *> m_phaseChips;
    GhostButton *m_cancelButton = nullptr;
    PrimaryButton *m_createButton = nullptr;
};

} // namespace vr
