#include "ui/kit/PopoverFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {
constexpr int kGap = 6;
}

PopoverFrame::PopoverFrame(QWidget *content, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QPoint PopoverFrame::placement(const QRect &anchor, const QSize &size, const QRect &screen)
{
    const auto clampX = [&](int x) { return std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())); };
    const auto clampY = [&](int y) { return std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())); };
    const int centredX = anchor.x() + (anchor.width() - size.width()) / 2;
    const int below = anchor.bottom() + 1 + kGap;
    const int above = anchor.top() - kGap - size.height();
    const int roomBelow = screen.bottom() + 1 - below;
    const int roomAbove = anchor.top() - kGap - screen.top();
    if (size.height() <= roomBelow)
        return {clampX(centredX), below};
    if (size.height() <= roomAbove)
        return {clampX(centredX), above};
    // Too tall for either side (a low screen): beside the anchor, which it would
    // otherwise cover, where the screen is wide enough.
    const int centredY = clampY(anchor.y() + (anchor.height() - size.height()) / 2);
    const int right = anchor.right() + 1 + kGap;
    if (right + size.width() <= screen.right() + 1)
        return {right, centredY};
    const int left = anchor.left() - kGap - size.width();
    if (left >= screen.left())
        return {left, centredY};
    // Nowhere whole: on the side with more room, held on the screen.
    return {clampX(centredX), clampY(roomBelow >= roomAbove ? below : above)};
}

void PopoverFrame::popup(QWidget *anchor)
{
    adjustSize();
    QRect screen;
    QRect anchorRect;
    if (anchor) {
        anchorRect = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        if (QScreen *s = anchor->screen())
            screen = s->availableGeometry();
    }
    if (screen.isEmpty() && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (anchorRect.isEmpty())
        anchorRect = QRect(screen.center(), QSize(1, 1));
    move(placement(anchorRect, size(), screen));
    show();
}

} // namespace vr
