#include "platform/linux/X11WindowOcclusion.h"

#include <QRegion>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vr {

namespace {

// Frees an xcb reply when it goes out of scope.
template<typename T>
struct Reply
{
    T *reply = nullptr;
    explicit Reply(T *r)
        : reply(r)
    {
    }
    ~Reply() { std::free(reply); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

X11WindowOcclusion::X11WindowOcclusion(QObject *parent)
    : WindowOcclusion(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &X11WindowOcclusion::recompute);

    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = it.data->root;
    m_screen = QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);

    // Every top-level window mapped, unmapped, moved, resized or restacked.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11WindowOcclusion::processEvents);
}

X11WindowOcclusion::~X11WindowOcclusion()
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11WindowOcclusion::watch(QWindow *window)
{
    if (!window || !m_connection)
        return;
    for (const QPointer<QWindow> &known : std::as_const(m_windows))
        if (known == window)
            return;
    m_windows.append(window);
    connect(window, &QWindow::visibleChanged, this, [this] { m_settle.start(); });
    m_settle.start();
}

bool X11WindowOcclusion::isCovered(const QWindow *window) const
{
    return m_covered.contains(window);
}

bool X11WindowOcclusion::covers(const QList<QRect> &above, const QRect &window, const QRect &screen)
{
    QRegion shown = QRegion(window.intersected(screen));
    for (const QRect &rect : above) {
        shown -= rect;
        if (shown.isEmpty())
            return true;
    }
    return shown.isEmpty();
}

void X11WindowOcclusion::processEvents()
{
    if (!m_connection)
        return;
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        changed = true;
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        m_notifier.reset();
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        if (!m_covered.isEmpty()) {
            m_covered.clear();
            Q_EMIT coverageChanged();
        }
        return;
    }
    if (changed && !m_settle.isActive())
        m_settle.start();
}

void X11WindowOcclusion::recompute()
{
    QSet<const QWindow *> covered;
    for (qsizetype i = m_windows.size() - 1; i >= 0; --i) {
        QWindow *window = m_windows.at(i);
        if (!window) {
            m_windows.removeAt(i);
            continue;
        }
        if (window->isVisible() && window->handle() && coveredNow(quint32(window->winId())))
            covered.insert(window);
    }
    // Replies read while working may have pulled events off the socket, where the
    // notifier will not announce them again.
    processEvents();
    if (covered == m_covered)
        return;
    m_covered = covered;
    Q_EMIT coverageChanged();
}

bool X11WindowOcclusion::coveredNow(quint32 window) const
{
    if (!m_connection)
        return false;
    xcb_connection_t *c = m_connection;

    // The window's frame: its ancestor that is a child of the root.
    xcb_window_t frame = window;
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr));
        if (!tree)
            return false;
        if (tree->parent == m_root || tree->parent == XCB_NONE)
            break;
        frame = tree->parent;
    }

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return false;
    const QRect own(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

    Reply<xcb_query_tree_reply_t> top(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    if (!top)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(top.reply);
    const int count = xcb_query_tree_children_length(top.reply);
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (children[i] == frame)
            index = i;
    if (index < 0)
        return false;

    // Everything stacked above the frame, asked for at once.
    QList<xcb_get_window_attributes_cookie_t> attributes;
    QList<xcb_get_geometry_cookie_t> geometries;
    for (int i = index + 1; i < count; ++i) {
        attributes.append(xcb_get_window_attributes(c, children[i]));
        geometries.append(xcb_get_geometry(c, children[i]));
    }
    QList<QRect> above;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geometries[i], nullptr));
        if (!a || !g)
            continue;
        if (a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        above.append(QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width));
    }
    return covers(above, own, m_screen);
}

} // namespace vr
