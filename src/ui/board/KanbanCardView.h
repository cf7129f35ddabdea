#pragma once

#include "core/TaskPriority.h"
#include "ui/kit/CachedPainting.h"

#include <QAbstractButton>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace vr {

class ModelContext;
class SpringAnimation;
class TaskDetailView;
class TaskItem;

// The face of one top-level task on a project's board: title, description, subtask
// progress, planning day and deadline, then the phase and the priority. Hovering
// lifts it; a click (or Return / Space) opens the task; dragging it carries the
// task's id to another column; its context menu deletes the task after a
// confirmation. It reads the task live and writes only by deleting it.
class KanbanCardView final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 10;

    // What the card shows of a task, block by block; a block without its condition
    // is absent.
    struct Content
    {
        QString title;
        // Shown when the description is not empty (it is not trimmed).
        std::optional<QString> description;
        // Shown when the task has at least one subtask.
        bool showsProgress = false;
        QString progressText; // "done/total"
        QString percentText;  // the whole percent, truncated, with a percent sign
        double progress = 0;
        std::optional<QString> plannedText;
        bool plannedLate = false;
        std::optional<QString> dueText;
        bool overdue = false;
        std::optional<QString> phaseName;
        QString priorityLabel;
        TaskPriority priority = TaskPriority::medium;

        bool operator==(const Content &) const = default;
    };
    static Content contentOf(const TaskItem &task);
    // The height of a task's card at a width, without building the card, and a value
    // standing for everything that height depends on (the texts, which blocks show).
    static int heightFor(const TaskItem &task, int width);
    static size_t shapeOf(const TaskItem &task);
    // What a screen reader reads after the title: each shown detail named (subtasks,
    // planning, deadline, phase, priority), a late date said to be late.
    static QString accessibleDetails(const Content &content);

    // The whole part of progress x 100, truncated toward zero.
    static int percent(double progress);
    // The symbol of the planning row (late or not) and of the deadline row.
    static QString plannedSymbol(bool late);
    static QString dueSymbol(bool overdue);
    // What a dragged card carries: the task's id as text, 36 characters in upper case
    // (8-4-4-4-12 hexadecimal digits), without braces.
    static QString dragPayload(const TaskItem &task);

    KanbanCardView(ModelContext &context, TaskItem *task, QWidget *parent = nullptr);
    ~KanbanCardView() override;

    // The task shown; null once it is deleted.
    TaskItem *task() const { return m_task.data(); }
    const Content &content() const { return m_content; }
    // Reads the task again; the card redraws when something it shows changed.
    void refresh();

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // A click (or Return / Space) opens the task's detail sheet over the window; the
    // sheet outlives the card when the task moves to another column.
    TaskDetailView *openDetail();
    TaskDetailView *detailSheet() const;

    // The context menu's delete item: asks for confirmation, then deleteTask().
    void requestDelete();
    // Deletes the task (its subtasks, sessions and files go with it) and saves.
    void deleteTask();

    // How many times the card laid out and drew what it shows (a change of content,
    // size or pixel ratio, or of focus); a repaint of part of the card copies its
    // picture instead, and the hover's chrome is drawn around the texts kept.
    int faceDraws() const { return m_faceDraws; }
    // How many times the card's whole look (chrome and texts) was put together.
    int lookDraws() const { return m_look.draws(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Where the keyboard goes when this card goes (its task moved or deleted).
    std::function<QWidget *()> keyboardStandIn() const;
    struct Lines
    {
        QStringList title;
        QStringList description;
    };
    static Lines linesOf(const Content &content, int width);
    static int heightOf(const Content &content, const Lines &lines);
    Lines linesFor(int width) const;
    void paintFace(QPainter &p) const;
    void paintChrome(QPainter &p) const;
    void startDrag();
    void applyHover();
    void updateAccessibleText();

    ModelContext &m_context;
    QPointer<TaskItem> m_task;
    QPointer<QWidget> m_detail;
    Content m_content;
    // The lines of the title and the description at the widths asked for lately.
    mutable QHash<int, Lines> m_linesByWidth;
    // The card as it looks at rest (chrome and texts), at its size and pixel ratio.
    CachedPainting m_look;
    // Its texts, symbols, bar and badges alone, kept while the hover's chrome moves
    // around them; null otherwise.
    QPixmap m_face;
    int m_faceDraws = 0;
    bool m_hovered = false;
    qreal m_hoverAmount = 0;
    SpringAnimation *m_hoverAnimation = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace vr
