#include "ui/shell/ScreenFactory.h"

#include "core/Localizer.h"
#include "core/Project.h"
#include "core/Session.h"
#include "ui/shell/ScreenPlaceholder.h"
#include "ui/shell/SidebarPlaceholder.h"
#include "ui/shell/WelcomeView.h"

namespace vr {

namespace {

ScreenFactory::Build placeholder(const QString &titleKey, const QString &objectName)
{
    return [titleKey, objectName](QWidget *parent) -> QWidget * {
        auto *screen = new ScreenPlaceholder(titleKey, parent);
        screen->setObjectName(objectName);
        return screen;
    };
}

} // namespace

ScreenFactory ScreenFactory::withPlaceholders(ScreenFactory f)
{
    if (!f.sidebar) {
        f.sidebar = [](NavigationSelectionModel &selection, QWidget *parent) -> QWidget * {
            return new SidebarPlaceholder(selection, parent);
        };
    }
    if (!f.deepWork)
        f.deepWork = placeholder(VR_KEY("deep_work"), QStringLiteral("deepWorkScreen"));
    if (!f.agenda)
        f.agenda = placeholder(VR_KEY("daily_agenda"), QStringLiteral("agendaScreen"));
    if (!f.allProjects) {
        f.allProjects = [](NavigationSelectionModel &, LiveQuery<Project> *projects, QWidget *parent) -> QWidget * {
            auto *screen = new ScreenPlaceholder(VR_KEY("all_projects"), parent);
            screen->setObjectName(QStringLiteral("allProjectsScreen"));
            projects->setParent(screen);
            return screen;
        };
    }
    if (!f.projectBoard) {
        f.projectBoard = [](Project *project, QWidget *parent) -> ProjectBoard * {
            auto *board = new ProjectBoardPlaceholder(project, parent);
            board->setObjectName(QStringLiteral("projectBoardScreen"));
            return board;
        };
    }
    if (!f.statistics) {
        f.statistics = [](const StatisticsScreenInputs &inputs, QWidget *parent) -> QWidget * {
            auto *screen = new ScreenPlaceholder(VR_KEY("statistics"), parent);
            screen->setObjectName(QStringLiteral("statisticsScreen"));
            screen->setProperty("refreshID", inputs.refreshID);
            screen->setProperty("selectedTab", int(inputs.selectedTab));
            if (inputs.sessions)
                inputs.sessions->setParent(screen);
            return screen;
        };
    }
    if (!f.settings)
        f.settings = placeholder(VR_KEY("block_list"), QStringLiteral("settingsScreen"));
    if (!f.profile)
        f.profile = placeholder(VR_KEY("manage_profile"), QStringLiteral("profileScreen"));
    if (!f.feedback)
        f.feedback = placeholder(VR_KEY("feedback_title"), QStringLiteral("feedbackScreen"));
    if (!f.welcome)
        f.welcome = [](QWidget *parent) -> QWidget * { return new WelcomeView(parent); };
    return f;
}

} // namespace vr
