#include "ui/kit/GlyphBlurs.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vr {

GlyphBlurs::Glyph *GlyphBlurs::glyph(const Key &key, const QRawFont &font, const QPointF &position)
{
    if (auto found = m_glyphs.find(key); found != m_glyphs.end())
        return &found->second;
    // Drawn alone where the line draws it, cut to the line's image as the line is.
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(m_color);
        QGlyphRun single;
        single.setRawFont(font);
        single.setGlyphIndexes({std::get<1>(key)});
        single.setPositions({position});
        painter.drawGlyphRun(QPointF(0, 0), single);
    }
    Glyph made;
    made.ink = Shadows::inkArea(image);
    if (!made.ink.isEmpty()) {
        made.alpha.reserve(size_t(made.ink.width()) * made.ink.height());
        for (int y = made.ink.top(); y <= made.ink.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = made.ink.left(); x <= made.ink.right(); ++x)
                made.alpha.push_back(uchar(qAlpha(line[x])));
        }
    }
    return &m_glyphs.emplace(key, std::move(made)).first->second;
}

// Blurred only once it is known to lie apart from the others: padded as paddedInk()
// pads the line's image with only this glyph in it.
void GlyphBlurs::blurGlyph(Glyph &glyph) const
{
    if (glyph.blurred || glyph.ink.isEmpty())
        return;
    glyph.blurred = true;
    const int pad = Shadows::blurReach(std::max(m_nearSigma, m_farSigma)) + 1;
    QRect from = glyph.ink;
    if ((from.left() - pad + m_reach) % 2 != 0)
        from.setLeft(from.left() - 1);
    if ((from.top() - pad + m_reach) % 2 != 0)
        from.setTop(from.top() - 1);
    Shadows::AlphaPlane plane;
    plane.width = from.width() + 2 * pad;
    plane.height = from.height() + 2 * pad;
    plane.values.assign(size_t(plane.width) * plane.height, 0);
    const QPoint inside = glyph.ink.topLeft() - from.topLeft() + QPoint(pad, pad);
    for (int y = 0; y < glyph.ink.height(); ++y)
        std::copy_n(glyph.alpha.data() + size_t(y) * glyph.ink.width(), glyph.ink.width(),
                    plane.values.data() + size_t(inside.y() + y) * plane.width + inside.x());
    glyph.at = from.topLeft() + QPoint(m_reach - pad, m_reach - pad);
    Shadows::fineBlur(plane, m_nearSigma, glyph.near);
    if (m_farSigma > 0.0)
        Shadows::fineBlur(plane, m_farSigma, glyph.far);
}

bool GlyphBlurs::touch(const Glyph &a, const Glyph &b)
{
    const QRect both = a.ink & b.ink;
    for (int y = both.top(); y <= both.bottom(); ++y) {
        for (int x = both.left(); x <= both.right(); ++x) {
            const uchar inA = a.alpha[size_t(y - a.ink.top()) * a.ink.width() + (x - a.ink.left())];
            const uchar inB = b.alpha[size_t(y - b.ink.top()) * b.ink.width() + (x - b.ink.left())];
            if (inA && inB)
                return true;
        }
    }
    return false;
}

bool GlyphBlurs::blur(const QList<QGlyphRun> &runs, const QColor &color, const QSize &size, qreal ratio, int reach,
                      qreal nearSigma, qreal farSigma, QPoint &origin, Shadows::AlphaPlane &near,
                      Shadows::AlphaPlane &far)
{
    // Only the colour's opacity shapes the alpha.
    const QColor ink(0, 0, 0, color.alpha());
    if (ink != m_color || size != m_size || ratio != m_ratio || reach != m_reach || nearSigma != m_nearSigma
        || farSigma != m_farSigma) {
        m_color = ink;
        m_size = size;
        m_ratio = ratio;
        m_reach = reach;
        m_nearSigma = nearSigma;
        m_farSigma = farSigma;
        m_fonts.clear();
        m_glyphs.clear();
        m_shown.clear();
    }
    qsizetype count = 0;
    for (const QGlyphRun &run : runs)
        count += run.glyphIndexes().size();
    if (m_glyphs.size() + size_t(count) > size_t(kMostKept)) {
        // A line that keeps taking new places (a long text scrolling by): start again
        // rather than grow.
        m_fonts.clear();
        m_glyphs.clear();
        m_shown.clear();
    }
    std::vector<Key> keys;
    std::vector<Glyph *> glyphs;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (known == m_fonts.end())
            known = m_fonts.insert(m_fonts.end(), font);
        const int face = int(known - m_fonts.begin());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            keys.emplace_back(face, indexes[i], positions[i].x(), positions[i].y());
            Glyph *made = glyph(keys.back(), font, positions[i]);
            if (!made->ink.isEmpty())
                glyphs.push_back(made);
        }
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            if (touch(*glyphs[i], *glyphs[j])) {
                m_shown.clear();
                return false;
            }
        }
    }

    for (Glyph *g : glyphs)
        blurGlyph(*g);

    // Around the glyphs of the line before that are not in this one, and those of
    // this one that were not in it; not known after a line not made of glyphs.
    m_changed = m_shown.empty() ? std::nullopt : std::optional<QRegion>(QRegion());
    auto around = [this](const Key &key) {
        const auto found = m_glyphs.find(key);
        if (m_changed && found != m_glyphs.end() && !found->second.ink.isEmpty())
            *m_changed += QRect(found->second.at, QSize(found->second.near.width, found->second.near.height));
    };
    for (const Key &key : m_shown)
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            around(key);
    for (const Key &key : keys)
        if (std::find(m_shown.begin(), m_shown.end(), key) == m_shown.end())
            around(key);

    QRect planes;
    for (const Glyph *g : glyphs)
        planes |= QRect(g->at, QSize(g->near.width, g->near.height));
    if (planes.isEmpty()) {
        m_near = m_far = Shadows::AlphaPlane();
    } else {
        std::vector<Shadows::PlacedBlur> nearPieces, farPieces;
        nearPieces.reserve(glyphs.size());
        farPieces.reserve(glyphs.size());
        for (const Glyph *g : glyphs) {
            nearPieces.push_back({&g->near, g->at - planes.topLeft()});
            farPieces.push_back({&g->far, g->at - planes.topLeft()});
        }
        // Made again only around the glyphs that changed, when the planes lie where
        // they lay: the seconds' digit, most seconds.
        QRect within;
        if (m_changed && planes == m_planes)
            within = m_changed->boundingRect().translated(-planes.topLeft());
        if (m_changed && within.isEmpty() && planes == m_planes) {
            // The same glyphs: the planes as they were.
        } else if (!Shadows::addUpBlurs(nearPieces, planes.size(), m_near, within)
                   || (farSigma > 0.0 && !Shadows::addUpBlurs(farPieces, planes.size(), m_far, within))) {
            m_shown.clear();
            m_planes = QRect();
            return false;
        }
        if (farSigma <= 0.0)
            m_far = Shadows::AlphaPlane();
    }
    m_planes = planes;
    near = m_near;
    far = m_far;
    origin = planes.topLeft();
    m_shown = std::move(keys);
    return true;
}

} // namespace vr
