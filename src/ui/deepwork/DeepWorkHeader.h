#pragma once

#include "core/AmbientSound.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/AutomationPermissionBanner.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/DirectFrames.h"

#include <QColor>
#include <QList>
#include <QStaticText>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vr {

class ActivityStatusIndicator;
class AmbientSoundService;
class AppUsageService;
class BreathingPulse;
class CardTransition;
class ScoreBadge;
class SymbolButton;
class TickSoundService;

// The capsule that names the timer's state in the state colour, with a breathing
// green dot while a phase runs.
class StatusBadge final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDotSwingMs = 800;

    explicit StatusBadge(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    bool showsDot() const { return m_dot; }
    void set(const QString &text, const QColor &color, bool dot);
    // How many frames of the dot's breath went straight to the window, and how many
    // of those the X server drew.
    int directFrames() const { return m_frames.directFrames(); }
    int serverFrames() const { return m_frames.serverFrames(); }
    // Whether the X server may draw the dot's frames where it can (by default it may).
    void setServerDrawing(bool allowed) { m_frames.setServerDrawing(allowed); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The capsule and its text; the dot, which alone moves.
    void paintStill(QPainter &p);
    void paintDot(QPainter &p) const;

    QString m_text;
    QColor m_color;
    bool m_dot = false;
    BreathingPulse *m_pulse = nullptr;
    qreal m_phase = 0;
    QStaticText m_shownText;
    // The capsule and its text, kept as a picture: a frame of the dot's breath draws
    // only the dot over it, straight into the window when it can, composed by the X
    // server there when it can (the dot is of one colour).
    CachedPainting m_still;
    QImage m_dotPicture; // the dot of a frame the X server composes
    DirectFrames m_frames;
};

// The top row of the deep work screen. On the left the screen's name, a line on what
// the session is doing and, while a work phase runs or is paused, the live block:
// the live focus score, what is in front now and, while a browser refuses to be
// read or the desktop does not let applications be followed without our shell
// extension, a banner to the help page. On the right the ambient sound button (once a
// session exists), the tick switch and the status badge.
class DeepWorkHeader final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    // usage, ambient and ticks may be null: their parts then show nothing or do
    // nothing. openAmbientSettings: what the ambient button does.
    DeepWorkHeader(PomodoroTimerService &timer, AppUsageService *usage, AmbientSoundService *ambient,
                   TickSoundService *ticks, std::function<void()> openAmbientSettings,
                   AutomationPermissionBanner::OpenUrl openUrl = {}, QWidget *parent = nullptr);

    // What the header says and shows by state and phase (keys of the language tables).
    static QString headerSubtitle(TimerState state, PomodoroPhase phase);
    static QString statusBadgeText(TimerState state, PomodoroPhase phase);
    static bool showsLiveBlock(TimerState state, PomodoroPhase phase);
    static bool showsAmbientButton(TimerState state);
    static bool showsBadgeDot(TimerState state);
    // The ambient button's symbol: "waveform.slash" while nothing plays, else the
    // playing sound's symbol ("waveform" when the selected id is no sound).
    static QString ambientSymbol(bool isPlaying, const QList<AmbientSound> &sounds,
                                 const std::optional<QString> &selectedSoundID);
    static QString tickSymbol(bool enabled);

    QString subtitleText() const;
    QWidget *liveBlock() const { return m_liveBlock; }
    ScoreBadge *liveScore() const { return m_liveScore; }
    ActivityStatusIndicator *activityIndicator() const { return m_activity; }
    AutomationPermissionBanner *automationBanner() const { return m_banner; }
    ShellExtensionBanner *shellExtensionBanner() const { return m_shellBanner; }
    SymbolButton *ambientButton() const { return m_ambientButton; }
    SymbolButton *tickButton() const { return m_tickButton; }
    StatusBadge *statusBadge() const { return m_badge; }

private:
    void refresh();
    void refreshScore();
    void refreshAmbient();
    void refreshTick();
    void refreshBanner();
    void retranslate();

    PomodoroTimerService &m_timer;
    AppUsageService *m_usage = nullptr;
    AmbientSoundService *m_ambient = nullptr;
    TickSoundService *m_ticks = nullptr;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_liveBlock = nullptr;
    ScoreBadge *m_liveScore = nullptr;
    QLabel *m_liveNote = nullptr;
    ActivityStatusIndicator *m_activity = nullptr;
    AutomationPermissionBanner *m_banner = nullptr;
    ShellExtensionBanner *m_shellBanner = nullptr;
    SymbolButton *m_ambientButton = nullptr;
    SymbolButton *m_tickButton = nullptr;
    StatusBadge *m_badge = nullptr;
    CardTransition *m_liveMotion = nullptr;
    CardTransition *m_ambientMotion = nullptr;
    bool m_liveShown = false;
};

} // namespace vr
