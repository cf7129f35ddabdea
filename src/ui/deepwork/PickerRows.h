#pragma once

#include "core/Project.h"
#include "core/TaskItem.h"

#include "ui/deepwork/DeepWorkButton.h"
#include "ui/kit/TaskColors.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace vr {

class ElidedLabel;

class MacTextField;
class PillBadge;

// The scroll area of the picker's lists: clear, no frame, a vertical scroll bar when
// the content is higher than the area.
QScrollArea *pickerScrollArea(QWidget *content, QWidget *parent);

// The queue mark at the start of a picker row: a ring that fills and shows the
// task's position in the queue while it is queued (position 0: not queued).
namespace QueueMark {
void paint(QPainter &painter, const QPointF &centre, int position);
}

// A task of the picker's pages: queue mark, title and priority badge. A click queues
// or unqueues it (the page's action). A check box for assistive technology, checked
// while the task is queued.
class PickerTaskRow final : public DeepWorkButton
{
    Q_OBJECT
public:
    struct Style
    {
        QFont titleFont;
        int horizontalPadding = 14;
        int verticalPadding = 10;
        int spacing = 10;
    };

    PickerTaskRow(TaskItem *task, const Style &style, QWidget *parent = nullptr);

    TaskItem *task() const { return m_task; }
    // 1-based position in the queue, 0 when not queued.
    void setPosition(int position);
    int position() const { return m_position; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TaskItem> m_task;
    Style m_style;
    int m_position = 0;
    PillBadge *m_badge = nullptr;
};

// A project of the task browser: an emoji tile in the project's colour, the name,
// the count of open tasks and a chevron. Without a project it stands for the tasks
// that have none.
class ProjectRow final : public DeepWorkButton
{
    Q_OBJECT
public:
    ProjectRow(Project *project, const QString &name, const QString &emoji, const QColor &color,
               QWidget *parent = nullptr);

    Project *project() const { return m_project; }
    int count() const { return m_count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<Project> m_project;
    QString m_emoji;
    QColor m_color;
    int m_count = 0;
};

// The bottom bar of the picker's pages while the queue is not empty: a full-width
// button "validate_selection (n)" that returns to the picker's first page.
class ValidationBar final : public QWidget
{
    Q_OBJECT
public:
    explicit ValidationBar(QWidget *parent = nullptr);

    void setCount(qsizetype count);
    QAbstractButton *button() const;

Q_SIGNALS:
    void validated();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Button;
    Button *m_button;
};

// A search or filter field: a magnifying glass and a field in a faint box.
class SearchBox final : public QWidget
{
    Q_OBJECT
public:
    SearchBox(const QString &placeholderKey, int horizontalPadding, int verticalPadding, qreal radius,
              QWidget *parent = nullptr);

    MacTextField *field() const { return m_field; }
    QString text() const { return m_text; }
    // Names the field for screen readers by this key instead of its placeholder.
    void setNameKey(const QString &nameKey);

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QString m_key;
    QString m_nameKey;
    qreal m_radius;
    QString m_text;
    MacTextField *m_field = nullptr;
};

// The navigation bar of a pushed page: a back button and the page's title.
class PageBar final : public QWidget
{
    Q_OBJECT
public:
    explicit PageBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QAbstractButton *backButton() const { return m_back; }

Q_SIGNALS:
    void back();

private:
    void retranslate();

    QAbstractButton *m_back;
    ElidedLabel *m_title;
};

} // namespace vr
