#include "core/NavigationItem.h"

#include "core/Project.h"

namespace vr {

NavigationItem NavigationItem::project(Project *project)
{
    NavigationItem item(Kind::project);
    item.m_project = project;
    if (project)
        item.m_projectId = project->id();
    return item;
}

size_t qHash(const NavigationItem &item, size_t seed) noexcept
{
    if (item.isProject())
        return qHashMulti(seed, item.discriminator(), item.projectId());
    return qHashMulti(seed, item.discriminator());
}

} // namespace vr
