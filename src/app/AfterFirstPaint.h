// Work that the first painted window need not wait for: it runs in the event loop's
// turn after the window's first paint, so the window reaches the screen first. When
// the window is not painted within a second (started hidden or minimised, on a
// display that never exposes it), the work runs then all the same.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vr {

class AfterFirstPaint : public QObject
{
public:
    static constexpr int kLatestMs = 1000;

    // work runs once, unless context is destroyed first.
    static void run(QWidget *window, QObject *context, std::function<void()> work)
    {
        new AfterFirstPaint(window, context, std::move(work));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued, so the paint and its flush to the screen come first.
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, &AfterFirstPaint::finish);
        }
        return false;
    }

private:
    AfterFirstPaint(QWidget *window, QObject *context, std::function<void()> work)
        : QObject(context)
        , m_window(window)
        , m_work(std::move(work))
    {
        if (m_window)
            m_window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &AfterFirstPaint::finish);
    }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_window)
            m_window->removeEventFilter(this);
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_work;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace vr
