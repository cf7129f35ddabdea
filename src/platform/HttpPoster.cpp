#include "platform/HttpPoster.h"

#include "platform/Modules.h"

namespace vr {

namespace {
constexpr QLatin1StringView kModule("vosken-network.so");
}

QString httpPosterModulePath()
{
    return modulePath(kModule);
}

std::unique_ptr<HttpPoster> loadHttpPoster(QString *why)
{
    const auto create = reinterpret_cast<VoskenCreateHttpPoster>(
        moduleFunction(kModule, "vosken_create_http_poster", why));
    if (!create)
        return nullptr;
    return std::unique_ptr<HttpPoster>(create());
}

} // namespace vr
