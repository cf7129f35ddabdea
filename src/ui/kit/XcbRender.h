#pragma once

// Small pieces shared by the layers that draw with the X server's RENDER extension:
// replies freed as they go out of scope, the picture formats looked up, and regions
// as rectangle lists, and what was asked sent once per turn of the event loop.

#include <QCoreApplication>
#include <QRect>
#include <QRegion>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace vr::xcbrender {

namespace detail {
inline bool flushPending = false;
inline int flushes = 0;
} // namespace detail

// Sends what was asked of the X server once the event loop's turn is over rather than
// at once: the frames drawn on one beat (the bubbles, each breath) go out in one write
// and wake the server once, not once each. The loop ends the turn before it waits, and
// a request that waits for a reply sends everything before it first.
inline void flushAfterTurn(xcb_connection_t *c)
{
    if (detail::flushPending)
        return;
    auto *app = QCoreApplication::instance();
    if (!app) {
        xcb_flush(c);
        return;
    }
    detail::flushPending = true;
    QMetaObject::invokeMethod(
        app,
        [c] {
            detail::flushPending = false;
            ++detail::flushes;
            xcb_flush(c);
        },
        Qt::QueuedConnection);
}

// How many writes flushAfterTurn() made.
inline int turnFlushes()
{
    return detail::flushes;
}

template <typename Reply>
struct Freed
{
    Reply *reply;
    ~Freed() { std::free(reply); }
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

template <typename Reply>
Freed<Reply> owned(Reply *reply)
{
    return Freed<Reply>{reply};
}

inline xcb_render_pictformat_t formatOfVisual(const xcb_render_query_pict_formats_reply_t *formats,
                                              xcb_visualid_t visual)
{
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats); screens.rem;
         xcb_render_pictscreen_next(&screens)) {
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths)) {
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals)) {
                if (visuals.data->visual == visual)
                    return visuals.data->format;
            }
        }
    }
    return XCB_NONE;
}

// The first direct format of the server's whose depth and channel layout match.
template <typename Matches>
xcb_render_pictformat_t directFormat(const xcb_render_query_pict_formats_reply_t *formats, Matches matches)
{
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats); it.rem; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t &f = *it.data;
        if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && matches(f.depth, f.direct))
            return f.id;
    }
    return XCB_NONE;
}

// 32 bits, alpha in the top byte then red, green and blue: a premultiplied QImage's
// words as they lie in memory on a machine of the server's byte order.
inline xcb_render_pictformat_t argb32Format(const xcb_render_query_pict_formats_reply_t *formats)
{
    return directFormat(formats, [](uint8_t depth, const xcb_render_directformat_t &d) {
        return depth == 32 && d.alpha_shift == 24 && d.alpha_mask == 0xff && d.red_shift == 16 && d.red_mask == 0xff
            && d.green_shift == 8 && d.green_mask == 0xff && d.blue_shift == 0 && d.blue_mask == 0xff;
    });
}

// 8 bits of alpha alone: a mask.
inline xcb_render_pictformat_t a8Format(const xcb_render_query_pict_formats_reply_t *formats)
{
    return directFormat(formats, [](uint8_t depth, const xcb_render_directformat_t &d) {
        return depth == 8 && d.alpha_shift == 0 && d.alpha_mask == 0xff && d.red_mask == 0 && d.green_mask == 0
            && d.blue_mask == 0;
    });
}

inline std::vector<xcb_rectangle_t> rectangles(const QRegion &region)
{
    std::vector<xcb_rectangle_t> out;
    out.reserve(size_t(region.rectCount()));
    for (const QRect &r : region)
        out.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    return out;
}

} // namespace vr::xcbrender
