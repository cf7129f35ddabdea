#include "ui/kit/Shadows.h"

#include "ui/kit/CachedPainting.h"
#include "ui/kit/StartUpPictures.h"

#include <QCache>
#include <QPainter>

#include <atomic>
#include <functional>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vr::Shadows {

qreal extent(qreal radius)
{
    return std::max(0.0, radius) * 1.5;
}

namespace {

// One box blur pass, window 2 half + 1, with nothing beyond the edges. The average
// is rounded, (sum + window / 2) / window, by a multiplication: n * ceil(2^32 /
// window) >> 32 is n / window exactly while n * window < 2^32, which holds with n at
// most 256 x window for any window under 4,000 (blurs use a few dozen).
struct BoxDivision
{
    explicit BoxDivision(int half)
        : window(2 * half + 1)
        , reciprocal(((quint64(1) << 32) + quint64(window) - 1) / quint64(window))
    {
    }
    uchar operator()(int sum) const { return uchar((quint64(sum + window / 2) * reciprocal) >> 32); }
    int window;
    quint64 reciprocal;
};

// The same rounded average for values in 256ths of a level, by a plain division: a
// fine blur runs once for each glyph of a line of text, not on every change.
struct FineDivision
{
    explicit FineDivision(int half)
        : window(2 * half + 1)
    {
    }
    quint16 operator()(int sum) const { return quint16((unsigned(sum) + unsigned(window) / 2) / unsigned(window)); }
    int window;
};

// Along each row: the row is copied between half empty values on either side, so
// the window slides without a test at the edges.
template <typename Average, typename T>
void boxRows(T *values, int width, int height, int half, std::vector<int> &buffer)
{
    if (half <= 0 || width <= 0)
        return;
    const Average average(half);
    buffer.assign(size_t(width) + 2 * half + 1, 0);
    for (int y = 0; y < height; ++y) {
        T *row = values + size_t(y) * width;
        std::copy_n(row, width, buffer.begin() + half);
        int sum = 0;
        for (int i = 0; i <= 2 * half; ++i)
            sum += buffer[size_t(i)];
        for (int i = 0; i < width; ++i) {
            row[i] = average(sum);
            sum += buffer[size_t(i) + 2 * half + 1] - buffer[size_t(i)];
        }
    }
}

// Down each column, a row at a time: the sums of every column slide together, over
// whole rows (walking a column would touch a new line of memory at every value).
template <typename Average, typename T>
void boxColumns(T *values, int width, int height, int half, std::vector<int> &sums, std::vector<T> &source)
{
    if (half <= 0 || height <= 0)
        return;
    const Average average(half);
    source.assign(values, values + size_t(width) * height);
    sums.assign(size_t(width), 0);
    auto add = [&](int y, int sign) {
        const T *row = source.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += sign * int(row[x]);
    };
    for (int y = 0; y <= std::min(half, height - 1); ++y)
        add(y, 1);
    for (int y = 0; y < height; ++y) {
        T *row = values + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = average(sums[size_t(x)]);
        if (y + half + 1 < height)
            add(y + half + 1, 1);
        if (y - half >= 0)
            add(y - half, -1);
    }
}

} // namespace

// Box widths whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxHalfWidths(qreal sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0)
                     / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    std::array<int, 3> halves{};
    for (int i = 0; i < 3; ++i)
        halves[i] = ((i < smaller ? lower : upper) - 1) / 2;
    return halves;
}

namespace {
std::atomic<quint64> blurs{0};
// From this standard deviation (device pixels) on, blurs are worked out at half size.
constexpr qreal kHalfSizeSigma = 6.0;
} // namespace

quint64 blurCount()
{
    return blurs.load(std::memory_order_relaxed);
}

namespace {

// Where a value of a plane lies between two of its half-size version's.
struct Tap
{
    int first;
    int second;
    int weight; // of the second, in 256ths
};

std::vector<Tap> upTaps(int n, int halfN)
{
    std::vector<Tap> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const qreal f = std::clamp((i + 0.5) / 2.0 - 0.5, 0.0, qreal(halfN - 1));
        const int first = int(f);
        out[size_t(i)] = {first, std::min(first + 1, halfN - 1), int(std::lround((f - first) * 256))};
    }
    return out;
}


