#include "support/TestEnvironment.h"

namespace vr::test {

TestEnvironment::TestEnvironment()
{
    m_preferences = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("preferences.json")));
    Localizer::instance().setBundleSearchPaths({QStringLiteral(VOSKEN_BIN_DIR)});
    Localizer::instance().install(m_preferences.get());
}

TestEnvironment::~TestEnvironment()
{
    Localizer::instance().install(nullptr);
}

} // namespace vr::test
