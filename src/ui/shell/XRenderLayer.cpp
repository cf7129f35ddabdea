#include "ui/shell/XRenderLayer.h"

#include "ui/kit/DirectFrames.h"
#include "ui/kit/XcbRender.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace vr {

struct XRenderLayer::Connection
{
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    uint8_t depth = 0;
    xcb_render_pictformat_t windowFormat = XCB_NONE;
    xcb_render_pictformat_t argbFormat = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;       // the window's depth, no graphics exposures
    xcb_gcontext_t argbGc = XCB_NONE;   // depth 32, for the pictures' pixels
    xcb_render_picture_t windowPicture = XCB_NONE;
    xcb_pixmap_t copy = XCB_NONE;       // what lies beneath, the window's size
    xcb_render_picture_t mask = XCB_NONE; // the layer's opacity, when under 255
};

using namespace xcbrender;

std::unique_ptr<XRenderLayer> XRenderLayer::create(QWidget *widget)
{
    // The same conditions as the pictures drawn straight into the window: a raster
    // window of its own, a whole scale.
    if (!directBackingStore(widget) || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    // Pictures go up as they lie in memory.
    const uint8_t hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                            : XCB_IMAGE_ORDER_MSB_FIRST;
    if (xcb_get_setup(c)->image_byte_order != hostOrder)
        return nullptr;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_render_id);
    if (!extension || !extension->present)
        return nullptr;
    // Solid fills (the opacity) came with 0.10.
    auto version = owned(xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 10))
        return nullptr;

    const auto window = xcb_window_t(widget->window()->winId());
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto formats = owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!attributes || !geometry || !formats)
        return nullptr;
    // What lay beneath the pictures goes into the copy as the window's picture holds
    // it: 32 bits a pixel, rows without padding.
    bool wordPixels = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == geometry->depth)
            wordPixels = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    if (!wordPixels)
        return nullptr;
    const xcb_render_pictformat_t windowFormat = formatOfVisual(formats.reply, attributes->visual);
    const xcb_render_pictformat_t argbFormat = argb32Format(formats.reply);
    if (windowFormat == XCB_NONE || argbFormat == XCB_NONE)
        return nullptr;

    std::unique_ptr<XRenderLayer> layer(new XRenderLayer);
    layer->m_x = std::make_unique<Connection>();
    Connection &x = *layer->m_x;
    x.c = c;
    x.window = window;
    x.depth = geometry->depth;
    x.windowFormat = windowFormat;
    x.argbFormat = argbFormat;
    x.gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, x.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    x.windowPicture = xcb_generate_id(c);
    xcb_render_create_picture(c, x.windowPicture, window, windowFormat, 0, nullptr);
    layer->m_widget = widget;
    layer->m_ratio = widget->devicePixelRatioF();
    return layer;
}

XRenderLayer::~XRenderLayer()
{
    // Without the application, its connection to the server is gone already.
    if (!m_x || !qGuiApp)
        return;
    Connection &x = *m_x;
    for (const uint32_t picture : std::as_const(m_pictures))
        xcb_render_free_picture(x.c, picture);
    if (x.mask != XCB_NONE)
        xcb_render_free_picture(x.c, x.mask);
    releasePixmap();
    xcb_render_free_picture(x.c, x.windowPicture);
    xcb_free_gc(x.c, x.gc);
    if (x.argbGc != XCB_NONE)
        xcb_free_gc(x.c, x.argbGc);
    flush();
}

bool XRenderLayer::fits(const QWidget *widget) const
{
    return widget && widget == m_widget && widget->window()->internalWinId() == m_x->window
           && widget->devicePixelRatioF() == m_ratio;
}

void XRenderLayer::releasePixmap()
{
    if (m_x->copy != XCB_NONE)
        xcb_free_pixmap(m_x->c, m_x->copy);
    m_x->copy = XCB_NONE;
    m_known = QRegion();
    m_knowsArea = false;
}

void XRenderLayer::knownChanged()
{
    m_knowsArea = !m_area.isEmpty() && (QRegion(m_area) - m_known).isEmpty();
}

