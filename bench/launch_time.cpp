// Launch to the first rendered photo: the real program, started as the desktop starts it (the
// photo named on its command line), in an Xvfb of its own at 1600 x 1000, timed from the moment it
// is started to the moment its launch trace (SX_LAUNCH_TRACE) says the canvas painted the rendered
// photo. The program is then asked to quit (SIGINT, its quit road) and waited for.
//
// "First" launches start each time with empty settings and data folders (the built-in presets are
// written, as on a person's first launch); "Later" launches share folders that one untimed launch
// has filled. Photos: 512 x 600 and 6000 x 4000 (24 MP) JPEGs of a made-up scene, written at start.
// Every case runs SX_LAUNCH_REPEATS times (default 7); read the "min" line: the machine is shared.
// The program is build/app/Slatecraft beside this benchmark, or SX_LAUNCH_PROGRAM.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A picture with what a photo has for the decoder and the edge finder: smooth light, a few hard
// shapes and fine grain.
SxImageRgbaBytes* madeUpScene (int width, int height)
{
    auto* picture = new SxImageRgbaBytes (width, height, SxUncleared{});
    uint32_t grain = 12345;
    for (int y = 0; y < height; ++y)
    {
        const float v = static_cast<float> (y) / static_cast<float> (height);
        for (int x = 0; x < width; ++x)
        {
            const float u = static_cast<float> (x) / static_cast<float> (width);
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int> (grain >> 28) - 8;
            const float dx = u - 0.45f, dy = v - 0.5f;
            const bool disc = dx * dx + dy * dy < 0.06f;
            const bool bar = std::fmod (u * 7.0f + v * 3.0f, 1.0f) < 0.12f;
            const float light = 0.35f + 0.5f * u * (1.0f - v) + 0.1f * std::sin (u * 19.0f + v * 11.0f);
            int r = static_cast<int> (255.0f * light),
                g = static_cast<int> (220.0f * light * (1.0f - 0.3f * v)),
                b = static_cast<int> (180.0f * (1.0f - light) + 40.0f);
            if (disc)
                r = 230, g = 180, b = 120;
            if (bar)
                r /= 3, g /= 3, b /= 3;
            picture->setPixel (sxPackColor (std::clamp (r + noise, 0, 255), std::clamp (g + noise, 0, 255),
                                            std::clamp (b + noise, 0, 255), 255),
                               x, y);
        }
    }
    return picture;
}

void removeFolder (const std::string& folder)
{
    juce::File (folder).deleteRecursively();
}

// The folders made for the whole run (photos, the later launches' home), removed at its end.
struct RunFolders
{
    std::vector<std::string> folders;
    ~RunFolders()
    {
        for (const auto& folder : folders)
            removeFolder (folder);
    }
};

std::string makeTempFolder (const char* what, bool forTheRun = false)
{
    static RunFolders runFolders;
    std::string name = std::string ("/tmp/sx-launch-") + what + "-XXXXXX";
    if (mkdtemp (name.data()) == nullptr)
        std::abort();
    if (forTheRun)
        runFolders.folders.push_back (name);
    return name;
}

std::string programPath()
{
    if (const char* given = std::getenv ("SX_LAUNCH_PROGRAM"))
        return given;
    return juce::File ("/proc/self/exe")
        .getLinkedTarget()
        .getParentDirectory()
        .getSiblingFile ("app")
        .getChildFile ("Slatecraft")
        .getFullPathName()
        .toStdString();
}

// The Xvfb the launches run in, started on first use, ended with the process.
class OwnDisplay
{
public:
    static const std::string& name()
    {
        static OwnDisplay display;
        return display.displayName;
    }

private:
    OwnDisplay()
    {
        int fds[2];
        if (pipe (fds) != 0)
            std::abort();
        pid = fork();
        if (pid == 0)
        {
            dup2 (fds[1], 3);
            const int null = open ("/dev/null", O_WRONLY);
            dup2 (null, 2);
            execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*> (nullptr));
            _exit (127);
        }
        close (fds[1]);
        char number[32] = {};
        const auto got = read (fds[0], number, sizeof (number) - 1);
        close (fds[0]);
        displayName = ":" + std::string (number, static_cast<size_t> (std::max<ssize_t> (got, 0)));
        while (!displayName.empty() && (displayName.back() == '\n' || displayName.back() == ' '))
            displayName.pop_back();
    }
    ~OwnDisplay()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    std::string displayName;
};

