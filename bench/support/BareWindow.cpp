// The yardstick of the CPU and wakeup benchmark: a plain Qt Widgets window with a
// label and a button, built with the application's flags, doing nothing at all.
//
//   bench-bare-window [--bubbles HZ] [--count N] [--xrender] [--glow] [--deepwork]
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
//
// With --deepwork, the X server draws what the deep work screen shows moving during a
// running work phase (the ring's breathing glow, the ticking time, the growing arc,
// the glow disc and the status badge's dot; with --bubbles, the N bubbles on the same
// 30 Hz beat, whatever HZ): what that screen costs at least (DeepWorkDrawn below).
//
// With --text, the window shows in plain labels the text of the application's first
// screen (an empty store's deep work screen and the sidebar) in the same typefaces,
// pixel sizes and weights (fourteen font engines, drawn unhinted as the application
// draws them): what showing that text costs at least, each label measured once by
// its layout and drawn once.
#include "app/FirstPaintReport.h"
#include "ui/kit/XcbRender.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QDateTime>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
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
#include <limits>
#include <numbers>
#include <utility>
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

// The bubbles the X server draws: the size of the i-th, a picture of it (antialiased,
// its colour at 30 %), and where each is now in an area of the given size.
double bubbleSize(int i)
{
    return std::abs(std::cos(double(i))) * 4.0 + 2.0;
}

QImage bubbleSprite(int i)
{
    const double size = bubbleSize(i);
    QImage sprite(int(std::ceil(size)) + 2, int(std::ceil(size)) + 2, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor blue(10, 132, 255);
    blue.setAlphaF(0.3f);
    p.setBrush(blue);
    p.drawEllipse(QRectF(0, 0, size, size));
    return sprite;
}

QList<QPoint> bubblePlaces(int count, const QSize &area)
{
    const double t = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double h = std::max(1, area.height());
    QList<QPoint> places;
    for (int i = 0; i < count; ++i) {
        const double x = (std::sin(123.45 * i + 0.2 * t) * 0.8 + 0.1) * area.width();
        const double y = h - std::fmod(100.0 * i + 50.0 * t, h);
        places << QPoint(int(x), int(y));
    }
    return places;
}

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
            const QImage sprite = bubbleSprite(i);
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
        const QList<QPoint> places = bubblePlaces(m_count, size());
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

// A plane of 8-bit values (alpha), row after row.
struct Plane
{
    int width = 0;
    int height = 0;
    std::vector<uchar> values;

    Plane() = default;
    Plane(int w, int h)
        : width(w)
        , height(h)
        , values(size_t(w) * h, 0)
    {
    }
    QRect rect() const { return {0, 0, width, height}; }
    uchar *row(int y) { return values.data() + size_t(y) * width; }
    const uchar *row(int y) const { return values.data() + size_t(y) * width; }
};

// The alpha of an image (premultiplied ARGB) placed at `at` in a plane.
void alphaInto(const QImage &image, const QPoint &at, Plane &plane)
{
    const QRect r = QRect(at, image.size()) & plane.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y - at.y()));
        uchar *out = plane.row(y);
        for (int x = r.left(); x <= r.right(); ++x)
            out[x] = uchar(qAlpha(line[x - at.x()]));
    }
}

// The blur of `from` at sigma, made only within `out` (blurred holds it there): the
// blur reaches `support` pixels at most, so a part of the plane that far around `out`
// is all it needs.
void blurWithin(const Plane &from, double sigma, const QRect &out, int support, Plane &blurred)
{
    const QRect part = out.adjusted(-support, -support, support, support) & from.rect();
    std::vector<uchar> values(size_t(part.width()) * part.height());
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(values.data() + size_t(y) * part.width(), from.row(part.top() + y) + part.left(),
                    size_t(part.width()));
    blurPlane(values, part.width(), part.height(), sigma);
    const QRect kept = out & from.rect();
    for (int y = kept.top(); y <= kept.bottom(); ++y)
        std::memcpy(blurred.row(y) + kept.left(),
                    values.data() + size_t(y - part.top()) * part.width() + (kept.left() - part.left()),
                    size_t(kept.width()));
}

// Where two pictures of one size (premultiplied ARGB) differ, in bands of eight rows:
// in each band the span from the first to the last differing column, or two spans
// where the middle of the band stays the same (the edge of a breathing disc).
QRegion differences(const QImage &a, const QImage &b)
{
    constexpr int kBand = 8;
    QRegion region;
    std::vector<bool> differs(size_t(a.width()));
    for (int top = 0; top < a.height(); top += kBand) {
        const int rows = std::min(kBand, a.height() - top);
        std::fill(differs.begin(), differs.end(), false);
        for (int y = top; y < top + rows; ++y) {
            const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (p[x] != q[x])
                    differs[size_t(x)] = true;
        }
        int first = -1, last = -1, gapFrom = -1, gapTo = -1, runFrom = -1;
        for (int x = 0; x < a.width(); ++x) {
            if (!differs[size_t(x)]) {
                if (runFrom < 0)
                    runFrom = x;
                continue;
            }
            if (first < 0)
                first = x;
            else if (runFrom >= 0 && x - runFrom > gapTo - gapFrom)
                gapFrom = runFrom, gapTo = x;
            runFrom = -1;
            last = x;
        }
        if (first < 0)
            continue;
        if (gapTo - gapFrom > 16) {
            region += QRect(first, top, gapFrom - first, rows);
            region += QRect(gapTo, top, last + 1 - gapTo, rows);
        } else {
            region += QRect(first, top, last + 1 - first, rows);
        }
    }
    return region;
}

// A breath as the application's breathing animations follow it: a phase from 0 to 1
// and back, swingMs each way (ease in and out), looked at on a beat of 100 ms, and
// drawn only once it moved by a minimum step since it was last drawn (or half a step
// on the beat nearest an end of the swing, so that every breath reaches its ends).
struct Breath
{
    int swingMs;
    qreal step;
    qreal phase = 0.0;

