#include "ui/kit/GlowEffect.h"

#include "ui/kit/BreathingPulse.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CentredText.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ServerFrames.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Underlay.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vr {

namespace {
constexpr int kSwingMs = 1800;
constexpr qreal kSwingScale = 1.5;

// Asks a glow to draw where its shape changed.
QEvent::Type changeFrameEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

class GlowEffect::Layer final : public Underlay
{
public:
    Layer(QWidget *widget, GlowEffect *glow)
        : Underlay(widget)
        , m_glow(glow)
        , m_frames(
              this,
              [this](QPainter &painter, const QRegion &area) {
                  if (m_glow)
                      m_glow->paintGlow(painter, area);
              },
              [this](const QRect &area, QList<ServerLayer> &layers) {
                  return m_glow && m_glow->serverLayers(area, layers);
              })
    {
        setObjectName(widget->objectName() + QStringLiteral("Glow"));
        follow();
    }
    using Underlay::follow;

    // A frame of the breath within area: straight into the window when it can be,
    // else by the usual repaint. Returns whether it went straight to the window.
    bool drawFrame(const QRegion &area)
    {
        if (area.isEmpty())
            return true;
        if (m_frames.drawFrame(area))
            return true;
        update(area);
        return false;
    }
    const DirectFrames &frames() const { return m_frames; }
    DirectFrames &frames() { return m_frames; }
    void setServerDrawing(bool allowed) { m_frames.setServerDrawing(allowed); }

protected:
    QRect areaFor(const QRect &geometry) const override
    {
        const int r = m_glow ? m_glow->reach() : 0;
        return geometry.adjusted(-r, -r, r, r);
    }
    bool hasContent() const override { return m_glow && m_glow->shows(); }
    void paintEvent(QPaintEvent *event) override
    {
        QPoint shift;
        const QPaintDevice *target = redirected(&shift);
        m_frames.painting(event->region(), target, shift);
        if (!m_glow)
            return;
        QPainter p(this);
        p.setClipRegion(event->region());
        m_glow->paintGlow(p, event->region());
        // Only a repaint into the window tells which squares it shows, not a picture
        // of the widget.
        QBackingStore *store = window()->backingStore();
        if (store && target == store->paintDevice())
            m_glow->painted(event->region());
    }
    void hideEvent(QHideEvent *event) override
    {
        Underlay::hideEvent(event);
        m_frames.forget();
    }

private:
    QPointer<GlowEffect> m_glow;
    DirectFrames m_frames;
};

GlowEffect *GlowEffect::apply(QWidget *widget, const QColor &color, qreal radius, bool animate)
{
    if (!widget)
        return nullptr;
    delete of(widget);
    return new GlowEffect(widget, color, radius, animate);
}

GlowEffect *GlowEffect::of(const QWidget *widget)
{
    return widget ? widget->findChild<GlowEffect *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

GlowEffect::GlowEffect(QWidget *widget, const QColor &color, qreal radius, bool animate)
    : QObject(widget)
    , m_widget(widget)
    , m_color(color)
    , m_radius(qMax<qreal>(0.0, radius))
    , m_animate(animate)
    , m_presence(new ScreenPresence(widget, this))
{
    if (shows())
        m_layer = new Layer(widget, this);
    connect(m_presence, &ScreenPresence::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen && m_dirty)
            capture();
    });
    widget->installEventFilter(this);
    if (animate && widget->isVisible())
        startPulsing();
    contentChanged();
}

GlowEffect::~GlowEffect()
{
    delete m_layer.data();
}

bool GlowEffect::shows() const
{
    return m_color.alpha() > 0 && m_radius > 0;
}

qreal GlowEffect::currentOpacity() const
{
    if (!m_animate)
        return 0.4;
    return 0.3 + 0.4 * m_phase;
}

qreal GlowEffect::currentRadius() const
{
    if (!m_animate)
        return m_radius;
    return m_radius * (1.0 + (kSwingScale - 1.0) * m_phase);
}

QWidget *GlowEffect::layer() const
{
    return m_layer;
}

int GlowEffect::directFrames() const
{
    return m_layer ? m_layer->frames().directFrames() : 0;
}

int GlowEffect::serverFrames() const
{
    return m_layer ? m_layer->frames().serverFrames() : 0;
}

void GlowEffect::setServerDrawing(bool allowed)
{
    if (m_layer)
        m_layer->setServerDrawing(allowed);
}

