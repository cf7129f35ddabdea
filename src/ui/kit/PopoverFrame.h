#pragma once

#include <QFrame>

namespace vr {

// A popover: a frameless Qt::Popup window holding one content widget, opened next to
// an anchor (below it, or above when the screen has no room below) and deleted when
// it closes. The content draws its own background.
class PopoverFrame final : public QFrame
{
    Q_OBJECT
public:
    explicit PopoverFrame(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    // Shows the popover under anchor, centred on it.
    void popup(QWidget *anchor);
    // Where the popover goes for an anchor rectangle (global coordinates) on a screen.
    static QPoint placement(const QRect &anchor, const QSize &size, const QRect &screen);

private:
    QWidget *m_content;
};

} // namespace vr
