// For the start-up benchmark: when VOSKEN_REPORT_FIRST_PAINT is set, the first
// paint of a window prints "first-paint <ms since the epoch>" on standard error,
// so a script that noted the time before starting the program can tell how long
// the user waited for something on screen. Without the variable nothing is
// installed. Header-only: the bare reference window of bench/ uses it too.
#pragma once

#include <QDateTime>
#include <QEvent>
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
            // After the paint has been handled would be later by a few microseconds;
            // the event's arrival is what the script can compare across programs.
            std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stderr);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    explicit FirstPaintReport(QObject *parent) : QObject(parent) {}
};

} // namespace vr
