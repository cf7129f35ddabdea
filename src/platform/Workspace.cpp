#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace vr {

bool Workspace::isPassiveOwnWindowTitle(const QString &title)
{
    if (title.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Qt hands the display server a window's title followed by the application's
    // name ("Title — Vosken Rarar").
    const QString suffix = QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    // Hidden ones too: the compositor may still speak of a window just withdrawn.
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->property(kPassiveWindowProperty).toBool() && !window->title().isEmpty()
            && (title == window->title() || title == window->title() + suffix))
            return true;
    }
    return false;
}

} // namespace vr
