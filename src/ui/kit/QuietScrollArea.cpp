#include "ui/kit/QuietScrollArea.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace vr {

QuietScrollArea::QuietScrollArea(Qt::Orientation orientation, QWidget *parent)
    : QScrollArea(parent)
    , m_orientation(orientation)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Without scroll bars there is nothing to do with the keyboard here: the content
    // scrolls to the control that takes the focus, however it came there (Tab from
    // outside the area, a sheet's first field, a focus request), but not under a
    // click, which would move what the pointer is on.
    setFocusPolicy(Qt::NoFocus);
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            showWhole(now);
    });
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setPalette(p);
}

QuietScrollArea::~QuietScrollArea()
{
    // Destroying a widget that holds the focus moves it once more, after this
    // area's own part is gone.
    disconnect(m_followFocus);
}

void QuietScrollArea::showWhole(QWidget *control)
{
    // The whole control, not only its caret as ensureWidgetVisible does for a text
    // input; centred when it is larger than the area.
    const QRect rect(control->mapTo(widget(), QPoint(0, 0)), control->size());
    const int xMargin = qMin(rect.width() / 2 + kFocusMargin, viewport()->width() / 2);
    const int yMargin = qMin(rect.height() / 2 + kFocusMargin, viewport()->height() / 2);
    ensureVisible(rect.center().x(), rect.center().y(), xMargin, yMargin);
}

void QuietScrollArea::wheelEvent(QWheelEvent *event)
{
    if (m_orientation == Qt::Vertical) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps / 2);
    event->accept();
}

} // namespace vr
