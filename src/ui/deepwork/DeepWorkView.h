#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/shell/ScreenServices.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QSpacerItem;
class QVBoxLayout;

namespace vr {

class ActiveTaskCard;
class CardTransition;
class DeepWorkHeader;
class DurationChoice;
template<class T>
class LiveQuery;
class AmbientSettingsSheet;
class QuickAddRow;
class SessionSummaryCard;
class TaskPickerSheet;
class TaskQueueSheet;
class SoundBar;
class TickSoundSettingsSheet;
class TaskSection;
class PhaseControls;
class StartRow;
class TimerRing;

// The screen from which focus sessions are prepared, run and closed. Every fact
// about the session lives in the timer service; the screen shows it and hands the
// user's actions to it.
//
// Top to bottom: the header and the timer ring, always; then, while the timer is
// idle, the setup block (duration choice, start row, sounds, quick add, task
// section), otherwise the session block (the card slot, the task section again
// during rearming, the phase controls). Behind everything a dark background with a
// soft glow in the state colour.
//
// It sets a task that becomes active in progress (and saves), and moves the
// immersion state with the session: a running work phase dives, a work phase that
// ends, stops or gives way to a break or rearming phase surfaces.
class DeepWorkView final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    enum class CardSlot { nothing, summaryCard, activeTaskCard };
    // Which blocks show for a state and phase.
    struct Arrangement
    {
        bool setupBlock = false;
        CardSlot cardSlot = CardSlot::nothing;
        bool taskSection = false; // the task section of the session block
        bool controls = false;
        bool operator==(const Arrangement &) const = default;
    };
    static Arrangement arrangementFor(TimerState state, PomodoroPhase phase);

    // Running or paused.
    static bool isActive(TimerState state);
    // 0 while idle; else the part of the phase already run, 0 to 1 (a phase of no
    // length counts as one second long).
    static double progress(TimerState state, int timeRemaining, int initialDuration);
    // The accent of the ring, the status badge and the background.
    static QColor stateColor(TimerState state, PomodoroPhase phase);

    enum class ImmersionChange { none, dive, surface };
    // How the immersion state follows a change of the timer's state or phase: a
    // running work phase dives (also on resuming, and when a work phase replaces a
    // running rearming phase); a running or paused phase that goes idle or completes
    // surfaces, and so does a work phase replaced by a break or rearming phase.
    static ImmersionChange immersionChange(TimerState oldState, PomodoroPhase oldPhase, TimerState newState,
                                           PomodoroPhase newPhase);

    explicit DeepWorkView(const ScreenServices &services, QWidget *parent = nullptr);
    ~DeepWorkView() override;

    // Starts a work phase of the selected length on the first open queued task (none
    // when every queued task is done); nothing with an empty queue.
    void startSession();

    // Makes the queue follow today's list: queues (and so plans for today) each task
    // of the list not queued yet, then takes out every queued task that is neither on
    // the list nor the active task, leaving its planned date as it is.
    void syncQueueWithAgenda();

    // The text of the quick-add field, and the add: a task titled as typed, medium
    // priority, planned for today, stored and queued; a blank title adds nothing.
    QString quickTaskTitle() const { return m_quickTaskTitle; }
    void setQuickTaskTitle(const QString &title);
    void quickAdd();

    // Opens the task picker sheet (the task sections' click), or the task queue sheet
    // (the context menu of the task sections and the active task card); an open one is
    // raised, not opened twice.
    void openTaskPicker();
    void openQueueSheet();
    TaskPickerSheet *taskPickerSheet() const;
    TaskQueueSheet *queueSheet() const;
    // Presents the ambient sound sheet (the header's ambient button, the sound bar's
    // "more" tile) and the tick sound sheet (the sound bar's tick "more" tile); the
    // sheet open now, none when closed.
    void openAmbientSettings();
    void openTickSoundSettings();
    AmbientSettingsSheet *ambientSettingsSheet() const;
    TickSoundSettingsSheet *tickSoundSettingsSheet() const;

    // The arrangement shown now.
    Arrangement arrangement() const { return m_arrangement; }

    // The parts, for the screen's later elements and for tests.
    QWidget *header() const { return m_header; }
    DeepWorkHeader *headerRow() const { return m_headerRow; }
    TimerRing *mainTimer() const { return m_ring; }
    QWidget *setupBlock() const { return m_setupBlock; }
    DurationChoice *durationPicker() const { return m_durations; }
    StartRow *startRow() const { return m_startRow; }
    QWidget *soundsPicker() const { return m_sounds; }
    SoundBar *soundBar() const { return m_soundBar; }
    QuickAddRow *quickAddRow() const { return m_quickAdd; }
    // The task section of the setup block, and its second place above the controls
    // during a rearming phase.
    TaskSection *taskPicker() const { return m_taskSection; }
    TaskSection *rearmingTaskPicker() const { return m_rearmingSection; }
    QWidget *cardSlot() const { return m_cardSlot; }
    ActiveTaskCard *activeTaskCard() const { return m_activeTaskCard; }
    SessionSummaryCard *summaryCard() const { return m_summaryCard; }
    PhaseControls *controls() const { return m_controls; }
    // Whether the background is held as a picture (only while a phase runs or pauses,
    // or the play button breathes).
    bool keepsBackgroundPicture() const { return !m_background.isNull(); }

Q_SIGNALS:
    // The task section asks for the task picker.
    void taskPickerRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void timerChanged();
    void activeTaskChanged();
    void applyArrangement(bool animated);
    // Hides the card slot once it is to hold no card and neither is still leaving it.
    void settleCardSlot();
    void setSpacer(QSpacerItem *spacer, int minimum, bool shown);
    void tasksChanged();

    ScreenServices m_services;
    PomodoroTimerService &m_timer;
    TimerState m_lastState;
    PomodoroPhase m_lastPhase;
    Arrangement m_arrangement;
    CardTransition *m_setupMotion = nullptr;
    CardTransition *m_activeCardMotion = nullptr;
    CardTransition *m_summaryMotion = nullptr;
    CardTransition *m_rearmingMotion = nullptr;
    CardTransition *m_controlsMotion = nullptr;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    DeepWorkHeader *m_headerRow = nullptr;
    TimerRing *m_ring = nullptr;
    QWidget *m_setupBlock = nullptr;
    DurationChoice *m_durations = nullptr;
    StartRow *m_startRow = nullptr;
    QWidget *m_sounds = nullptr;
    SoundBar *m_soundBar = nullptr;
    QPointer<AmbientSettingsSheet> m_ambientSheet;
    QPointer<TickSoundSettingsSheet> m_tickSheet;
    QuickAddRow *m_quickAdd = nullptr;
    TaskSection *m_taskSection = nullptr;
    QSpacerItem *m_cardSpacerAbove = nullptr;
    QWidget *m_cardSlot = nullptr;
    ActiveTaskCard *m_activeTaskCard = nullptr;
    SessionSummaryCard *m_summaryCard = nullptr;
    QSpacerItem *m_cardSpacerBelow = nullptr;
    QWidget *m_rearmingBox = nullptr;
    TaskSection *m_rearmingSection = nullptr;
    QWidget *m_controlsBox = nullptr;
    PhaseControls *m_controls = nullptr;

    // Every task, by title: the source of today's list.
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    QList<QPointer<TaskItem>> m_seenTasks;
    QString m_quickTaskTitle;
    QPointer<TaskPickerSheet> m_pickerSheet;
    QPointer<TaskQueueSheet> m_queueSheet;

    QPixmap m_background;
    QColor m_backgroundColor;
    bool m_backgroundActive = false;
};

} // namespace vr
