#pragma once

#include "ui/kit/GlyphBlurs.h"
#include "ui/kit/Shadows.h"

#include <QColor>
#include <QRgb>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>

#include <algorithm>
#include <vector>

class QWidget;

namespace vr {

struct ServerLayer;
class BreathingPulse;
class DirectFrames;
class ScreenPresence;

// A coloured glow around what a widget paints. Steady: colour at 40 %, blur radius.
// Animated: it starts at 30 % and radius and, once the widget is shown, swings to
// 70 % and 1.5 x radius and back, 1.8 s each way (ease in, ease out), for as long as
// the widget lives.
//
// The glow is drawn beneath the widget by a layer of its own in the widget's parent,
// so the widget and the card it sits on are never rendered again for it. The shape
// is blurred once for each look of the widget (at both ends of the swing when
// animated), and each frame of the breath only mixes and fades those two images.
// The breath is followed at up to 30 frames a second, a frame being drawn only once
// some pixel would change by three levels of 255 (and then only the squares of the
// glow that moved by half a level since they were drawn), and not at all while the widget
// cannot be seen (hidden, minimised or covered); each goes straight into the window,
// from kept pictures of what lies beneath and above the glow (DirectFrames), whenever
// those are known. A widget whose look changes says so with contentChanged().
class GlowEffect final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY pulsingChanged)
public:
    // Applies a glow to widget (replacing a glow it already has) and returns it; the
    // glow belongs to the widget.
    static GlowEffect *apply(QWidget *widget, const QColor &color, qreal radius,
                             bool animate = false);
    // The glow a widget has, none when it has none.
    static GlowEffect *of(const QWidget *widget);

    QColor color() const { return m_color; }
    qreal radius() const { return m_radius; }
    bool animate() const { return m_animate; }
    bool pulsing() const { return m_pulsing; }

    // Where the glow is now: its opacity and blur radius.
    qreal currentOpacity() const;
    qreal currentRadius() const;

    // The widget painted something else: the glow takes the new shape (before the
    // next frame when the widget can be seen, else when it comes back into view).
    void contentChanged();

    // A child of the widget whose pixels never overlap the rest of what the widget
    // shows (the ticking time inside a ring): its glow is blurred on its own and
    // added to the rest's, so that a change of the child alone
    // (contentChanged(child)) blurs only the child again and draws again only where
    // its glow reaches. Glows of shapes that do not overlap add up, so the look is
    // that of one glow of the whole. A line of text (CentredText) is not blurred
    // again at all: its glow is added up from its glyphs' blurs, each made the first
    // time the glyph shows at its place (GlyphBlurs), unless its glyphs touch.
    void addSeparatePart(QWidget *child);
    void contentChanged(QWidget *part);

    ~GlowEffect() override;

    // The widget drawing the glow beneath the glowing one.
    QWidget *layer() const;
    // A widget drawn just beneath the glow's layer, whose frames are lower, changed
    // within area (its coordinates): the glow shows the change in a frame of its own,
    // so that nothing beneath or above is painted again for it. False where it
    // cannot: the widget is then to be updated the usual way.
    bool showChangeBeneath(DirectFrames &lower, const QRegion &area);
    // How many frames of the breath went straight to the window, and how many of
    // those the X server drew.
    int directFrames() const;
    int serverFrames() const;
    // Whether the X server may draw the frames where it can (by default it may).
    void setServerDrawing(bool allowed);
    // How many pixels of the layer those frames drew in all.
    qint64 framePixels() const { return m_framePixels; }
    // The glow is redrawn by squares of this many device pixels: a frame draws only
    // those whose pixels moved by half a level or more since they were last drawn.
    static constexpr int kTile = 32;
    // How far the glow reaches beyond the widget, on every side.
    int reach() const;

    // How fast a pixel of a glow breathing between near (phase 0) and far (phase 1)
    // can change, in levels of 255 per unit of phase; a frame of the breath is worth
    // drawing once the phase has moved kStepLevels / that (a faint glow stepping by
    // fewer levels is no step to the eye).
    static qreal levelsPerPhase(const QImage &near, const QImage &far);
    static constexpr qreal kStepLevels = 3.0;

    // The glow as drawn now, on a transparent image of the layer's size (for tests
    // and screenshots).
    QImage rendered();

    // How many changes of the glow's shape were drawn as frames of the breath, the
    // widgets beneath and above it not painted again for them.
    int changeFrames() const { return m_changeFrames; }
    // Where the last of those drew (the layer's coordinates).
    QRegion lastChangeFrame() const { return m_lastChangeFrame; }

