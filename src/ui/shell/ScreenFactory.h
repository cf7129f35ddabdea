#pragma once

#include "core/LiveQuery.h"
#include "core/StatsTab.h"

#include <QSize>
#include <QUuid>

#include <functional>

class QWidget;

namespace vr {

class ModelContext;
class NavigationSelectionModel;
class Project;
class ProjectBoard;
class Session;

// What the statistics screen is built with, afresh on every entry.
struct StatisticsScreenInputs
{
    // Every session record, newest first; owned by the screen once built. None while
    // the store is still reading them (the screen asks for them once it has them).
    LiveQuery<Session> *sessions = nullptr;
    // Usage records are read from here by time range (they are never all loaded).
    ModelContext *context = nullptr;
    StatsTab selectedTab = StatsTab::today;
    QUuid refreshID;
};

// How the main window's parts are built. The screen catalogue (ui/screens) fills in
// the real screens as they exist; every builder left empty gets the stand-in that
// withPlaceholders() gives (a screen's name, centred and muted). Each builder makes
// a new widget with the given parent.
struct ScreenFactory
{
    using Build = std::function<QWidget *(QWidget *parent)>;

    // The sidebar column, bound to the window's selection (it reads and moves it).
    std::function<QWidget *(NavigationSelectionModel &selection, QWidget *parent)> sidebar;

    Build deepWork;
    Build agenda;
    // The projects overview: it may move the selection (to open a project, or away
    // from one it deletes). `projects`: every project, newest first; owned by the
    // screen once built.
    std::function<QWidget *(NavigationSelectionModel &selection, LiveQuery<Project> *projects, QWidget *parent)>
        allProjects;
    std::function<ProjectBoard *(Project *project, QWidget *parent)> projectBoard;
    std::function<QWidget *(const StatisticsScreenInputs &inputs, QWidget *parent)> statistics;
    Build settings;
    Build profile;
    Build feedback;
    Build welcome;

    // The floating mini timer card, given the size of the area it floats in at the
    // time; that area is its parent, so later sizes are read from there. None builds
    // no card.
    std::function<QWidget *(QSize containerSize, QWidget *parent)> miniTimer;
    // The coach card, built once; it shows and hides itself. None builds no card.
    Build coachOverlay;

    // Fills every screen builder left empty with its stand-in.
    static ScreenFactory withPlaceholders(ScreenFactory factory = {});
};

} // namespace vr
