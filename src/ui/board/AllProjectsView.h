#pragma once

#include "core/LiveQuery.h"
#include "core/Project.h"
#include "ui/sheets/ProjectSheet.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace vr {

class LazyList;
class ModelContext;
class NavigationSelectionModel;
class PrimaryButton;
class ProjectCard;
class ProjectSheet;

// The screen that lists every project: a header with the number of projects and a
// create button, then a grid of project cards, newest first, or an empty state that
// offers to create the first one. A card opens its project; its menu edits the
// project in the project sheet or deletes it after a confirmation.
class AllProjectsView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kColumnMinimum = 240;
    static constexpr qreal kColumnMaximum = 320;
    static constexpr qreal kColumnSpacing = 16;
    static constexpr int kGridRowSpacing = 16;
    static constexpr int kGridSideMargin = 24;
    static constexpr int kGridTopMargin = 20;

    // The grid's adaptive columns for a width: as many as fit at the minimum width
    // with the spacing between them (at least one), each sharing the width but none
    // wider than the maximum.
    struct GridColumns
    {
        int count = 1;
        qreal width = 0;
        bool operator==(const GridColumns &) const = default;
    };
    static GridColumns gridColumns(qreal width);

    // The header's count line for a number of projects: the singular wording for
    // exactly one, the plural one otherwise (none included).
    static QString countKey(qsizetype projects);
    static QString countText(qsizetype projects);

    // `projects`: every project, newest first; the screen owns it.
    AllProjectsView(ModelContext &context, NavigationSelectionModel &selection, LiveQuery<Project> *projects,
                    QWidget *parent = nullptr);
    ~AllProjectsView() override;

    QList<Project *> projects() const { return m_projects->results(); }
    bool isShowingEmptyState() const;
    QString countLine() const;
    // The cards built: those of the rows that can be seen and a screenful on either
    // side, in the grid's order (thousands of projects open in the time of a few
    // dozen cards).
    QList<ProjectCard *> cards() const;

    // The one card under the pointer (or with the keyboard focus), by project id.
    std::optional<QUuid> hoveredProjectID() const { return m_hoveredProjectID; }
    void setHoveredProjectID(const std::optional<QUuid> &id);

    // The card actions and the create buttons.
    void openProject(Project *project);
    void createProject();
    void editProject(Project *project);
    void requestDelete(Project *project);
    // The confirmed delete: the project goes with its tasks and phases.
    void deleteProject(Project *project);

    ProjectSheet *createSheet() const { return m_createSheet.data(); }
    ProjectSheet *editSheet() const { return m_editSheet.data(); }

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildEmptyState();
    void sync();
    void retranslate();
    ProjectCard *makeCard(Project *project);

    ModelContext &m_context;
    NavigationSelectionModel &m_selection;
    LiveQuery<Project> *m_projects;
    std::optional<QUuid> m_hoveredProjectID;
    QPointer<ProjectSheet> m_createSheet;
    QPointer<ProjectSheet> m_editSheet;

    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    PrimaryButton *m_newButton = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyDescription = nullptr;
    PrimaryButton *m_emptyButton = nullptr;
    QStackedWidget *m_content = nullptr;
    LazyList *m_grid = nullptr;
    QList<QPointer<Project>> m_shownProjects;
};

} // namespace vr
