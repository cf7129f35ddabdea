// For the start-up benchmark: when VOSKEN_REPORT_FIRST_PAINT is set, the first
// paint of a window prints "first-paint <ms since the epoch>" on standard error once
// that paint has been drawn and sent to the display,
// so a script that noted the time before starting the program can tell how long
// the user waited for something on screen. Without the variable nothing is
// installed. Header-only: the bare reference window of bench/ uses it too.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace vr {

class FirstPaintReport : public QObject
{
public:
    // Watches window (which becomes this object's parent) when the variable is set.
    static void watch(QWidget *window)
    {
        if (window && qEnvironmentVariableIsSet("VOSKEN_REPORT_FIRST_PAINT"))
            watch(window, [] {
                std::fprintf(stderr, "first-paint %lld\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                std::fflush(stderr);
            });
    }

    // Calls sent once the window's first paint has been drawn and sent, before any
    // work that paint queued for after it (AfterFirstPaint): that work is what the
    // window does once it is on screen, not part of the wait for it.
    static void watch(QWidget *window, std::function<void()> sent)
    {
        if (window)
            window->installEventFilter(new FirstPaintReport(window, std::move(sent)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The window's own paint event comes first, before its widgets paint and
            // before the picture goes to the display: the time is taken once that
            // whole paint has been handled and sent, so a window with much to paint
            // is not measured as if it had painted nothing. Filters installed later
            // see the paint first, so the work they queue would come first too: a
            // posted event of high priority is handled before it.
            watched->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(kSent), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != kSent)
            return QObject::event(event);
        const std::function<void()> sent = std::move(m_sent);
        deleteLater();
        sent();
        return true;
    }

private:
    static constexpr QEvent::Type kSent = QEvent::User;

    FirstPaintReport(QObject *parent, std::function<void()> sent)
        : QObject(parent)
        , m_sent(std::move(sent))
    {
    }

    std::function<void()> m_sent;
};

} // namespace vr
