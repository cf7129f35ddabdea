#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <memory>

class QBackingStore;
class QPainter;
class QPaintDevice;
class QWindow;
class QWidget;

namespace vr {

class ServerFrames;
struct ServerLayer;

// Pixels copied and blended by hand on 32-bit pictures (RGB32, or ARGB32 premultiplied):
// for a few small rectangles this costs a fraction of what a painter takes to start on
// a window's picture and to set up each of its draws.
namespace Pixels {
// Copies a rectangle of one picture into another of the same format, its top-left
// corner landing at at; what falls outside either picture is left out.
void copy(const QImage &from, const QRect &source, QImage &to, const QPoint &at);
// Lays a premultiplied picture (placed at at) over another at a constant opacity (0 to
// 255), as a painter's source-over does, inside clip only. An opaque picture beneath
// stays opaque.
void blendOver(QImage &to, const QImage &picture, const QPoint &at, const QRect &clip, quint32 opacity = 255);
// Whether a picture holds pixels copy() and blendOver() handle.
bool blendsInto(const QImage &picture);
// Where two 32-bit pictures of one size differ, band by band of bandRows rows: in each
// band, the span from the first to the last differing column of its rows, or two
// spans where the band's middle stays the same (a ring that grows).
QRegion differences(const QImage &a, const QImage &b, int bandRows);
} // namespace Pixels

// A copy of what a window's picture shows over a widget's area, in device pixels, kept
// where it is known.
struct WindowCopy
{
    QImage pixels;
    QRegion known; // in the widget's coordinates
    QPoint offset; // where the widget lay in the window when the copy was taken

    // Copies region (the widget's coordinates) of the window's picture. A widget
    // moved or resized, or a picture of another kind, starts the copy afresh; returns
    // whether it did.
    bool keep(const QImage &picture, const QWidget *widget, const QRegion &region);
    // Starts a frame into the window over region (the widget's coordinates, within
    // what is known) and puts the copy back there: the window's picture, its painting
    // begun. Null, nothing begun, when that picture is not one the copy goes back into.
    QImage *putBack(QBackingStore *store, const QRegion &region) const;
    void clear();
};

// The backing store of the widget's window, when what the widget shows can be drawn
// straight into it: a raster window, no native widget between, a whole device pixel
// ratio (device pixels of a copy then fall exactly on the window's).
QBackingStore *directBackingStore(const QWidget *widget);

// A frame sent to the X server in bands of at most kFlushBandBytes each. The server
// reads a request whole into a buffer of its own, which a larger one makes it grow and
// shrink again every time: past 128 KiB the C library maps fresh pages for it (a
// page fault each), which cost the server more than taking the pixels in.
constexpr qsizetype kFlushBandBytes = 64 * 1024;
// The bands of region (logical pixels, at ratio device pixels each) that flush() sends.
QList<QRegion> flushBands(const QRegion &region, qreal ratio);
// Sends region of the backing store's picture to the screen, a band at a time.
void flushInBands(QBackingStore *store, const QRegion &region, QWindow *window);

// Where a window shows again what was hidden (another window moved away, the window
// restored, brought back from another desktop or from beyond the screen's edge), Qt
// puts there its own picture of the window: the pixels of the frames the X server drew
// since Qt last painted are not in it. From the first frame the X server draws in a
// window, each such exposure has the widgets whose frames it drew there repainted
// first, in the same repaint as the rest of what the exposure asks for.
void followExposures(QWindow *window);

// A widget that covers its whole window from above and draws its own frames straight
// into the window (the rising bubbles). A frame drawn directly beneath it hands it the
// new picture there, so that it keeps it as what lies beneath and draws itself over it.
class WindowOverlay
{
public:
    explicit WindowOverlay(QWidget *widget);
    virtual ~WindowOverlay();
    WindowOverlay(const WindowOverlay &) = delete;
    WindowOverlay &operator=(const WindowOverlay &) = delete;

    QWidget *overlayWidget() const { return m_widget; }

    // picture is the window's, and holds everything beneath the overlay within region
    // (window coordinates): keep that and draw over it, without sending it to the
    // screen.
    virtual void redrawOver(QImage &picture, const QRegion &region) = 0;
    // Whether the overlay is drawn by the X server now, so that a frame composed on
    // the server beneath it can be handed to it (showFromServer) instead.
    virtual bool drawsOnServer() const { return false; }
    // The X server holds a frame of what lies beneath the overlay within region
    // (window coordinates) in pixmap, whose top-left corner lies at origin in the
    // window (device pixels): keep that as what lies beneath, and show it with the
    // overlay drawn over it.
    virtual void showFromServer(uint32_t pixmap, const QPoint &origin, const QRegion &region)
    {
        Q_UNUSED(pixmap);
        Q_UNUSED(origin);
        Q_UNUSED(region);
    }
    // The window shows region (its coordinates) again after it was hidden there
    // (followExposures()).
    virtual void exposed(const QRegion &region) { Q_UNUSED(region); }

