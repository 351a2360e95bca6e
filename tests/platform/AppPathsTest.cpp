/*
 * Resolves the settings and data folders from environment variables or from override roots and
 * checks the paths that come back, inside temporary folders. Both inputs are shared by the whole
 * process: EnvGuard puts variables back when its scope ends, while override roots stay in force
 * until clearOverrideRoots is called.
 */
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace
{
struct EnvGuard
{
    explicit EnvGuard (const char* n) : name (n)
    {
        // Copies the value, since a later setenv may invalidate the pointer getenv returned; had
        // tells a variable that was unset from one set to an empty text.
        if (const char* v = std::getenv (n))
            saved = v, had = true;
    }
    ~EnvGuard() { had ? setenv (name, saved.c_str(), 1) : unsetenv (name); }
    const char* name;
    std::string saved;
    bool had = false;
};
} // namespace

TEST (AppPaths, FollowsXdgVariablesAndCreatesTheAppFolder)
{
    sxtest::TempFolder tmp;
    EnvGuard c ("XDG_CONFIG_HOME"), d ("XDG_DATA_HOME");
    setenv ("XDG_CONFIG_HOME", tmp.child ("cfg").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", tmp.child ("data").getFullPathName().toRawUTF8(), 1);

    const auto settings = sx::paths::settingsFolder ("Slatecraft");
    const auto data = sx::paths::dataFolder ("Slatecraft");
    EXPECT_EQ (settings, tmp.child ("cfg/Slatecraft"));
    EXPECT_EQ (data, tmp.child ("data/Slatecraft"));
    EXPECT_TRUE (settings.isDirectory());
    EXPECT_TRUE (data.isDirectory());
}

TEST (AppPaths, RelativeXdgValuesFallBackToHome)
{
    EnvGuard c ("XDG_CONFIG_HOME"), h ("HOME");
    sxtest::TempFolder tmp;
    setenv ("HOME", tmp.get().getFullPathName().toRawUTF8(), 1);
    // A relative value is ignored, so the folder comes from HOME, which points at the temporary
    // folder.
    setenv ("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ (sx::paths::settingsFolder ("Slatecraft"), tmp.child (".config/Slatecraft"));
}

TEST (AppPaths, OverrideRootsWinUntilCleared)
{
    sxtest::TempFolder tmp;
    sx::paths::setOverrideRoots (tmp.child ("c"), tmp.child ("d"));
    EXPECT_EQ (sx::paths::settingsFolder ("App"), tmp.child ("c/App"));
    EXPECT_EQ (sx::paths::dataFolder ("App"), tmp.child ("d/App"));
    sx::paths::clearOverrideRoots();
    EXPECT_NE (sx::paths::dataFolder ("App").getParentDirectory(), tmp.child ("d"));
}
