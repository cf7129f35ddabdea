#include "ui/kit/Underlay.h"

#include <QEvent>

namespace vr {

Underlay::Underlay(QWidget *subject)
    : QWidget(subject->parentWidget())
    , m_subject(subject)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    subject->installEventFilter(this);
    // Gone with the subject, at once, so nothing is drawn for a widget that is no more.
    connect(subject, &QObject::destroyed, this, [this] { delete this; });
}

QPoint Underlay::subjectOffset() const
{
    return m_subject ? m_subject->pos() - pos() : QPoint();
}

void Underlay::follow()
{
    if (!m_subject)
        return;
    QWidget *parent = m_subject->parentWidget();
    if (parentWidget() != parent) {
        // A subject that is a window of its own has nothing beneath it to draw on.
        setParent(parent);
        if (!parent) {
            hide();
            return;
        }
    }
    const QRect area = areaFor(m_subject->geometry());
    if (geometry() != area)
        setGeometry(area);
    const bool shown = parent && m_subject->isVisibleTo(parent) && hasContent();
    if (shown != isVisibleTo(parent))
        setVisible(shown);
    placeBeneath();
}

void Underlay::placeBeneath()
{
    QWidget *parent = parentWidget();
    if (!m_subject || !parent || m_subject->parentWidget() != parent)
        return;
    const QObjectList &siblings = parent->children();
    if (siblings.indexOf(this) + 1 != siblings.indexOf(m_subject))
        stackUnder(m_subject);
}

bool Underlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_subject) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // Shown or hidden while its window is not on screen yet: no Show or Hide
        // comes then, and a subject hidden before the first show would otherwise
        // leave its underlay to be painted over the window for nothing.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::ZOrderChange:
            placeBeneath();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vr