// Calls put(index, sum, count) for each 2 x 2 block of a w x h plane, index counting
// the blocks row by row ((w + 1) / 2 to a row); a block on the right or bottom edge
// may hold fewer than four values.
template <typename Put>
void forEachHalfBlock(const std::vector<uchar> &values, int w, int h, Put put)
{
    const int hw = (w + 1) / 2;
    const int hh = (h + 1) / 2;
    for (int y = 0; y < hh; ++y) {
        for (int x = 0; x < hw; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx;
                    const int sy = 2 * y + dy;
                    if (sx < w && sy < h) {
                        sum += values[size_t(sy) * w + sx];
                        ++count;
                    }
                }
            }
            put(size_t(y) * hw + x, sum, count);
        }
    }
}

} // namespace

void blurPlane(AlphaPlane &plane, qreal sigma)
{
    if (plane.values.empty() || sigma < 0.3)
        return;
    blurs.fetch_add(1, std::memory_order_relaxed);
    const int w = plane.width;
    const int h = plane.height;
    std::vector<int> buffer;
    std::vector<uchar> source;
    auto blur = [&buffer, &source](std::vector<uchar> &values, int width, int height, qreal s) {
        for (int half : boxHalfWidths(s)) {
            boxRows<BoxDivision>(values.data(), width, height, half, buffer);
            boxColumns<BoxDivision>(values.data(), width, height, half, buffer, source);
        }
    };
    if (sigma < kHalfSizeSigma) {
        blur(plane.values, w, h, sigma);
        return;
    }
    // A wide blur leaves no detail finer than a few pixels: blurred at half the size
    // (a quarter of the work) and brought back with linear interpolation, it stays
    // within two levels of 255 of the Gaussian.
    std::vector<uchar> &alpha = plane.values;
    const int hw = (w + 1) / 2;
    const int hh = (h + 1) / 2;
    std::vector<uchar> small(size_t(hw) * hh);
    forEachHalfBlock(alpha, w, h,
                     [&](size_t i, int sum, int count) { small[i] = uchar((sum + count / 2) / count); });
    blur(small, hw, hh, sigma / 2.0);
    // Back to full size. A pixel lies a quarter or three quarters of the way between
    // two of the half-size ones (or on the edge), so weights in 256ths are exact and
    // the sums round as the real numbers would.
    const std::vector<Tap> columns = upTaps(w, hw);
    const std::vector<Tap> rows = upTaps(h, hh);
    for (int y = 0; y < h; ++y) {
        const Tap row = rows[size_t(y)];
        const uchar *top = small.data() + size_t(row.first) * hw;
        const uchar *bottom = small.data() + size_t(row.second) * hw;
        uchar *out = alpha.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const Tap column = columns[size_t(x)];
            const int upper = top[column.first] * (256 - column.weight) + top[column.second] * column.weight;
            const int lower = bottom[column.first] * (256 - column.weight) + bottom[column.second] * column.weight;
            out[x] = uchar((upper * (256 - row.weight) + lower * row.weight + 32768) >> 16);
        }
    }
}

void fineBlur(const AlphaPlane &plane, qreal sigma, FineBlur &out)
{
    out.width = plane.width;
    out.height = plane.height;
    out.halfSize = sigma >= kHalfSizeSigma;
    const int w = plane.width;
    const int h = plane.height;
    if (!out.halfSize) {
        out.valuesWidth = w;
        out.valuesHeight = h;
        out.values.resize(plane.values.size());
        std::transform(plane.values.begin(), plane.values.end(), out.values.begin(),
                       [](uchar v) { return quint16(v * 256); });
    } else {
        // The 2 x 2 blocks' averages, exact in 256ths (a block's sum times 64).
        const int hw = (w + 1) / 2;
        const int hh = (h + 1) / 2;
        out.valuesWidth = hw;
        out.valuesHeight = hh;
        out.values.assign(size_t(hw) * hh, 0);
        forEachHalfBlock(plane.values, w, h, [&](size_t i, int sum, int count) {
            out.values[i] = quint16((sum * 256 + count / 2) / count);
        });
    }
    if (out.values.empty() || sigma < 0.3)
        return;
    blurs.fetch_add(1, std::memory_order_relaxed);
    std::vector<int> buffer;
    std::vector<quint16> source;
    for (int half : boxHalfWidths(out.halfSize ? sigma / 2.0 : sigma)) {
        boxRows<FineDivision>(out.values.data(), out.valuesWidth, out.valuesHeight, half, buffer);
        boxColumns<FineDivision>(out.values.data(), out.valuesWidth, out.valuesHeight, half, buffer, source);
    }
}

