#include "ui/kit/DirectFrames.h"

#include "ui/kit/ServerFrames.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vr {

namespace Pixels {

void copy(const QImage &from, const QRect &source, QImage &to, const QPoint &at)
{
    QRect part = source & from.rect();
    part &= to.rect().translated(source.topLeft() - at);
    if (part.isEmpty())
        return;
    const QPoint target = part.topLeft() - source.topLeft() + at;
    const int bytesPerPixel = from.depth() / 8;
    const qsizetype fromLine = from.bytesPerLine();
    const qsizetype toLine = to.bytesPerLine();
    const uchar *in = from.constBits() + part.y() * fromLine + qsizetype(part.x()) * bytesPerPixel;
    uchar *out = to.bits() + target.y() * toLine + qsizetype(target.x()) * bytesPerPixel;
    const size_t bytes = size_t(part.width()) * bytesPerPixel;
    for (int y = 0; y < part.height(); ++y, in += fromLine, out += toLine)
        std::memcpy(out, in, bytes);
}

namespace {

// Each of the four bytes of x times a / 255, rounded.
inline quint32 byteTimes(quint32 x, quint32 a)
{
    quint32 redBlue = (x & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((x >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// The blends run over tens of thousands of pixels at each frame of a breath. Without
// a branch (a pixel with no alpha adds nothing, a pixel of full alpha leaves nothing
// beneath: the same sums give both) the loop is vectorised, with AVX2 where the
// processor has it, some four times faster than the loop that skipped those pixels.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VR_VECTORISED __attribute__((optimize("O3"), target_clones("avx2", "default")))
#else
#define VR_VECTORISED
#endif

VR_VECTORISED void blendRow(quint32 *__restrict out, const quint32 *__restrict in, int width, quint32 opacity)
{
    if (opacity < 255) {
        for (int x = 0; x < width; ++x) {
            const quint32 source = byteTimes(in[x], opacity);
            out[x] = source + byteTimes(out[x], 255 - (source >> 24));
        }
    } else {
        for (int x = 0; x < width; ++x) {
            const quint32 source = in[x];
            out[x] = source + byteTimes(out[x], 255 - (source >> 24));
        }
    }
}

} // namespace

void blendOver(QImage &to, const QImage &picture, const QPoint &at, const QRect &clip, quint32 opacity)
{
    const QRect part = QRect(at, picture.size()) & clip & to.rect();
    if (part.isEmpty())
        return;
    const qsizetype toLine = to.bytesPerLine();
    uchar *out = to.bits() + part.y() * toLine + qsizetype(part.x()) * 4;
    for (int y = part.top(); y <= part.bottom(); ++y, out += toLine) {
        const auto *in = reinterpret_cast<const quint32 *>(picture.constScanLine(y - at.y())) + (part.x() - at.x());
        blendRow(reinterpret_cast<quint32 *>(out), in, part.width(), opacity);
    }
}

QRegion differences(const QImage &a, const QImage &b, int bandRows)
{
    QRegion region;
    if (a.size() != b.size() || a.depth() != 32 || b.depth() != 32)
        return QRegion(QRect(QPoint(0, 0), a.size().expandedTo(b.size())));
    const int width = a.width();
    bandRows = std::max(1, bandRows);
    for (int top = 0; top < a.height(); top += bandRows) {
        const int bottom = std::min(a.height(), top + bandRows);
        // The outer bounds of the band's differences, and the inner ones of the
        // differences on either side of the middle column.
        int first = width, last = -1, leftEnd = -1, rightStart = width;
        const int middle = width / 2;
        for (int y = top; y < bottom; ++y) {
            const auto *p = reinterpret_cast<const quint32 *>(a.constScanLine(y));
            const auto *q = reinterpret_cast<const quint32 *>(b.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (p[x] == q[x])
                    continue;
                first = std::min(first, x);
                last = std::max(last, x);
                if (x < middle)
                    leftEnd = std::max(leftEnd, x);
                else
                    rightStart = std::min(rightStart, x);
            }
        }
        if (last < 0)
            continue;
        const int height = bottom - top;
        if (leftEnd >= 0 && rightStart < width && rightStart > leftEnd + 1) {
            region += QRect(first, top, leftEnd - first + 1, height);
            region += QRect(rightStart, top, last - rightStart + 1, height);
        } else {
            region += QRect(first, top, last - first + 1, height);
        }
    }
    return region;
}

bool blendsInto(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace Pixels

bool WindowCopy::keep(const QImage &picture, const QWidget *widget, const QRegion &region)
{
    const qreal dpr = widget->devicePixelRatioF();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QSize size = (QSizeF(widget->size()) * dpr).toSize();
    const bool afresh = pixels.size() != size || pixels.format() != picture.format() || offset != at
                        || pixels.devicePixelRatio() != dpr;
    if (afresh) {
        pixels = QImage(size, picture.format());
        pixels.setDevicePixelRatio(dpr);
        offset = at;
        known = QRegion();
    }
    const int ratio = int(dpr); // whole: directBackingStore() takes no other
    const QRect within = widget->rect();
    for (const QRect &r : region) {
        const QRect part = r & within;
        if (part.isEmpty())
            continue;
        Pixels::copy(picture, QRect((part.topLeft() + offset) * ratio, part.size() * ratio), pixels,
                     part.topLeft() * ratio);
        known += part;
    }
    return afresh;
}

QImage *WindowCopy::putBack(QBackingStore *store, const QRegion &region) const
{
    store->beginPaint(region.translated(offset));
    QPaintDevice *device = store->paintDevice();
    auto *picture = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    if (!picture || !Pixels::blendsInto(*picture) || picture->format() != pixels.format()) {
        store->endPaint();
        return nullptr;
    }
    const int ratio = int(pixels.devicePixelRatio());
    for (const QRect &r : region)
        Pixels::copy(pixels, QRect(r.topLeft() * ratio, r.size() * ratio), *picture, (r.topLeft() + offset) * ratio);
    return picture;
}

void WindowCopy::clear()
{
    pixels = QImage();
    known = QRegion();
}

QBackingStore *directBackingStore(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!widget->isVisible() || !handle || handle->surfaceType() != QSurface::RasterSurface)
        return nullptr;
    if (widget->nativeParentWidget() != top)
        return nullptr;
    const qreal dpr = widget->devicePixelRatioF();
    if (dpr != std::floor(dpr))
        return nullptr;
    return top->backingStore();
}

QList<QRegion> flushBands(const QRegion &region, qreal ratio)
{
    QList<QRegion> bands;
    const QRect bounds = region.boundingRect();
    if (bounds.isEmpty())
        return bands;
    // Rows of the widest rectangle's device pixels, four bytes each.
    int widest = 0;
    for (const QRect &r : region)
        widest = std::max(widest, r.width());
    const qreal rowBytes = std::ceil(widest * ratio) * 4.0;
    const int rows = std::max(1, int(std::floor(kFlushBandBytes / rowBytes / ratio)));
    for (int y = bounds.top(); y <= bounds.bottom(); y += rows) {
        const QRegion band = region & QRect(bounds.left(), y, bounds.width(), rows);
        if (!band.isEmpty())
            bands.append(band);
    }
    return bands;
}

void flushInBands(QBackingStore *store, const QRegion &region, QWindow *window)
{
    for (const QRegion &band : flushBands(region, window->devicePixelRatio()))
        store->flush(band, window);
}

namespace {

std::vector<WindowOverlay *> &overlays()
{
    static std::vector<WindowOverlay *> all;
    return all;
}

bool renderingAbove = false;

std::vector<DirectFrames *> &layers()
{
    static std::vector<DirectFrames *> all;
    return all;
}

bool isOverlay(const QWidget *widget)
{
    const auto &all = overlays();
    return std::any_of(all.begin(), all.end(), [widget](const WindowOverlay *o) { return o->overlayWidget() == widget; });
}

// Where a widget can paint, its graphics effect (a shadow) included, in its coordinates.
QRect reachOf(const QWidget *widget)
{
    const QGraphicsEffect *effect = widget->graphicsEffect();
    if (effect && effect->isEnabled())
        return effect->boundingRectFor(QRectF(widget->rect())).toAlignedRect();
    return widget->rect();
}

// A widget the usual repaint may draw alone, without the widgets beneath or above it.
bool paintsOpaque(const QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->testAttribute(Qt::WA_PaintOnScreen))
        return true;
    if (!widget->autoFillBackground())
        return false;
    const QBrush &brush = widget->palette().brush(widget->backgroundRole());
    return brush.style() != Qt::NoBrush && brush.isOpaque();
}

// Whether a widget is drawn through a graphics effect of its own or of an ancestor (a
// fade): its pixels in the window are then the effect's, not its own.
bool underEffect(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QGraphicsEffect *effect = w->graphicsEffect();
        if (effect && effect->isEnabled())
            return true;
    }
    return false;
}

// The part of a widget its ancestors leave visible, in its coordinates.
QRect visibleRect(const QWidget *widget)
{
    QRect visible = widget->rect();
    QPoint origin;
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        visible &= w->parentWidget()->rect().translated(-origin);
    }
    return visible;
}

quint64 mix(quint64 hash, quint64 value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

quint64 mixRect(quint64 hash, const QRect &rect)
{
    hash = mix(hash, quint64(quint32(rect.x())) << 32 | quint32(rect.y()));
    return mix(hash, quint64(quint32(rect.width())) << 32 | quint32(rect.height()));
}

// Every visible widget of a tree that reaches area (its root's coordinates, the root
// lying at at in the window), and where those that paint opaque reach (the window's
// coordinates).
quint64 treeSignature(const QWidget *root, const QPoint &at, const QRect &area, quint64 hash, QRegion &opaque)
{
    hash = mix(hash, quintptr(root));
    hash = mixRect(hash, root->geometry());
    if (paintsOpaque(root))
        opaque += reachOf(root).translated(at);
    for (const QObject *child : root->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        const QRect inChild = area.translated(-widget->pos());
        if (!reachOf(widget).intersects(inChild))
            continue;
        hash = treeSignature(widget, at + widget->pos(), inChild, hash, opaque);
    }
    return hash;
}

// Hands a window's exposures to its overlays and layers of frames, before the window
// handles them itself (and repaints what they marked, with what the exposure asks
// for, in one repaint).
class ExposureWatch final : public QObject
{
public:
    explicit ExposureWatch(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        // Where the window shows again (an exposure of an empty region hides it).
        const QRegion region = static_cast<QExposeEvent *>(event)->region();
        QT_WARNING_POP
        if (region.isEmpty())
            return false;
        const auto *window = static_cast<QWindow *>(watched);
        const auto inWindow = [window](const QWidget *widget) {
            return widget && widget->window()->windowHandle() == window;
        };
        for (DirectFrames *layer : layers())
            if (inWindow(layer->widget()))
                layer->exposed(region);
        for (WindowOverlay *overlay : overlays())
            if (inWindow(overlay->overlayWidget()))
                overlay->exposed(region);
        return false;
    }
};

} // namespace

void followExposures(QWindow *window)
{
    if (window && !window->findChild<ExposureWatch *>(QString(), Qt::FindDirectChildrenOnly))
        new ExposureWatch(window);
}

WindowOverlay::WindowOverlay(QWidget *widget)
    : m_widget(widget)
{
    overlays().push_back(this);
}

WindowOverlay::~WindowOverlay()
{
    std::erase(overlays(), this);
}

bool WindowOverlay::leftOut()
{
    return renderingAbove;
}

QList<WindowOverlay *> WindowOverlay::of(const QWidget *window)
{
    QList<WindowOverlay *> found;
    for (WindowOverlay *overlay : overlays())
        if (overlay->m_widget && overlay->m_widget->window() == window)
            found << overlay;
    return found;
}

DirectFrames::DirectFrames(QWidget *widget, Paint paint, ServerPaint serverPaint)
    : m_widget(widget)
    , m_paint(std::move(paint))
    , m_serverPaint(std::move(serverPaint))
{
    layers().push_back(this);
}

void DirectFrames::setServerDrawing(bool allowed)
{
    m_serverAllowed = allowed;
    m_server.reset();
}

DirectFrames::~DirectFrames()
{
    std::erase(layers(), this);
}

bool DirectFrames::paintsAbove(const QWidget *a, const QWidget *b)
{
    if (!a || !b || a == b)
        return false;
    std::vector<const QWidget *> chainA;
    std::vector<const QWidget *> chainB;
    for (const QWidget *w = a; w; w = w->parentWidget())
        chainA.push_back(w);
    for (const QWidget *w = b; w; w = w->parentWidget())
        chainB.push_back(w);
    // From the root down, to where the two chains part.
    auto ia = chainA.rbegin();
    auto ib = chainB.rbegin();
    if (*ia != *ib)
        return false;
    while (ia + 1 != chainA.rend() && ib + 1 != chainB.rend() && *(ia + 1) == *(ib + 1)) {
        ++ia;
        ++ib;
    }
    // A widget is painted before its children.
    if (ia + 1 == chainA.rend())
        return false;
    if (ib + 1 == chainB.rend())
        return true;
    const QObjectList &siblings = (*ia)->children();
    return siblings.indexOf(const_cast<QWidget *>(*(ia + 1))) > siblings.indexOf(const_cast<QWidget *>(*(ib + 1)));
}

void DirectFrames::painting(const QRegion &region, const QPaintDevice *target, const QPoint &shift)
{
    QWidget *widget = m_widget;
    QBackingStore *store = directBackingStore(widget);
    if (!widget || !store) {
        forget();
        return;
    }
    // A picture of the widget (a grab) tells nothing of the window.
    if (target != store->paintDevice())
        return;
    const QPoint offset = widget->mapTo(widget->window(), QPoint(0, 0));
    if (target->devType() != QInternal::Image || -shift != offset) {
        m_beneath.known -= region;
        m_aboveKnown -= region;
        return;
    }
    // Painted whole into the window: Qt's picture holds what the screen shows.
    if ((QRegion(widget->rect()) - region).isEmpty())
        m_serverAhead = false;
    if (m_beneath.keep(*static_cast<const QImage *>(target), widget, region)) {
        m_above = QImage(m_beneath.pixels.size(), QImage::Format_ARGB32_Premultiplied);
        m_above.setDevicePixelRatio(m_beneath.pixels.devicePixelRatio());
        m_aboveKnown = QRegion();
        m_server.reset();
    }
    if (m_server)
        m_server->beneathChanged(region);
    // What lies above is painted after this, and may have changed with it.
    m_aboveKnown -= region;
}

void DirectFrames::exposed(const QRegion &inWindow)
{
    QWidget *widget = m_widget;
    if (!m_serverAhead || !widget || !widget->isVisible())
        return;
    const QRegion there = inWindow.translated(-widget->mapTo(widget->window(), QPoint(0, 0))) & widget->rect();
    if (!there.isEmpty())
        widget->update(there);
}

void DirectFrames::forget()
{
    m_server.reset();
    m_beneath.clear();
    m_above = QImage();
    m_aboveKnown = QRegion();
}

template <typename Visit>
void DirectFrames::forEachAbove(const QRect &area, Visit visit) const
{
    const QWidget *window = m_widget->window();
    for (const QWidget *w = m_widget; w != window && w->parentWidget(); w = w->parentWidget()) {
        const QObjectList &siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
            if (!sibling || sibling->isWindow() || !sibling->isVisible() || isOverlay(sibling))
                continue;
            const QPoint at = sibling->mapTo(window, QPoint(0, 0));
            if (reachOf(sibling).translated(at).intersects(area))
                visit(sibling, at);
        }
    }
}

quint64 DirectFrames::aboveSignature(QRegion &unfit) const
{
    // Over the whole widget, whatever part a frame draws: the squares of a breath
    // change from frame to frame, and a signature of only the widgets each one meets
    // would change with them, rendering everything above again.
    const QRect area(m_beneath.offset, m_widget->size());
    quint64 hash = mixRect(0, area);
    forEachAbove(area, [&](const QWidget *widget, const QPoint &at) {
        // A widget drawn through an effect of its own (a shadow reaching beyond it)
        // does not come out of a picture of it where the window shows it.
        const QGraphicsEffect *effect = widget->graphicsEffect();
        if (effect && effect->isEnabled())
            unfit += reachOf(widget).translated(at);
        hash = treeSignature(widget, at, area.translated(-at), mix(hash, quint64(quint32(at.x())) << 32 | quint32(at.y())),
                             unfit);
    });
    return hash;
}

bool DirectFrames::renderAbove(const QRegion &region)
{
    QPainter painter(&m_above);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : region)
        painter.fillRect(r, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    renderingAbove = true;
    forEachAbove(region.boundingRect().translated(m_beneath.offset), [&](QWidget *widget, const QPoint &at) {
        const QPoint there = at - m_beneath.offset;
        const QRegion source = region.translated(-there) & reachOf(widget);
        if (source.isEmpty())
            return;
        // The region's top-left corner lands on the offset given.
        widget->render(&painter, there + source.boundingRect().topLeft(), source, QWidget::DrawChildren);
    });
    renderingAbove = false;
    m_aboveKnown += region;
    if (m_server)
        m_server->aboveChanged(region);
    return true;
}

bool DirectFrames::drawFrame(const QRegion &area)
{
    QWidget *widget = m_widget;
    QBackingStore *store = directBackingStore(widget);
    if (!store || m_beneath.pixels.isNull() || widget->mapTo(widget->window(), QPoint(0, 0)) != m_beneath.offset
        || widget->devicePixelRatioF() != m_beneath.pixels.devicePixelRatio())
        return false;
    if (underEffect(widget)) {
        forget();
        return false;
    }
    const QRegion region = area & visibleRect(widget);
    if (region.isEmpty())
        return true;
    if (!(region - m_beneath.known).isEmpty())
        return false;
    // Nothing is drawn directly beneath a widget that may be repainted alone, nor
    // beneath one drawn through an effect: the usual repaint draws those frames.
    QRegion unfit;
    const quint64 signature = aboveSignature(unfit);
    if (unfit.intersects(region.translated(m_beneath.offset)))
        return false;
    if (signature != m_aboveSignature) {
        m_aboveSignature = signature;
        m_aboveKnown = QRegion();
    }
    // All that is not known of what lies above is rendered at once when a frame needs
    // some of it: each render pays the toolkit's fixed cost again.
    if (!(region - m_aboveKnown).isEmpty() && !renderAbove(QRegion(visibleRect(widget)) - m_aboveKnown))
        return false;

    QWidget *window = widget->window();
    const QRegion inWindow = region.translated(m_beneath.offset);
    if (drawOnServer(region, inWindow)) {
        ++m_directFrames;
        ++m_serverFrames;
        drawn(inWindow);
        return true;
    }
    QImage *frame = m_beneath.putBack(store, region);
    if (!frame) {
        forget();
        return false;
    }
    QImage &picture = *frame;
    const int ratio = int(m_beneath.pixels.devicePixelRatio());
    const QPoint origin = m_beneath.offset * ratio;
    {
        QPainter painter(&picture);
        painter.scale(ratio / picture.devicePixelRatio(), ratio / picture.devicePixelRatio());
        painter.translate(m_beneath.offset);
        painter.setClipRegion(region);
        m_paint(painter, region);
    }
    for (const QRect &r : region)
        Pixels::blendOver(picture, m_above, origin, QRect(r.topLeft() * ratio + origin, r.size() * ratio));
    for (WindowOverlay *overlay : WindowOverlay::of(window)) {
        QWidget *over = overlay->overlayWidget();
        if (over->isVisible() && paintsAbove(over, widget))
            overlay->redrawOver(picture, inWindow);
    }
    store->endPaint();
    flushInBands(store, inWindow, window->windowHandle());
    ++m_directFrames;
    drawn(inWindow);
    return true;
}

bool DirectFrames::drawInto(DirectFrames &upper, const QRegion &area, QRegion &inUpper)
{
    QWidget *widget = m_widget;
    QWidget *over = upper.m_widget;
    if (!widget || !over || !directBackingStore(widget) || m_beneath.pixels.isNull()
        || upper.m_beneath.pixels.isNull() || widget->window() != over->window())
        return false;
    const qreal dpr = widget->devicePixelRatioF();
    if (m_beneath.pixels.devicePixelRatio() != dpr || upper.m_beneath.pixels.devicePixelRatio() != dpr
        || m_beneath.pixels.format() != upper.m_beneath.pixels.format()
        || widget->mapTo(widget->window(), QPoint(0, 0)) != m_beneath.offset
        || over->mapTo(over->window(), QPoint(0, 0)) != upper.m_beneath.offset)
        return false;
    if (underEffect(widget) || underEffect(over))
        return false;
    const QRegion region = area & visibleRect(widget);
    const QPoint shift = m_beneath.offset - upper.m_beneath.offset;
    inUpper = region.translated(shift);
    if (region.isEmpty())
        return true;
    if (!(region - m_beneath.known).isEmpty() || !(inUpper - upper.m_beneath.known).isEmpty())
        return false;
    // Siblings, upper painted next over the area: whatever lies between would be
    // painted over the change in the window, not in upper's copy.
    QWidget *parent = widget->parentWidget();
    if (!parent || over->parentWidget() != parent)
        return false;
    const QObjectList &siblings = parent->children();
    const qsizetype from = siblings.indexOf(widget);
    const qsizetype to = siblings.indexOf(over);
    if (from < 0 || to <= from)
        return false;
    const QRect bounds = region.boundingRect().translated(widget->pos());
    for (qsizetype i = from + 1; i < to; ++i) {
        const auto *between = qobject_cast<const QWidget *>(siblings.at(i));
        if (between && !between->isWindow() && between->isVisible()
            && reachOf(between).translated(between->pos()).intersects(bounds))
            return false;
    }
    // What lies beneath this widget, then the widget over it, as the usual repaint
    // leaves them in the window.
    const int ratio = int(dpr);
    for (const QRect &r : region)
        Pixels::copy(m_beneath.pixels, QRect(r.topLeft() * ratio, r.size() * ratio), upper.m_beneath.pixels,
                     (r.topLeft() + shift) * ratio);
    {
        QPainter painter(&upper.m_beneath.pixels);
        painter.translate(shift);
        painter.setClipRegion(region);
        m_paint(painter, region);
    }
    if (upper.m_server)
        upper.m_server->beneathChanged(inUpper);
    return true;
}

// The frame composed by the X server from the pictures it keeps of what lies beneath
// and above, when the widget's own pixels can be drawn there and every overlay above
// is drawn there too: the process then sends a few requests and no pixel.
bool DirectFrames::drawOnServer(const QRegion &region, const QRegion &inWindow)
{
    QWidget *widget = m_widget;
    if (!m_serverPaint || !m_serverAllowed || m_beneath.pixels.depth() != 32)
        return false;
    const QList<WindowOverlay *> overlays = WindowOverlay::of(widget->window());
    QList<WindowOverlay *> over;
    for (WindowOverlay *overlay : overlays) {
        QWidget *w = overlay->overlayWidget();
        if (!w->isVisible() || !paintsAbove(w, widget))
            continue;
        if (!overlay->drawsOnServer())
            return false;
        over << overlay;
    }
    QList<ServerLayer> own;
    if (!m_serverPaint(region.boundingRect(), own))
        return false;
    if (!m_server || !m_server->fits(widget, m_beneath.pixels.size())) {
        m_server = ServerFrames::create(widget);
        if (!m_server) {
            // Not a window the server can draw into this way (another platform, no
            // RENDER): the process draws the frames from now on.
            m_serverAllowed = false;
            return false;
        }
        if (!m_server->fits(widget, m_beneath.pixels.size())) {
            m_server.reset();
            return false;
        }
        followExposures(widget->window()->windowHandle());
    }
    // The pictures beneath and above are sent where they changed, device pixels.
    if (!m_server->compose(m_beneath.pixels, m_above, region, own))
        return false;
    if (over.isEmpty())
        m_server->show(region);
    for (WindowOverlay *overlay : std::as_const(over))
        overlay->showFromServer(m_server->scratch(), m_server->origin(), inWindow);
    m_server->flush();
    m_serverAhead = true;
    return true;
}

// Another layer's copies of what lies beneath or above it no longer hold where this
// frame drew.
void DirectFrames::drawn(const QRegion &inWindow)
{
    for (DirectFrames *other : layers()) {
        QWidget *w = other->m_widget;
        if (other == this || !w || w->window() != m_widget->window() || other->m_beneath.pixels.isNull())
            continue;
        const QRegion there = inWindow.translated(-other->m_beneath.offset);
        if (paintsAbove(w, m_widget))
            other->m_beneath.known -= there;
        else
            other->m_aboveKnown -= there;
    }
}

} // namespace vr
