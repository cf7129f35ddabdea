#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;

namespace vr {

// The product's mark: a brand-gradient rounded square (radius 0.29 size) with a bold
// white checkmark, over a soft brand shadow that falls below it.
class VoskenLogo final : public QWidget
{
    Q_OBJECT
public:
    explicit VoskenLogo(qreal size, QWidget *parent = nullptr);

    qreal logoSize() const { return m_size; }

    // The mark alone (square and checkmark, no shadow) filling `square`: the widget
    // and the application's icon draw the same picture.
    static void paintMark(QPainter &painter, const QRectF &square);
    // Where the mark sits on an icon canvas of `side` pixels: a sixteenth of the side
    // clear on every edge, as the icons around it in a menu or task switcher have.
    static QRectF iconSquare(qreal side);
    // The application's icon: "vosken-rarar" from the icon theme when installed
    // (a theme of the user's may restyle it), else the mark painted at the usual sizes.
    // The theme lookup reads the themes' folders: start-up shows paintedIcon() and
    // takes this one once the window is on screen.
    static QIcon applicationIcon();
    // The mark painted at the usual icon sizes, once, and shared. Pictures from
    // iconPictures() painted ahead on another thread are taken when the first call
    // brings them.
    static QIcon paintedIcon(const QList<QImage> &paintedAhead = {});
    // The window's icon while it first shows: paintedIcon()'s pictures of at most
    // kStartIconSide pixels. A window is given every picture its icon holds when it
    // is made (a third of a megabyte for the whole set, converted and sent to the
    // display before the first paint); task bars show the small ones, and the whole
    // set (applicationIcon()) follows once the window is on screen.
    static QIcon startIcon(const QList<QImage> &paintedAhead = {});
    static constexpr int kStartIconSide = 64;
    // The mark at the usual icon sizes as pictures, which any thread may paint.
    static QList<QImage> iconPictures();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qreal m_size;
};

} // namespace vr
