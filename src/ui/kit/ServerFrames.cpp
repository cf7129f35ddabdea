#include "ui/kit/ServerFrames.h"

#include "ui/kit/XcbRender.h"

#include <QGuiApplication>
#include <QPainter>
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
    xcb_render_pictformat_t a8Format = XCB_NONE;
    int a8Pad = 4;                    // bytes a row of a mask is padded to
    xcb_gcontext_t gc = XCB_NONE;     // the window's depth, no graphics exposures
    xcb_gcontext_t argbGc = XCB_NONE; // depth 32
    xcb_gcontext_t a8Gc = XCB_NONE;   // depth 8
    xcb_pixmap_t beneath = XCB_NONE;  // the window's depth, the widget's size
    xcb_render_picture_t beneathPicture = XCB_NONE;
    xcb_pixmap_t above = XCB_NONE;    // depth 32, the widget's size
    xcb_render_picture_t abovePicture = XCB_NONE;
    xcb_pixmap_t mix = XCB_NONE;      // depth 8: the layers' alphas added up
    xcb_render_picture_t mixPicture = XCB_NONE;
    xcb_pixmap_t scratch = XCB_NONE;  // the window's depth: the frame composed
    xcb_render_picture_t scratchPicture = XCB_NONE;
    std::array<xcb_render_picture_t, 256> weights{}; // a constant alpha each, made when first used
    // A colour at an opacity each (premultiplied, as the key), made when first used.
    std::vector<std::pair<quint32, xcb_render_picture_t>> colours;
};

using namespace xcbrender;

