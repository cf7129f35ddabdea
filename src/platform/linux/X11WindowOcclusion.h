#pragma once

#include "core/WindowOcclusion.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTimer>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace vr {

// Which of our windows other windows cover whole, from the X11 stacking order: the
// root window's children (the top-level frames) come bottom to top, and a window is
// covered when the viewable windows above its frame hide every pixel of it that lies
// on the screen. The root's substructure (windows mapped, unmapped, moved, resized,
// restacked) is watched on a connection of our own and the answer worked out again
// shortly after a change. Without an X display no window is ever covered.
class X11WindowOcclusion final : public WindowOcclusion
{
    Q_OBJECT
public:
    // How long a burst of window changes (a window being dragged) is left to settle.
    static constexpr int kSettleMs = 150;

    explicit X11WindowOcclusion(QObject *parent = nullptr);
    ~X11WindowOcclusion() override;

    bool isConnected() const { return m_connection != nullptr; }

    void watch(QWindow *window) override;
    bool isCovered(const QWindow *window) const override;

    // Whether the rectangles above hide every pixel of window within screen.
    static bool covers(const QList<QRect> &above, const QRect &window, const QRect &screen);

private:
    void processEvents();
    void recompute();
    bool coveredNow(quint32 window) const;

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QRect m_screen;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_settle;
    QList<QPointer<QWindow>> m_windows;
    QSet<const QWindow *> m_covered;
};

} // namespace vr