int GlowEffect::reach() const
{
    const qreal widest = m_animate ? m_radius * kSwingScale : m_radius;
    return int(std::ceil(Shadows::extent(widest))) + 1;
}

bool GlowEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show && m_animate && !m_pulsing)
            startPulsing();
        if (event->type() == QEvent::Resize)
            contentChanged();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (auto *part = qobject_cast<QWidget *>(watched))
            contentChanged(part);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GlowEffect::startPulsing()
{
    m_pulsing = true;
    Q_EMIT pulsingChanged();
    m_pulse = new BreathingPulse(m_presence, kSwingMs, [this](qreal phase) {
        m_phase = phase;
        // Only where the glow moved by a level or more: the rest of the layer (its
        // faint edges, most frames) and what lies beneath it are not drawn again for
        // a frame of the breath.
        if (!m_layer)
            return;
        const QRegion area = frameRegion();
        if (m_layer->drawFrame(area)) {
            for (const QRect &r : area)
                m_framePixels += qint64(r.width()) * r.height();
        }
    });
    if (m_levelsPerPhase > 0.0)
        m_pulse->setMinimumStep(kStepLevels / m_levelsPerPhase);
}

void GlowEffect::contentChanged()
{
    m_restDirty = true;
    for (Part &part : m_parts)
        part.dirty = true;
    scheduleCapture();
}

void GlowEffect::addSeparatePart(QWidget *child)
{
    if (!child || child->parentWidget() != m_widget)
        return;
    for (const Part &part : m_parts)
        if (part.widget == child)
            return;
    Part part;
    part.widget = child;
    m_parts.push_back(std::move(part));
    child->installEventFilter(this);
    contentChanged();
}

void GlowEffect::contentChanged(QWidget *part)
{
    auto it = std::find_if(m_parts.begin(), m_parts.end(), [part](const Part &p) { return p.widget == part; });
    if (it == m_parts.end()) {
        contentChanged();
        return;
    }
    it->dirty = true;
    scheduleCapture();
}

void GlowEffect::scheduleCapture()
{
    m_dirty = true;
    if (!shows() || m_capturePosted)
        return;
    // Once per turn of the event loop, however often the widget changes in it.
    m_capturePosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_capturePosted = false;
        if (m_presence->isOnScreen())
            capture();
    }, Qt::QueuedConnection);
}

