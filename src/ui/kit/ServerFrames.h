#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>

class QColor;
class QPainter;
class QWidget;

namespace vr {

// One of a widget's own pictures, laid over what lies beneath in a frame the X server
// draws: its top-left corner at `at` (the widget's device pixels), multiplied by
// opacity (0 to 255). A picture of one colour at varying alpha (a glow): only its
// alpha is kept on the server, a quarter of the bytes, and the frame lays the colour
// through it.
struct ServerLayer
{
    QImage picture; // premultiplied ARGB, device pixels: colour at each pixel's alpha
    QPoint at;
    quint32 opacity = 255;
    int slot = 0; // 0 or 1: where it is kept on the server, for as long as its pixels hold
    QRgb colour = 0; // the picture's colour, opaque
};

// A small shape of one colour that moves (a breathing dot) as a layer: draw paints it
// in colour alone (at any alpha, one shape over another) within area, the widget's
// coordinates, on picture, made area's size at ratio device pixels a pixel. Slot 0.
// The caller keeps picture from frame to frame: its painting engine is made once.
ServerLayer oneColourLayer(QImage &picture, const QRect &area, int ratio, const QColor &colour,
                           const std::function<void(QPainter &)> &draw);

// Frames of a widget drawn by the X server (RENDER) instead of by the process: what
// lies beneath the widget and what the widgets above it paint are kept on the server
// as pictures of the widget's size, sent again only where a usual repaint changed
// them; a frame is then a handful of requests that put the picture beneath back, lay
// the widget's own pictures over it, then the picture above, and copy the result
// into the window. The process touches no pixel of the frame and sends none.
//
// For a breathing glow, whose pixels all change at each frame while its two blurred
// pictures change once a second at most: each frame mixes the two alphas on the server
// into a mask and lays the glow's colour through it; the picture above is laid only
// over the squares where it paints something.
//
// Coordinates are the widget's device pixels unless said otherwise. Graphics
// exposures are off: a copy wakes neither side.
class ServerFrames final
{
public:
    // Frames for the widget, or null where its window cannot be drawn this way: not an
    // X11 window, no RENDER extension (0.10 or later), another byte order than the
    // process's, a window depth other than 24 or 32 bits a pixel.
    static std::unique_ptr<ServerFrames> create(const QWidget *widget);
    ~ServerFrames();
    ServerFrames(const ServerFrames &) = delete;
    ServerFrames &operator=(const ServerFrames &) = delete;

    // Whether the widget is still in the same window, at the same size and scale.
    bool fits(const QWidget *widget, const QSize &pixels) const;

    // The pictures beneath and above (the window's format, and premultiplied ARGB)
    // changed within region (the widget's coordinates): those parts are sent again
    // before the next frame that needs them.
    void beneathChanged(const QRegion &region);
    void aboveChanged(const QRegion &region);

    using Layer = ServerLayer;

    // Composes a frame within region on the server: beneath, the layers added up
    // (mixed: each multiplied by its opacity, then summed, and the sum laid over
    // what lies beneath, as the process lays the mix of two pictures), then above.
    // Sends beneath's and above's changed parts first. The frame is left in the
    // server's scratch picture; show() copies it into the window. False, nothing
    // sent, when the layers are not all of one colour.
    bool compose(const QImage &beneath, const QImage &above, const QRegion &region, const QList<Layer> &layers);
    // The scratch picture's pixmap (the window's depth, the widget's size), and where
    // the widget's top-left corner lies in the window, in device pixels.
    uint32_t scratch() const;
    QPoint origin() const { return m_origin; }
    // Copies region of the frame into the window.
    void show(const QRegion &region);
    void flush();

private:
    ServerFrames() = default;
    void send(const QImage &image, uint32_t pixmap, uint32_t gc, uint8_t depth, const QRegion &region);
    void sendAlpha(const QImage &image, uint32_t pixmap, const QRect &part);
    void sendAbove(const QImage &above, const QRegion &region);
    uint32_t pictureOf(const QImage &image, int slot);
    uint32_t weight(quint32 opacity);
    uint32_t colourAt(QRgb colour, quint32 opacity);
    void setClip(uint32_t picture, const QRegion &region);

    struct Connection;
    std::unique_ptr<Connection> m_x;
    QPointer<const QWidget> m_widget;
    QSize m_size;  // of the widget, device pixels
    qreal m_ratio = 1.0;
    QPoint m_origin;
    QRegion m_beneathStale;
    QRegion m_aboveStale;
    // Where the picture above paints something, by squares (device pixels), where it
    // was sent.
    QRegion m_aboveInk;
    // The widget's own pictures on the server (their alpha), by image (its cache key
    // changes with its pixels): a breathing glow's two blurs, made again when the
    // time changes.
    struct Sent
    {
        qint64 key = 0;
        uint32_t pixmap = 0;
        uint32_t picture = 0;
        QSize size;
        QImage sent; // the pixels last sent
    };
    Sent m_layers[2];
};

} // namespace vr