    static qreal at(qint64 ms, int swingMs)
    {
        const double t = double(ms % (2 * qint64(swingMs))) / swingMs;
        static const QEasingCurve ease(QEasingCurve::InOutSine);
        return t <= 1.0 ? ease.valueForProgress(t) : ease.valueForProgress(2.0 - t);
    }
    // Whether the beat at ms shows enough that is new; if so it is taken as drawn.
    bool due(qint64 ms, int beatMs)
    {
        const qreal now = at(ms, swingMs);
        const qreal moved = std::abs(now - phase);
        bool draw = moved >= step && moved > 0.0;
        if (!draw) {
            const qreal before = at(std::max<qint64>(0, ms - beatMs), swingMs);
            const qreal after = at(ms + beatMs, swingMs);
            draw = (now - before) * (after - now) <= 0.0 && moved >= step / 2 && moved > 0.0;
        }
        if (draw)
            phase = now;
        return draw;
    }
};

// What the deep work screen must show moving during a running work phase, drawn by the
// X server over the bare window at the places and sizes the application gives them in
// a window of this size; the process draws no pixel of a frame. It is the least that
// screen can cost on X11 looking as it must, each moving part made as cheap as the
// server allows and doing only the work its look needs:
//
// - The ring (its track, the arc of the phase, the state label and the ticking time:
//   200 px) glows in the state colour, the glow breathing from radius 30 at 30 % to
//   45 at 70 % and back, 1.8 s each way. Its two ends are blurred by the process once
//   per shape and kept on the server as 8-bit pictures; a frame mixes them into a mask
//   and lays the colour through it. A frame is drawn on the 100 ms beat once some
//   pixel would move by three levels of 255, and only over the 32 px squares whose
//   pixels moved by half a level since they were drawn: the steps the application
//   needs for its look, which fewer frames or coarser squares would lose. Pictures
//   of the whole glow made ahead would not do: keeping every square within half a
//   level of the breath takes some eighty of them each way (its fastest pixel moves
//   by about forty levels), and the time changes all of them every second.
// - The ticking time changes once a second. Its glyphs' glows never overlap in a
//   monospaced face, and a blur is linear, so the glow of the time is the sum of its
//   glyphs' glows: each glyph is drawn and blurred at each place once, at start, and a
//   second only adds them up over the squares of the glyphs that changed and sends
//   those squares of the two 8-bit pictures (a few dozen KB, less work for the server
//   than adding the glyphs' pictures up there), and the glyph's own pixels.
// - The arc grows by a pixel every three seconds or so, which moves the glow by more
//   than a level: the ring is drawn again there and its blurs made again only around
//   the change.
// - The glow disc beneath the ring (200 px, 6 % of the colour, blurred at 15) grows
//   to 1.05 and back, 2 s each way: a picture per step of three levels, made at start,
//   a frame only when the step changes and only over the band its edge crosses.
// - The status badge's dot (7 px, success green) grows to 1.4 and back, 0.8 s each
//   way, drawn when it moved by 0.15 of its swing: a picture per twentieth of the
//   swing, made at start, copied in place.
// - The activity capsule's halo stays still while the time counts as legitimate (the
//   application itself in front, as in the benchmark): nothing to draw.
// - The twenty bubbles, exactly as the yardstick of twenty bubbles draws them.
//
// The server keeps the window as Qt sent it, the scene (that with the disc, the glow,
// the ring and the dot over it: what lies beneath the bubbles) and, under the glow, the
// window with the disc. Every frame updates the scene where it changed, then copies
// the scene into the window there and where the bubbles were, and lays the bubbles at
// their new places. Everything moving is drawn on one 30 Hz beat (the breaths on every
// third), so one wake-up and one flush serve them all. Graphics exposures are off.
class DeepWorkDrawn final : public QWidget
{
public:
    DeepWorkDrawn(int count, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_clock.start();
        connect(&m_beat, &QTimer::timeout, this, &DeepWorkDrawn::beat);
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.start(kBeatMs);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        m_toTake += event->region();
        QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection);
    }