// What the widget paints without its separate parts, without an effect of its own
// (its shadow).
void GlowEffect::renderRest(QImage &into)
{
    QGraphicsEffect *effect = m_widget->graphicsEffect();
    const bool effectOn = effect && effect->isEnabled();
    if (effectOn)
        effect->setEnabled(false);
    if (m_parts.empty()) {
        m_widget->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        m_widget->render(&into, QPoint(), QRegion(), QWidget::RenderFlags());
        QPainter painter(&into);
        for (QWidget *child : m_widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool separate = std::any_of(m_parts.begin(), m_parts.end(),
                                              [child](const Part &p) { return p.widget == child; });
            if (!separate && !child->isHidden() && !child->isWindow())
                child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    if (effectOn)
        effect->setEnabled(true);
}

// The rest's blur with every part's added in its place, tinted, within area (all of
// out when it has not the plane's size yet). Returns where out changed: a tick of the
// time that leaves the glow of the first digits as it was draws only the last one's.
QRect GlowEffect::composeInto(const Shadows::AlphaPlane &rest, Shadows::AlphaPlane Part::*blur, QImage &out,
                              const QRect &area)
{
    const QRect plane(0, 0, rest.width, rest.height);
    QRect rows = area & plane;
    if (out.size() != plane.size() || out.format() != QImage::Format_ARGB32_Premultiplied) {
        out = QImage(plane.size(), QImage::Format_ARGB32_Premultiplied);
        rows = plane;
    }
    if (rows.isEmpty())
        return {};
    const std::array<QRgb, 256> levels = Shadows::tintTable(m_color);
    m_line.resize(size_t(rows.width()));
    Shadows::RowBounds changed;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        uchar *line = m_line.data();
        std::copy_n(rest.values.data() + size_t(y) * rest.width + rows.left(), rows.width(), line);
        for (const Part &part : m_parts) {
            const Shadows::AlphaPlane &blurred = part.*blur;
            const int py = y - part.origin.y();
            if (py < 0 || py >= blurred.height)
                continue;
            const int from = qMax(rows.left(), part.origin.x());
            const int to = qMin(rows.right() + 1, part.origin.x() + blurred.width);
            const uchar *in = blurred.values.data() + size_t(py) * blurred.width - part.origin.x();
            for (int x = from; x < to; ++x) {
                uchar &value = line[x - rows.left()];
                value = uchar(qMin(255, int(value) + int(in[x])));
            }
        }
        auto *pixels = reinterpret_cast<QRgb *>(out.scanLine(y)) + rows.left();
        int first = -1, last = -1;
        for (int i = 0; i < rows.width(); ++i) {
            const QRgb pixel = levels[line[i]];
            if (pixels[i] != pixel) {
                pixels[i] = pixel;
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first >= 0)
            changed.add(y, rows.left() + first, rows.left() + last);
    }
    return changed.rect();
}

// The widget's look, blurred: its alpha at the two ends of the swing. Only what
// changed is blurred again: the rest, or a separate part.
void GlowEffect::capture()
{
    if (!m_widget || !shows())
        return;
    m_dirty = false;
    const qreal dpr = m_widget->devicePixelRatioF();
    const QSize size = m_widget->size() * dpr;
    if (size.isEmpty())
        return;
    const int reach = int(std::ceil(this->reach() * dpr));
    const qreal nearSigma = m_radius / 2.0 * dpr;
    const qreal farSigma = m_radius * kSwingScale / 2.0 * dpr;
    if (size != m_capturedSize || dpr != m_imageRatio) {
        m_restDirty = true;
        for (Part &part : m_parts)
            part.dirty = true;
    }
    m_capturedSize = size;
    m_imageRatio = dpr;
    std::erase_if(m_parts, [](const Part &part) { return !part.widget; });

    // Where the glow changes, in device pixels of its planes (all of it when the rest
    // changed).
    const bool whole = m_restDirty;
    QRegion changed;
    if (m_restDirty) {
        m_restDirty = false;
        // Every buffer is kept from one capture to the next: the widget's look changes
        // as often as once a second.
        if (m_content.size() != size) {
            m_content = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_content.setDevicePixelRatio(dpr);
        }
        m_content.fill(Qt::transparent);
        renderRest(m_content);
        Shadows::paddedAlpha(m_content, reach, m_alpha);
        // Blurred again only around what changed (the end of a growing arc), unless
        // the blurs are of another shape, size or radius.
        const bool sameBlurs = m_restSigma == nearSigma && m_restAnimated == m_animate;
        const QRect change = sameBlurs ? Shadows::changedArea(m_restAlpha, m_alpha)
                                       : QRect(0, 0, m_alpha.width, m_alpha.height);
        if (!sameBlurs) {
            m_restNear = Shadows::AlphaPlane();
            m_restFar = Shadows::AlphaPlane();
        }
        Shadows::reblurPlane(m_alpha, m_restNear, nearSigma, change);
        if (m_animate)
            Shadows::reblurPlane(m_alpha, m_restFar, farSigma, change);
        std::swap(m_restAlpha, m_alpha);
        m_restSigma = nearSigma;
        m_restAnimated = m_animate;
    }
    for (Part &part : m_parts) {
        if (!part.dirty)
            continue;
        part.dirty = false;
        const QRect before(part.origin, QSize(part.nearBlur.width, part.nearBlur.height));
        const bool wasGlyphed = part.glyphed;
        part.glyphed = false;
        QWidget *child = part.widget;
        const QSize childSize = child->size() * dpr;
        if (child->isHidden() || childSize.isEmpty()) {
            changed += before;
            part.nearBlur = part.farBlur = Shadows::AlphaPlane();
            continue;
        }
        const QPoint place(qRound(child->x() * dpr), qRound(child->y() * dpr));
        // A line of text (the ticking time): added up from its glyphs' blurs, each made
        // once for each place it takes, and composed again only around the glyphs that
        // changed.
        if (auto *text = dynamic_cast<CentredText *>(child)) {
            QPoint offset;
            if (part.glyphs.blur(text->glyphRuns(), text->color(), childSize, dpr, reach, nearSigma,
                                 m_animate ? farSigma : 0.0, offset, part.nearBlur, part.farBlur)) {
                const std::optional<QRegion> within = part.glyphs.changed();
                if (wasGlyphed && place == part.place && within) {
                    changed += within->translated(place);
                } else {
                    changed += before;
                    changed += QRect(place + offset, QSize(part.nearBlur.width, part.nearBlur.height));
                }
                part.origin = place + offset;
                part.place = place;
                part.glyphed = true;
                continue;
            }
        }
        changed += before;
        QImage content(childSize, QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(dpr);
        content.fill(Qt::transparent);
        child->render(&content, QPoint(), QRegion(), QWidget::DrawChildren);
        // Only the part's ink is blurred: the time's empty margins cost nothing.
        const QPoint offset = Shadows::paddedInk(content, reach, m_animate ? farSigma : nearSigma, m_alpha);
        if (m_alpha.values.empty()) {
            part.nearBlur = part.farBlur = Shadows::AlphaPlane();
            continue;
        }
        part.origin = place + offset;
        part.nearBlur = m_alpha;
        Shadows::blurPlane(part.nearBlur, nearSigma);
        if (m_animate) {
            part.farBlur = m_alpha;
            Shadows::blurPlane(part.farBlur, farSigma);
        } else {
            part.farBlur = Shadows::AlphaPlane();
        }
        changed += QRect(part.origin, QSize(part.nearBlur.width, part.nearBlur.height));
    }

    // Composed, tinted and measured again only where the blurs changed: the rows of
    // the parts blurred again, unless the rest was.
    const QRect plane(0, 0, m_restNear.width, m_restNear.height);
    const QRect area = whole ? plane : changed.boundingRect() & plane;
    const bool sized = m_near.size() == plane.size() && (!m_animate || m_far.size() == plane.size());
    QRect drawn = composeInto(m_restNear, &Part::nearBlur, m_near, area);
    if (m_animate)
        drawn |= composeInto(m_restFar, &Part::farBlur, m_far, area);
    else
        m_far = QImage();
    measureRows(sized ? area : plane);
    if (m_pulse && m_levelsPerPhase > 0.0)
        m_pulse->setMinimumStep(kStepLevels / m_levelsPerPhase);
    if (!m_layer || drawn.isEmpty())
        return;
    // Only where a pixel of either end of the breath changed, in the layer: drawn as a
    // frame of the breath (nothing beneath or above changed for it), after the repaints
    // already asked for (the widget's own, showing its new look), so that a frame never
    // shows the new glow under the old look.
    const QPointF topLeft = QPointF(m_widget->pos() - m_layer->pos()) - QPointF(this->reach(), this->reach());
    changeFrame(QRectF(topLeft + QPointF(drawn.topLeft()) / dpr, QSizeF(drawn.size()) / dpr).toAlignedRect());
}

void GlowEffect::changeFrame(const QRegion &area)
{
    m_changed += area;
    if (m_changeFramePosted)
        return;
    m_changeFramePosted = true;
    QCoreApplication::postEvent(this, new QEvent(changeFrameEvent()), Qt::LowEventPriority);
}

bool GlowEffect::showChangeBeneath(DirectFrames &lower, const QRegion &area)
{
    if (!m_layer || !m_layer->isVisible())
        return false;
    QRegion inLayer;
    if (!lower.drawInto(m_layer->frames(), area, inLayer))
        return false;
    if (!inLayer.isEmpty())
        changeFrame(inLayer);
    return true;
}

bool GlowEffect::event(QEvent *event)
{
    if (event->type() != changeFrameEvent())
        return QObject::event(event);
    m_changeFramePosted = false;
    const QRegion changed = std::exchange(m_changed, QRegion());
    if (!m_layer || changed.isEmpty())
        return true;
    // Whole squares, each then drawn at the phase now.
    QRegion squares;
    std::vector<size_t> drawn;
    for (int row = 0; row < m_tileRows; ++row) {
        for (int column = 0; column < m_tileColumns; ++column) {
            const QRect tile = tileArea(column, row);
            if (tile.isEmpty() || !changed.intersects(tile))
                continue;
            squares += tile;
            drawn.push_back(size_t(row) * m_tileColumns + column);
        }
    }
    // Where no square of the glow lies (where the glow went, or a change beneath it
    // reaches beyond it), the same frame draws what lies beneath and above.
    const QRegion frame = squares | changed;
    if (!m_layer->drawFrame(frame))
        return true;
    ++m_changeFrames;
    m_lastChangeFrame = frame;
    for (const QRect &r : frame)
        m_framePixels += qint64(r.width()) * r.height();
    for (size_t i : drawn)
        m_tilePhase[i] = m_phase;
    return true;
}

namespace {

// The fastest a pixel of one row changes, in tenths of a level per unit of phase
// (see levelsPerPhase()); in integers: the glow of a ticking widget is measured
// every second.
int rowLevels(const QRgb *near, const QRgb *far, int width)
{
    int fastest = 0;
    for (int x = 0; x < width; ++x) {
        const int n = int(near[x] >> 24);
        const int f = int(far[x] >> 24);
        fastest = std::max(fastest, 4 * std::max(n, f) + 7 * std::abs(f - n));
    }
    return fastest;
}

} // namespace

// How fast the glow changes and where it is, from the pixels within area measured
// again (the squares it touches, in each of its rows) and the others as they were.
void GlowEffect::measureRows(const QRect &area)
{
    const int height = m_near.height();
    const int width = m_near.width();
    const QImage &widest = m_far.isNull() ? m_near : m_far;
    const int columns = (width + kTile - 1) / kTile;
    int top = area.top(), bottom = area.bottom();
    int firstColumn = qMax(0, area.left() / kTile), lastColumn = qMin(columns - 1, area.right() / kTile);
    if (int(m_rowLevels.size()) != height || m_rowTiles.size() != size_t(height) * columns) {
        m_rowTiles.assign(size_t(height) * columns, TileMeasure());
        m_rowLevels.assign(size_t(height), 0);
        m_rowFirst.assign(size_t(height), -1);
        m_rowLast.assign(size_t(height), -1);
        top = 0;
        bottom = height - 1;
        firstColumn = 0;
        lastColumn = columns - 1;
    }
    for (int y = qMax(0, top); y <= qMin(bottom, height - 1); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(m_near.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(widest.constScanLine(y));
        int fastest = 0;
        TileMeasure *tiles = m_rowTiles.data() + size_t(y) * columns;
        for (int column = 0; column < columns; ++column) {
            const int from = column * kTile;
            if (column >= firstColumn && column <= lastColumn)
                tiles[column] = measureTile(a + from, m_far.isNull() ? nullptr : b + from,
                                            std::min(kTile, width - from));
            fastest = std::max(fastest, tiles[column].levels);
        }
        m_rowLevels[size_t(y)] = fastest;
        int first = 0;
        while (first < width && !((a[first] | b[first]) >> 24))
            ++first;
        if (first == width) {
            m_rowFirst[size_t(y)] = m_rowLast[size_t(y)] = -1;
            continue;
        }
        int last = width - 1;
        while (!((a[last] | b[last]) >> 24))
            --last;
        m_rowFirst[size_t(y)] = first;
        m_rowLast[size_t(y)] = last;
    }
    int fastest = 0;
    Shadows::RowBounds live;
    for (int y = 0; y < height; ++y) {
        fastest = std::max(fastest, m_rowLevels[size_t(y)]);
        if (m_rowFirst[size_t(y)] >= 0)
            live.add(y, m_rowFirst[size_t(y)], m_rowLast[size_t(y)]);
    }
    m_levelsPerPhase = fastest / 10.0;
    m_live = live.rect();
    measureTiles();
}

GlowEffect::TileMeasure GlowEffect::measureTile(const QRgb *near, const QRgb *far, int width)
{
    TileMeasure measure;
    for (int x = 0; x < width; ++x)
        measure.near = std::max(measure.near, int(near[x] >> 24));
    if (!far)
        return measure;
    for (int x = 0; x < width; ++x)
        measure.far = std::max(measure.far, int(far[x] >> 24));
    measure.levels = rowLevels(near, far, width);
    return measure;
}

// The fastest change of every square, from its rows' parts (the rows measured again
// were measured by measureRows()).
void GlowEffect::measureTiles()
{
    const int height = m_near.height();
    const int columns = (m_near.width() + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    if (columns != m_tileColumns || rows != m_tileRows) {
        m_tileColumns = columns;
        m_tileRows = rows;
        m_tilePhase.assign(size_t(columns) * rows, std::numeric_limits<qreal>::quiet_NaN());
    }
    m_tiles.assign(size_t(columns) * rows, TileMeasure());
    for (int y = 0; y < height; ++y) {
        const TileMeasure *line = m_rowTiles.data() + size_t(y) * columns;
        TileMeasure *tiles = m_tiles.data() + size_t(y / kTile) * columns;
        for (int x = 0; x < columns; ++x)
            tiles[x] = tiles[x].with(line[x]);
    }
}

QRect GlowEffect::tileArea(int column, int row) const
{
    const QRect tile = QRect(column * kTile, row * kTile, kTile, kTile) & m_live;
    if (tile.isEmpty())
        return {};
    const QRectF target = imageTarget();
    return QRectF(target.topLeft() + QPointF(tile.topLeft()) / m_imageRatio, QSizeF(tile.size()) / m_imageRatio)
        .toAlignedRect();
}

// The most a pixel of a square moves from one phase of the breath to another, in
// levels: a pixel is (0.3 + 0.4 p) x ((1 - p) near + p far), which moves by
// a near + b far, at most as fast as the square's fastest change, and at most by the
// square's brightest near and far values weighed by a and b.
qreal GlowEffect::largestMove(const TileMeasure &tile, qreal from, qreal to)
{
    const qreal a = (0.3 + 0.4 * to) * (1.0 - to) - (0.3 + 0.4 * from) * (1.0 - from);
    const qreal b = (0.3 + 0.4 * to) * to - (0.3 + 0.4 * from) * from;
    const qreal near = std::abs(a) * tile.near;
    const qreal far = std::abs(b) * tile.far;
    const qreal weighed = (a >= 0) == (b >= 0) ? near + far : std::max(near, far);
    return std::min(weighed, tile.levels / 10.0 * std::abs(to - from));
}

// A square left as it was differs from the glow at the phase now by less than half a
// level, so each of its pixels shows as it would drawn anew, or a level away where
// the two round apart.
QRegion GlowEffect::frameRegion()
{
    if (m_near.isNull() || !m_widget || !m_layer || m_live.isEmpty())
        return {};
    QRegion region;
    for (int row = 0; row < m_tileRows; ++row) {
        for (int column = 0; column < m_tileColumns; ++column) {
            const size_t i = size_t(row) * m_tileColumns + column;
            qreal &drawnAt = m_tilePhase[i];
            if (!std::isnan(drawnAt) && largestMove(m_tiles[i], drawnAt, m_phase) < kTileMove)
                continue;
            const QRect area = tileArea(column, row);
            if (area.isEmpty())
                continue;
            drawnAt = m_phase;
            region += area;
        }
    }
    return region;
}

void GlowEffect::painted(const QRegion &area)
{
    if (m_near.isNull() || !m_widget || !m_layer)
        return;
    for (int row = 0; row < m_tileRows; ++row) {
        for (int column = 0; column < m_tileColumns; ++column) {
            const QRect tile = tileArea(column, row);
            if (tile.isEmpty() || !area.intersects(tile))
                continue;
            // A square drawn in part holds pixels of two phases: drawn whole next time.
            m_tilePhase[size_t(row) * m_tileColumns + column] = (QRegion(tile) - area).isEmpty()
                                                                  ? m_phase
                                                                  : std::numeric_limits<qreal>::quiet_NaN();
        }
    }
}

// How fast a pixel of the glow can change, in levels of 255 per unit of phase: a
// pixel is (0.3 + 0.4 p) x ((1 - p) near + p far), whose slope is at most
// 0.4 max(near, far) + 0.7 |far - near|.
qreal GlowEffect::levelsPerPhase(const QImage &near, const QImage &far)
{
    int fastest = 0;
    const int width = qMin(near.width(), far.width());
    const int height = qMin(near.height(), far.height());
    for (int y = 0; y < height; ++y)
        fastest = std::max(fastest, rowLevels(reinterpret_cast<const QRgb *>(near.constScanLine(y)),
                                              reinterpret_cast<const QRgb *>(far.constScanLine(y)), width));
    return fastest / 10.0;
}

QRectF GlowEffect::imageTarget() const
{
    return QRectF(QPointF(m_widget->pos() - m_layer->pos()) - QPointF(reach(), reach()),
                  QSizeF(m_near.size()) / m_imageRatio);
}

QRect GlowEffect::liveArea() const
{
    if (m_near.isNull() || !m_widget || !m_layer || m_live.isEmpty())
        return {};
    const QRectF target = imageTarget();
    return QRectF(target.topLeft() + QPointF(m_live.topLeft()) / m_imageRatio, QSizeF(m_live.size()) / m_imageRatio)
        .toAlignedRect();
}

namespace {

// out = (a (256 - w) + b w) / 256 for every byte, w from 0 to 256: a frame of the
// breath between its two ends.
void mixLine(const uchar *a, const uchar *b, uchar *out, int bytes, uint w)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(short(256 - w));
    const __m128i wb = _mm_set1_epi16(short(w));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        // Each sum stays under 2^16: 255 x 256 at most.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < bytes; ++i)
        out[i] = uchar((a[i] * (256 - w) + b[i] * w) >> 8);
}

} // namespace

void GlowEffect::paintGlow(QPainter &painter, const QRegion &region)
{
    if (m_near.isNull() || !m_widget || !m_layer)
        return;
    if (region.isEmpty()) {
        paintGlowIn(painter, QRect());
        return;
    }
    for (const QRect &area : region)
        paintGlowIn(painter, area);
}

void GlowEffect::paintGlowIn(QPainter &painter, const QRect &area)
{
    const QRectF target = imageTarget();
    // Only the pixels of the image that the area and the glow's live part cover.
    QRect source = m_live;
    if (!area.isEmpty()) {
        const QRectF wanted = QRectF(area).intersected(target).translated(-target.topLeft());
        source &= QRectF(wanted.topLeft() * m_imageRatio, wanted.size() * m_imageRatio).toAlignedRect();
    }
    if (source.isEmpty())
        return;
    const QRectF drawn(target.topLeft() + QPointF(source.topLeft()) / m_imageRatio,
                       QSizeF(source.size()) / m_imageRatio);
    painter.setOpacity(currentOpacity());
    if (!m_animate || m_far.isNull() || m_phase <= 0.0) {
        drawInBands(painter, drawn, m_near, source);
        return;
    }
    if (m_phase >= 1.0) {
        drawInBands(painter, drawn, m_far, source);
        return;
    }
    // Between the two ends: the two blurs mixed by the phase, pixel by pixel (a
    // painter would hand so tall an image to worker threads on every frame).
    if (m_mix.size() != m_near.size())
        m_mix = QImage(m_near.size(), QImage::Format_ARGB32_Premultiplied);
    const uint w = uint(std::lround(m_phase * 256.0));
    for (int y = source.top(); y <= source.bottom(); ++y)
        mixLine(m_near.constScanLine(y) + source.left() * 4, m_far.constScanLine(y) + source.left() * 4,
                m_mix.scanLine(y) + source.left() * 4, source.width() * 4, w);
    drawInBands(painter, drawn, m_mix, source);
}

// The glow as the X server draws a frame of it: the blur at either end of the swing
// at the glow's opacity, or between the two both, each at its share of that opacity,
// added up and laid over what lies beneath as the process lays their mix.
bool GlowEffect::serverLayers(const QRect &area, QList<ServerLayer> &layers) const
{
    Q_UNUSED(area);
    if (m_near.isNull() || !m_widget || !m_layer)
        return true;
    if (m_near.format() != QImage::Format_ARGB32_Premultiplied
        || (!m_far.isNull() && m_far.format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    const qreal ratio = m_layer->devicePixelRatioF();
    const QPointF at = imageTarget().topLeft() * ratio;
    // Only pictures that land one to one on the window's pixels.
    if (ratio != m_imageRatio || at.x() != std::floor(at.x()) || at.y() != std::floor(at.y()))
        return false;
    const QPoint place = at.toPoint();
    const auto opacity = quint32(qBound(0, qRound(currentOpacity() * 255.0), 255));
    // The blurs are the glow's colour at each pixel's alpha.
    const QRgb colour = m_color.rgb();
    if (!m_animate || m_far.isNull() || m_phase <= 0.0) {
        layers.append({m_near, place, opacity, 0, colour});
        return true;
    }
    if (m_phase >= 1.0) {
        layers.append({m_far, place, opacity, 1, colour});
        return true;
    }
    const auto w = quint32(std::lround(m_phase * 256.0));
    layers.append({m_near, place, (opacity * (256 - w) + 128) / 256, 0, colour});
    layers.append({m_far, place, (opacity * w + 128) / 256, 1, colour});
    return true;
}

QImage GlowEffect::rendered()
{
    if (m_dirty)
        capture();
    if (!m_layer)
        return {};
    QImage image(m_layer->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintGlow(p);
    return image;
}

} // namespace vr
