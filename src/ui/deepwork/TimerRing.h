#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkButton.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/ScoreBadge.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

namespace vr {

class CentredText;

// The play button in the centre of the idle ring: a large play symbol in the brand
// gradient with a soft brand shadow, breathing (1.0 to 1.05, 1.5 s each way) while
// the queue holds a task; muted, still and disabled while it is empty.
class RingPlayButton final : public DeepWorkButton
{
    Q_OBJECT
public:
    static constexpr qreal kSymbolSize = 54;

    explicit RingPlayButton(QWidget *parent = nullptr);

    void setQueueEmpty(bool empty);
    bool isQueueEmpty() const { return m_queueEmpty; }
    qreal symbolScale() const;
    bool isBreathing() const { return m_breath->isRunning(); }

    QSize sizeHint() const override { return {100, 100}; }

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    bool m_queueEmpty = true;
    qreal m_pulse = 0;
    BreathingPulse *m_breath = nullptr;
    QImage m_image; // the symbol with its shadow, at rest size
    qreal m_imageRatio = 0;
};

// The timer ring of the deep work screen: a track and an arc that fills as the phase
// runs, in the screen's state colour, and in its centre the play button (idle), the
// phase's focus score (a completed work phase) or the remaining time over the state
// label. Behind it a soft disc breathes and, while a phase runs or is paused, the
// ring glows (pulsing while it runs); both are drawn by layers beneath the ring that
// reach beyond it, so the ring keeps its 200 x 200 place in the layout.
//
// The time is a child of its own, whose glow is blurred apart from the rest: a second
// repaints the time and the glow around it, and the rest of the ring (a cached
// picture, redrawn only when its progress, label or colour changed) only where the
// arc moved. The breath frames redraw only the layers beneath, from images made once
// per look.
class TimerRing final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    static constexpr int kSide = 200;
    static constexpr qreal kRingDiameter = 170;
    static constexpr qreal kLineWidth = 10;

    enum class Centre { playButton, scoreBadge, remainingTime };
    static Centre centreFor(TimerState state, PomodoroPhase phase);
    // The key of the label under the time.
    static QString timerStateLabelKey(TimerState state, PomodoroPhase phase);
    // How far the arc reaches: the progress while a phase exists, nothing while idle.
    static double arcEnd(TimerState state, double progress);
    // Whether the arc's end moving from one reach to another shows: by a pixel or
    // more, or the arc appearing, going or closing (a second of a long phase moves it
    // by a fraction of a pixel, and the ring and its glow are drawn again only once
    // the move shows).
    static bool arcMoveShows(double from, double to);

    TimerRing(PomodoroTimerService &timer, std::function<void()> start, QWidget *parent = nullptr);
    ~TimerRing() override;

    Centre centre() const { return m_centre; }
    QString timeText() const { return m_time; }
    QString stateLabelText() const { return m_label; }
    // The arc as drawn now (it runs linearly to a new progress over 0.5 s).
    double shownArcEnd() const { return m_shownArc; }
    QColor color() const { return m_color; }
    RingPlayButton *playButton() const { return m_play; }
    ScoreBadge *scoreBadge() const { return m_badge; }
    QWidget *halo() const;
    // How many pictures the disc's breath goes through (none before it is drawn).
    int haloSteps() const;
    // The remaining time, shown while the centre is the time.
    QWidget *timeWidget() const;
    // How many times the parts of the ring's picture that stay while the arc grows
    // (the track and the label) were drawn: once per look, not once per move.
    int staticPictureDraws() const { return m_staticDraws; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Halo;
    friend class Halo;

    void refresh();
    void refreshTime();
    void setArc(double end);
    void placeTime();
    void restyleGlow(bool active, bool running);
    void glowChanged();
    QRectF ringRect() const;
    // The track and the state label; the arc, which never meets the label.
    void paintStatic(QPainter &p) const;
    void paintArc(QPainter &p) const;
    // The track, the arc and the centre's text, drawn again only when they changed.
    const QPixmap &picture();

    PomodoroTimerService &m_timer;
    Centre m_centre = Centre::playButton;
    QString m_time;
    QString m_label;
    QColor m_color;
    double m_targetArc = 0;
    double m_shownArc = 0;
    QVariantAnimation *m_arcAnimation = nullptr;
    RingPlayButton *m_play = nullptr;
    CentredText *m_timeText = nullptr;
    QPointer<ScoreBadge> m_badge;
    QPointer<Halo> m_halo;
    QPixmap m_picture;
    bool m_pictureValid = false;
    QPixmap m_static; // the picture without the arc
    bool m_staticValid = false;
    int m_staticDraws = 0;
};

} // namespace vr
