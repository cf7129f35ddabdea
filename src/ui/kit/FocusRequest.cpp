#include "ui/kit/FocusRequest.h"

#include <QTimer>
#include <QWidget>

namespace vr {

void FocusRequest::request(QWidget *widget, bool focused)
{
    if (!focused || m_scheduled || !widget->window()->isVisible())
        return;
    if (widget->hasFocus() || widget->window()->focusWidget() == widget)
        return;
    m_scheduled = true;
    // The widget owns this request, so the widget as context keeps `this` alive.
    QTimer::singleShot(0, widget, [this, widget] {
        m_scheduled = false;
        widget->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace vr
