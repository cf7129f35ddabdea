#pragma once

#include <QAbstractButton>
#include "core/TaskResource.h"

#include <QPointer>

namespace vr {

class SymbolButton;
class TaskResource;

// The chip of one file attached to a task: a document or picture symbol and the
// file's name, whole unless the chip is wider than its row, where the name is
// shortened in its middle (its extension stays; the tooltip has it all). A click
// asks to open the file; while the pointer is over the chip (or the keyboard is in
// it) a remove button shows at its end, and the chip widens by it.
class ResourceBadge final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ResourceBadge(TaskResource *resource, QWidget *parent = nullptr);

    TaskResource *resource() const { return m_resource.data(); }
    // The symbol for an attachment: a picture or a document.
    static QString symbolFor(const TaskResource &resource);

    bool isHovered() const { return m_hovered || m_focusWithin; }
    void setHovered(bool hovered);
    SymbolButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The name as drawn in the chip's present width.
    QString shownName() const;

Q_SIGNALS:
    void openRequested(vr::TaskResource *resource);
    void removeRequested(vr::TaskResource *resource);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus();
    void followHover();
    QSize chipSize(int nameWidth) const;
    int nameWidth() const;

    QPointer<TaskResource> m_resource;
    SymbolButton *m_remove = nullptr;
    bool m_hovered = false;
    bool m_focusWithin = false;
};

} // namespace vr
