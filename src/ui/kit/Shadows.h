#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

class QPainter;

namespace vr {

// Soft shadows and glows drawn from blurred alpha masks. A shadow "radius" is the
// design's blur radius: a Gaussian of standard deviation radius / 2, reaching about
// 1.5 radius beyond the shape.
namespace Shadows {

// How far a shadow of this radius reaches beyond its shape, in logical pixels.
qreal extent(qreal radius);

// Blurs the alpha of image (ARGB32 premultiplied) in place with a Gaussian of
// standard deviation sigma pixels (three box passes each way); what is left is black
// with the blurred alpha.
void blurAlpha(QImage &image, qreal sigma);

// The same on a plane of alpha values, for callers that blur often and keep their
// buffers: paddedAlpha() takes the alpha of content with reach empty pixels on every
// side, blurPlane() blurs it, tintInto() colours it into out (reused when it has the
// size already).
// The smallest rectangle round spans added row by row, top to bottom.
struct RowBounds
{
    void add(int y, int first, int last)
    {
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    QRect rect() const { return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)); }
    int left = std::numeric_limits<int>::max();
    int right = -1;
    int top = -1;
    int bottom = -1;
};

struct AlphaPlane
{
    int width = 0;
    int height = 0;
    std::vector<uchar> values;
};
void paddedAlpha(const QImage &content, int reach, AlphaPlane &plane);
// The same for the pixels of content within from (those of from beyond content are
// empty).
void paddedAlpha(const QImage &content, const QRect &from, int reach, AlphaPlane &plane);
// The smallest rectangle holding every pixel of image with some alpha.
QRect inkArea(const QImage &image);
// The alpha of content's ink alone, with room around it for a blur of sigma: blurred
// by blurPlane() at that sigma, it holds the values of paddedAlpha(content, reach)
// blurred alike, placed at the returned position of that plane (which has no blur
// beyond it), wherever that plane gives the blur room (ink at least
// blurReach(sigma) from its edges). Empty when content has no ink.
QPoint paddedInk(const QImage &content, int reach, qreal sigma, AlphaPlane &plane);
void blurPlane(AlphaPlane &plane, qreal sigma);
// The half widths of the three box passes whose blur approximates a Gaussian of
// standard deviation sigma.
std::array<int, 3> boxHalfWidths(qreal sigma);
// How far (in values) blurPlane() spreads a value at this sigma.
int blurReach(qreal sigma);
// Brings blurred, the blur (of this sigma) of a plane that differed from source only
// within changed, to the blur of source, exactly as blurPlane() would make it, working
// only around the change: a ring whose arc grows by a pixel is not blurred whole again.
void reblurPlane(const AlphaPlane &source, AlphaPlane &blurred, qreal sigma, const QRect &changed);
// The smallest rectangle holding every value that differs between two planes of one
// size (empty when none does; the whole plane when the sizes differ).
QRect changedArea(const AlphaPlane &a, const AlphaPlane &b);
void tintInto(const AlphaPlane &plane, const QColor &color, QImage &out);
// The premultiplied pixel tintInto() gives each of the 256 alpha levels in color.
std::array<QRgb, 256> tintTable(const QColor &color);
// How many blurs have run in this process: a shadow drawn again unchanged adds none.
quint64 blurCount();

// A blur of an alpha plane kept finer than a level (in 256ths of one), so that blurs
// of shapes lying apart can be added up and rounded once: the blur is linear, and
// the sum of the blurs of shapes whose pixels do not overlap is the blur of the
// shapes together. A wide blur is kept at the half size it is worked out at.
struct FineBlur
{
    int width = 0; // of the plane it is the blur of
    int height = 0;
    bool halfSize = false;
    int valuesWidth = 0; // the values' own size: half the plane's, rounded up, at half size
    int valuesHeight = 0;
    std::vector<quint16> values;
};
// Blurs plane as blurPlane() does, without rounding to whole levels. Its values at
// the edges must be empty (as paddedAlpha() and paddedInk() leave them).
void fineBlur(const AlphaPlane &plane, qreal sigma, FineBlur &out);
// A fine blur placed in a larger plane; at half size, on even values (the 2 x 2
// blocks the blur was worked out on).
struct PlacedBlur
{
    const FineBlur *blur = nullptr;
    QPoint at;
};
// The blur, as blurPlane() makes it to within a level, of a plane of size made of the
// pieces' planes added up in their places; all of one sigma, inside the plane.
// False (out untouched) when a piece does not fit or lies off the blocks. Given an
// area within, and out of that size already, only out's values within it are made
// again (where the pieces changed since out was made).
bool addUpBlurs(const std::vector<PlacedBlur> &pieces, const QSize &size, AlphaPlane &out,
                const QRect &within = QRect());

// A blurred image of shape, in device pixels, with its top-left in logical
// coordinates. Cached by the shape's outline (wherever it lies, to the whole
// pixel), radius, colour and device pixel ratio, in a cache of a few megabytes.
struct Mask
{
    QImage image;
    QPointF topLeft;
};
// Black with the blurred alpha.
Mask shapeMask(const QPainterPath &shape, qreal radius, qreal devicePixelRatio);
// Tinted with color, its alpha included.
Mask shadowImage(const QPainterPath &shape, const QColor &color, qreal radius, qreal devicePixelRatio);

// The shadow of painted content (its alpha), blurred by radius and tinted with
// color: an image the size of content padded by reach device pixels on every side,
// cached by the content's pixels, so content painted again unchanged is not blurred
// again.
QImage contentShadow(const QImage &content, const QColor &color, qreal radius, qreal devicePixelRatio,
                     int reach);

// The cache's size limit and what it holds now, in bytes.
qsizetype cacheLimitBytes();
qsizetype cacheBytes();

// Paints the shadow of shape: colour color (its alpha included), blurred by radius,
// moved by offset. The shape itself is not painted.
void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color,
                 qreal radius, const QPointF &offset = {});

// Colours a mask made by shapeMask() or blurAlpha().
QImage tinted(const QImage &mask, const QColor &color);

} // namespace Shadows

} // namespace vr
