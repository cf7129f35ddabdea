// The yardstick of the CPU and wakeup benchmark: a plain Qt Widgets window with a
// label and a button, built with the application's flags, doing nothing at all.
//
//   bench-bare-window [--bubbles HZ] [--count N] [--xrender] [--glow]
//
// With --bubbles, a transparent layer over the window draws N (default 20) faint
// bubbles rising at 50 px a second and swaying, HZ frames a second, the plain Qt
// way: each frame repaints the rectangles each bubble left and took, and Qt paints
// again whatever lies beneath them there. Nothing is kept between frames. It shows
// what such an animation costs on this stack before any application adds to it.
//
// With --xrender as well, the X server draws them (RENDER), as near the floor of
// X11 as such an animation goes (ServerDrawn below). The process draws no pixel.
//
// With --glow, the X server draws the floating mini timer's breathing glow in the
// bottom-right corner the same way (beneath the bubbles when there are some, which
// --glow draws by the X server too): what the glow of the mini timer costs at least.
#include "app/FirstPaintReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QDateTime>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <vector>

#include <xcb/render.h>
#include <xcb/xcb.h>

namespace {

class RisingBubbles final : public QWidget
{
public:
    RisingBubbles(int count, int hz, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        connect(&m_frames, &QTimer::timeout, this, &RisingBubbles::frame);
        m_frames.setTimerType(Qt::PreciseTimer);
        m_frames.start(1000 / hz);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.6);
        painter.setPen(Qt::NoPen);
        QColor blue(10, 132, 255);
        blue.setAlphaF(0.3f);
        painter.setBrush(blue);
        for (const QRectF &r : m_rects)
            painter.drawEllipse(r);
    }

private:
    QList<QRectF> place(double t) const
    {
        QList<QRectF> rects;
        const double h = std::max(1, height());
        for (int i = 0; i < m_count; ++i) {
            const double size = std::abs(std::cos(double(i))) * 4.0 + 2.0;
            const double x = (std::sin(123.45 * i + 0.2 * t) * 0.8 + 0.1) * width();
            const double y = h - std::fmod(100.0 * i + 50.0 * t, h);
            rects << QRectF(x, y, size, size);
        }
        return rects;
    }

    void frame()
    {
        const double t = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        const QList<QRectF> next = place(t);
        QRegion dirty;
        for (const QRectF &r : std::as_const(m_rects))
            dirty += r.toAlignedRect().adjusted(-1, -1, 1, 1);
        for (const QRectF &r : next)
            dirty += r.toAlignedRect().adjusted(-1, -1, 1, 1);
        m_rects = next;
        update(dirty);
    }

    int m_count;
    QTimer m_frames;
    QList<QRectF> m_rects;
};

// The three box passes each way that come near a Gaussian of standard deviation
// sigma: the half widths of the boxes.
std::array<int, 3> boxHalves(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    std::array<int, 3> halves{};
    for (int i = 0; i < 3; ++i)
        halves[i] = ((i < smaller ? lower : upper) - 1) / 2;
    return halves;
}

// A box of 2 half + 1 values along n values start, start + step, ..., zero beyond.
void boxLine(uchar *start, int n, int step, int half, std::vector<uchar> &line)
{
    line.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        line[size_t(i)] = start[i * step];
    const int width = 2 * half + 1;
    int sum = 0;
    for (int i = 0; i < std::min(half, n); ++i)
        sum += line[size_t(i)];
    for (int i = 0; i < n; ++i) {
        if (i + half < n)
            sum += line[size_t(i + half)];
        if (i - half - 1 >= 0)
            sum -= line[size_t(i - half - 1)];
        start[i * step] = uchar((sum + width / 2) / width);
    }
}

void blurPlane(std::vector<uchar> &plane, int width, int height, double sigma)
{
    std::vector<uchar> line;
    for (int half : boxHalves(sigma)) {
        for (int y = 0; y < height; ++y)
            boxLine(plane.data() + size_t(y) * width, width, 1, half, line);
        for (int x = 0; x < width; ++x)
            boxLine(plane.data() + x, height, width, half, line);
    }
}

