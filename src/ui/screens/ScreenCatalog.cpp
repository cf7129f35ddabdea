#include "ui/screens/ScreenCatalog.h"

#include "platform/AppCatalog.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/settings/BlockListSettingsView.h"
#include "ui/settings/FeedbackView.h"
#include "ui/settings/ProfileView.h"
#include "ui/settings/SettingsParts.h"
#include "ui/shell/CoachOverlayView.h"
#include "ui/shell/PomodoroTimerView.h"
#include "ui/shell/SidebarView.h"
#include "ui/stats/StatisticsView.h"

namespace vr {

namespace {

// An installed application's icon, looked up as the block-list screen looks it up.
AppIconLookup appIconLookup(AppCatalog *apps)
{
    if (!apps)
        return {};
    return [lookup = appLookupIn(apps)](const QString &bundleID) {
        const std::optional<AppInfo> app = lookup(bundleID);
        return app ? app->icon : QIcon();
    };
}

} // namespace

ScreenFactory screenCatalog(const ScreenServices &s)
{
    ScreenFactory f;
    f.sidebar = [s](NavigationSelectionModel &selection, QWidget *parent) -> QWidget * {
        return SidebarView::boundTo(selection, *s.context, *s.clock, parent);
    };
    f.deepWork = [s](QWidget *parent) -> QWidget * { return new DeepWorkView(s, parent); };
    f.agenda = [s](QWidget *parent) -> QWidget * { return new DailyAgendaView(s, parent); };
    // The mini timer measures the area it floats in itself.
    f.miniTimer = [s](QSize, QWidget *parent) -> QWidget * {
        return new PomodoroTimerView(*s.timer, s.tickSounds, parent);
    };
    f.settings = [s](QWidget *parent) -> QWidget * {
        return new BlockListSettingsView(*s.blocker, appLookupIn(s.appCatalog), appScanIn(s.appCatalog, s.workspace),
                                         parent);
    };
    f.profile = [s](QWidget *parent) -> QWidget * { return new ProfileView(*s.preferences, parent); };
    f.feedback = [s](QWidget *parent) -> QWidget * { return new FeedbackView(*s.preferences, {}, parent); };
    f.allProjects = [s](NavigationSelectionModel &selection, LiveQuery<Project> *projects,
                        QWidget *parent) -> QWidget * {
        return new AllProjectsView(*s.context, selection, projects, parent);
    };
    f.projectBoard = [s](Project *project, QWidget *parent) -> ProjectBoard * {
        return new KanbanBoardView(*s.context, project, parent);
    };
    f.coachOverlay = [s](QWidget *parent) -> QWidget * { return new CoachOverlayView(*s.coach, parent); };
    f.statistics = [s](const StatisticsScreenInputs &inputs, QWidget *parent) -> QWidget * {
        return new StatisticsView(inputs.sessions, inputs.context, *s.timer, *s.clock, appIconLookup(s.appCatalog), parent);
    };
    return f;
}

} // namespace vr
