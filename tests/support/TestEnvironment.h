#pragma once

#include "core/Localizer.h"
#include "core/Preferences.h"

#include <QTemporaryDir>

#include <memory>

namespace vr::test {

// Preferences in a temporary folder, installed into the localizer, with the
// resource bundle of the build folder. Tests that need the language of the
// interface set it through preferences().
class TestEnvironment final
{
public:
    TestEnvironment();
    ~TestEnvironment();

    Preferences &preferences() { return *m_preferences; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

} // namespace vr::test
