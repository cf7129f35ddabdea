#pragma once

#include "core/NavigationItem.h"
#include "core/NavigationSelectionModel.h"
#include "services/PomodoroTimerService.h"
#include "ui/shell/ScreenFactory.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace vr {

class ModelContext;
class ProjectBoard;

// The whole content of the main window: the sidebar beside the detail area, and
// above them the floating mini timer and, above it, the coach card.
//
// The detail area draws bgBase and a soft brand glow above its top edge behind the
// one screen the selection names. A screen is built when its case becomes selected
// and discarded when another is chosen, so entering it again starts it afresh;
// moving from one project to another keeps the board and hands it the new project.
//
// The mini timer comes and goes with a fade and a scale from 0.85 about its centre.
// The overlays are the size of their cards, in the bottom-trailing corner, so the
// rest of the screen below keeps its clicks.
class MainSplitView final : public QWidget
{
    Q_OBJECT
public:
    using NavigationItem = vr::NavigationItem;
    using TimerState = PomodoroTimerService::TimerState;

    static constexpr int kFloatingTimerInset = 24;
    static constexpr int kCoachInset = 24;
    static constexpr int kGlowRadius = 600;
    // A screen is laid out at least this high (the window's design height); where
    // the detail area is lower, the screen scrolls in it.
    static constexpr int kScreenMinimumHeight = 820;

    // The floating mini timer shows when the selection is not the deep work screen
    // (no selection counts as another screen) and the timer is not idle or has an
    // active task.
    static bool showsFloatingTimer(const NavigationSelection &selection, TimerState state, bool hasActiveTask);

    MainSplitView(ModelContext *context, PomodoroTimerService &timer, ScreenFactory factory,
                  QWidget *parent = nullptr);
    ~MainSplitView() override;

    NavigationSelectionModel &navigationSelection() { return m_selection; }
    const NavigationSelection &selection() const { return m_selection.selection(); }

    QWidget *sidebar() const { return m_sidebar; }
    QWidget *detailArea() const { return m_detail; }
    // The screen the detail area shows now, and the area it scrolls in.
    QWidget *currentScreen() const { return m_screen; }
    QScrollArea *screenScroll() const { return m_screenScroll; }
    // The mini timer card while it shows, else null.
    QWidget *floatingTimer() const { return m_floatingTimer; }
    QWidget *coachOverlay() const { return m_coach; }

Q_SIGNALS:
    // Each time the content comes on screen (first show, and again after being
    // hidden or minimised).
    void appeared();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged(const NavigationSelection &previous);
    void showScreen();
    QWidget *buildScreen(const NavigationSelection &selection);
    void updateFloatingTimer();
    void layoutOverlays();
    void stackOverlays();

    ModelContext *m_context;
    PomodoroTimerService &m_timer;
    ScreenFactory m_factory;
    NavigationSelectionModel m_selection;

    QWidget *m_sidebar = nullptr;
    QWidget *m_detail = nullptr;
    QScrollArea *m_screenScroll = nullptr;
    QMetaObject::Connection m_followFocus;
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_floatingTimer;
    QPointer<QWidget> m_leavingTimer; // on its way out
    QPointer<QWidget> m_coach;
};

} // namespace vr