// The widget's area and the window's size as they are now; a window of another size
// needs a copy of another size, which holds nothing yet.
bool XRenderLayer::follow(const QWidget *widget)
{
    if (!fits(widget))
        return false;
    const int ratio = int(m_ratio);
    const QSize windowSize = widget->window()->size() * ratio;
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)) * ratio, widget->size() * ratio);
    if (area != m_area) {
        m_area = area;
        knownChanged();
    }
    if (windowSize != m_windowSize || m_x->copy == XCB_NONE) {
        releasePixmap();
        m_windowSize = windowSize;
        m_drawn.clear();
        if (windowSize.isEmpty())
            return false;
        m_x->copy = xcb_generate_id(m_x->c);
        xcb_create_pixmap(m_x->c, m_x->depth, m_x->copy, m_x->window, uint16_t(windowSize.width()),
                          uint16_t(windowSize.height()));
    }
    return true;
}

void XRenderLayer::keep(const QImage &picture, const QRegion &region, const QList<Placement> &placements)
{
    const QWidget *widget = m_widget;
    if (!follow(widget))
        return;
    const int ratio = int(m_ratio);
    QRegion inWindow;
    for (const QRect &r : region)
        inWindow += QRect(r.topLeft() * ratio + m_area.topLeft(), r.size() * ratio) & m_area & picture.rect();
    if (inWindow.isEmpty() || picture.depth() != 32)
        return;
    // The pixels as the picture holds them, 32 bits each, in bands small enough for
    // any server's longest request.
    constexpr qsizetype kMostBytes = 60 * 1024;
    for (const QRect &whole : inWindow) {
        const int rowsAtOnce = int(qMax<qsizetype>(1, kMostBytes / (qsizetype(whole.width()) * 4)));
        for (int top = whole.top(); top <= whole.bottom(); top += rowsAtOnce) {
            const QRect r(whole.left(), top, whole.width(), qMin(rowsAtOnce, whole.bottom() + 1 - top));
            // Whole rows lie one after another in the picture already.
            const bool rowsInPlace = r.left() == 0 && r.width() == picture.width()
                                     && picture.bytesPerLine() == qsizetype(r.width()) * 4;
            const QImage band = rowsInPlace ? QImage() : picture.copy(r);
            const uchar *bits = rowsInPlace ? picture.constScanLine(r.top()) : band.constBits();
            xcb_put_image(m_x->c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->copy, m_x->gc, uint16_t(r.width()),
                          uint16_t(r.height()), int16_t(r.x()), int16_t(r.y()), 0, m_x->depth,
                          uint32_t(qsizetype(r.width()) * r.height() * 4), bits);
        }
    }
    m_known += inWindow;
    knownChanged();
    // The pictures are drawn over what Qt painted, where they are now.
    m_drawn.clear();
    for (const Placement &p : placements)
        m_drawn << QRect(p.at, p.picture.size());
    m_drawnPlacements = placements;
    flush();
}