const std::string& photoOf (int width, int height)
{
    static std::string folder = makeTempFolder ("photos", true);
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& [w, path] : made)
        if (w == width)
            return path;
    const std::string path = folder + "/photo-" + std::to_string (width) + ".jpg";
    std::unique_ptr<SxImageRgbaBytes> picture (madeUpScene (width, height));
    sx::PhotoEncodeSettings settings;
    settings.quality = 0.9f;
    juce::String error;
    if (!sx::encodePhotoFile (*picture, juce::File (path), settings, error))
        std::abort();
    made.emplace_back (width, path);
    return made.back().second;
}

// Starts the program on photo with home as its home and every folder of its own, and returns the
// seconds until the canvas painted, or a negative number when it never did within a minute.
double launchOnce (const std::string& home, const std::string& photo)
{
    int fds[2];
    if (pipe (fds) != 0)
        return -1.0;
    const std::string program = programPath();
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2 (fds[1], 2);
        close (fds[0]);
        close (fds[1]);
        setenv ("DISPLAY", OwnDisplay::name().c_str(), 1);
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv ("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        setenv ("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv ("SX_LAUNCH_TRACE", "1", 1);
        execl (program.c_str(), program.c_str(), photo.c_str(), static_cast<char*> (nullptr));
        _exit (127);
    }
    close (fds[1]);
    double seconds = -1.0;
    std::string text;
    const auto deadline = start + std::chrono::seconds (60);
    while (seconds < 0.0 && Clock::now() < deadline)
    {
        pollfd waiting{fds[0], POLLIN, 0};
        if (poll (&waiting, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const auto got = read (fds[0], buffer, sizeof (buffer));
        if (got <= 0)
            break;
        text.append (buffer, static_cast<size_t> (got));
        if (text.find ("canvas painted") != std::string::npos)
            seconds = std::chrono::duration<double> (Clock::now() - start).count();
    }
    kill (child, seconds < 0.0 ? SIGKILL : SIGINT);
    char buffer[4096];
    while (read (fds[0], buffer, sizeof (buffer)) > 0)
    {
    }
    close (fds[0]);
    waitpid (child, nullptr, 0);
    if (std::getenv ("SX_LAUNCH_SHOW_TRACE") != nullptr)
        std::fputs (text.c_str(), stderr);
    return seconds;
}

void runLaunches (benchmark::State& state, int width, int height, bool firstLaunch)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const std::string& photo = photoOf (width, height);
    OwnDisplay::name();
    static std::string laterHome;
    if (!firstLaunch && laterHome.empty())
    {
        laterHome = makeTempFolder ("later", true);
        launchOnce (laterHome, photo);
    }
    for (auto _ : state)
    {
        const std::string home = firstLaunch ? makeTempFolder ("first") : laterHome;
        const double seconds = launchOnce (home, photo);
        if (firstLaunch)
            removeFolder (home);
        if (seconds < 0.0)
        {
            state.SkipWithError ("the program painted no photo within a minute");
            return;
        }
        state.SetIterationTime (seconds);
    }
}

int repeats()
{
    const char* given = std::getenv ("SX_LAUNCH_REPEATS");
    return given != nullptr ? std::max (1, std::atoi (given)) : 7;
}

double smallest (const std::vector<double>& values)
{
    return *std::min_element (values.begin(), values.end());
}

void BM_LaunchSmallPhotoFirst (benchmark::State& state)
{
    runLaunches (state, 512, 600, true);
}
void BM_LaunchSmallPhotoLater (benchmark::State& state)
{
    runLaunches (state, 512, 600, false);
}
void BM_Launch24MegapixelFirst (benchmark::State& state)
{
    runLaunches (state, 6000, 4000, true);
}
void BM_Launch24MegapixelLater (benchmark::State& state)
{
    runLaunches (state, 6000, 4000, false);
}

void launchCase (benchmark::internal::Benchmark* b)
{
    b->Iterations (1)
        ->Repetitions (repeats())
        ->UseManualTime()
        ->Unit (benchmark::kMillisecond)
        ->ComputeStatistics ("min", smallest)
        ->ReportAggregatesOnly (true);
}
BENCHMARK (BM_LaunchSmallPhotoFirst)->Apply (launchCase);
BENCHMARK (BM_LaunchSmallPhotoLater)->Apply (launchCase);
BENCHMARK (BM_Launch24MegapixelFirst)->Apply (launchCase);
BENCHMARK (BM_Launch24MegapixelLater)->Apply (launchCase);
} // namespace