bool addUpBlurs(const std::vector<PlacedBlur> &pieces, const QSize &size, AlphaPlane &out, const QRect &within)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return false;
    const bool halfSize = !pieces.empty() && pieces.front().blur->halfSize;
    const int sw = halfSize ? (w + 1) / 2 : w;
    const int sh = halfSize ? (h + 1) / 2 : h;
    for (const PlacedBlur &piece : pieces) {
        const FineBlur &b = *piece.blur;
        if (b.halfSize != halfSize || piece.at.x() < 0 || piece.at.y() < 0 || piece.at.x() + b.width > w
            || piece.at.y() + b.height > h)
            return false;
        if (halfSize && (piece.at.x() % 2 != 0 || piece.at.y() % 2 != 0))
            return false;
    }
    const QRect plane(0, 0, w, h);
    QRect area = plane;
    if (!within.isNull() && out.width == w && out.height == h && out.values.size() == size_t(w) * h) {
        area = within & plane;
    } else {
        out.width = w;
        out.height = h;
        out.values.assign(size_t(w) * h, 0);
    }
    if (area.isEmpty())
        return true;
    // The values of the sum the area is made from: at half size, those its pixels lie
    // between.
    std::vector<Tap> columns, rows;
    QRect from = area;
    if (halfSize) {
        columns = upTaps(w, sw);
        rows = upTaps(h, sh);
        from = QRect(QPoint(columns[size_t(area.left())].first, rows[size_t(area.top())].first),
                     QPoint(columns[size_t(area.right())].second, rows[size_t(area.bottom())].second));
    }
    const int fw = from.width();
    std::vector<quint32> sum(size_t(fw) * from.height(), 0);
    for (const PlacedBlur &piece : pieces) {
        const FineBlur &b = *piece.blur;
        const QRect values(halfSize ? piece.at / 2 : piece.at, QSize(b.valuesWidth, b.valuesHeight));
        const QRect taken = values & from;
        for (int y = taken.top(); y <= taken.bottom(); ++y) {
            const quint16 *in = b.values.data() + size_t(y - values.top()) * b.valuesWidth + (taken.left() - values.left());
            quint32 *line = sum.data() + size_t(y - from.top()) * fw + (taken.left() - from.left());
            for (int x = 0; x < taken.width(); ++x)
                line[x] += in[x];
        }
    }
    if (!halfSize) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const quint32 *in = sum.data() + size_t(y - from.top()) * fw;
            uchar *line = out.values.data() + size_t(y) * w + area.left();
            for (int x = 0; x < area.width(); ++x)
                line[x] = uchar(std::min<quint32>(255, (in[x] + 128) >> 8));
        }
        return true;
    }
    // Brought back to full size as blurPlane() does, rounded once at the end.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Tap row = rows[size_t(y)];
        const quint32 *top = sum.data() + size_t(row.first - from.top()) * fw;
        const quint32 *bottom = sum.data() + size_t(row.second - from.top()) * fw;
        uchar *line = out.values.data() + size_t(y) * w;
        for (int x = area.left(); x <= area.right(); ++x) {
            Tap column = columns[size_t(x)];
            column.first -= from.left();
            column.second -= from.left();
            const quint64 upper = quint64(top[column.first]) * quint64(256 - column.weight)
                                  + quint64(top[column.second]) * quint64(column.weight);
            const quint64 lower = quint64(bottom[column.first]) * quint64(256 - column.weight)
                                  + quint64(bottom[column.second]) * quint64(column.weight);
            const quint64 value = (upper * quint64(256 - row.weight) + lower * quint64(row.weight) + (quint64(1) << 23)) >> 24;
            line[x] = uchar(std::min<quint64>(255, value));
        }
    }
    return true;
}

int blurReach(qreal sigma)
{
    if (sigma < 0.3)
        return 0;
    // The three passes' reach at the size the blur is worked out at; at half size,
    // twice that, with the 2 x 2 blocks going down and the interpolation coming back
    // up.
    const bool halfSize = sigma >= kHalfSizeSigma;
    const std::array<int, 3> halves = boxHalfWidths(halfSize ? sigma / 2.0 : sigma);
    const int reach = halves[0] + halves[1] + halves[2];
    return halfSize ? 2 * (reach + 2) + 1 : reach + 1;
}

