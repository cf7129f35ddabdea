#include "ui/kit/ServerFrames.h"

#include "ui/kit/XcbRender.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vr {

struct ServerFrames::Connection
{
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    uint8_t depth = 0;
    xcb_render_pictformat_t windowFormat = XCB_NONE;
    xcb_render_pictformat_t argbFormat = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;     // the window's depth, no graphics exposures
    xcb_gcontext_t argbGc = XCB_NONE; // depth 32
    xcb_pixmap_t beneath = XCB_NONE;  // the window's depth, the widget's size
    xcb_render_picture_t beneathPicture = XCB_NONE;
    xcb_pixmap_t above = XCB_NONE;    // depth 32, the widget's size
    xcb_render_picture_t abovePicture = XCB_NONE;
    xcb_pixmap_t sum = XCB_NONE;      // depth 32: the layers added up
    xcb_render_picture_t sumPicture = XCB_NONE;
    xcb_pixmap_t scratch = XCB_NONE;  // the window's depth: the frame composed
    xcb_render_picture_t scratchPicture = XCB_NONE;
    std::array<xcb_render_picture_t, 256> masks{}; // a constant alpha each, made when first used
};

using namespace xcbrender;

namespace {

QRegion scaled(const QRegion &region, int ratio)
{
    if (ratio == 1)
        return region;
    QRegion out;
    for (const QRect &r : region)
        out += QRect(r.topLeft() * ratio, r.size() * ratio);
    return out;
}

} // namespace