    // The overlays of a window.
    static QList<WindowOverlay *> of(const QWidget *window);
    // True while the widgets above a directly drawn widget are rendered into a picture
    // of their own: an overlay among them (a child of one) paints nothing then, since
    // it draws itself over every frame.
    static bool leftOut();

private:
    QPointer<QWidget> m_widget;
};

// Frames of a widget whose own pixels change often while everything around stays
// still (a breathing glow beneath a ring), drawn straight into the window's picture
// instead of repainting every widget beneath and above it thirty times a second.
//
// Each usual repaint of the widget keeps a copy of the window's picture beneath it as
// it leaves it. A frame puts that copy back, draws the widget over it, lays a picture
// of every widget above it (rendered once, and again only where a repaint reached the
// widget since) over that, lets the window's overlays draw over the result, and sends
// just that to the screen. Whatever is not known yet is repainted the usual way.
//
// A repaint of any widget that is not opaque repaints the whole stack of widgets
// there, this one included, which is how the copies learn of a change. A widget that
// paints opaque can be repainted alone; while one lies above, frames are left to the
// usual repaint, as they are while the widget is drawn through a graphics effect (a
// fade of it or of an ancestor).
class DirectFrames
{
public:
    // Draws the widget's own pixels within area (its coordinates); the painter is
    // clipped to area.
    using Paint = std::function<void(QPainter &painter, const QRegion &area)>;
    // The widget's own pixels within area as pictures the X server lays over what lies
    // beneath (ServerFrames::compose); false when they cannot be drawn that way.
    using ServerPaint = std::function<bool(const QRect &area, QList<ServerLayer> &layers)>;

    DirectFrames(QWidget *widget, Paint paint, ServerPaint serverPaint = {});
    ~DirectFrames();
    DirectFrames(const DirectFrames &) = delete;
    DirectFrames &operator=(const DirectFrames &) = delete;

    // To be called in the widget's paint event, with what its redirected() gives,
    // before it paints anything its frames draw: a repaint into the window keeps the
    // picture beneath region. Called first thing, that is what lies beneath the
    // widget; called once the widget has painted the parts of itself that its frames
    // never change (a capsule beneath a breathing dot), those are kept with it, and
    // the frames draw only what moves.
    void painting(const QRegion &region, const QPaintDevice *target, const QPoint &shift);
    // Draws the widget anew within area straight into the window; false when that
    // cannot be done (then the widget is to be updated the usual way).
    bool drawFrame(const QRect &area) { return drawFrame(QRegion(area)); }
    // The same within a region: only the parts of a widget that changed enough to show.
    bool drawFrame(const QRegion &area);
    // The widget lies just beneath another one drawn this way (upper: nothing is
    // painted between the two) and changed within area (its coordinates): draws it
    // anew there into upper's copy of what lies beneath it, over this one's copy of
    // what lies beneath itself, showing nothing yet. A frame of upper over inUpper
    // (its coordinates) then shows the change, with nothing beneath or above painted
    // again. False, nothing drawn, where that cannot be done: the widget is then to be
    // updated the usual way.
    bool drawInto(DirectFrames &upper, const QRegion &area, QRegion &inUpper);
    // The window may change beneath without a repaint reaching the widget (hidden).
    void forget();
    // The window shows region (its coordinates) again: where the X server drew frames
    // since the widget was last painted whole, the widget is repainted.
    void exposed(const QRegion &inWindow);

    QWidget *widget() const { return m_widget; }
    int directFrames() const { return m_directFrames; }
    // How many of those the X server drew.
    int serverFrames() const { return m_serverFrames; }
    // Whether the X server may draw the frames where it can (by default it may).
    void setServerDrawing(bool allowed);
    // Whether copies of what lies beneath and above are held.
    bool keepsPictures() const { return !m_beneath.pixels.isNull(); }

    // Whether a is painted after b (above it), both in one window.
    static bool paintsAbove(const QWidget *a, const QWidget *b);

private:
    // The widgets painted above this one that could reach area (window coordinates),
    // the overlays aside, each with where it lies in the window.
    template <typename Visit>
    void forEachAbove(const QRect &area, Visit visit) const;
    // What the widgets above the whole widget are and where they lie, and where among
    // them (window coordinates) frames cannot be drawn.
    quint64 aboveSignature(QRegion &unfit) const;
    bool renderAbove(const QRegion &region);
    bool drawOnServer(const QRegion &region, const QRegion &inWindow);
    void drawn(const QRegion &inWindow);

    QPointer<QWidget> m_widget;
    Paint m_paint;
    ServerPaint m_serverPaint;
    std::unique_ptr<ServerFrames> m_server;
    bool m_serverAllowed = true;
    WindowCopy m_beneath;
    // What the widgets above paint over the widget's area (device pixels, premultiplied,
    // transparent where they paint nothing), where it is known (its coordinates).
    QImage m_above;
    QRegion m_aboveKnown;
    quint64 m_aboveSignature = 0;
    int m_directFrames = 0;
    int m_serverFrames = 0;
    // The X server drew frames since the widget was last painted whole: the screen
    // shows what Qt's picture of the window does not.
    bool m_serverAhead = false;
};

} // namespace vr
