// The yardstick of the CPU and wakeup benchmark: a plain Qt Widgets window with a
// label and a button, built with the application's flags, doing nothing at all.
//
//   bench-bare-window [--bubbles HZ] [--count N] [--xrender]
//
// With --bubbles, a transparent layer over the window draws N (default 20) faint
// bubbles rising at 50 px a second and swaying, HZ frames a second, the plain Qt
// way: each frame repaints the rectangles each bubble left and took, and Qt paints
// again whatever lies beneath them there. Nothing is kept between frames. It shows
// what such an animation costs on this stack before any application adds to it.
//
// With --xrender as well, the X server draws them (RENDER), as near the floor of
// X11 as such an animation goes: the server keeps a copy of the window as Qt sent
// it, and each frame puts that copy back where the bubbles were (CopyArea, graphics
// exposures off) and composites a small antialiased picture of each bubble, made
// once per size, where it is now, at the layer's opacity. The process draws no pixel.
#include "app/FirstPaintReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QDateTime>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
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

class ServerBubbles final : public QWidget
{
public:
    ServerBubbles(int count, int hz, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        connect(&m_frames, &QTimer::timeout, this, &ServerBubbles::frame);
        m_frames.setTimerType(Qt::PreciseTimer);
        m_frames.start(1000 / hz);
    }
    ~ServerBubbles() override
    {
        if (m_copy != XCB_NONE)
            xcb_free_pixmap(m_c, m_copy);
    }

protected:
    // Qt sends the window without the bubbles; once it has, the server copies what it
    // sent and draws the bubbles over it there.
    void paintEvent(QPaintEvent *event) override
    {
        m_toTake += event->region();
        QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection);
    }

private:
    bool setUp()
    {
        if (m_c)
            return m_copy != XCB_NONE;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11 ? x11->connection() : nullptr;
        if (!m_c) {
            qFatal("bench-bare-window: --xrender needs an X11 display");
        }
        m_window = xcb_window_t(window()->winId());
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_window), nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr);
        xcb_render_query_pict_formats_reply_t *formats
            = xcb_render_query_pict_formats_reply(m_c, xcb_render_query_pict_formats(m_c), nullptr);
        if (!attributes || !geometry || !formats)
            qFatal("bench-bare-window: no RENDER extension");
        xcb_render_pictformat_t windowFormat = XCB_NONE, argb = XCB_NONE;
        for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem; xcb_render_pictscreen_next(&s))
            for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
                for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                    if (v.data->visual == attributes->visual)
                        windowFormat = v.data->format;
        for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem; xcb_render_pictforminfo_next(&f))
            if (f.data->depth == 32 && f.data->direct.alpha_shift == 24 && f.data->direct.red_shift == 16)
                argb = f.data->id;
        const uint8_t depth = geometry->depth;
        std::free(attributes);
        std::free(geometry);
        std::free(formats);
        const uint32_t noExposures = 0;
        m_gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_windowPicture = xcb_generate_id(m_c);
        xcb_render_create_picture(m_c, m_windowPicture, m_window, windowFormat, 0, nullptr);
        m_copy = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, depth, m_copy, m_window, uint16_t(width()), uint16_t(height()));
        // The layer's opacity, 0.6.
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
                xcb_create_gc(m_c, argbGc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
            }
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, argbGc, uint16_t(sprite.width()),
                          uint16_t(sprite.height()), 0, 0, 0, 32, uint32_t(sprite.sizeInBytes()), sprite.constBits());
            const xcb_render_picture_t picture = xcb_generate_id(m_c);
            xcb_render_create_picture(m_c, picture, pixmap, argb, 0, nullptr);
            xcb_free_pixmap(m_c, pixmap);
            m_sprites << Sprite{picture, sprite.size()};
        }
        xcb_free_gc(m_c, argbGc);
        return true;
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
            xcb_copy_area(m_c, m_window, m_copy, m_gc, int16_t(r.x()), int16_t(r.y()), int16_t(r.x()),
                          int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
        std::vector<xcb_rectangle_t> clip;
        for (const QRect &r : std::as_const(m_toTake))
            clip.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        xcb_render_set_picture_clip_rectangles(m_c, m_windowPicture, 0, 0, uint32_t(clip.size()), clip.data());
        composite(m_places);
        const uint32_t noClip = XCB_NONE;
        xcb_render_change_picture(m_c, m_windowPicture, XCB_RENDER_CP_CLIP_MASK, &noClip);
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
        for (int i = 0; i < m_places.size(); ++i)
            xcb_copy_area(m_c, m_copy, m_window, m_gc, int16_t(m_places[i].x()), int16_t(m_places[i].y()),
                          int16_t(m_places[i].x()), int16_t(m_places[i].y()), uint16_t(m_sprites[i].size.width()),
                          uint16_t(m_sprites[i].size.height()));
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
    QTimer m_frames;
    QRegion m_toTake;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    xcb_pixmap_t m_copy = XCB_NONE;
    xcb_render_picture_t m_windowPicture = XCB_NONE;
    xcb_render_picture_t m_mask = XCB_NONE;
    QList<Sprite> m_sprites;
    QList<QPoint> m_places;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int hz = 0;
    int count = 20;
    const QStringList args = app.arguments();
    const bool server = args.contains(QLatin1String("--xrender"));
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
    if (hz > 0 && count > 0) {
        QWidget *bubbles = server ? static_cast<QWidget *>(new ServerBubbles(count, hz, &window))
                                  : new RisingBubbles(count, hz, &window);
        bubbles->resize(window.size());
        bubbles->raise();
    }
    vr::FirstPaintReport::watch(&window);
    window.show();
    return app.exec();
}