void reblurPlane(const AlphaPlane &source, AlphaPlane &blurred, qreal sigma, const QRect &changed)
{
    const QRect plane(0, 0, source.width, source.height);
    auto whole = [&] {
        blurred = source;
        blurPlane(blurred, sigma);
    };
    if (blurred.width != source.width || blurred.height != source.height || blurred.values.size() != source.values.size()) {
        whole();
        return;
    }
    const QRect area = changed & plane;
    if (area.isEmpty())
        return;
    if (sigma < 0.3) {
        // No blur: the plane itself.
        blurred = source;
        return;
    }
    const bool halfSize = sigma >= kHalfSizeSigma;
    const int reach = blurReach(sigma);
    // The values that change, and the values they are worked out from. Within a
    // piece's own edges a blur sees nothing, as it sees nothing beyond the plane's:
    // values within reach of a cut edge come out wrong, and only those further in are
    // kept. The piece starts on even values so its 2 x 2 blocks are the plane's.
    const QRect touched = area.adjusted(-reach, -reach, reach, reach) & plane;
    QRect piece = touched.adjusted(-reach, -reach, reach, reach) & plane;
    if (halfSize) {
        piece.setLeft(piece.left() & ~1);
        piece.setTop(piece.top() & ~1);
    }
    if (2 * qint64(piece.width()) * piece.height() > qint64(plane.width()) * plane.height()) {
        whole();
        return;
    }
    AlphaPlane part;
    part.width = piece.width();
    part.height = piece.height();
    part.values.resize(size_t(part.width) * part.height);
    for (int y = 0; y < part.height; ++y)
        std::copy_n(source.values.data() + size_t(piece.top() + y) * source.width + piece.left(), part.width,
                    part.values.data() + size_t(y) * part.width);
    blurPlane(part, sigma);
    for (int y = touched.top(); y <= touched.bottom(); ++y)
        std::copy_n(part.values.data() + size_t(y - piece.top()) * part.width + (touched.left() - piece.left()),
                    touched.width(), blurred.values.data() + size_t(y) * blurred.width + touched.left());
}

QRect changedArea(const AlphaPlane &a, const AlphaPlane &b)
{
    if (a.width != b.width || a.height != b.height || a.values.size() != b.values.size())
        return QRect(0, 0, std::max(a.width, b.width), std::max(a.height, b.height));
    RowBounds bounds;
    for (int y = 0; y < a.height; ++y) {
        const uchar *p = a.values.data() + size_t(y) * a.width;
        const uchar *q = b.values.data() + size_t(y) * b.width;
        if (std::memcmp(p, q, size_t(a.width)) == 0)
            continue;
        int first = 0;
        while (p[first] == q[first])
            ++first;
        int last = a.width - 1;
        while (p[last] == q[last])
            --last;
        bounds.add(y, first, last);
    }
    return bounds.rect();
}

void paddedAlpha(const QImage &content, int reach, AlphaPlane &plane)
{
    paddedAlpha(content, content.rect(), reach, plane);
}

void paddedAlpha(const QImage &content, const QRect &from, int reach, AlphaPlane &plane)
{
    const QImage source = content.format() == QImage::Format_ARGB32_Premultiplied
                              ? content
                              : content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    plane.width = from.width() + 2 * reach;
    plane.height = from.height() + 2 * reach;
    plane.values.assign(size_t(plane.width) * plane.height, 0);
    const QRect inside = from & source.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = plane.values.data() + size_t(y - from.top() + reach) * plane.width
                     + (inside.left() - from.left() + reach);
        for (int x = inside.left(); x <= inside.right(); ++x)
            out[x - inside.left()] = uchar(qAlpha(line[x]));
    }
}

// The smallest rectangle holding every pixel of image with some alpha.
QRect inkArea(const QImage &image)
{
    RowBounds bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && !(line[first] >> 24))
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (!(line[last] >> 24))
            --last;
        bounds.add(y, first, last);
    }
    return bounds.rect();
}