private:
    // Where the application puts them in a window of this size (window pixels).
    static constexpr int kRingSide = 200;
    static constexpr QPoint kRingAt{614, 269};
    static constexpr QPointF kDotCentre{1081.5, 83.5};
    static constexpr int kBeatMs = 1000 / 30;
    static constexpr int kTile = 32;
    static constexpr qreal kStepLevels = 3.0;
    // The glow's radius at rest and at the end of its swing, and how far it reaches.
    static constexpr double kGlowRadius = 30.0;
    static constexpr double kGlowWidest = 45.0;
    static constexpr int kReach = 69; // ceil(1.5 x 45) + 1
    static constexpr int kPhaseSeconds = 25 * 60;

    static QColor brand() { return QColor(0x7c, 0x3a, 0xed); }

    // The glow's area in the window, and where a point of its planes lies there.
    static QRect glowArea()
    {
        return QRect(kRingAt, QSize(kRingSide, kRingSide)).adjusted(-kReach, -kReach, kReach, kReach);
    }

    // --- the server's side --------------------------------------------------------
    bool setUp()
    {
        if (m_c)
            return true;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11 ? x11->connection() : nullptr;
        if (!m_c)
            qFatal("bench-bare-window: --deepwork needs an X11 display");
        using namespace vr::xcbrender;
        m_window = xcb_window_t(window()->winId());
        auto attributes = owned(xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_window), nullptr));
        auto geometry = owned(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr));
        auto formats = owned(xcb_render_query_pict_formats_reply(m_c, xcb_render_query_pict_formats(m_c), nullptr));
        if (!attributes || !geometry || !formats)
            qFatal("bench-bare-window: no RENDER extension");
        m_windowFormat = formatOfVisual(formats.reply, attributes->visual);
        m_argb = argb32Format(formats.reply);
        m_a8 = a8Format(formats.reply);
        m_depth = geometry->depth;
        if (m_windowFormat == XCB_NONE || m_argb == XCB_NONE || m_a8 == XCB_NONE)
            qFatal("bench-bare-window: the server lacks a picture format");
        const uint32_t noExposures = 0;
        m_gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_windowPicture = xcb_generate_id(m_c);
        xcb_render_create_picture(m_c, m_windowPicture, m_window, m_windowFormat, 0, nullptr);
        m_copy = pixmap(m_depth, size(), m_windowFormat, m_copyPicture);
        m_scene = pixmap(m_depth, size(), m_windowFormat, m_scenePicture);
        const QSize glow = glowArea().size();
        m_under = pixmap(m_depth, glow, m_windowFormat, m_underPicture);
        m_near = pixmap(8, glow, m_a8, m_nearPicture);
        m_far = pixmap(8, glow, m_a8, m_farPicture);
        m_mix = pixmap(8, glow, m_a8, m_mixPicture);
        m_above = pixmap(32, QSize(kRingSide, kRingSide), m_argb, m_abovePicture);
        m_argbGc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_argbGc, m_above, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_a8Gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_a8Gc, m_near, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_bubbleOpacity = xcb_generate_id(m_c);
        xcb_render_create_solid_fill(m_c, m_bubbleOpacity, xcb_render_color_t{0, 0, 0, uint16_t(0.6 * 0xffff)});
        for (int i = 0; i < m_count; ++i)
            m_sprites << upload(bubbleSprite(i));
        makeRing();
        makeDisc();
        makeDot();
        return true;
    }

    xcb_pixmap_t pixmap(uint8_t depth, const QSize &size, xcb_render_pictformat_t format, xcb_render_picture_t &picture)
    {
        const xcb_pixmap_t id = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, depth, id, m_window, uint16_t(size.width()), uint16_t(size.height()));
        picture = xcb_generate_id(m_c);
        xcb_render_create_picture(m_c, picture, id, format, 0, nullptr);
        return id;
    }

    // A part of a picture (premultiplied ARGB) into a pixmap of depth 32, in requests
    // of 60 KB at most.
    void send32(const QImage &image, const QRect &part, xcb_pixmap_t to, const QPoint &at)
    {
        const QRect whole = part & image.rect();
        const int rowsAtOnce = std::max(1, 60 * 1024 / std::max(1, whole.width() * 4));
        for (int top = whole.top(); top <= whole.bottom(); top += rowsAtOnce) {
            const QRect r(whole.left(), top, whole.width(), std::min(rowsAtOnce, whole.bottom() + 1 - top));
            const QImage bytes = image.copy(r);
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, to, m_argbGc, uint16_t(r.width()), uint16_t(r.height()),
                          int16_t(at.x() + r.x() - part.x()), int16_t(at.y() + r.y() - part.y()), 0, 32,
                          uint32_t(bytes.sizeInBytes()), bytes.constBits());
        }
    }

    // A part of a plane into a pixmap of depth 8 at the same place, rows padded to
    // four bytes, in requests of 60 KB at most.
    void send8(const Plane &plane, const QRect &part, xcb_pixmap_t to)
    {
        const QRect whole = part & plane.rect();
        if (whole.isEmpty())
            return;
        const int stride = (whole.width() + 3) & ~3;
        const int rowsAtOnce = std::max(1, 60 * 1024 / stride);
        std::vector<uchar> bytes;
        for (int top = whole.top(); top <= whole.bottom(); top += rowsAtOnce) {
            const int rows = std::min(rowsAtOnce, whole.bottom() + 1 - top);
            bytes.assign(size_t(stride) * rows, 0);
            for (int y = 0; y < rows; ++y)
                std::memcpy(bytes.data() + size_t(y) * stride, plane.row(top + y) + whole.left(),
                            size_t(whole.width()));
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, to, m_a8Gc, uint16_t(whole.width()), uint16_t(rows),
                          int16_t(whole.x()), int16_t(top), 0, 8, uint32_t(bytes.size()), bytes.data());
        }
    }

    // A small picture kept on the server.
    struct Sprite
    {
        xcb_render_picture_t picture = XCB_NONE;
        QSize size;
    };
    Sprite upload(const QImage &image)
    {
        const xcb_pixmap_t id = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, 32, id, m_window, uint16_t(image.width()), uint16_t(image.height()));
        send32(image, image.rect(), id, QPoint(0, 0));
        Sprite sprite{xcb_generate_id(m_c), image.size()};
        xcb_render_create_picture(m_c, sprite.picture, id, m_argb, 0, nullptr);
        xcb_free_pixmap(m_c, id);
        return sprite;
    }

    xcb_render_picture_t solid(QColor colour, int alpha)
    {
        // Premultiplied, as the server takes its colours.
        const auto times = [alpha](int level) { return uint16_t((level * alpha + 127) / 255 * 257); };
        const xcb_render_picture_t picture = xcb_generate_id(m_c);
        xcb_render_create_solid_fill(m_c, picture,
                                     xcb_render_color_t{times(colour.red()), times(colour.green()),
                                                        times(colour.blue()), uint16_t(alpha * 257)});
        return picture;
    }

    // The colour at each opacity of the breath and each weight of a blur in the mix,
    // made when first used.
    xcb_render_picture_t colourAt(int alpha)
    {
        xcb_render_picture_t &picture = m_colours[size_t(std::clamp(alpha, 0, 255))];
        if (picture == XCB_NONE)
            picture = solid(brand(), std::clamp(alpha, 0, 255));
        return picture;
    }
    xcb_render_picture_t weight(int alpha)
    {
        xcb_render_picture_t &picture = m_weights[size_t(std::clamp(alpha, 0, 255))];
        if (picture == XCB_NONE) {
            picture = xcb_generate_id(m_c);
            xcb_render_create_solid_fill(m_c, picture, xcb_render_color_t{0, 0, 0, uint16_t(std::clamp(alpha, 0, 255) * 257)});
        }
        return picture;
    }

    void clip(xcb_render_picture_t picture, const QRegion &region)
    {
        const std::vector<xcb_rectangle_t> rects = vr::xcbrender::rectangles(region);
        xcb_render_set_picture_clip_rectangles(m_c, picture, 0, 0, uint32_t(rects.size()), rects.data());
    }
    void unclip(xcb_render_picture_t picture)
    {
        const uint32_t none = XCB_NONE;
        xcb_render_change_picture(m_c, picture, XCB_RENDER_CP_CLIP_MASK, &none);
    }
    void copy(xcb_drawable_t from, xcb_drawable_t to, const QRect &r, const QPoint &fromAt = {},
              const QPoint &toAt = {})
    {
        xcb_copy_area(m_c, from, to, m_gc, int16_t(r.x() - fromAt.x()), int16_t(r.y() - fromAt.y()),
                      int16_t(r.x() - toAt.x()), int16_t(r.y() - toAt.y()), uint16_t(r.width()), uint16_t(r.height()));
    }

    // --- the ring and its glow ----------------------------------------------------
    static QFont timeFont()
    {
        QFont face(QStringLiteral("monospace"));
        face.setStyleHint(QFont::Monospace);
        face.setPixelSize(36);
        face.setBold(true);
        return face;
    }
    static QFont labelFont()
    {
        QFont face;
        face.setPixelSize(11);
        face.setBold(true);
        face.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        return face;
    }
    // The top of the time's line in the ring, and the left of its first glyph.
    static qreal timeTop()
    {
        const qreal timeHeight = QFontMetricsF(timeFont()).height();
        return kRingSide / 2.0 - (timeHeight + 4 + QFontMetricsF(labelFont()).height()) / 2.0;
    }
    static qreal advance() { return QFontMetricsF(timeFont()).horizontalAdvance(QLatin1Char('0')); }

    // The ring without its time: the track and the state label, drawn once, and the
    // arc of the phase over a copy of them (a painter stroking the whole track would
    // wake the raster engine's worker threads each time the arc grows).
    QImage ringPicture(double arc)
    {
        const QRectF ring(15, 15, 170, 170);
        const QRectF circle = ring.adjusted(5, 5, -5, -5);
        if (m_ringStill.isNull()) {
            m_ringStill = QImage(kRingSide, kRingSide, QImage::Format_ARGB32_Premultiplied);
            m_ringStill.fill(Qt::transparent);
            QPainter p(&m_ringStill);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            QColor white(Qt::white);
            white.setAlphaF(0.05f);
            p.setPen(QPen(white, 10, Qt::SolidLine, Qt::FlatCap));
            p.drawEllipse(circle);
            const qreal timeHeight = QFontMetricsF(timeFont()).height();
            p.setFont(labelFont());
            p.setPen(QColor(0x6b, 0x69, 0x89));
            p.drawText(QRectF(0, timeTop() + timeHeight + 4, kRingSide, QFontMetricsF(labelFont()).height()),
                       Qt::AlignCenter, QStringLiteral("TEMPS RARAR"));
        }
        QImage image = m_ringStill.copy();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(ring.topLeft(), ring.bottomRight());
        QColor faded = brand();
        faded.setAlphaF(0.4f);
        gradient.setColorAt(0, brand());
        gradient.setColorAt(1, faded);
        p.setPen(QPen(QBrush(gradient), 10, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(circle, 90 * 16, -int(std::lround(std::min(arc, 1.0) * 360 * 16)));
        return image;
    }

    // A glyph of the time at a place (0 to 4), its pixels and its blurs.
    struct Glyph
    {
        QImage picture;
        QRect box; // in the ring
        QRect blurBox; // in the glow's planes
        Plane near;
        Plane far;
    };
    static int glyphIndex(int place, QChar c) { return place * 11 + (c == QLatin1Char(':') ? 10 : c.digitValue()); }

    Glyph makeGlyph(int place, QChar c) const
    {
        QImage whole(kRingSide, kRingSide, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(timeFont());
            p.setPen(QColor(0xf1, 0xf0, 0xff));
            const qreal left = (kRingSide - 5 * advance()) / 2.0 + place * advance();
            p.drawText(QPointF(left, timeTop() + QFontMetricsF(timeFont()).ascent()), QString(c));
        }
        QRect box;
        for (int y = 0; y < whole.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x)
                if (qAlpha(line[x]))
                    box |= QRect(x, y, 1, 1);
        }
        Glyph glyph;
        glyph.box = box;
        glyph.picture = whole.copy(box);
        Plane alpha(glowArea().width(), glowArea().height());
        alphaInto(glyph.picture, box.topLeft() + QPoint(kReach, kReach), alpha);
        glyph.blurBox = box.translated(kReach, kReach).adjusted(-kReach, -kReach, kReach, kReach) & alpha.rect();
        Plane near(alpha.width, alpha.height), far(alpha.width, alpha.height);
        blurWithin(alpha, kGlowRadius / 2.0, glyph.blurBox, kReach, near);
        blurWithin(alpha, kGlowWidest / 2.0, glyph.blurBox, kReach, far);
        // Kept over its box alone.
        auto crop = [&](const Plane &plane) {
            Plane out(glyph.blurBox.width(), glyph.blurBox.height());
            for (int y = 0; y < out.height; ++y)
                std::memcpy(out.row(y), plane.row(glyph.blurBox.top() + y) + glyph.blurBox.left(), size_t(out.width));
            return out;
        };
        glyph.near = crop(near);
        glyph.far = crop(far);
        return glyph;
    }

    QString timeText() const
    {
        return QString::asprintf("%02d:%02d", m_seconds / 60, m_seconds % 60);
    }
    double arcNow() const { return double(kPhaseSeconds - m_seconds) / kPhaseSeconds; }

    void makeRing()
    {
        // A phase some twenty seconds in, as the benchmark finds it.
        m_seconds = kPhaseSeconds - 25;
        m_arc = arcNow();
        const QString digits = QStringLiteral("0123456789");
        m_glyphs.resize(5 * 11);
        for (int place = 0; place < 5; ++place) {
            if (place == 2)
                m_glyphs[size_t(glyphIndex(place, QLatin1Char(':')))] = makeGlyph(place, QLatin1Char(':'));
            else
                for (QChar c : digits)
                    m_glyphs[size_t(glyphIndex(place, c))] = makeGlyph(place, c);
        }
        m_shown = timeText();
        m_ring = ringPicture(m_arc);
        const QSize glow = glowArea().size();
        m_restAlpha = Plane(glow.width(), glow.height());
        alphaInto(m_ring, QPoint(kReach, kReach), m_restAlpha);
        m_restNear = m_restFar = m_nearPlane = m_farPlane = Plane(glow.width(), glow.height());
        blurWithin(m_restAlpha, kGlowRadius / 2.0, m_restAlpha.rect(), kReach, m_restNear);
        blurWithin(m_restAlpha, kGlowWidest / 2.0, m_restAlpha.rect(), kReach, m_restFar);
        addUp(m_restAlpha.rect());
        m_aboveImage = m_ring;
        drawGlyphs(m_aboveImage.rect());
        send32(m_aboveImage, m_aboveImage.rect(), m_above, QPoint(0, 0));
        m_ink = inkOf(m_aboveImage.rect());
        send8(m_nearPlane, m_nearPlane.rect(), m_near);
        send8(m_farPlane, m_farPlane.rect(), m_far);
        measure(m_nearPlane.rect());
        m_glow.step = kStepLevels / std::max(1.0, m_levelsPerPhase);
    }

    // The time's glyphs over the ring within area (the ring's pixels) of the picture above the glow.
    void drawGlyphs(const QRect &area)
    {
        QPainter p(&m_aboveImage);
        p.setClipRect(area);
        for (int place = 0; place < 5; ++place) {
            const Glyph &glyph = m_glyphs[size_t(glyphIndex(place, m_shown[place]))];
            if (glyph.box.intersects(area))
                p.drawImage(glyph.box.topLeft(), glyph.picture);
        }
    }

    // Where the picture above the glow paints, by squares of 16 (window pixels).
    QRegion inkOf(const QRect &area) const
    {
        QRegion ink;
        for (int top = area.top() / 16 * 16; top <= area.bottom(); top += 16) {
            for (int left = area.left() / 16 * 16; left <= area.right(); left += 16) {
                const QRect square = QRect(left, top, 16, 16) & m_aboveImage.rect();
                bool painted = false;
                for (int y = square.top(); y <= square.bottom() && !painted; ++y) {
                    const auto *line = reinterpret_cast<const QRgb *>(m_aboveImage.constScanLine(y));
                    for (int x = square.left(); x <= square.right() && !painted; ++x)
                        painted = qAlpha(line[x]) != 0;
                }
                if (painted)
                    ink += square.translated(kRingAt);
            }
        }
        return ink;
    }

    // The glow's two planes within area: the ring's blurs with the shown glyphs' added.
    void addUp(const QRect &area)
    {
        const QRect rows = area & m_restNear.rect();
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            std::memcpy(m_nearPlane.row(y) + rows.left(), m_restNear.row(y) + rows.left(), size_t(rows.width()));
            std::memcpy(m_farPlane.row(y) + rows.left(), m_restFar.row(y) + rows.left(), size_t(rows.width()));
        }
        for (int place = 0; place < 5; ++place) {
            const Glyph &glyph = m_glyphs[size_t(glyphIndex(place, m_shown[place]))];
            const QRect part = glyph.blurBox & rows;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const uchar *n = glyph.near.row(y - glyph.blurBox.top()) - glyph.blurBox.left();
                const uchar *f = glyph.far.row(y - glyph.blurBox.top()) - glyph.blurBox.left();
                uchar *nearOut = m_nearPlane.row(y);
                uchar *farOut = m_farPlane.row(y);
                for (int x = part.left(); x <= part.right(); ++x) {
                    nearOut[x] = uchar(std::min(255, nearOut[x] + n[x]));
                    farOut[x] = uchar(std::min(255, farOut[x] + f[x]));
                }
            }
        }
    }

    // How fast each square of the glow changes through the breath, measured again
    // within area (the planes' pixels): a pixel is (0.3 + 0.4 p) ((1 - p) near + p far),
    // whose slope is at most 0.4 max(near, far) + 0.7 |far - near| (in tenths).
    struct Measure
    {
        int levels = 0;
        int near = 0;
        int far = 0;
    };
    void measure(const QRect &area)
    {
        const int columns = (m_nearPlane.width + kTile - 1) / kTile;
        const int rows = (m_nearPlane.height + kTile - 1) / kTile;
        if (m_tiles.empty()) {
            m_tiles.assign(size_t(columns) * rows, Measure());
            m_drawnAt.assign(m_tiles.size(), std::numeric_limits<qreal>::quiet_NaN());
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QRect tile = QRect(column * kTile, row * kTile, kTile, kTile) & m_nearPlane.rect();
                if (!tile.intersects(area))
                    continue;
                Measure m;
                for (int y = tile.top(); y <= tile.bottom(); ++y) {
                    const uchar *n = m_nearPlane.row(y);
                    const uchar *f = m_farPlane.row(y);
                    for (int x = tile.left(); x <= tile.right(); ++x) {
                        m.near = std::max(m.near, int(n[x]));
                        m.far = std::max(m.far, int(f[x]));
                        m.levels = std::max(m.levels, 4 * std::max(n[x], f[x]) + 7 * std::abs(f[x] - n[x]));
                    }
                }
                m_tiles[size_t(row) * columns + column] = m;
            }
        }
        int fastest = 0;
        for (const Measure &m : m_tiles)
            fastest = std::max(fastest, m.levels);
        m_levelsPerPhase = fastest / 10.0;
    }

    // The most a pixel of a square moves between two phases of the breath, in levels.
    static qreal largestMove(const Measure &tile, qreal from, qreal to)
    {
        const qreal a = (0.3 + 0.4 * to) * (1.0 - to) - (0.3 + 0.4 * from) * (1.0 - from);
        const qreal b = (0.3 + 0.4 * to) * to - (0.3 + 0.4 * from) * from;
        const qreal near = std::abs(a) * tile.near;
        const qreal far = std::abs(b) * tile.far;
        const qreal weighed = (a >= 0) == (b >= 0) ? near + far : std::max(near, far);
        return std::min(weighed, tile.levels / 10.0 * std::abs(to - from));
    }

    QRect tileArea(int index) const
    {
        const int columns = (m_nearPlane.width + kTile - 1) / kTile;
        const QRect tile = QRect(index % columns * kTile, index / columns * kTile, kTile, kTile);
        if (m_tiles[size_t(index)].near == 0 && m_tiles[size_t(index)].far == 0)
            return {};
        return (tile & m_nearPlane.rect()).translated(glowArea().topLeft());
    }

    // The squares of the glow a frame at the phase now draws: those that moved by half
    // a level since they were drawn. They are taken as drawn.
    QRegion glowFrame()
    {
        QRegion region;
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            qreal &drawnAt = m_drawnAt[i];
            if (!std::isnan(drawnAt) && largestMove(m_tiles[i], drawnAt, m_glow.phase) < 0.5)
                continue;
            const QRect area = tileArea(int(i));
            if (area.isEmpty())
                continue;
            drawnAt = m_glow.phase;
            region += area;
        }
        return region;
    }

    // The squares of the glow that touch area (window pixels), taken as drawn now.
    QRegion glowSquares(const QRegion &area)
    {
        QRegion region;
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            const QRect tile = tileArea(int(i));
            if (tile.isEmpty() || !area.intersects(tile))
                continue;
            m_drawnAt[i] = m_glow.phase;
            region += tile;
        }
        return region;
    }

    // The scene within region (window pixels, within the glow) at the breath's phase
    // now: the window and the disc beneath, the glow's colour through the mix of its
    // two blurs, the ring above where it paints.
    void composeGlow(const QRegion &region)
    {
        if (region.isEmpty())
            return;
        const QPoint at = glowArea().topLeft();
        for (const QRect &r : region)
            copy(m_under, m_scene, r, at);
        const QRect bounds = region.boundingRect();
        const QRect plane = bounds.translated(-at);
        const double p = m_glow.phase;
        const int opacity = int(std::lround((0.3 + 0.4 * p) * 255.0));
        clip(m_scenePicture, region);
        if (p <= 0.0 || p >= 1.0) {
            // One blur alone: the colour at the glow's opacity through it.
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, colourAt(opacity), p <= 0.0 ? m_nearPicture : m_farPicture,
                                 m_scenePicture, 0, 0, int16_t(plane.x()), int16_t(plane.y()), int16_t(bounds.x()),
                                 int16_t(bounds.y()), uint16_t(bounds.width()), uint16_t(bounds.height()));
        } else {
            const auto w = int(std::lround(p * 256.0));
            clip(m_mixPicture, region.translated(-at));
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_SRC, weight((opacity * (256 - w) + 128) / 256), m_nearPicture,
                                 m_mixPicture, 0, 0, int16_t(plane.x()), int16_t(plane.y()), int16_t(plane.x()),
                                 int16_t(plane.y()), uint16_t(plane.width()), uint16_t(plane.height()));
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_ADD, weight((opacity * w + 128) / 256), m_farPicture,
                                 m_mixPicture, 0, 0, int16_t(plane.x()), int16_t(plane.y()), int16_t(plane.x()),
                                 int16_t(plane.y()), uint16_t(plane.width()), uint16_t(plane.height()));
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, colourAt(255), m_mixPicture, m_scenePicture, 0, 0,
                                 int16_t(plane.x()), int16_t(plane.y()), int16_t(bounds.x()), int16_t(bounds.y()),
                                 uint16_t(bounds.width()), uint16_t(bounds.height()));
        }
        // The ring over its glow, only where it paints.
        const QRegion inked = region & m_ink;
        if (!inked.isEmpty()) {
            clip(m_scenePicture, inked);
            const QRect over = inked.boundingRect();
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, m_abovePicture, XCB_NONE, m_scenePicture,
                                 int16_t(over.x() - kRingAt.x()), int16_t(over.y() - kRingAt.y()), 0, 0,
                                 int16_t(over.x()), int16_t(over.y()), uint16_t(over.width()), uint16_t(over.height()));
        }
        unclip(m_scenePicture);
        m_restore += region;
    }

    // A second of the time: the glyphs that changed drawn, the glow's planes added up
    // again around them and sent, and the squares there drawn at the phase now. The arc
    // grows with the phase, drawn again and blurred again around its end once it moved
    // by a pixel.
    void tick()
    {
        m_seconds = std::max(0, m_seconds - 1);
        const QString text = timeText();
        QRect cells, around;
        for (int place = 0; place < 5; ++place) {
            if (text[place] == m_shown[place])
                continue;
            for (QChar c : {m_shown[place], text[place]}) {
                const Glyph &glyph = m_glyphs[size_t(glyphIndex(place, c))];
                cells |= glyph.box;
                around |= glyph.blurBox;
            }
        }
        m_shown = text;
        const double arc = arcNow();
        if (std::abs(arc - m_arc) * std::numbers::pi * 160.0 >= 1.0) {
            m_arc = arc;
            const QImage ring = ringPicture(arc);
            const QRect changed = differences(m_ring, ring).boundingRect();
            m_ring = ring;
            if (!changed.isEmpty()) {
                alphaInto(m_ring, QPoint(kReach, kReach), m_restAlpha);
                const QRect blurred = changed.translated(kReach, kReach).adjusted(-kReach, -kReach, kReach, kReach);
                blurWithin(m_restAlpha, kGlowRadius / 2.0, blurred, kReach, m_restNear);
                blurWithin(m_restAlpha, kGlowWidest / 2.0, blurred, kReach, m_restFar);
                cells |= changed;
                around |= blurred & m_restNear.rect();
            }
        }
        if (cells.isEmpty())
            return;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            std::memcpy(m_aboveImage.scanLine(y) + cells.left() * 4, m_ring.constScanLine(y) + cells.left() * 4,
                        size_t(cells.width()) * 4);
        drawGlyphs(cells);
        send32(m_aboveImage, cells, m_above, cells.topLeft());
        m_ink -= cells.translated(kRingAt).adjusted(-16, -16, 16, 16);
        m_ink += inkOf(cells.adjusted(-16, -16, 16, 16) & m_aboveImage.rect());
        addUp(around);
        send8(m_nearPlane, around, m_near);
        send8(m_farPlane, around, m_far);
        measure(around);
        m_glow.step = kStepLevels / std::max(1.0, m_levelsPerPhase);
        composeGlow(glowSquares(around.translated(glowArea().topLeft())));
    }

    // --- the disc beneath the ring --------------------------------------------------
    void makeDisc()
    {
        const QRect area = glowArea();
        const QPointF centre = QRectF(QRect(kRingAt, QSize(kRingSide, kRingSide))).center() - QPointF(area.topLeft());
        Plane alpha(area.width(), area.height());
        {
            QImage circle(area.size(), QImage::Format_ARGB32_Premultiplied);
            circle.fill(Qt::transparent);
            QPainter p(&circle);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addEllipse(centre, 100, 100);
            p.fillPath(path, Qt::black);
            p.end();
            alphaInto(circle, QPoint(0, 0), alpha);
        }
        blurPlane(alpha.values, alpha.width, alpha.height, 15 / 2.0);
        // Brand at 6 %, premultiplied.
        QImage rest(area.size(), QImage::Format_ARGB32_Premultiplied);
        const QColor colour = brand();
        for (int y = 0; y < rest.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(rest.scanLine(y));
            for (int x = 0; x < rest.width(); ++x) {
                const int a = (alpha.row(y)[x] * 15 + 127) / 255;
                line[x] = qRgba(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
            }
        }
        auto grownBy = [&](qreal scale) {
            QImage grown(area.size(), QImage::Format_ARGB32_Premultiplied);
            grown.fill(Qt::transparent);
            QPainter p(&grown);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(centre);
            p.scale(scale, scale);
            p.translate(-centre);
            p.drawImage(QPointF(0, 0), rest);
            return grown;
        };
        const QImage widest = grownBy(1.05);
        const QImage atRest = grownBy(1.0);
        int levels = 0;
        for (int y = 0; y < atRest.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(atRest.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(widest.constScanLine(y));
            for (int x = 0; x < atRest.width(); ++x)
                levels = std::max(levels, std::abs(qAlpha(a[x]) - qAlpha(b[x])));
        }
        const int count = std::max(1, int(std::ceil(levels / kStepLevels)));
        std::vector<QImage> steps{atRest};
        for (int i = 1; i < count; ++i)
            steps.push_back(grownBy(1.0 + 0.05 * i / count));
        if (count > 1 || levels > 0)
            steps.push_back(widest);
        for (size_t i = 0; i < steps.size(); ++i) {
            m_discSteps << upload(steps[i]);
            if (i + 1 < steps.size())
                m_discChanges.push_back(differences(steps[i], steps[i + 1]).translated(area.topLeft()));
        }
        m_disc.step = m_discSteps.size() > 1 ? 0.5 / qreal(m_discSteps.size() - 1) : 1.0;
    }

    int discStepAt(qreal phase) const
    {
        return int(std::lround(std::clamp(phase, 0.0, 1.0) * (m_discSteps.size() - 1)));
    }

    // The window and the disc beneath the glow within region (window pixels).
    void composeUnder(const QRegion &region)
    {
        const QPoint at = glowArea().topLeft();
        for (const QRect &r : region)
            copy(m_copy, m_under, r, QPoint(), at);
        const QRegion plane = region.translated(-at);
        const QRect bounds = plane.boundingRect();
        clip(m_underPicture, plane);
        xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, m_discSteps[m_discStep].picture, XCB_NONE, m_underPicture,
                             int16_t(bounds.x()), int16_t(bounds.y()), 0, 0, int16_t(bounds.x()), int16_t(bounds.y()),
                             uint16_t(bounds.width()), uint16_t(bounds.height()));
        unclip(m_underPicture);
    }

    // --- the status badge's dot ---------------------------------------------------
    static QRect dotBox()
    {
        const qreal side = 7 * 1.4 + 2;
        return QRectF(kDotCentre - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect();
    }
    void makeDot()
    {
        const QRect box = dotBox();
        for (int i = 0; i <= kDotPictures; ++i) {
            QImage dot(box.size(), QImage::Format_ARGB32_Premultiplied);
            dot.fill(Qt::transparent);
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x10, 0xb9, 0x81));
            const qreal d = 7 * (1.0 + 0.4 * i / kDotPictures);
            p.drawEllipse(kDotCentre - QPointF(box.topLeft()), d / 2, d / 2);
            p.end();
            m_dotPictures << upload(dot);
        }
    }
    void composeDot()
    {
        const QRect box = dotBox();
        copy(m_copy, m_scene, box);
        const Sprite &dot = m_dotPictures[int(std::lround(m_dot.phase * kDotPictures))];
        xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, dot.picture, XCB_NONE, m_scenePicture, 0, 0, 0, 0,
                             int16_t(box.x()), int16_t(box.y()), uint16_t(box.width()), uint16_t(box.height()));
        m_restore += box;
    }

    // --- frames -------------------------------------------------------------------
    // Qt sent the window within m_toTake: kept as it is there, and the scene made
    // again over it.
    void take()
    {
        if (m_toTake.isEmpty() || !setUp())
            return;
        const QRegion taken = std::exchange(m_toTake, QRegion()) & rect();
        for (const QRect &r : taken) {
            copy(m_window, m_copy, r);
            copy(m_window, m_scene, r);
        }
        m_restore += taken;
        const QRegion glowed = taken & glowArea();
        if (!glowed.isEmpty()) {
            const QRegion squares = glowSquares(glowed);
            composeUnder(squares);
            composeGlow(squares);
        }
        if (taken.intersects(dotBox()))
            composeDot();
        show(m_places);
    }

    // The scene into the window where it changed and where the bubbles were, and the
    // bubbles at their places.
    void show(const QList<QPoint> &places)
    {
        for (int i = 0; i < m_places.size(); ++i)
            copy(m_scene, m_window, QRect(m_places[i], m_sprites[i].size));
        for (const QRect &r : std::as_const(m_restore))
            copy(m_scene, m_window, r);
        m_restore = QRegion();
        for (int i = 0; i < places.size(); ++i)
            xcb_render_composite(m_c, XCB_RENDER_PICT_OP_OVER, m_sprites[i].picture, m_bubbleOpacity, m_windowPicture,
                                 0, 0, 0, 0, int16_t(places[i].x()), int16_t(places[i].y()),
                                 uint16_t(m_sprites[i].size.width()), uint16_t(m_sprites[i].size.height()));
        m_places = places;
        xcb_flush(m_c);
    }

    void beat()
    {
        if (!m_toTake.isEmpty())
            take();
        if (!m_c)
            return;
        const qint64 now = m_clock.elapsed();
        if (now / 1000 != m_lastSecond) {
            m_lastSecond = now / 1000;
            tick();
        }
        // The breaths on every third beat.
        if (++m_beats % 3 == 0) {
            constexpr int interval = 3 * kBeatMs;
            if (m_disc.due(now, interval)) {
                const int step = discStepAt(m_disc.phase);
                if (step != m_discStep) {
                    QRegion change;
                    for (int i = std::min(step, m_discStep); i < std::max(step, m_discStep); ++i)
                        change += m_discChanges[size_t(i)];
                    m_discStep = step;
                    // The glow over it, at its phase, by whole squares.
                    const QRegion squares = glowSquares(change);
                    composeUnder(squares);
                    composeGlow(squares);
                }
            }
            if (m_glow.due(now, interval))
                composeGlow(glowFrame());
            if (m_dot.due(now, interval))
                composeDot();
        }
        show(bubblePlaces(m_count, size()));
    }

    static constexpr int kDotPictures = 20;
    int m_count;
    QTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_lastSecond = 0;
    qint64 m_beats = 0;
    QRegion m_toTake;
    QRegion m_restore; // where the window is to take the scene again
    QList<QPoint> m_places;
    // The server's side.
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    uint8_t m_depth = 0;
    xcb_render_pictformat_t m_windowFormat = XCB_NONE, m_argb = XCB_NONE, m_a8 = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE, m_argbGc = XCB_NONE, m_a8Gc = XCB_NONE;
    xcb_render_picture_t m_windowPicture = XCB_NONE;
    xcb_pixmap_t m_copy = XCB_NONE, m_scene = XCB_NONE, m_under = XCB_NONE;
    xcb_render_picture_t m_copyPicture = XCB_NONE, m_scenePicture = XCB_NONE, m_underPicture = XCB_NONE;
    xcb_pixmap_t m_near = XCB_NONE, m_far = XCB_NONE, m_mix = XCB_NONE, m_above = XCB_NONE;
    xcb_render_picture_t m_nearPicture = XCB_NONE, m_farPicture = XCB_NONE, m_mixPicture = XCB_NONE;
    xcb_render_picture_t m_abovePicture = XCB_NONE, m_bubbleOpacity = XCB_NONE;
    std::array<xcb_render_picture_t, 256> m_colours{};
    std::array<xcb_render_picture_t, 256> m_weights{};
    QList<Sprite> m_sprites;
    // The ring, the time and the glow.
    Breath m_glow{1800, 1.0};
    int m_seconds = kPhaseSeconds;
    double m_arc = 0.0;
    QString m_shown;
    std::vector<Glyph> m_glyphs;
    QImage m_ringStill; // the track and the label
    QImage m_ring; // without the time
    QImage m_aboveImage; // with it
    QRegion m_ink; // window pixels
    Plane m_restAlpha, m_restNear, m_restFar, m_nearPlane, m_farPlane;
    std::vector<Measure> m_tiles;
    std::vector<qreal> m_drawnAt;
    double m_levelsPerPhase = 0.0;
    // The disc.
    Breath m_disc{2000, 1.0};
    QList<Sprite> m_discSteps;
    std::vector<QRegion> m_discChanges;
    int m_discStep = 0;
    // The dot.
    Breath m_dot{800, 0.15};
    QList<Sprite> m_dotPictures;
};