Q_SIGNALS:
    void pulsingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Layer;

    // A separate part's blurred alpha, placed in the glow's planes.
    struct Part
    {
        QPointer<QWidget> widget;
        bool dirty = true;
        QPoint origin; // of its planes in the whole glow's, in device pixels
        Shadows::AlphaPlane nearBlur;
        Shadows::AlphaPlane farBlur;
        // A line of text: its planes added up from its glyphs' blurs, when they were
        // (glyphed), the part then lying at place in the glow's planes.
        GlyphBlurs glyphs;
        bool glyphed = false;
        QPoint place;
    };

    GlowEffect(QWidget *widget, const QColor &color, qreal radius, bool animate);
    bool shows() const;
    void scheduleCapture();
    void renderRest(QImage &into);
    QRect composeInto(const Shadows::AlphaPlane &rest, Shadows::AlphaPlane Part::*blur, QImage &out,
                      const QRect &area);
    void measureRows(const QRect &area);
    void startPulsing();
    void capture();
    // Paints the glow, within area of the layer when one is given.
    void paintGlow(QPainter &painter, const QRegion &area = QRegion());
    void paintGlowIn(QPainter &painter, const QRect &area);
    // The squares of the glow a frame of the breath at the phase now draws: those a
    // level or more away from where they were drawn; they are taken as drawn.
    QRegion frameRegion();
    // A usual repaint drew area at the phase now.
    void painted(const QRegion &area);
    // Where a square of the images lies in the layer.
    QRect tileArea(int column, int row) const;
    void measureTiles();
    bool serverLayers(const QRect &area, QList<ServerLayer> &layers) const;
    // Where the glow's shape or what lies beneath it changed (the layer's
    // coordinates): drawn as a frame once the repaints asked for are done.
    void changeFrame(const QRegion &area);
    QRectF imageTarget() const;
    QRect liveArea() const;

    QPointer<QWidget> m_widget;
    QColor m_color;
    qreal m_radius = 0;
    bool m_animate = false;
    bool m_pulsing = false;
    qreal m_phase = 0; // 0 at rest, 1 at the bright end of the swing
    qreal m_levelsPerPhase = 0.0; // the fastest a pixel changes, per unit of phase
    ScreenPresence *m_presence = nullptr;
    BreathingPulse *m_pulse = nullptr;
    QPointer<Layer> m_layer;
    bool m_dirty = true;
    bool m_capturePosted = false;
    // What the widget paints (its separate parts aside), its alpha with room for the
    // glow, and that blurred at both ends of the swing.
    QImage m_content;
    Shadows::AlphaPlane m_alpha;
    Shadows::AlphaPlane m_restAlpha; // the rest's alpha the two blurs below were made from
    qreal m_restSigma = 0.0;
    bool m_restAnimated = false;
    Shadows::AlphaPlane m_restNear;
    Shadows::AlphaPlane m_restFar;
    bool m_restDirty = true;
    QSize m_capturedSize;
    std::vector<Part> m_parts;
    std::vector<uchar> m_line; // a row of the rest and the parts added up
    // The blurred shape at radius and, when animated, at 1.5 x radius, tinted.
    QImage m_near;
    QImage m_far;
    QImage m_mix; // where a frame between the two is composed
    QRect m_live; // the part of the images with some glow, in their pixels
    // Row by row, what m_levelsPerPhase and m_live are made of, so that a change of a
    // few rows (the ticking time) measures only those rows again: the fastest change
    // (in tenths of a level) and the first and last pixel with some glow (-1 for none).
    std::vector<int> m_rowLevels;
    std::vector<int> m_rowFirst;
    std::vector<int> m_rowLast;
    // Square by square (kTile device pixels, rows of squares one after another): how
    // each row's part in each square changes, how the square does, and the phase the
    // square was last drawn at (NaN: not known).
    int m_tileColumns = 0;
    int m_tileRows = 0;
    struct TileMeasure
    {
        int levels = 0; // as m_rowLevels
        int near = 0;   // the brightest alpha of each end of the breath
        int far = 0;
        TileMeasure with(const TileMeasure &o) const
        {
            return {std::max(levels, o.levels), std::max(near, o.near), std::max(far, o.far)};
        }
    };
    static TileMeasure measureTile(const QRgb *near, const QRgb *far, int width);
    static qreal largestMove(const TileMeasure &tile, qreal from, qreal to);
    static constexpr qreal kTileMove = 0.5;
    std::vector<TileMeasure> m_rowTiles;
    std::vector<TileMeasure> m_tiles;
    std::vector<qreal> m_tilePhase;
    qint64 m_framePixels = 0;
    // Where the glow's shape changed since it was last drawn (the layer's coordinates).
    QRegion m_changed;
    bool m_changeFramePosted = false;
    int m_changeFrames = 0;
    QRegion m_lastChangeFrame;
    qreal m_imageRatio = 1.0;
};

} // namespace vr
