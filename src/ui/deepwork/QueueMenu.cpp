#include "ui/deepwork/QueueMenu.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/IconMap.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace vr {

namespace {

// Shift+F10, the other keyboard way to a context menu, becomes a context menu event
// of the focused widget, which reaches the widget with the menu if no child has one.
// The entry's symbol, drawn in six sizes, is made when a menu first opens rather
// than with the screen that holds the widget.
class QueueMenuEvents final : public QObject
{
public:
    QueueMenuEvents(QAction *action, QWidget *widget)
        : QObject(widget)
        , m_action(action)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            if (m_action && m_action->icon().isNull())
                m_action->setIcon(IconMap::icon(QStringLiteral("line.3.horizontal"), Palette::textSecondary()));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        const QPoint at(widget->width() / 2, widget->height() / 2);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &menu);
        return true;
    }

private:
    QPointer<QAction> m_action;
};

} // namespace

QAction *addQueueMenu(QWidget *widget, std::function<void()> open)
{
    auto *action = new QAction(widget);
    action->setObjectName(QStringLiteral("manageQueueAction"));
    auto retranslate = [action] { action->setText(localized(QStringLiteral("manage_queue"))); };
    retranslate();
    QObject::connect(&Localizer::instance(), &Localizer::languageChanged, action, retranslate);
    QObject::connect(action, &QAction::triggered, widget, [open = std::move(open)] { open(); });
    widget->addAction(action);
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    widget->installEventFilter(new QueueMenuEvents(action, widget));
    return action;
}

} // namespace vr
