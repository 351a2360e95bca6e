// A launch in a control group that limits its tasks (systemd's TasksMax, a container's pids.max) to
// 11, as few as a per-user limit the program draws under: the kernels' pool leaves the render and the
// photo's temporary file their threads, and the photo is drawn. The group is made for the test where the system
// lets it (as root, with the pids controller mounted writable); elsewhere the test is skipped.
#include "AppLaunchFixture.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A pids group of its own, limited to `tasks`; empty when none can be made here.
class TaskLimitedGroup
{
public:
    explicit TaskLimitedGroup (int tasks)
    {
        for (const auto& mount : pidsMounts())
        {
            const auto candidate = mount + "/sx-test-" + std::to_string (::getpid());
            if (::mkdir (candidate.c_str(), 0755) != 0)
                continue;
            if (std::ofstream (candidate + "/pids.max") << tasks << std::flush)
            {
                folder = candidate;
                return;
            }
            ::rmdir (candidate.c_str());
        }
    }
    ~TaskLimitedGroup()
    {
        if (!folder.empty())
            ::rmdir (folder.c_str());
    }
    std::string folder;

private:
    // Where v1's pids hierarchy is mounted, then the unified hierarchy when it offers the pids
    // controller to its groups.
    static std::vector<std::string> pidsMounts()
    {
        std::vector<std::string> found;
        std::ifstream mounts ("/proc/self/mountinfo");
        std::string line;
        while (std::getline (mounts, line))
        {
            std::istringstream fields (line);
            std::string id, parent, device, root, at, rest;
            fields >> id >> parent >> device >> root >> at;
            const auto dash = line.find (" - ");
            if (dash == std::string::npos)
                continue;
            const auto tail = line.substr (dash + 3);
            if (tail.rfind ("cgroup ", 0) == 0 && (tail.find (",pids") != std::string::npos))
                found.insert (found.begin(), at);
            else if (tail.rfind ("cgroup2 ", 0) == 0)
            {
                std::ifstream offered (at + "/cgroup.subtree_control");
                std::string controllers;
                std::getline (offered, controllers);
                if (controllers.find ("pids") != std::string::npos)
                    found.push_back (at);
            }
        }
        return found;
    }
};

class ControlGroupLaunch : public sxtest::ApplicationLaunch
{
};
using sxtest::Launch;
} // namespace

TEST_F (ControlGroupLaunch, APhotoIsDrawnInAGroupOfElevenTasks)
{
    const TaskLimitedGroup group (11);
    if (group.folder.empty())
        GTEST_SKIP() << "no task-limited control group can be made here";
    markStartUpTipsSeen();
    const auto photo = writePhoto ("board.png", juce::Colour (60, 110, 70));
    const auto said = folder.child ("said.txt");
    Launch::Options options;
    options.outputFile = said;
    // The shell joins the group, then becomes the program: every thread it starts counts there.
    Launch program ({"/bin/sh", "-c", "echo $$ > \"$0/cgroup.procs\" && exec \"$1\" \"$2\"", group.folder,
                     binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString()},
                    options);
    ASSERT_TRUE (program.started());
    ASSERT_TRUE (sxtest::waitUntil (
        [&]
        {
            const auto text = said.loadFileAsString();
            return text.contains ("Render Complete") || text.contains ("Cannot Render");
        },
        90000))
        << said.loadFileAsString();
    EXPECT_FALSE (said.loadFileAsString().contains ("Cannot Render")) << said.loadFileAsString();
    // Nor was the photo's temporary file left without its thread. (Work that is only done ahead,
    // a texture decoded before it is wanted, may give way to the rest on a busy machine.)
    EXPECT_FALSE (said.loadFileAsString().contains ("No thread could be started for the photo's temporary file"))
        << said.loadFileAsString();
    program.interrupt();
    EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 0);
}