QPoint paddedInk(const QImage &content, int reach, qreal sigma, AlphaPlane &plane)
{
    const QRect ink = inkArea(content);
    if (ink.isEmpty()) {
        plane = AlphaPlane();
        return {};
    }
    // Room for the blur's whole spread, starting where paddedAlpha()'s plane has its
    // 2 x 2 blocks (a blur worked out at half size is made of them).
    const int pad = blurReach(sigma) + 1;
    QRect from = ink;
    if ((from.left() - pad + reach) % 2 != 0)
        from.setLeft(from.left() - 1);
    if ((from.top() - pad + reach) % 2 != 0)
        from.setTop(from.top() - 1);
    paddedAlpha(content, from, pad, plane);
    return from.topLeft() + QPoint(reach - pad, reach - pad);
}

std::array<QRgb, 256> tintTable(const QColor &color)
{
    const QRgb premultiplied = color.rgba64().premultiplied().toArgb32();
    const uint r = qRed(premultiplied), g = qGreen(premultiplied), b = qBlue(premultiplied),
               a = qAlpha(premultiplied);
    std::array<QRgb, 256> levels;
    for (uint m = 0; m < 256; ++m) {
        // c * m / 255, rounded, without a division.
        auto scale = [m](uint c) { const uint t = c * m + 128; return (t + (t >> 8)) >> 8; };
        levels[m] = (scale(a) << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
    }
    return levels;
}

void tintInto(const AlphaPlane &plane, const QColor &color, QImage &out)
{
    if (out.size() != QSize(plane.width, plane.height) || out.format() != QImage::Format_ARGB32_Premultiplied)
        out = QImage(plane.width, plane.height, QImage::Format_ARGB32_Premultiplied);
    // One colour for each of the 256 levels of the mask, looked up per pixel: the
    // glow of a ticking widget is tinted again every second.
    const std::array<QRgb, 256> levels = tintTable(color);
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int y = 0; y < plane.height; ++y) {
        const uchar *in = plane.values.data() + size_t(y) * plane.width;
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = 0; x < plane.width; ++x)
            line[x] = levels[in[x]];
    }
}

void blurAlpha(QImage &image, qreal sigma)
{
    if (image.isNull() || sigma < 0.3)
        return;
    AlphaPlane plane;
    paddedAlpha(image, 0, plane);
    blurPlane(plane, sigma);
    const qreal dpr = image.devicePixelRatio();
    tintInto(plane, QColor(Qt::black), image);
    image.setDevicePixelRatio(dpr);
}

namespace {

// Blurred masks and their tinted images, by what they look like: a card that moves by
// whole pixels, or is drawn again unchanged, is never blurred twice. Sized in bytes,
// so one card's shadows (a few hundred kilobytes each, four times that at a device
// pixel ratio of 2) all fit beside the others on screen.
constexpr qsizetype kCacheBytes = 16 * 1024 * 1024;

QCache<QString, QImage> &imageCache()
{
    static QCache<QString, QImage> cache(kCacheBytes);
    return cache;
}

// A shape's key for the cache: its outline relative to its bounding rectangle (a
// mask is rendered the same wherever its shape lies, so a shape that only moves
// keeps its key), its points to a hundredth of a pixel. Each number goes in as two
// raw 16-bit units rather than as text: the key is made again at every paint of
// the widget the shadow lies under.
QString shapeKey(const QPainterPath &shape, qreal radius, qreal dpr, const QPointF &origin)
{
    QString key;
    key.reserve(4 + shape.elementCount() * 5);
    auto add = [&key](qreal value) {
        const auto hundredths = quint32(qint32(qRound(value * 100.0)));
        key += QChar(char16_t(hundredths & 0xffff));
        key += QChar(char16_t(hundredths >> 16));
    };
    add(radius);
    add(dpr);
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element e = shape.elementAt(i);
        key += QChar(char16_t(e.type));
        add(e.x - origin.x());
        add(e.y - origin.y());
    }
    return key;
}

