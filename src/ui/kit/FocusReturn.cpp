#include "ui/kit/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace vr {

namespace {

// Watches the control the focus went back to, from the window's side (it outlives
// the sheet), until the keyboard moves on from it. Should the control be hidden,
// disabled or deleted while it still holds the window's keyboard, the stand-in is
// asked on the next turn, once the screen has finished following the change, and
// takes the focus.
class FocusKeeper final : public QObject
{
public:
    static void watch(QWidget *target, std::function<QWidget *()> fallback)
    {
        QWidget *window = target->window();
        // One keeper per control: the last sheet closed names its stand-in.
        const QObjectList children = window->children();
        for (QObject *child : children)
            if (auto *keeper = dynamic_cast<FocusKeeper *>(child); keeper && keeper->m_target == target)
                delete keeper;
        new FocusKeeper(target, std::move(fallback), window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_target)
            return QObject::eventFilter(watched, event);
        // A control is told it hides before its window moves the keyboard on, but
        // that it is disabled only after: by then the keyboard went to the next one.
        if (event->type() == QEvent::Hide)
            lost(m_window && m_window->focusWidget() == m_target);
        else if (event->type() == QEvent::EnabledChange && !m_target->isEnabled())
            lost(true);
        return QObject::eventFilter(watched, event);
    }

private:
    FocusKeeper(QWidget *target, std::function<QWidget *()> fallback, QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_target(target)
        , m_fallback(std::move(fallback))
    {
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, [this] {
            // Its window no longer has a control with the keyboard, or one that
            // cannot be seen: the keyboard was on the control that went.
            const QWidget *focus = m_window ? m_window->focusWidget() : nullptr;
            lost(!focus || !focus->isVisible());
        });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // The person moved on: where the keyboard goes is theirs from now on. (The
            // window moving it on from a control being disabled is not the person.)
            if (!m_handingOver && old && old == m_target && now && m_target->isEnabled() && m_target->isVisible())
                finish();
        });
    }

    void finish()
    {
        m_finished = true;
        deleteLater();
    }

    void lost(bool heldTheKeyboard)
    {
        if (m_handingOver || m_finished)
            return;
        if (!heldTheKeyboard) {
            finish();
            return;
        }
        m_handingOver = true;
        QTimer::singleShot(0, this, [this] {
            QWidget *standIn = m_fallback ? m_fallback() : nullptr;
            if (FocusReturn::canTakeFocus(standIn) && standIn->window() == m_window)
                standIn->setFocus(Qt::OtherFocusReason);
            finish();
        });
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    std::function<QWidget *()> m_fallback;
    bool m_handingOver = false;
    bool m_finished = false;
};

} // namespace

FocusReturn::FocusReturn(QWidget *sheet)
    : m_sheet(sheet)
    , m_origin(QApplication::focusWidget())
{
}

bool FocusReturn::canTakeFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

QWidget *FocusReturn::target() const
{
    QWidget *origin = m_origin.data();
    if (origin && origin->window() != m_sheet && canTakeFocus(origin))
        return origin;
    QWidget *standIn = m_fallback ? m_fallback() : nullptr;
    return canTakeFocus(standIn) && standIn->window() != m_sheet ? standIn : nullptr;
}

void FocusReturn::giveBack() const
{
    QWidget *target = this->target();
    if (!target)
        return;
    // The keyboard was in the sheet: its window takes it back. A window manager
    // would hand it over by itself; without one (a kiosk, a bare X session) no
    // window of the application would have the keyboard after the sheet.
    QWidget *window = target->window();
    QWidget *active = QApplication::activeWindow();
    // The sheet, or a window over it (its confirmation) closing with it.
    bool fromTheSheet = !active || !active->isVisible();
    for (QWidget *w = active; w && !fromTheSheet; w = w->parentWidget())
        fromTheSheet = w == m_sheet.data();
    if (!window->isActiveWindow() && fromTheSheet)
        window->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    if (m_fallback)
        FocusKeeper::watch(target, m_fallback);
}

} // namespace vr