namespace {

// The picture above is laid over a frame only where it paints something, found by
// squares this many device pixels wide.
constexpr int kInkSquare = 16;

// The squares of region (device pixels) where image has a pixel that is not clear.
QRegion inkOf(const QImage &image, const QRegion &region)
{
    QRegion ink;
    for (const QRect &r : region & image.rect()) {
        for (int top = r.top() / kInkSquare * kInkSquare; top <= r.bottom(); top += kInkSquare) {
            for (int left = r.left() / kInkSquare * kInkSquare; left <= r.right(); left += kInkSquare) {
                const QRect square = QRect(left, top, kInkSquare, kInkSquare) & r;
                bool painted = false;
                for (int y = square.top(); y <= square.bottom() && !painted; ++y) {
                    const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
                    for (int x = square.left(); x <= square.right(); ++x) {
                        if (line[x] >> 24) {
                            painted = true;
                            break;
                        }
                    }
                }
                if (painted)
                    ink += square;
            }
        }
    }
    return ink;
}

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

ServerLayer oneColourLayer(QImage &picture, const QRect &area, int ratio, const QColor &colour,
                           const std::function<void(QPainter &)> &draw)
{
    if (picture.size() != area.size() * ratio || picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
    }
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.translate(-area.topLeft());
        draw(painter);
    }
    return {picture, area.topLeft() * ratio, 255, 0, colour.rgb()};
}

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
    // Masks go up a byte a pixel.
    bool wordPixels = false;
    int bytePad = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == geometry->depth)
            wordPixels = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
        if (it.data->depth == 8 && it.data->bits_per_pixel == 8)
            bytePad = it.data->scanline_pad / 8;
    }
    if (!wordPixels || bytePad <= 0)
        return nullptr;
    const xcb_render_pictformat_t windowFormat = formatOfVisual(formats.reply, attributes->visual);
    const xcb_render_pictformat_t argbFormat = argb32Format(formats.reply);
    const xcb_render_pictformat_t maskFormat = a8Format(formats.reply);
    if (windowFormat == XCB_NONE || argbFormat == XCB_NONE || maskFormat == XCB_NONE)
        return nullptr;

    std::unique_ptr<ServerFrames> frames(new ServerFrames);
    frames->m_x = std::make_unique<Connection>();
    Connection &x = *frames->m_x;
    x.c = c;
    x.window = window;
    x.depth = geometry->depth;
    x.windowFormat = windowFormat;
    x.argbFormat = argbFormat;
    x.a8Format = maskFormat;
    x.a8Pad = bytePad;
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
    pixmap(8, maskFormat, x.mix, x.mixPicture);
    x.gc = xcb_generate_id(c);
    xcb_create_gc(c, x.gc, x.beneath, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    x.argbGc = xcb_generate_id(c);
    xcb_create_gc(c, x.argbGc, x.above, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    x.a8Gc = xcb_generate_id(c);
    xcb_create_gc(c, x.a8Gc, x.mix, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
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
    for (const xcb_render_picture_t weight : x.weights)
        if (weight != XCB_NONE)
            xcb_render_free_picture(x.c, weight);
    for (const auto &[key, colour] : x.colours)
        xcb_render_free_picture(x.c, colour);
    for (Sent &sent : m_layers) {
        if (sent.picture != XCB_NONE) {
            xcb_render_free_picture(x.c, sent.picture);
            xcb_free_pixmap(x.c, sent.pixmap);
        }
    }
    for (const xcb_render_picture_t picture : {x.beneathPicture, x.abovePicture, x.mixPicture, x.scratchPicture})
        xcb_render_free_picture(x.c, picture);
    for (const xcb_pixmap_t pixmap : {x.beneath, x.above, x.mix, x.scratch})
        xcb_free_pixmap(x.c, pixmap);
    xcb_free_gc(x.c, x.gc);
    xcb_free_gc(x.c, x.argbGc);
    xcb_free_gc(x.c, x.a8Gc);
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

// Sends part of image's alpha (premultiplied ARGB) into pixmap (depth 8), a byte a
// pixel, in bands small enough for any server's longest request.
void ServerFrames::sendAlpha(const QImage &image, uint32_t pixmap, const QRect &part)
{
    constexpr qsizetype kMostBytes = 60 * 1024;
    const QRect whole = part & image.rect();
    if (whole.isEmpty())
        return;
    const int pad = m_x->a8Pad;
    const int stride = (whole.width() + pad - 1) / pad * pad;
    const int rowsAtOnce = int(qMax<qsizetype>(1, kMostBytes / stride));
    std::vector<uchar> bytes;
    for (int top = whole.top(); top <= whole.bottom(); top += rowsAtOnce) {
        const int rows = qMin(rowsAtOnce, whole.bottom() + 1 - top);
        bytes.assign(size_t(stride) * rows, 0);
        for (int y = 0; y < rows; ++y) {
            const auto *in = reinterpret_cast<const quint32 *>(image.constScanLine(top + y)) + whole.left();
            uchar *out = bytes.data() + size_t(y) * stride;
            for (int x = 0; x < whole.width(); ++x)
                out[x] = uchar(in[x] >> 24);
        }
        xcb_put_image(m_x->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_x->a8Gc, uint16_t(whole.width()), uint16_t(rows),
                      int16_t(whole.x()), int16_t(top), 0, 8, uint32_t(bytes.size()), bytes.data());
    }
}

void ServerFrames::sendAbove(const QImage &above, const QRegion &region)
{
    send(above, m_x->above, m_x->argbGc, 32, region);
    m_aboveInk -= region;
    m_aboveInk += inkOf(above, region);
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
        xcb_create_pixmap(c, 8, slot->pixmap, m_x->window, uint16_t(image.width()), uint16_t(image.height()));
        slot->picture = xcb_generate_id(c);
        xcb_render_create_picture(c, slot->picture, slot->pixmap, m_x->a8Format, 0, nullptr);
        slot->size = image.size();
    }
    if (!changed.isEmpty())
        sendAlpha(image, slot->pixmap, changed);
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

// A constant alpha the layers' alphas are weighed by as they are added up: eight
// bits, repeated to sixteen, come back as the same eight.
uint32_t ServerFrames::weight(quint32 opacity)
{
    xcb_render_picture_t &picture = m_x->weights[qMin<quint32>(opacity, 255)];
    if (picture == XCB_NONE) {
        picture = xcb_generate_id(m_x->c);
        xcb_render_create_solid_fill(m_x->c, picture, xcb_render_color_t{0, 0, 0, uint16_t(qMin<quint32>(opacity, 255) * 257)});
    }
    return picture;
}

// A layer's colour at an opacity, premultiplied as the server takes its colours.
uint32_t ServerFrames::colourAt(QRgb colour, quint32 opacity)
{
    opacity = qMin<quint32>(opacity, 255);
    const auto times = [opacity](int level) { return uint16_t((quint32(level) * opacity + 127) / 255 * 257); };
    const quint32 key = (colour & 0xffffff) << 8 | opacity;
    auto &colours = m_x->colours;
    for (const auto &[known, picture] : colours)
        if (known == key)
            return picture;
    // A glow takes a few colours (its widget's states), each at the opacities of its
    // breath: these few are kept, the rest made again should a glow take many more.
    if (colours.size() >= 64) {
        for (const auto &[known, picture] : colours)
            xcb_render_free_picture(m_x->c, picture);
        colours.clear();
    }
    const xcb_render_picture_t picture = xcb_generate_id(m_x->c);
    xcb_render_create_solid_fill(m_x->c, picture,
                                 xcb_render_color_t{times(qRed(colour)), times(qGreen(colour)), times(qBlue(colour)),
                                                    uint16_t(opacity * 257)});
    colours.emplace_back(key, picture);
    return picture;
}

void ServerFrames::setClip(uint32_t picture, const QRegion &region)
{
    const std::vector<xcb_rectangle_t> rects = rectangles(region);
    xcb_render_set_picture_clip_rectangles(m_x->c, picture, 0, 0, uint32_t(rects.size()), rects.data());
}

bool ServerFrames::compose(const QImage &beneath, const QImage &above, const QRegion &region,
                           const QList<Layer> &layers)
{
    Connection &x = *m_x;
    for (const Layer &layer : layers)
        if ((layer.colour & 0xffffff) != (layers.first().colour & 0xffffff))
            return false;
    const int ratio = int(m_ratio);
    const QRegion pixels = scaled(region, ratio) & QRect(QPoint(), m_size);
    if (pixels.isEmpty())
        return true;
    // What changed beneath and above since the last frame, where this frame needs it.
    if (const QRegion stale = m_beneathStale & pixels; !stale.isEmpty()) {
        send(beneath, x.beneath, x.gc, x.depth, stale);
        m_beneathStale -= stale;
    }
    if (const QRegion stale = m_aboveStale & pixels; !stale.isEmpty()) {
        sendAbove(above, stale);
        m_aboveStale -= stale;
    }
    const QRect bounds = pixels.boundingRect();
    for (const QRect &r : pixels)
        xcb_copy_area(x.c, x.beneath, x.scratch, x.gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()), int16_t(r.y()),
                      uint16_t(r.width()), uint16_t(r.height()));
    setClip(x.scratchPicture, pixels);
    if (layers.size() == 1) {
        // The colour at the layer's opacity through its alpha.
        const Layer &layer = layers.first();
        const QRect place = QRect(layer.at, layer.picture.size()) & bounds;
        if (!place.isEmpty() && layer.opacity > 0)
            xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, colourAt(layer.colour, layer.opacity),
                                 pictureOf(layer.picture, layer.slot), x.scratchPicture, 0, 0,
                                 int16_t(place.x() - layer.at.x()), int16_t(place.y() - layer.at.y()),
                                 int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()),
                                 uint16_t(place.height()));
    } else if (!layers.isEmpty()) {
        // Each layer's alpha multiplied by its opacity and added up into the mask, then
        // the colour laid over through it.
        QRect mixed;
        for (const Layer &layer : layers)
            if (layer.opacity > 0)
                mixed |= QRect(layer.at, layer.picture.size()) & bounds;
        if (!mixed.isEmpty()) {
            const xcb_rectangle_t all{int16_t(mixed.x()), int16_t(mixed.y()), uint16_t(mixed.width()),
                                      uint16_t(mixed.height())};
            // Only the frame's squares, not the whole rectangle around them (a ring's
            // glow leaves its corners and its middle out of most frames).
            setClip(x.mixPicture, pixels);
            // The first layer that covers the whole mix is put there as it is, rather
            // than added to a mask cleared first: one pass over the pixels less.
            bool cleared = false;
            for (const Layer &layer : layers) {
                const QRect place = QRect(layer.at, layer.picture.size()) & bounds;
                if (place.isEmpty() || layer.opacity == 0)
                    continue;
                const bool first = !cleared;
                cleared = true;
                if (first && place != mixed)
                    xcb_render_fill_rectangles(x.c, XCB_RENDER_PICT_OP_SRC, x.mixPicture,
                                               xcb_render_color_t{0, 0, 0, 0}, 1, &all);
                xcb_render_composite(x.c, first && place == mixed ? XCB_RENDER_PICT_OP_SRC : XCB_RENDER_PICT_OP_ADD,
                                     weight(layer.opacity),
                                     pictureOf(layer.picture, layer.slot), x.mixPicture, 0, 0,
                                     int16_t(place.x() - layer.at.x()), int16_t(place.y() - layer.at.y()),
                                     int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()),
                                     uint16_t(place.height()));
            }
            xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, colourAt(layers.first().colour, 255), x.mixPicture,
                                 x.scratchPicture, 0, 0, all.x, all.y, all.x, all.y, all.width, all.height);
        }
    }
    // What lies above, only over the squares where it paints something.
    const QRegion inked = pixels & m_aboveInk;
    if (!inked.isEmpty()) {
        setClip(x.scratchPicture, inked);
        const QRect over = inked.boundingRect();
        xcb_render_composite(x.c, XCB_RENDER_PICT_OP_OVER, x.abovePicture, XCB_NONE, x.scratchPicture,
                             int16_t(over.x()), int16_t(over.y()), 0, 0, int16_t(over.x()), int16_t(over.y()),
                             uint16_t(over.width()), uint16_t(over.height()));
    }
    return true;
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
    flushAfterTurn(m_x->c);
}

} // namespace vr
