#pragma once

#include "ui/kit/Shadows.h"

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vr {

// The blurred alpha of a line of glyphs, made of each glyph's own blur: the ticking
// time's glow. A blur is linear, so as long as no pixel holds ink of two glyphs the
// line's blur is the sum of its glyphs' blurs, each where the glyph lies. Each glyph
// is drawn and blurred once for each place it takes (a digit in the seconds' column);
// a new second adds up blurs already made.
class GlyphBlurs
{
public:
    // The line's glyphs (placed in an image of size device pixels at ratio, drawn in
    // color) blurred at nearSigma and, when farSigma is above 0, at farSigma: the
    // values blurPlane() gives, within a level, of the line's alpha as paddedInk()
    // pads it (with reach, for the larger sigma); origin is where the planes lie in
    // that padded plane. False, the planes left as they were, when the pixels of two
    // glyphs touch (their alphas would not add up to the line's).
    bool blur(const QList<QGlyphRun> &runs, const QColor &color, const QSize &size, qreal ratio, int reach,
              qreal nearSigma, qreal farSigma, QPoint &origin, Shadows::AlphaPlane &near,
              Shadows::AlphaPlane &far);
    // Where the planes of the last blur() can differ from those of the blur() before
    // it, in the coordinates of origin: around the glyphs that came or went. Not known
    // (nullopt) when the one before failed, made other glyphs or was not made.
    std::optional<QRegion> changed() const { return m_changed; }
    // How many glyph places are kept.
    int kept() const { return int(m_glyphs.size()); }

    // The most glyph places kept: every digit of the minutes and seconds at each of
    // its places (about thirty) fits, at some hundred kilobytes each at most.
    static constexpr int kMostKept = 48;

private:
    struct Glyph
    {
        QRect ink; // in the line's image
        std::vector<uchar> alpha; // of the ink, row by row
        bool blurred = false;
        QPoint at; // of its planes in the padded plane
        Shadows::FineBlur near;
        Shadows::FineBlur far;
    };
    // A glyph of one of the line's faces at a place, in device pixels of the image.
    using Key = std::tuple<int, quint32, double, double>;

    Glyph *glyph(const Key &key, const QRawFont &font, const QPointF &position);
    void blurGlyph(Glyph &glyph) const;
    static bool touch(const Glyph &a, const Glyph &b);

    // What every kept glyph was made with: a change of any forgets them all.
    QColor m_color;
    QSize m_size;
    qreal m_ratio = 0.0;
    int m_reach = -1;
    qreal m_nearSigma = 0.0;
    qreal m_farSigma = 0.0;
    std::vector<QRawFont> m_fonts;
    std::map<Key, Glyph> m_glyphs;
    std::vector<Key> m_shown; // the glyphs of the last line blurred
    QRect m_planes;          // where its planes lie, in the padded plane
    Shadows::AlphaPlane m_near;
    Shadows::AlphaPlane m_far;
    std::optional<QRegion> m_changed;
};

} // namespace vr
