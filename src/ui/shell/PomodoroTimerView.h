#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/kit/CachedPainting.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace vr {

class CardShadow;
class SpringAnimation;
class OverlayButton;
class TickSoundService;

// The mini timer floating over the main window while a session is under way: the
// phase, the task, a ring with the remaining time and a caption, the main control,
// stop and the tick switch. It can be dragged anywhere inside the area it floats in
// (its parent); where it was left is kept on the timer for the run.
class PomodoroTimerView final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    static constexpr qreal kMargin = 16;
    static constexpr qreal kInitialPadding = 24;
    static constexpr int kCardWidth = 210;
    static constexpr int kDragThreshold = 10;

    // The card floats over parent, whose size is the container size.
    PomodoroTimerView(PomodoroTimerService &timer, TickSoundService *tickSounds,
                      QWidget *parent = nullptr);

    // The caption under the time, as written (never translated).
    static QString stateLabel(TimerState state, PomodoroPhase phase);
    static QColor stateColor(TimerState state, PomodoroPhase phase);
    // The localisation key of what the main button does, its name for screen readers.
    static QString mainActionKey(TimerState state, PomodoroPhase phase);
    static QString mainIcon(TimerState state, PomodoroPhase phase);
    // 0 while idle, else the part of the phase already run, 0 to 1.
    static double progress(TimerState state, int timeRemaining, int initialDuration);
    // Keeps the card (viewSize) inside container: offset is its displacement from
    // its resting place 24 px from the trailing and bottom edges; the result keeps
    // it at least 16 px from every edge. An empty container passes offset unchanged.
    static QSizeF clampOffset(const QSizeF &offset, const QSizeF &containerSize, const QSizeF &viewSize);

    QSizeF containerSize() const { return m_containerSize; }
    void setContainerSize(const QSizeF &size);
    QSizeF viewSize() const { return m_viewSize; }
    QSizeF clampOffset(const QSizeF &offset) const;
    QSizeF dragOffset() const { return m_dragOffset; }
    bool isHovered() const { return m_hovered; }
    double shownProgress() const { return m_shownProgress; }

    // Start, pause, resume or start the next phase, by state.
    void mainAction();

    // Where the card's top-left corner lies in the container at rest.
    QPointF cardPosition() const;

    // The parts, for tests and screenshots.
    OverlayButton *mainButton() const { return m_mainButton; }
    OverlayButton *stopButton() const { return m_stopButton; }
    OverlayButton *tickButton() const { return m_tickButton; }
    QWidget *ring() const;
    CardShadow *shadow() const { return m_shadow; }
    QString titleText() const;
    QString pillText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Pill;
    class Ring;
    class Title;

    void refresh();
    void refreshTime();
    void refreshTick();
    void reposition();
    void measure();
    bool handlePress(const QPointF &globalPos);
    bool handleMove(QObject *target, const QPointF &globalPos);
    bool handleRelease(const QPointF &globalPos);

    PomodoroTimerService &m_timer;
    QPointer<TickSoundService> m_tickSounds;
    QSizeF m_containerSize;
    QSizeF m_viewSize{210, 260};
    QSizeF m_dragOffset{0, 0};
    bool m_hovered = false;
    qreal m_scale = 1.0;
    double m_shownProgress = 0.0;

    std::optional<QPointF> m_pressPos;
    bool m_dragging = false;

    Pill *m_pill = nullptr;
    OverlayButton *m_tickButton = nullptr;
    Title *m_title = nullptr;
    Ring *m_ring = nullptr;
    OverlayButton *m_mainButton = nullptr;
    OverlayButton *m_stopButton = nullptr;
    CardShadow *m_shadow = nullptr;
    CachedPainting m_background;
    SpringAnimation *m_hoverAnimation = nullptr;
    QVariantAnimation *m_progressAnimation = nullptr;
};

} // namespace vr
