#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>

class QWidget;

namespace vr {

// Small pictures drawn by the X server over a widget's part of its window (RENDER),
// with what lies beneath them put back from a copy the server keeps.
//
// Qt's repaints still draw the pictures where they are, so the screen never shows the
// window without them. Each repaint hands the server what Qt painted beneath the
// pictures before it draws them (keep()): the copy only ever holds what Qt painted,
// never what the screen happened to show, which is nothing where the window is covered,
// clipped by its frame (a window manager growing it out of its title bar) or off the
// screen. A frame then costs a few requests: the copy put back where the pictures
// were drawn, each picture composited where it goes now at the layer's opacity. The
// widgets beneath are not repainted. Graphics exposures are off: a copy wakes neither
// side.
//
// Coordinates are the window's device pixels unless said otherwise.
class XRenderLayer final
{
public:
    struct Placement
    {
        QImage picture; // premultiplied ARGB, device pixels
        QPoint at;      // its top-left corner in the window
    };
    // A layer over the widget's area of its window, or null when that window cannot be
    // drawn this way: not an X11 window, no RENDER extension (0.10 or later), a scale
    // that is not a whole number, the widget not drawn in its top-level window.
    static std::unique_ptr<XRenderLayer> create(QWidget *widget);
    ~XRenderLayer();
    XRenderLayer(const XRenderLayer &) = delete;
    XRenderLayer &operator=(const XRenderLayer &) = delete;

    // Whether the widget is still over the same window at the same scale.
    bool fits(const QWidget *widget) const;

    // Qt has painted everything beneath the widget within region (the widget's
    // coordinates) into picture (the window's, 32 bits a pixel in the window's format),
    // and draws the pictures at placements over it next: the copy takes those pixels.
    void keep(const QImage &picture, const QRegion &region, const QList<Placement> &placements);
    // Puts the copy back where the pictures were drawn and draws them at their new
    // places; false, with nothing drawn, where the copy does not hold what lies
    // beneath yet (the caller then has that part repainted, which leads to keep()).
    bool frame(const QList<Placement> &placements, quint32 opacity);

    // The server composed what lies beneath within region (the window's device pixels)
    // in pixmap (the window's depth), whose top-left corner lies at origin in the
    // window: the copy takes it, and the window shows it with the pictures over it,
    // where they were last drawn.
    void takeFromServer(uint32_t pixmap, const QPoint &origin, const QRegion &region);

    int frames() const { return m_frames; }

private:
    XRenderLayer() = default;
    bool follow(const QWidget *widget);
    void releasePixmap();
    void knownChanged();
    uint32_t pictureFor(const QImage &image);
    uint32_t maskFor(quint32 opacity);
    void composite(const QList<Placement> &placements, quint32 opacity);
    void setClip(const QRegion &region);
    void flush();

    struct Connection;
    std::unique_ptr<Connection> m_x;
    QPointer<const QWidget> m_widget;
    qreal m_ratio = 1.0;
    QSize m_windowSize;  // of the copy
    QRect m_area;        // the widget's, in the window
    QRegion m_known;     // where the copy holds what lies beneath
    bool m_knowsArea = false; // m_known covers the whole of m_area
    QRegion m_clip;      // the window picture's clip, as last set
    QList<QRect> m_drawn;
    QList<Placement> m_drawnPlacements; // the pictures drawn at m_drawn
    quint32 m_drawnOpacity = 255;
    // The pictures on the server, by the image's cache key; an image's key changes
    // when its pixels do, so the few hundred of them are dropped together past a bound.
    QHash<qint64, uint32_t> m_pictures;
    quint32 m_maskOpacity = 256;
    int m_frames = 0;
};

} // namespace vr