std::unique_ptr<ServerFrames> ServerFrames::create(const QWidget *widget)
{
    if (!widget || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    const uint8_t hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                            : XCB_IMAGE_ORDER_MSB_FIRST;
    if (xcb_get_setup(c)->image_byte_order != hostOrder)
        return nullptr;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_render_id);
    if (!extension || !extension->present)
        return nullptr;
    auto version = owned(xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 10))
        return nullptr;
    const auto window = xcb_window_t(widget->window()->winId());
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto formats = owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!attributes || !geometry || !formats)
        return nullptr;
    // The pictures go up as the process holds them: 32 bits a pixel, rows unpadded.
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

    std::unique_ptr<ServerFrames> frames(new ServerFrames);
    frames->m_x = std::make_unique<Connection>();
    Connection &x = *frames->m_x;
    x.c = c;
    x.window = window;
    x.depth = geometry->depth;
    x.windowFormat = windowFormat;
    x.argbFormat = argbFormat;
    frames->m_widget = widget;
    frames->m_ratio = widget->devicePixelRatioF();
    const int ratio = int(frames->m_ratio);
    frames->m_size = widget->size() * ratio;
    frames->m_origin = widget->mapTo(widget->window(), QPoint(0, 0)) * ratio;
    if (frames->m_size.isEmpty())
        return nullptr;

    const uint32_t noExposures = 0;
    const auto width = uint16_t(frames->m_size.width());
    const auto height = uint16_t(frames->m_size.height());
    auto pixmap = [&](uint8_t depth, xcb_render_pictformat_t format, xcb_pixmap_t &id, xcb_render_picture_t &picture) {
        id = xcb_generate_id(c);
        xcb_create_pixmap(c, depth, id, window, width, height);
        picture = xcb_generate_id(c);
        xcb_render_create_picture(c, picture, id, format, 0, nullptr);
    };
    pixmap(x.depth, windowFormat, x.beneath, x.beneathPicture);
    pixmap(x.depth, windowFormat, x.scratch, x.scratchPicture);
    pixmap(32, argbFormat, x.above, x.abovePicture);
    pixmap(32, argbFormat, x.sum, x.sumPicture);
    x.gc = xcb_generate_id(c);
    xcb_create_gc(c, x.gc, x.beneath, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    x.argbGc = xcb_generate_id(c);
    xcb_create_gc(c, x.argbGc, x.above, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Nothing is known on the server yet.
    frames->m_beneathStale = QRect(QPoint(), frames->m_size);
    frames->m_aboveStale = QRect(QPoint(), frames->m_size);
    return frames;
}

ServerFrames::~ServerFrames()
{
    // Without the application, its connection to the server is gone already.
    if (!m_x || !qGuiApp)
        return;
    Connection &x = *m_x;
    for (const xcb_render_picture_t mask : x.masks)
        if (mask != XCB_NONE)
            xcb_render_free_picture(x.c, mask);
    for (Sent &sent : m_layers) {
        if (sent.picture != XCB_NONE) {
            xcb_render_free_picture(x.c, sent.picture);
            xcb_free_pixmap(x.c, sent.pixmap);
        }
    }
    for (const xcb_render_picture_t picture : {x.beneathPicture, x.abovePicture, x.sumPicture, x.scratchPicture})
        xcb_render_free_picture(x.c, picture);
    for (const xcb_pixmap_t pixmap : {x.beneath, x.above, x.sum, x.scratch})
        xcb_free_pixmap(x.c, pixmap);
    xcb_free_gc(x.c, x.gc);
    xcb_free_gc(x.c, x.argbGc);
    xcb_flush(x.c);
}

bool ServerFrames::fits(const QWidget *widget, const QSize &pixels) const
{
    return widget && widget == m_widget && widget->window()->internalWinId() == m_x->window
           && widget->devicePixelRatioF() == m_ratio && pixels == m_size
           && widget->mapTo(widget->window(), QPoint(0, 0)) * int(m_ratio) == m_origin;
}

void ServerFrames::beneathChanged(const QRegion &region)
{
    m_beneathStale += scaled(region, int(m_ratio));
}

void ServerFrames::aboveChanged(const QRegion &region)
{
    m_aboveStale += scaled(region, int(m_ratio));
}

uint32_t ServerFrames::scratch() const
{
    return m_x->scratch;
}

// Sends region of image (the widget's size, 32 bits a pixel) into pixmap, in bands
// small enough for any server's longest request.
void ServerFrames::send(const QImage &image, uint32_t pixmap, uint32_t gc, uint8_t depth, const QRegion &region)
{
    constexpr qsizetype kMostBytes = 60 * 1024;
    for (const QRect &whole : region & image.rect()) {
        const int rowsAtOnce = int(qMax<qsizetype>(1, kMostBytes / (qsizetype(whole.width()) * 4)));
        for (int top = whole.top(); top <= whole.bottom(); top += rowsAtOnce) {
            const QRect r(whole.left(), top, whole.width(), qMin(rowsAtOnce, whole.bottom() + 1 - top));
            const QImage part = image.copy(r);
            xcb_put_image(m_x->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(r.width()), uint16_t(r.height()),
                          int16_t(r.x()), int16_t(r.y()), 0, depth, uint32_t(part.sizeInBytes()), part.constBits());
        }
    }
}

uint32_t ServerFrames::pictureOf(const QImage &image, int index)
{
    const qint64 key = image.cacheKey();
    Sent *slot = &m_layers[qBound(0, index, 1)];
    if (slot->picture != XCB_NONE && slot->key == key)
        return slot->picture;
    xcb_connection_t *c = m_x->c;
    QRect changed = image.rect();
    if (slot->picture != XCB_NONE && slot->size == image.size() && slot->sent.size() == image.size()
        && slot->sent.format() == image.format()) {
        // Only the pixels that changed since it was last sent: a breathing glow's
        // blurs change where the ticking time's glyphs lie, a few rows and columns.
        changed = QRect();
        for (int y = 0; y < image.height(); ++y) {
            const auto *now = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            const auto *was = reinterpret_cast<const quint32 *>(slot->sent.constScanLine(y));
            if (std::memcmp(now, was, size_t(image.width()) * 4) == 0)
                continue;
            int left = 0, right = image.width() - 1;
            while (now[left] == was[left])
                ++left;
            while (now[right] == was[right])
                --right;
            changed |= QRect(left, y, right - left + 1, 1);
        }
    }
    if (slot->picture == XCB_NONE || slot->size != image.size()) {
        if (slot->picture != XCB_NONE) {
            xcb_render_free_picture(c, slot->picture);
            xcb_free_pixmap(c, slot->pixmap);
        }
        slot->pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 32, slot->pixmap, m_x->window, uint16_t(image.width()), uint16_t(image.height()));
        slot->picture = xcb_generate_id(c);
        xcb_render_create_picture(c, slot->picture, slot->pixmap, m_x->argbFormat, 0, nullptr);
        slot->size = image.size();
    }
    if (!changed.isEmpty())
        send(image, slot->pixmap, m_x->argbGc, 32, QRegion(changed));
    // A copy of its own, brought up to date where the pixels changed: shared with the
    // owner's image, the owner's next change (a second of the ticking time) would copy
    // the whole image to keep this one.
    if (slot->sent.size() == image.size() && slot->sent.format() == image.format() && slot->sent.isDetached()) {
        const qsizetype bytes = qsizetype(changed.width()) * 4;
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            std::memcpy(slot->sent.scanLine(y) + changed.left() * 4, image.constScanLine(y) + changed.left() * 4,
                        size_t(bytes));
    } else {
        slot->sent = image.copy();
    }
    slot->key = key;
    return slot->picture;
}