// The breath of the mini timer's glow: 0 to 1 over 1.8 s (ease in and out) and back.
double breathAt(qint64 ms)
{
    constexpr int swing = 1800;
    const double t = double(ms % (2 * swing)) / swing;
    static const QEasingCurve ease(QEasingCurve::InOutSine);
    return t <= 1.0 ? ease.valueForProgress(t) : ease.valueForProgress(2.0 - t);
}

// What the X server draws over the bare window, the process drawing no pixel: rising
// bubbles, the mini timer's breathing glow beneath them, or both.
//
// Bubbles: the server keeps a copy of the window as Qt sent it, and each frame puts
// that copy back where the bubbles were (CopyArea, graphics exposures off) and
// composites a small antialiased picture of each bubble, made once per size, where it
// is now, at the layer's opacity.
//
// The glow: the ring and the ticking time (a 100 px ring 6 px wide, "%02d:%02d" in a
// 22 px bold monospaced face) blurred at radius 16 and 24, as alpha alone (the glow
// is one colour), kept on the server as two 8-bit pictures; the time's part of them
// is sent again each second. A frame of the breath (opacity 0.3 to 0.7 as the blur
// goes from the one to the other) mixes the two into an 8-bit mask (two passes over
// a small picture), puts the window's copy back there and lays the colour over it
// through the mask. Frames come on every third beat of 33 ms, and only when some
// pixel moves by three levels of 255; the beats in between are not woken for. With
// bubbles as well, the glow is composed into a second copy, what lies beneath the
// bubbles, copied into the window and the bubbles there drawn again.
class ServerDrawn final : public QWidget
{
public:
    ServerDrawn(int count, int hz, bool glow, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
        , m_glow(glow)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        if (m_count > 0) {
            connect(&m_frames, &QTimer::timeout, this, &ServerDrawn::frame);
            m_frames.setTimerType(Qt::PreciseTimer);
            m_frames.start(1000 / hz);
        }
        if (m_glow) {
            m_breath.start();
            m_glowFrame.setSingleShot(true);
            m_glowFrame.setTimerType(Qt::PreciseTimer);
            connect(&m_glowFrame, &QTimer::timeout, this, [this] {
                m_phase = breathAt(m_breath.elapsed());
                drawGlow();
                scheduleGlow();
            });
            connect(&m_second, &QTimer::timeout, this, [this] {
                m_seconds = std::max(0, m_seconds - 1);
                if (!setUp())
                    return;
                shapeGlow();
                drawGlow();
            });
            m_second.start(1000);
        }
    }
    ~ServerDrawn() override
    {
        if (m_copy != XCB_NONE)
            xcb_free_pixmap(m_c, m_copy);
    }

protected:
    // Qt sends the window without the bubbles and the glow; once it has, the server
    // copies what it sent and draws them over it there.
    void paintEvent(QPaintEvent *event) override
    {
        m_toTake += event->region();
        QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection);
    }