// With kept, a picture the first paint is made of: the last start's, when it kept
// it (a card's shadow is the same from one start to the next).
QImage cached(const QString &key, const std::function<QImage()> &make, bool kept = false)
{
    QCache<QString, QImage> &cache = imageCache();
    if (const QImage *found = cache.object(key))
        return *found;
    StartUpPictures *startUp = kept ? StartUpPictures::current() : nullptr;
    const QString keptKey = startUp ? QStringLiteral("shadow|") + key : QString();
    QImage image = startUp ? startUp->find(keptKey) : QImage();
    if (image.isNull()) {
        image = make();
        if (startUp)
            startUp->keep(keptKey, image);
    }
    // An image larger than the whole cache is not kept (QCache refuses it).
    cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

} // namespace

qsizetype cacheLimitBytes()
{
    return imageCache().maxCost();
}

qsizetype cacheBytes()
{
    return imageCache().totalCost();
}

Mask shapeMask(const QPainterPath &shape, qreal radius, qreal devicePixelRatio)
{
    return shadowImage(shape, QColor(Qt::black), radius, devicePixelRatio);
}

Mask shadowImage(const QPainterPath &shape, const QColor &color, qreal radius, qreal devicePixelRatio)
{
    const qreal reach = std::ceil(extent(radius)) + 1;
    const QRectF shapeBounds = shape.boundingRect();
    const QString maskKey =
        QStringLiteral("mask|") + shapeKey(shape, radius, devicePixelRatio, shapeBounds.topLeft());
    const QRectF bounds = shapeBounds.adjusted(-reach, -reach, reach, reach);
    auto blurred = [&]() {
        const QSize size(qMax(1, qCeil(bounds.width() * devicePixelRatio)),
                         qMax(1, qCeil(bounds.height() * devicePixelRatio)));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(devicePixelRatio, devicePixelRatio);
            p.translate(-bounds.topLeft());
            p.fillPath(shape, Qt::black);
        }
        blurAlpha(image, radius / 2.0 * devicePixelRatio);
        return image;
    };
    if (color == QColor(Qt::black))
        return {cached(maskKey, blurred, true), bounds.topLeft()};
    const QString tintKey = color.name(QColor::HexArgb) + QLatin1Char('|') + maskKey;
    const QImage image = cached(tintKey, [&]() { return tinted(cached(maskKey, blurred), color); }, true);
    return {image, bounds.topLeft()};
}

QImage contentShadow(const QImage &content, const QColor &color, qreal radius, qreal devicePixelRatio,
                     int reach)
{
    if (content.isNull())
        return {};
    const QImage source = content.format() == QImage::Format_ARGB32_Premultiplied
                              ? content
                              : content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const size_t pixels = qHashBits(source.constBits(), size_t(source.sizeInBytes()));
    const QString maskKey = QStringLiteral("content|%1|%2x%3|%4|%5|%6")
                                .arg(pixels)
                                .arg(source.width())
                                .arg(source.height())
                                .arg(radius, 0, 'f', 3)
                                .arg(devicePixelRatio, 0, 'f', 2)
                                .arg(reach);
    auto blurred = [&]() {
        AlphaPlane plane;
        paddedAlpha(source, reach, plane);
        blurPlane(plane, radius / 2.0 * devicePixelRatio);
        QImage mask;
        tintInto(plane, QColor(Qt::black), mask);
        return mask;
    };
    const QString tintKey = color.name(QColor::HexArgb) + QLatin1Char('|') + maskKey;
    return cached(tintKey, [&]() { return tinted(cached(maskKey, blurred), color); });
}

QImage tinted(const QImage &mask, const QColor &color)
{
    AlphaPlane plane;
    paddedAlpha(mask, 0, plane);
    QImage out;
    tintInto(plane, color, out);
    out.setDevicePixelRatio(mask.devicePixelRatio());
    return out;
}

void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color,
                 qreal radius, const QPointF &offset)
{
    if (shape.isEmpty() || color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Mask shadow = shadowImage(shape, color, radius, dpr);
    const QRectF target(shadow.topLeft + offset,
                        QSizeF(shadow.image.width() / dpr, shadow.image.height() / dpr));
    // Landing one to one on whole device pixels, the image is copied as it is. The
    // smooth-transform hint, there for shadows that are scaled or fall between
    // pixels, would have the raster engine compose it span by span instead for the
    // very same pixels, at every repaint of a card beneath a breathing glow.
    const bool onPixels = landsOnPixels(painter, target, shadow.image.size());
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (onPixels && smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    drawInBands(painter, target, shadow.image, shadow.image.rect());
    if (onPixels && smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

} // namespace vr::Shadows
