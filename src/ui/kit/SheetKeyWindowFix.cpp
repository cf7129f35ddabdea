#include "ui/kit/SheetKeyWindowFix.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace vr {

namespace {

constexpr int kDelayMs = 100;

// Top-level widgets in the order their windows were created.
QList<QWidget *> windowsInOrder()
{
    QList<QWidget *> ordered;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        for (QWidget *w : widgets) {
            if (w->windowHandle() == window) {
                ordered << w;
                break;
            }
        }
    }
    return ordered;
}

bool canBecomeKey(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen
        || type == Qt::Desktop)
        return false;
    return !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

QWidget *mainWindow(const QList<QWidget *> &windows)
{
    for (QWidget *w : windows)
        if (qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

bool isRaised(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || w->windowType() == Qt::Tool;
}

bool isTextInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

} // namespace

SheetKeyWindowFix *SheetKeyWindowFix::install(QWidget *view, TextFocus textFocus)
{
    return view ? new SheetKeyWindowFix(view, textFocus) : nullptr;
}

SheetKeyWindowFix::SheetKeyWindowFix(QWidget *view, TextFocus textFocus)
    : QObject(view)
    , m_view(view)
    , m_textFocus(textFocus)
{
    view->installEventFilter(this);
    if (view->isVisible())
        QTimer::singleShot(kDelayMs, this, &SheetKeyWindowFix::apply);
}

QWidget *SheetKeyWindowFix::chooseWindow()
{
    const QList<QWidget *> windows = windowsInOrder();
    QWidget *main = mainWindow(windows);
    for (QWidget *w : windows)
        if (w != main && canBecomeKey(w) && isRaised(w))
            return w;
    for (QWidget *w : windows)
        if (w != main && canBecomeKey(w))
            return w;
    return nullptr;
}

bool SheetKeyWindowFix::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        QTimer::singleShot(kDelayMs, this, &SheetKeyWindowFix::apply);
    return QObject::eventFilter(watched, event);
}

void SheetKeyWindowFix::apply()
{
    // The view left the screen within the delay (its sheet closed at once, or a loaded
    // machine ran the delay late): the focus its sheet handed back on closing stays.
    // Acting now would activate some other window and move the focus to its first
    // text input.
    if (!m_view || !m_view->isVisible())
        return;
    QWidget *window = chooseWindow();
    if (!window)
        return;
    window->raise();
    window->activateWindow();
    if (m_textFocus == TextFocus::leave)
        return;
    if (QWidget *focused = window->focusWidget(); focused && isTextInput(focused))
        return;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (isTextInput(child) && child->isVisibleTo(window) && child->isEnabled()) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace vr
