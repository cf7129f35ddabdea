#include "ui/kit/QuietScrollArea.h"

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
    // scrolls to the control that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setPalette(p);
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
