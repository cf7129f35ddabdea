#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace vr {

// A drawing kept as an image and painted again from it while what it shows stays
// the same. A widget that repaints often but changes seldom (a card beneath a
// breathing glow, a ring whose time changes once a second) then draws one image
// instead of its antialiased paths and gradients, which the raster engine hands to
// worker threads when they are large.
//
// A widget repainted again and again in the same small place (the part of the
// window's background beneath a breathing glow) reads that place of its image each
// time. Taken from a large image, its rows lie far apart in memory, on as many
// pages, and between two frames they have left the processor's caches: fetching them
// costs several times the drawing. Such a part is kept copied out, its rows side by
// side, and drawn from there: the same pixels, blended the same way.
class CachedPainting final
{
public:
    // An opaque drawing (one that covers its whole size) is kept without an alpha
    // channel, so it is copied rather than blended.
    explicit CachedPainting(bool opaque = false)
        : m_opaque(opaque)
    {
    }

    // Paints the drawing of size (logical pixels) at origin; draw() paints it anew,
    // from (0, 0), only when key, size or the device pixel ratio changed.
    void paint(QPainter &painter, const QPointF &origin, const QSize &size, const QString &key,
               const std::function<void(QPainter &)> &draw);
    // The next paint draws anew.
    void invalidate()
    {
        m_key.clear();
        m_image = QImage();
        forgetPart();
    }
    // How many times the drawing was drawn anew.
    int draws() const { return m_draws; }
    // How many times a part repainted again and again was copied out, and where the
    // one kept lies in the drawing (device pixels; empty when none is kept).
    int partCopies() const { return m_partCopies; }
    QRect keptPart() const { return m_partRect; }

private:
    void forgetPart();

    bool m_opaque = false;
    QImage m_image;
    QString m_key;
    int m_draws = 0;
    QImage m_part;
    QRect m_partRect;
    QRect m_lastWanted; // the part the previous paint needed
    int m_partCopies = 0;
};

// The part of a picture of the given size in device pixels, drawn into target, that a
// paint can change: within the painter's clip and the area being repainted (its paint
// engine's system clip), in the picture's pixels. None when the picture does not fall
// one to one on the device's pixels or the painter does not know the area (a painter
// on an image of its own); an empty rectangle when nothing of it would show.
std::optional<QRect> repaintedPart(const QPainter &painter, const QRectF &target, const QSize &pixels);

// Draws image (or pixmap) with its top-left corner at origin, only where it meets
// within (logical pixels of the painter; everywhere when empty), in bands of at most
// kBandRows device rows, each drawn one rectangle of the clip at a time. The raster
// engine hands a draw of about a hundred spans or more (a row of each rectangle of
// the clip it crosses) to its worker threads: on a frame of an animation (a breathing
// glow a few hundred pixels tall, repainted square by square) waking and waiting for
// them costs more than it saves. A draw that is scaled or falls between pixels is
// drawn whole, as bands would show seams.
inline constexpr int kBandRows = 48;
// Whether a picture of the given size in device pixels, drawn into target, falls one to
// one on whole device pixels (no scaling, no flip, no rotation, no fraction of a pixel).
bool landsOnPixels(const QPainter &painter, const QRectF &target, const QSize &pixels);
void drawInBands(QPainter &painter, const QPointF &origin, const QImage &image, const QRectF &within = QRectF());
void drawInBands(QPainter &painter, const QPointF &origin, const QPixmap &pixmap, const QRectF &within = QRectF());
// The source rectangle of image (its pixels) into target, as QPainter::drawImage would.
void drawInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRect &source);

} // namespace vr