// The first screen's texts by the font they are shown in: the interface's typeface
// (or the monospaced one) at a pixel size and weight, as the application sets them.
struct ShownText
{
    bool monospaced;
    int pixelSize;
    QFont::Weight weight;
    QStringList texts;
};

QWidget *firstScreenText(QWidget *parent)
{
    const QList<ShownText> shown = {
        {false, 15, QFont::Bold, {QStringLiteral("Vosken Rarar")}},
        {false, 11, QFont::Medium, {QStringLiteral("Planificateur"), QStringLiteral("Ajoutez des t\u00e2ches pour commencer")}},
        {false, 10, QFont::Bold, {QStringLiteral("SESSIONS RARAR"), QStringLiteral("VUES"), QStringLiteral("PROJETS"),
                                  QStringLiteral("DUR\u00c9E DE LA SESSION"), QStringLiteral("EN ATTENTE")}},
        {false, 13, QFont::DemiBold, {QStringLiteral("Deep Work")}},
        {false, 13, QFont::Medium, {QStringLiteral("Agenda du jour"), QStringLiteral("Tous les projets"),
                                    QStringLiteral("Statistiques"), QStringLiteral("Liste de blocage"),
                                    QStringLiteral("Envoyer un avis")}},
        {false, 12, QFont::DemiBold, {QStringLiteral("Compte local")}},
        {false, 10, QFont::Medium, {QStringLiteral("G\u00e9rer le profil"), QStringLiteral("min"), QStringLiteral("Feu de bois"),
                                    QStringLiteral("Ruisseau"), QStringLiteral("Pluie"), QStringLiteral("Oc\u00e9an"),
                                    QStringLiteral("Plus")}},
        {false, 20, QFont::Bold, {QStringLiteral("Deep Work")}},
        {false, 13, QFont::Normal, {QStringLiteral("Pr\u00eat pour une session de concentration"),
                                    QStringLiteral("Ajout rapide d\u2019une t\u00e2che\u2026")}},
        {false, 18, QFont::Bold, {QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("45"), QStringLiteral("60")}},
        {false, 14, QFont::Bold, {QStringLiteral("Commencer")}},
        {false, 11, QFont::Bold, {QStringLiteral("Ambiances"), QStringLiteral("Tic-tac")}},
        {true, 10, QFont::Bold, {QStringLiteral("50%")}},
        {false, 12, QFont::Medium, {QStringLiteral("Associer des t\u00e2ches (facultatif)")}},
    };
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    for (const ShownText &line : shown) {
        QFont font;
        if (line.monospaced)
            font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        else
            font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
        font.setStyleHint(line.monospaced ? QFont::Monospace : QFont::SansSerif);
        font.setPixelSize(line.pixelSize);
        font.setWeight(line.weight);
        font.setHintingPreference(QFont::PreferNoHinting);
        auto *row = new QHBoxLayout;
        for (const QString &text : line.texts) {
            auto *label = new QLabel(text, box);
            label->setFont(font);
            row->addWidget(label);
        }
        row->addStretch();
        column->addLayout(row);
    }
    return box;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int hz = 0;
    int count = 20;
    const QStringList args = app.arguments();
    const bool glow = args.contains(QLatin1String("--glow"));
    const bool deepWork = args.contains(QLatin1String("--deepwork"));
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
    if (args.contains(QLatin1String("--text")))
        column->addWidget(firstScreenText(&window));
    window.resize(1200, 820);
    if (hz <= 0)
        count = 0;
    if (deepWork) {
        auto *layer = new DeepWorkDrawn(count, &window);
        layer->resize(window.size());
        layer->raise();
    } else if (count > 0 || glow) {
        QWidget *layer = server ? static_cast<QWidget *>(new ServerDrawn(count, hz, glow, &window))
                                : new RisingBubbles(count, hz, &window);
        layer->resize(window.size());
        layer->raise();
    }
    vr::FirstPaintReport::watch(&window);
    window.show();
    return app.exec();
}
