#pragma once

#include "core/TaskStatus.h"
#include "ui/kit/CachedPainting.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QMimeData;
class QVariantAnimation;
class QVBoxLayout;

namespace vr {

class KanbanCardView;
class LazyList;
class ModelContext;
class Project;
class QuietScrollArea;
class TaskItem;

// One status column of a project's board: its title, symbol and count, then the
// cards of its tasks in the order given, or an empty state. It is the drop target
// through which a dragged card takes the column's status.
class KanbanColumnView final : public QWidget
{
    Q_OBJECT
public:
    static QString statusSymbol(TaskStatus status);

    // The tasks a drop of texts moves to a status: each text read as a task id, the
    // task looked for among columnTasks, then among the project's tasks (subtasks
    // included), and kept only when its status is not that status already. Texts
    // that are no id, ids of tasks of other projects, and tasks already of the status
    // give nothing.
    static QList<TaskItem *> tasksToMove(const QStringList &texts, TaskStatus status,
                                         const QList<TaskItem *> &columnTasks, const Project *project);

    KanbanColumnView(ModelContext &context, const QString &title, TaskStatus status, Project *project,
                     QWidget *parent = nullptr);
    ~KanbanColumnView() override;

    TaskStatus status() const { return m_status; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Project *project() const { return m_project.data(); }
    void setProject(Project *project);

    QList<TaskItem *> tasks() const;
    // Shows these tasks, in this order; cards of tasks still listed are kept and
    // read their task again.
    void setTasks(const QList<TaskItem *> &tasks);
    // Cards are built only for the tasks that can be seen and a screenful on either
    // side, at any depth of the list: these, in the order of their tasks.
    QList<KanbanCardView *> cards() const;
    // The card of the task at a place of the list, built and scrolled into view.
    KanbanCardView *showCard(qsizetype index);
    // The place in the list of the task a card shows; -1 when it is not listed.
    qsizetype indexOfCard(const KanbanCardView *card) const;
    QuietScrollArea *scrollArea() const { return m_scroll; }
    bool isShowingEmptyState() const;

    // A drag carrying something this column would take hovers over it.
    bool isDropTargeted() const { return m_dropTargeted; }

    // Gives every task a drop names the column's status (its subtasks follow the
    // status rule) and saves. True when at least one task changed; a drop that
    // changes nothing is not taken.
    bool dropTexts(const QStringList &texts);

    // How many times the column drew its chrome (fill, outline, header) into its
    // picture; a repaint of part of the column copies from it.
    int chromeDraws() const { return m_chrome.draws(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static QStringList textsOf(const QMimeData *mime);
    void setDropTargeted(bool targeted);
    void updateHeader();
    void paintChrome(QPainter &p) const;
    TaskItem *taskAt(qsizetype index) const;

    ModelContext &m_context;
    QString m_title;
    const TaskStatus m_status;
    QPointer<Project> m_project;
    QList<QPointer<TaskItem>> m_tasks;
    bool m_dropTargeted = false;
    qreal m_targetAmount = 0;
    QVariantAnimation *m_targetAnimation = nullptr;
    // The chrome at the column's size, pixel ratio, title, count and drop highlight.
    CachedPainting m_chrome;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QuietScrollArea *m_scroll = nullptr;
    LazyList *m_list = nullptr;
    QWidget *m_empty = nullptr;
};

} // namespace vr
