#pragma once

#include "core/Project.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace vr {

// The screen the main window's detail area shows: one of the fixed screens, or the
// task board of one project. A project value is identified by its project's id, so
// the same record reached through two handles selects the same board, and two
// different projects never compare equal, whatever their names.
//
// The project itself is held through a guarded pointer: once the record is deleted
// project() reads null while the id stays, so a stale selection never dereferences
// a dead record (the shell moves such a selection away).
class NavigationItem final
{
public:
    // The cases in declaration order; the value is the discriminator fed to the hash.
    enum class Kind {
        deepWork = 0,
        agenda = 1,
        allProjects = 2,
        statistics = 3,
        settings = 4,
        profile = 5,
        project = 6,
        feedback = 7,
    };

    // deepWork, the selection a new window opens on.
    NavigationItem() = default;

    static NavigationItem deepWork() { return NavigationItem(Kind::deepWork); }
    static NavigationItem agenda() { return NavigationItem(Kind::agenda); }
    static NavigationItem allProjects() { return NavigationItem(Kind::allProjects); }
    static NavigationItem statistics() { return NavigationItem(Kind::statistics); }
    static NavigationItem settings() { return NavigationItem(Kind::settings); }
    static NavigationItem profile() { return NavigationItem(Kind::profile); }
    static NavigationItem feedback() { return NavigationItem(Kind::feedback); }
    static NavigationItem project(Project *project);

    Kind kind() const { return m_kind; }
    int discriminator() const { return static_cast<int>(m_kind); }
    bool isProject() const { return m_kind == Kind::project; }

    // The project of a project value; null for the other cases and once the record
    // has been deleted.
    Project *projectRecord() const { return m_project.data(); }
    // The id of a project value's project (kept after the record is gone); null otherwise.
    QUuid projectId() const { return m_projectId; }

    friend bool operator==(const NavigationItem &a, const NavigationItem &b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::project || a.m_projectId == b.m_projectId);
    }
    friend bool operator!=(const NavigationItem &a, const NavigationItem &b) { return !(a == b); }

private:
    explicit NavigationItem(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind = Kind::deepWork;
    QPointer<Project> m_project;
    QUuid m_projectId;
};

// The discriminator, then for a project its id: equal values hash alike.
size_t qHash(const NavigationItem &item, size_t seed = 0) noexcept;

// The window's selection: none shows the welcome screen.
using NavigationSelection = std::optional<NavigationItem>;

} // namespace vr

Q_DECLARE_METATYPE(vr::NavigationItem)
Q_DECLARE_METATYPE(vr::NavigationSelection)
