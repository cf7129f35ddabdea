// For the start-up benchmark: when VOSKEN_REPORT_FIRST_PAINT is set, the first
// paint of a window prints "first-paint <ms since the epoch>" on standard error once
// that paint has been drawn and sent to the display,
// so a script that noted the time before starting the program can tell how long
// the user waited for something on screen. Without the variable nothing is
// installed. Header-only: the bare reference window of bench/ uses it too.
#pragma once

#include <QDateTime>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>

namespace vr {

class FirstPaintReport : public QObject
{
public:
    // Watches window (which becomes this object's parent) when the variable is set.
    static void watch(QWidget *window)
    {
        if (window && qEnvironmentVariableIsSet("VOSKEN_REPORT_FIRST_PAINT"))
            window->installEventFilter(new FirstPaintReport(window));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The window's own paint event comes first, before its widgets paint and
            // before the picture goes to the display: the time is taken once that
            // whole paint has been handled and sent, so a window with much to paint
            // is not measured as if it had painted nothing.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::fprintf(stderr, "first-paint %lld\n",
                                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                    std::fflush(stderr);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    explicit FirstPaintReport(QObject *parent) : QObject(parent) {}
};

} // namespace vr