private:
    xcb_pixmap_t pixmap(uint8_t depth, int w, int h, xcb_render_pictformat_t format, xcb_render_picture_t &picture)
    {
        const xcb_pixmap_t id = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, depth, id, m_window, uint16_t(w), uint16_t(h));
        picture = xcb_generate_id(m_c);
        xcb_render_create_picture(m_c, picture, id, format, 0, nullptr);
        return id;
    }

    bool setUp()
    {
        if (m_c)
            return m_copy != XCB_NONE;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11 ? x11->connection() : nullptr;
        if (!m_c) {
            qFatal("bench-bare-window: --xrender and --glow need an X11 display");
        }
        m_window = xcb_window_t(window()->winId());
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_window), nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr);
        xcb_render_query_pict_formats_reply_t *formats
            = xcb_render_query_pict_formats_reply(m_c, xcb_render_query_pict_formats(m_c), nullptr);
        if (!attributes || !geometry || !formats)
            qFatal("bench-bare-window: no RENDER extension");
        xcb_render_pictformat_t windowFormat = XCB_NONE, argb = XCB_NONE, a8 = XCB_NONE;
        for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem; xcb_render_pictscreen_next(&s))
            for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
                for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                    if (v.data->visual == attributes->visual)
                        windowFormat = v.data->format;
        for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem; xcb_render_pictforminfo_next(&f)) {
            if (f.data->depth == 32 && f.data->direct.alpha_shift == 24 && f.data->direct.red_shift == 16)
                argb = f.data->id;
            if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 8 && f.data->direct.alpha_mask == 0xff
                && f.data->direct.red_mask == 0)
                a8 = f.data->id;
        }
        const uint8_t depth = geometry->depth;
        std::free(attributes);
        std::free(geometry);
        std::free(formats);
        if (m_glow && a8 == XCB_NONE)
            qFatal("bench-bare-window: no 8-bit alpha pictures");
        m_noExposures = 0;
        m_gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &m_noExposures);
        m_windowPicture = xcb_generate_id(m_c);
        xcb_render_create_picture(m_c, m_windowPicture, m_window, windowFormat, 0, nullptr);
        m_copy = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, depth, m_copy, m_window, uint16_t(width()), uint16_t(height()));
        // The bubble layer's opacity, 0.6.
        m_mask = xcb_generate_id(m_c);
        xcb_render_create_solid_fill(m_c, m_mask, xcb_render_color_t{0, 0, 0, uint16_t(0.6 * 0xffff)});
        // One picture per size.
        xcb_gcontext_t argbGc = XCB_NONE;
        for (int i = 0; i < m_count; ++i) {
            const double size = std::abs(std::cos(double(i))) * 4.0 + 2.0;
            QImage sprite(int(std::ceil(size)) + 2, int(std::ceil(size)) + 2, QImage::Format_ARGB32_Premultiplied);
            sprite.fill(Qt::transparent);
            {
                QPainter p(&sprite);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                QColor blue(10, 132, 255);
                blue.setAlphaF(0.3f);
                p.setBrush(blue);
                p.drawEllipse(QRectF(0, 0, size, size));
            }
            const xcb_pixmap_t pixmap = xcb_generate_id(m_c);
            xcb_create_pixmap(m_c, 32, pixmap, m_window, uint16_t(sprite.width()), uint16_t(sprite.height()));
            if (argbGc == XCB_NONE) {
                argbGc = xcb_generate_id(m_c);
                xcb_create_gc(m_c, argbGc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &m_noExposures);
            }
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, argbGc, uint16_t(sprite.width()),
                          uint16_t(sprite.height()), 0, 0, 0, 32, uint32_t(sprite.sizeInBytes()), sprite.constBits());
            const xcb_render_picture_t picture = xcb_generate_id(m_c);
            xcb_render_create_picture(m_c, picture, pixmap, argb, 0, nullptr);
            xcb_free_pixmap(m_c, pixmap);
            m_sprites << Sprite{picture, sprite.size()};
        }
        if (argbGc != XCB_NONE)
            xcb_free_gc(m_c, argbGc);
        if (m_glow) {
            // Where the mini timer's ring lies: 24 px in from the bottom-right corner.
            const QRect ring(width() - 24 - 105 - 50, height() - 24 - 130 - 50, 100, 100);
            m_pad = int(std::ceil(24 * 1.5)) + 1;
            m_glowRect = ring.adjusted(-m_pad, -m_pad, m_pad, m_pad);
            const int w = m_glowRect.width(), h = m_glowRect.height();
            m_near = pixmap(8, w, h, a8, m_nearPicture);
            m_far = pixmap(8, w, h, a8, m_farPicture);
            m_mix = pixmap(8, w, h, a8, m_mixPicture);
            m_a8Gc = xcb_generate_id(m_c);
            xcb_create_gc(m_c, m_a8Gc, m_near, XCB_GC_GRAPHICS_EXPOSURES, &m_noExposures);
            const QColor brand(0x7c, 0x3a, 0xed);
            m_colour = xcb_generate_id(m_c);
            xcb_render_create_solid_fill(
                m_c, m_colour,
                xcb_render_color_t{uint16_t(brand.red() * 257), uint16_t(brand.green() * 257),
                                   uint16_t(brand.blue() * 257), 0xffff});
            if (m_count > 0)
                m_glowed = pixmap(depth, width(), height(), windowFormat, m_glowedPicture);
            shapeGlow();
            scheduleGlow();
        }
        return true;
    }

    // A constant alpha the blurs are weighed by.
    xcb_render_picture_t weight(int alpha)
    {
        xcb_render_picture_t &picture = m_weights[size_t(std::clamp(alpha, 0, 255))];
        if (picture == XCB_NONE) {
            picture = xcb_generate_id(m_c);
            xcb_render_create_solid_fill(m_c, picture, xcb_render_color_t{0, 0, 0, uint16_t(alpha * 257)});
        }
        return picture;
    }

    // The glow's two blurs for the time now; only what changed goes to the server.
    void shapeGlow()
    {
        const int w = m_glowRect.width(), h = m_glowRect.height();
        QImage content(w, h, QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::transparent);
        {
            QPainter p(&content);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::white, 6));
            p.drawEllipse(QRectF(m_pad + 3, m_pad + 3, 94, 94));
            QFont face(QStringLiteral("monospace"));
            face.setStyleHint(QFont::Monospace);
            face.setPixelSize(22);
            face.setBold(true);
            p.setFont(face);
            p.drawText(QRect(m_pad, m_pad, 100, 100), Qt::AlignCenter,
                       QString::asprintf("%02d:%02d", m_seconds / 60, m_seconds % 60));
        }
        std::vector<uchar> alpha(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(content.constScanLine(y));
            for (int x = 0; x < w; ++x)
                alpha[size_t(y) * w + x] = uchar(qAlpha(line[x]));
        }
        std::vector<uchar> near = alpha, far = std::move(alpha);
        blurPlane(near, w, h, 16 / 2.0);
        blurPlane(far, w, h, 24 / 2.0);
        // Where either blur changed.
        QRect changed;
        if (m_nearPlane.size() != near.size()) {
            changed = QRect(0, 0, w, h);
        } else {
            for (int y = 0; y < h; ++y) {
                const size_t row = size_t(y) * w;
                int left = w, right = -1;
                for (int x = 0; x < w; ++x) {
                    if (near[row + x] != m_nearPlane[row + x] || far[row + x] != m_farPlane[row + x]) {
                        left = std::min(left, x);
                        right = x;
                    }
                }
                if (right >= 0)
                    changed |= QRect(left, y, right - left + 1, 1);
            }
        }
        m_nearPlane = std::move(near);
        m_farPlane = std::move(far);
        if (!changed.isEmpty()) {
            send(m_nearPlane, m_near, changed);
            send(m_farPlane, m_far, changed);
        }
        // How fast a pixel can change, in levels per unit of phase: a pixel is
        // (0.3 + 0.4 p) ((1 - p) near + p far).
        int fastest = 0;
        for (size_t i = 0; i < m_nearPlane.size(); ++i) {
            const int n = m_nearPlane[i], f = m_farPlane[i];
            fastest = std::max(fastest, 4 * std::max(n, f) + 7 * std::abs(f - n));
        }
        m_levelsPerPhase = fastest / 10.0;
    }

    // A part of an 8-bit plane into a pixmap, its rows padded to four bytes.
    void send(const std::vector<uchar> &plane, xcb_pixmap_t to, const QRect &part)
    {
        const int stride = (part.width() + 3) & ~3;
        std::vector<uchar> bytes(size_t(stride) * part.height(), 0);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(bytes.data() + size_t(y) * stride,
                        plane.data() + size_t(part.y() + y) * m_glowRect.width() + part.x(), size_t(part.width()));
        xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, to, m_a8Gc, uint16_t(part.width()), uint16_t(part.height()),
                      int16_t(part.x()), int16_t(part.y()), 0, 8, uint32_t(bytes.size()), bytes.data());
    }

    // The next frame of the breath that moves a pixel by three levels, on every
    // third beat of 33 ms.
    void scheduleGlow()
    {
        constexpr int interval = 3 * (1000 / 30);
        const qint64 now = m_breath.elapsed();
        const qint64 due = ((now + 3) / interval + 1) * interval - now;
        qint64 wait = due;
        for (int i = 0; i <= 2 * 1800 / interval + 1; ++i) {
            wait = due + qint64(i) * interval;
            if (std::abs(breathAt(now + wait) - m_phase) * m_levelsPerPhase >= 3.0)
                break;
        }
        m_glowFrame.start(int(wait));
    }

    // The two blurs mixed into the mask at the phase now: each weighed by its share of
    // the glow's opacity and added to a clear mask (the weight as a solid source, the
    // blur as its mask: the server's quickest way there).
    void mixGlow()
    {
        const double opacity = 0.3 + 0.4 * m_phase;
        const int nearWeight = int(std::lround(opacity * (1.0 - m_phase) * 255.0));
        const int farWeight = int(std::lround(opacity * m_phase * 255.0));
        const auto w = uint16_t(m_glowRect.width()), h = uint16_t(m_glowRect.height());
        const xcb_rectangle_t all{0, 0, w, h};
        xcb_render_fill_rectangles(m_c, XCB_RENDER_PICT_OP_SRC, m_mixPicture, xcb_render_color_t{0, 0, 0, 0}, 1, &all);
        if (nearWeight > 0)
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_ADD, weight(nearWeight), m_nearPicture, m_mixPicture, 0, 0, 0,
                                 0, 0, 0, w, h);
        if (farWeight > 0)
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_ADD, weight(farWeight), m_farPicture, m_mixPicture, 0, 0, 0,
                                 0, 0, 0, w, h);
    }

    // The glow's colour through the mask, over target (the window or a copy of it).
    void glowOnto(xcb_render_picture_t target)
    {
        xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, m_colour, m_mixPicture, target, 0, 0, 0, 0,
                             int16_t(m_glowRect.x()), int16_t(m_glowRect.y()), uint16_t(m_glowRect.width()),
                             uint16_t(m_glowRect.height()));
    }

    void copy(xcb_drawable_t from, xcb_drawable_t to, const QRect &r)
    {
        xcb_copy_area(m_c, from, to, m_gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()), int16_t(r.y()),
                      uint16_t(r.width()), uint16_t(r.height()));
    }

    void clip(xcb_render_picture_t picture, const QRegion &region)
    {
        std::vector<xcb_rectangle_t> rects;
        for (const QRect &r : region)
            rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        xcb_render_set_picture_clip_rectangles(m_c, picture, 0, 0, uint32_t(rects.size()), rects.data());
    }

    void unclip(xcb_render_picture_t picture)
    {
        const uint32_t none = XCB_NONE;
        xcb_render_change_picture(m_c, picture, XCB_RENDER_CP_CLIP_MASK, &none);
    }

    void drawGlow()
    {
        if (!m_toTake.isEmpty())
            take();
        if (!setUp())
            return;
        mixGlow();
        if (m_count > 0) {
            copy(m_copy, m_glowed, m_glowRect);
            glowOnto(m_glowedPicture);
            copy(m_glowed, m_window, m_glowRect);
            clip(m_windowPicture, m_glowRect);
            composite(m_places);
            unclip(m_windowPicture);
        } else {
            copy(m_copy, m_window, m_glowRect);
            glowOnto(m_windowPicture);
        }
        xcb_flush(m_c);
    }

    void composite(const QList<QPoint> &places)
    {
        for (int i = 0; i < places.size(); ++i)
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, m_sprites[i].picture, m_mask, m_windowPicture, 0, 0,
                                 0, 0, int16_t(places[i].x()), int16_t(places[i].y()),
                                 uint16_t(m_sprites[i].size.width()), uint16_t(m_sprites[i].size.height()));
    }

    void take()
    {
        if (m_toTake.isEmpty() || !setUp())
            return;
        for (const QRect &r : std::as_const(m_toTake))
            copy(m_window, m_copy, r);
        if (m_glow) {
            const QRegion glowed = m_toTake & m_glowRect;
            if (m_count > 0) {
                for (const QRect &r : std::as_const(m_toTake))
                    copy(m_window, m_glowed, r);
            }
            if (!glowed.isEmpty()) {
                mixGlow();
                const xcb_render_picture_t target = m_count > 0 ? m_glowedPicture : m_windowPicture;
                clip(target, glowed);
                glowOnto(target);
                unclip(target);
                if (m_count > 0) {
                    for (const QRect &r : glowed)
                        copy(m_glowed, m_window, r);
                }
            }
        }
        clip(m_windowPicture, m_toTake);
        composite(m_places);
        unclip(m_windowPicture);
        m_toTake = QRegion();
        xcb_flush(m_c);
    }

    void frame()
    {
        if (!m_toTake.isEmpty())
            take();
        if (!setUp())
            return;
        const double t = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        const double h = std::max(1, height());
        QList<QPoint> places;
        for (int i = 0; i < m_count; ++i) {
            const double x = (std::sin(123.45 * i + 0.2 * t) * 0.8 + 0.1) * width();
            const double y = h - std::fmod(100.0 * i + 50.0 * t, h);
            places << QPoint(int(x), int(y));
        }
        // What lies beneath the bubbles: the window as Qt sent it, the glow over it.
        const xcb_pixmap_t beneath = m_glowed != XCB_NONE ? m_glowed : m_copy;
        for (int i = 0; i < m_places.size(); ++i)
            copy(beneath, m_window, QRect(m_places[i], m_sprites[i].size));
        composite(places);
        m_places = places;
        xcb_flush(m_c);
    }

    struct Sprite
    {
        xcb_render_picture_t picture;
        QSize size;
    };
    int m_count;
    bool m_glow;
    QTimer m_frames;
    QRegion m_toTake;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    uint32_t m_noExposures = 0;
    xcb_gcontext_t m_gc = XCB_NONE;
    xcb_pixmap_t m_copy = XCB_NONE;
    xcb_render_picture_t m_windowPicture = XCB_NONE;
    xcb_render_picture_t m_mask = XCB_NONE;
    QList<Sprite> m_sprites;
    QList<QPoint> m_places;
    // The glow.
    QElapsedTimer m_breath;
    QTimer m_glowFrame;
    QTimer m_second;
    int m_seconds = 25 * 60;
    double m_phase = 0.0;
    double m_levelsPerPhase = 0.0;
    int m_pad = 0;
    QRect m_glowRect; // in the window
    std::vector<uchar> m_nearPlane;
    std::vector<uchar> m_farPlane;
    xcb_pixmap_t m_near = XCB_NONE, m_far = XCB_NONE, m_mix = XCB_NONE, m_glowed = XCB_NONE;
    xcb_render_picture_t m_nearPicture = XCB_NONE, m_farPicture = XCB_NONE, m_mixPicture = XCB_NONE;
    xcb_render_picture_t m_glowedPicture = XCB_NONE, m_colour = XCB_NONE;
    xcb_gcontext_t m_a8Gc = XCB_NONE;
    std::array<xcb_render_picture_t, 256> m_weights{};
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int hz = 0;
    int count = 20;
    const QStringList args = app.arguments();
    const bool glow = args.contains(QLatin1String("--glow"));
    const bool server = glow || args.contains(QLatin1String("--xrender"));
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--bubbles"))
            hz = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--count"))
            count = args[i + 1].toInt();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("A bare Qt Widgets window"), &window));
    column->addWidget(new QPushButton(QStringLiteral("Nothing"), &window));
    window.resize(1200, 820);
    if (hz <= 0)
        count = 0;
    if (count > 0 || glow) {
        QWidget *layer = server ? static_cast<QWidget *>(new ServerDrawn(count, hz, glow, &window))
                                : new RisingBubbles(count, hz, &window);
        layer->resize(window.size());
        layer->raise();
    }
    vr::FirstPaintReport::watch(&window);
    window.show();
    return app.exec();
}
