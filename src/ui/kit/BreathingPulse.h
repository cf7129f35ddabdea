#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace vr {

class ScreenPresence;

// A breath for as long as a widget lives: a phase going from 0 to 1 over swingMs
// with an ease in and out, then back to 0 the same way, and again. Frames come at a
// rate the eye needs for so slow a swing, and only while the widget can be seen
// (ScreenPresence): hidden, minimised or covered it costs nothing, and it carries on
// from where it was. While animations are instant the phase is 1 at once and nothing
// runs. A breath that is not always wanted (a button breathing only while it can be
// pressed) is switched with setWanted: unwanted it rests at phase 0.
class BreathingPulse final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFramesPerSecond = 30;
    // A breath with a minimum step draws only on every this many beats: stepped
    // breaths then share their frames, and one repaint serves them all.
    static constexpr int kSteppedBeats = 3;

    // Starts breathing at once, for as long as presence's widget can be seen; apply
    // gets every new phase. The pulse belongs to presence.
    BreathingPulse(ScreenPresence *presence, int swingMs, std::function<void(qreal phase)> apply);

    qreal phase() const { return m_phase; }
    // Breathing is wanted (the default); unwanted, the phase goes back to 0 and the
    // next breath starts from there. It still rests while the widget cannot be seen.
    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }
    // Frames are drawn only once the phase has moved this far from the last one
    // drawn (0, the default: at every frame), and then only on every kSteppedBeats
    // beat; the frames in between are not woken for. The frame nearest each end of
    // the swing is drawn when the phase moved half a step, so every breath reaches
    // its ends.
    void setMinimumStep(qreal step);
    // Frames are coming now.
    bool isRunning() const;
    // The time between the frames this breath may draw: a beat, or kSteppedBeats
    // beats with a minimum step.
    int frameIntervalMs() const;

    // The phase after elapsedMs of breathing with this swing.
    static qreal phaseAt(qint64 elapsedMs, int swingMs);
    // How long ago the application's frame beat last struck: every breath's frames
    // are due on it. And how long until this breath's next frame (-1 when none is due).
    static int msSinceBeat();
    int msToNextFrame() const;

private:
    void follow();
    void frame();
    // Whether the frame at elapsedMs of breathing, one of frames intervalMs apart,
    // shows enough that is new to be drawn.
    bool worthDrawing(qint64 elapsedMs, int intervalMs) const;

    int m_swingMs;
    std::function<void(qreal)> m_apply;
    ScreenPresence *m_presence = nullptr;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock; // runs while frames come
    qint64 m_elapsedBefore = 0; // breathing time of the earlier runs
    qreal m_phase = 0.0;
    qreal m_step = 0.0;
    bool m_wanted = true;
};

} // namespace vr