void XRenderLayer::takeFromServer(uint32_t pixmap, const QPoint &origin, const QRegion &region)
{
    const QWidget *widget = m_widget;
    if (!follow(widget))
        return;
    const QRegion inArea = region & m_area;
    if (inArea.isEmpty())
        return;
    for (const QRect &r : inArea)
        xcb_copy_area(m_x->c, pixmap, m_x->copy, m_x->gc, int16_t(r.x() - origin.x()), int16_t(r.y() - origin.y()),
                      int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
    m_known += inArea;
    knownChanged();
    for (const QRect &r : inArea)
        xcb_copy_area(m_x->c, m_x->copy, m_x->window, m_x->gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()),
                      int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
    // The pictures where they are on the screen, over what was just put there.
    setClip(inArea);
    composite(m_drawnPlacements, m_drawnOpacity);
    setClip(QRegion(m_area));
}

bool XRenderLayer::frame(const QList<Placement> &placements, quint32 opacity)
{
    const QWidget *widget = m_widget;
    if (!follow(widget))
        return false;
    QList<QRect> places;
    places.reserve(placements.size());
    for (const Placement &p : placements)
        places.emplace_back(p.at, p.picture.size());
    if (m_knowsArea) {
        // The copy holds the whole area, as it does once the window has been sent:
        // every place lies within what it knows, and the rectangles the bubbles left go
        // back as they are (where two overlap, the same pixels are copied twice), with
        // no region worked out at each frame.
        for (const QRect &drawn : std::as_const(m_drawn)) {
            const QRect r = drawn & m_area;
            if (!r.isEmpty())
                xcb_copy_area(m_x->c, m_x->copy, m_x->window, m_x->gc, int16_t(r.x()), int16_t(r.y()),
                              int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
        }
    } else {
        QRegion touched;
        for (const QRect &place : std::as_const(places))
            touched += place & m_area;
        QRegion restored;
        for (const QRect &r : std::as_const(m_drawn))
            restored += r & m_area;
        if (!((touched | restored) - m_known).isEmpty())
            return false;
        for (const QRect &r : restored)
            xcb_copy_area(m_x->c, m_x->copy, m_x->window, m_x->gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()),
                          int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
    }
    setClip(QRegion(m_area));
    composite(placements, opacity);
    m_drawn = places;
    m_drawnPlacements = placements;
    m_drawnOpacity = opacity;
    ++m_frames;
    flush();
    return true;
}

void XRenderLayer::setClip(const QRegion &region)
{
    if (region == m_clip)
        return;
    m_clip = region;
    const std::vector<xcb_rectangle_t> rects = rectangles(region);
    xcb_render_set_picture_clip_rectangles(m_x->c, m_x->windowPicture, 0, 0, uint32_t(rects.size()), rects.data());
}

void XRenderLayer::composite(const QList<Placement> &placements, quint32 opacity)
{
    if (opacity == 0)
        return;
    const xcb_render_picture_t mask = maskFor(opacity);
    for (const Placement &p : placements) {
        const QRect place(p.at, p.picture.size());
        if (!place.intersects(m_area))
            continue;
        const xcb_render_picture_t picture = pictureFor(p.picture);
        if (picture == XCB_NONE)
            continue;
        xcb_render_composite(m_x->c, XCB_RENDER_PICT_OP_OVER, picture, mask, m_x->windowPicture, 0, 0, 0, 0,
                             int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()),
                             uint16_t(place.height()));
    }
}

// A constant alpha the pictures are multiplied by, as the painter's opacity does:
// eight bits, repeated to sixteen, come back as the same eight.
uint32_t XRenderLayer::maskFor(quint32 opacity)
{
    if (opacity >= 255)
        return XCB_NONE;
    if (opacity == m_maskOpacity && m_x->mask != XCB_NONE)
        return m_x->mask;
    if (m_x->mask != XCB_NONE)
        xcb_render_free_picture(m_x->c, m_x->mask);
    m_x->mask = xcb_generate_id(m_x->c);
    const xcb_render_color_t color{0, 0, 0, uint16_t(opacity * 257)};
    xcb_render_create_solid_fill(m_x->c, m_x->mask, color);
    m_maskOpacity = opacity;
    return m_x->mask;
}

uint32_t XRenderLayer::pictureFor(const QImage &image)
{
    const qint64 key = image.cacheKey();
    if (const auto it = m_pictures.constFind(key); it != m_pictures.constEnd())
        return *it;
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull())
        return XCB_NONE;
    // The few hundred pictures of a layer's sizes and places; more means the images
    // were made anew (hidden and shown again) and the old ones are not used again.
    constexpr qsizetype kMostPictures = 1024;
    if (m_pictures.size() >= kMostPictures) {
        for (const uint32_t picture : std::as_const(m_pictures))
            xcb_render_free_picture(m_x->c, picture);
        m_pictures.clear();
    }
    xcb_connection_t *c = m_x->c;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, pixmap, m_x->window, uint16_t(image.width()), uint16_t(image.height()));
    if (m_x->argbGc == XCB_NONE) {
        m_x->argbGc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, m_x->argbGc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    // A few hundred bytes each: one request. Rows of 32-bit pixels have no padding.
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_x->argbGc, uint16_t(image.width()),
                  uint16_t(image.height()), 0, 0, 0, 32, uint32_t(image.sizeInBytes()), image.constBits());
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, pixmap, m_x->argbFormat, 0, nullptr);
    // The picture holds on to the pixels.
    xcb_free_pixmap(c, pixmap);
    m_pictures.insert(key, picture);
    return picture;
}

void XRenderLayer::flush()
{
    flushAfterTurn(m_x->c);
}

} // namespace vr