// A constant alpha the pictures are multiplied by: eight bits, repeated to sixteen,
// come back as the same eight.
uint32_t ServerFrames::maskFor(quint32 opacity)
{
    if (opacity >= 255)
        return XCB_NONE;
    xcb_render_picture_t &mask = m_x->masks[opacity];
    if (mask == XCB_NONE) {
        mask = xcb_generate_id(m_x->c);
        xcb_render_create_solid_fill(m_x->c, mask, xcb_render_color_t{0, 0, 0, uint16_t(opacity * 257)});
    }
    return mask;
}

void ServerFrames::setClip(uint32_t picture, const QRegion &region)
{
    const std::vector<xcb_rectangle_t> rects = rectangles(region);
    xcb_render_set_picture_clip_rectangles(m_x->c, picture, 0, 0, uint32_t(rects.size()), rects.data());
}

void ServerFrames::compose(const QImage &beneath, const QImage &above, const QRegion &region,
                           const QList<Layer> &layers)
{
    Connection &x = *m_x;
    const int ratio = int(m_ratio);
    const QRegion pixels = scaled(region, ratio) & QRect(QPoint(), m_size);
    if (pixels.isEmpty())
        return;
    // What changed beneath and above since the last frame, where this frame needs it.
    if (const QRegion stale = m_beneathStale & pixels; !stale.isEmpty()) {
        send(beneath, x.beneath, x.gc, x.depth, stale);
        m_beneathStale -= stale;
    }
    if (const QRegion stale = m_aboveStale & pixels; !stale.isEmpty()) {
        send(above, x.above, x.argbGc, 32, stale);
        m_aboveStale -= stale;
    }
    const QRect bounds = pixels.boundingRect();
    for (const QRect &r : pixels)
        xcb_copy_area(x.c, x.beneath, x.scratch, x.gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()), int16_t(r.y()),
                      uint16_t(r.width()), uint16_t(r.height()));
    setClip(x.scratchPicture, pixels);
    if (layers.size() == 1) {
        const Layer &layer = layers.first();
        const QRect place = QRect(layer.at, layer.picture.size()) & bounds;
        if (!place.isEmpty() && layer.opacity > 0)
            xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, pictureOf(layer.picture, layer.slot), maskFor(layer.opacity),
                                 x.scratchPicture, int16_t(place.x() - layer.at.x()), int16_t(place.y() - layer.at.y()),
                                 0, 0, int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()),
                                 uint16_t(place.height()));
    } else if (!layers.isEmpty()) {
        // Each layer multiplied by its opacity and added up, then the sum laid over.
        const xcb_rectangle_t all{int16_t(bounds.x()), int16_t(bounds.y()), uint16_t(bounds.width()),
                                  uint16_t(bounds.height())};
        // The first layer replaces what the sum held where it covers the whole frame;
        // otherwise the sum starts clear.
        const Layer &first = layers.first();
        const bool firstCovers = (QRect(first.at, first.picture.size()) & bounds) == bounds;
        if (!firstCovers) {
            const xcb_render_color_t clear{0, 0, 0, 0};
            xcb_render_fill_rectangles(x.c, XCB_RENDER_PICT_OP_SRC, x.sumPicture, clear, 1, &all);
        }
        for (const Layer &layer : layers) {
            const QRect place = QRect(layer.at, layer.picture.size()) & bounds;
            const bool replaces = firstCovers && &layer == &first;
            if (place.isEmpty() || (layer.opacity == 0 && !replaces))
                continue;
            xcb_render_composite(x.c, replaces ? XCB_RENDER_PICT_OP_SRC : XCB_RENDER_PICT_OP_ADD,
                                 pictureOf(layer.picture, layer.slot), maskFor(layer.opacity),
                                 x.sumPicture, int16_t(place.x() - layer.at.x()), int16_t(place.y() - layer.at.y()),
                                 0, 0, int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()),
                                 uint16_t(place.height()));
        }
        xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, x.sumPicture, XCB_NONE, x.scratchPicture, all.x, all.y, 0,
                             0, all.x, all.y, all.width, all.height);
    }
    xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, x.abovePicture, XCB_NONE, x.scratchPicture,
                         int16_t(bounds.x()), int16_t(bounds.y()), 0, 0, int16_t(bounds.x()), int16_t(bounds.y()),
                         uint16_t(bounds.width()), uint16_t(bounds.height()));
}

void ServerFrames::show(const QRegion &region)
{
    Connection &x = *m_x;
    const QRegion pixels = scaled(region, int(m_ratio)) & QRect(QPoint(), m_size);
    for (const QRect &r : pixels)
        xcb_copy_area(x.c, x.scratch, x.window, x.gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x() + m_origin.x()),
                      int16_t(r.y() + m_origin.y()), uint16_t(r.width()), uint16_t(r.height()));
}

void ServerFrames::flush()
{
    xcb_flush(m_x->c);
}

} // namespace vr
