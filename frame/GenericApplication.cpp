#include "frame/GenericApplication.h"
#include "platform/LaunchTrace.h"
#include "frame/AppIcon.h"
#include "frame/FrameworkTimerCheck.h"
#include "frame/OpenGLView.h"
#include "frame/OpenGLWarmUp.h"
#include "frame/PhotoPrefetch.h"

#include "frame/GenericAppComponent.h"
#include "frame/OrvixMainWindow.h"
#include "frame/PhotoSaveQueue.h"
#include "platform/SavesUnderWay.h"
#include "platform/PathNames.h"
#include "platform/ProcessExit.h"
#include "platform/SingleInstance.h"
#include "ui/XEventQueueWatch.h"
#include "platform/SettingsFiles.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <utility>

namespace
{
GenericApplication* runningApplication = nullptr;

struct LaunchState
{
    std::unique_ptr<sx::SingleInstance> instance;
    std::vector<juce::String> paths;
    std::vector<juce::String> refusedNames;
};

LaunchState& launchState()
{
    static LaunchState state;
    return state;
}

volatile std::sig_atomic_t quitSignal = 0;
// The saves under way and failed when the last quit signal came, and the moment handed to the quit
// road when the watch sees it (the quit was made then, not when seen).
volatile std::sig_atomic_t savesAtSignal = 0, failedAtSignal = 0;
sx::QuitMoment quitMadeAt;

void onQuitSignal (int)
{
    const auto now = sx::quitMomentNow();
    savesAtSignal = now.savesUnderWay;
    failedAtSignal = now.savesFailed;
    quitSignal = 1;
}

// Why a name of this launch's or a later launch's command line names no file to open.
constexpr const char* kNotUtf8Name =
    "is not valid UTF-8 text, so the file cannot be opened. Rename it and open it again.";
constexpr const char* kOverlongName = "is too long for the name of a file, so it cannot be opened.";

// Names of this launch's or a later launch's command line that name no file to open (in printable
// form, or shortened where they were too long to hand over): each is told to the person, with the
// files of the launch that cannot be opened, and why; no file is opened for it.
void tellUnopenableNames (GenericApplication& app, const std::vector<juce::String>& names, const char* why)
{
    auto* main = app.getMainComponent();
    if (main == nullptr)
        return;
    for (const auto& name : names)
        main->tellOpenFailure (name.fromLastOccurrenceOf ("/", false, false), "Cannot Open Photo",
                               "The file name \"" + name + "\" " + why);
}
} // namespace

// SIGINT and SIGTERM take the quit road (settings saved, status 0) on the message thread.
class GenericApplication::SignalWatcher : private juce::Timer
{
public:
    explicit SignalWatcher (GenericApplication& app) : application (app)
    {
        struct sigaction action
        {
        };
        action.sa_handler = onQuitSignal;
        sigemptyset (&action.sa_mask);
        sigaction (SIGINT, &action, nullptr);
        sigaction (SIGTERM, &action, nullptr);
        startTimer (100);
    }

    // Takes the quit road if a quit signal came.
    void look()
    {
        if (quitSignal != 0)
        {
            quitSignal = 0;
            quitMadeAt = {savesAtSignal, failedAtSignal};
            application.systemRequestedQuit();
        }
    }

private:
    void timerCallback() override { look(); }
    GenericApplication& application;
};

// Serves later launches' hand-overs on the message thread, for a copy whose listener thread could
// not be made.
class GenericApplication::HandOverService : private juce::Timer
{
public:
    HandOverService() { startTimer (100); }

private:
    void timerCallback() override
    {
        if (auto& instance = launchState().instance)
            instance->serveWaiting();
    }
};

GenericApplication* getGenericApplication()
{
    return runningApplication;
}

juce::OpenGLContext& getMainOpenGLContext()
{
    // Made once and never destroyed: quitting ends the process without static destruction.
    static auto* context = new juce::OpenGLContext();
    return *context;
}

GenericApplication::GenericApplication()
{
    runningApplication = this;
}

GenericApplication::~GenericApplication()
{
    // Threads started for the launch end before the framework's window system goes.
    sx::dropPhotoPrefetch();
    sx::finishOpenGLWarmUp();
    signalWatcher.reset();
    handOverService.reset();
    mainWindow.reset();
    timerCheck.reset();
    if (runningApplication == this)
        runningApplication = nullptr;
}

void GenericApplication::setLaunchState (std::unique_ptr<sx::SingleInstance> instance,
                                         std::vector<juce::String> paths,
                                         std::vector<juce::String> refusedNames)
{
    launchState().instance = std::move (instance);
    // The first file opens as soon as start-up is complete; its decoding starts now, beside the
    // framework's start and the window's building.
    if (!paths.empty() && juce::File::isAbsolutePath (paths.front()))
        sx::startPhotoPrefetch (juce::File (paths.front()));
    launchState().paths = std::move (paths);
    launchState().refusedNames = std::move (refusedNames);
}

void GenericApplication::takeHostMarker (const juce::String& marker, const juce::String& rest)
{
    commandLine = rest;
    // The process entry made each argument a path against the working folder.
    auto& paths = launchState().paths;
    const auto asPath = sx::fileFromPathName (marker, juce::File::getCurrentWorkingDirectory()).getFullPathName();
    if (!paths.empty() && paths.front() == asPath)
        paths.erase (paths.begin());
}

void GenericApplication::initialise (const juce::String& line)
{
    sx::launchMark ("initialise");
    // First, before the launch's other threads take the places left: the framework's timers,
    // without which the window is neither drawn nor used. While it waits for them, its tries look
    // for the quit signals.
    timerCheck = std::make_unique<sx::FrameworkTimerCheck> (
        [this] { endForWantOfThreads (wantOfThreadsMessage (getApplicationName())); },
        [this]
        {
            if (signalWatcher != nullptr)
                signalWatcher->look();
        });
    // The window's icon decodes while the framework opens the display.
    sx::decodeAppIconAhead();
    commandLine = line;
    xEventWatch = std::make_unique<sx::XEventQueueWatch>();
    juce::Desktop::getInstance().setOrientationsEnabled (isTabletDevice() ? juce::Desktop::allOrientations
                                                                          : juce::Desktop::upright);
    mainWindow.reset();
    mainWindow = std::make_unique<OrvixMainWindow> (*this);
    if (mainComponent != nullptr)
    {
        mainWindow->setName (mainComponent->getApplicationName());
        // Keys typed as the window comes up wait for the start's last step.
        mainComponent->keepKeysUntilStarted();
    }
    signalWatcher = std::make_unique<SignalWatcher> (*this);

    // Later launches hand their files over; they reach the message thread like open requests.
    // When no thread can be made to listen for them, this one serves them now and then.
    auto& instance = launchState().instance;
    if (instance != nullptr &&
        !instance->startListening (
            [] (const std::vector<juce::String>& paths, const std::vector<juce::String>& unreadableNames,
                const std::vector<juce::String>& overlongNames)
            {
                juce::MessageManager::callAsync (
                    [paths, unreadableNames, overlongNames]
                    {
                        auto* app = getGenericApplication();
                        if (app == nullptr)
                            return;
                        if (auto* window = app->getMainWindow())
                        {
                            if (window->isMinimised())
                                window->setMinimised (false);
                            window->toFront (true);
                        }
                        tellUnopenableNames (*app, unreadableNames, kNotUtf8Name);
                        tellUnopenableNames (*app, overlongNames, kOverlongName);
                        app->openPaths (paths);
                    });
            }))
        handOverService = std::make_unique<HandOverService>();

    (new InitializeCompleteMessage())->post();
    sx::launchMark ("initialise done");
}

void InitializeCompleteMessage::messageCallback()
{
    auto* app = getGenericApplication();
    if (app == nullptr || app->getMainComponent() == nullptr)
        return;
    sx::launchMark ("initialise-complete message");
    app->getMainComponent()->initialiseComplete();
    sx::waitForOpenGLWarmUp();
    auto* settings = app->getMainComponent()->getUserSettings();
    if (auto* window = app->getMainWindow())
        if (sx::attachOpenGLView (getMainOpenGLContext(), *window, settings != nullptr ? &settings->propertySet() : nullptr,
                                  sx::warmedUpOpenGLDriver()))
            sx::launchMark ("initialise-complete: OpenGL attached");
    app->getMainComponent()->tellStartUpProblems();
    tellUnopenableNames (*app, std::exchange (launchState().refusedNames, {}), kNotUtf8Name);
    // Files named on this launch's command line (a desktop entry passes them) open now; a name too
    // long to hand over names no file, and is told of as a later launch's would be.
    auto paths = std::exchange (launchState().paths, {});
    std::vector<juce::String> overlong;
    for (const auto& path : paths)
        if (sx::SingleInstance::isTooLongToHandOver (path))
            overlong.push_back (sx::SingleInstance::overlongNameShown (path));
    tellUnopenableNames (*app, overlong, kOverlongName);
    paths.erase (std::remove_if (paths.begin(), paths.end(), &sx::SingleInstance::isTooLongToHandOver),
                 paths.end());
    if (!paths.empty())
    {
        app->openPaths (paths);
        // They open before the side panels have come in: what they opened, a project as a photo,
        // is fitted into the canvas again once the panels are in.
        app->getMainComponent()->fitCanvasOnceLaidOut();
    }
    // Taken by the first photo opened, or of no use any more.
    sx::dropPhotoPrefetch();
}

void GenericApplication::shutdown()
{
    sx::dropPhotoPrefetch();
    sx::finishOpenGLWarmUp();
    if (mainComponent != nullptr)
        mainComponent->stopWorkerThread();
}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->applicationResumed();
    suspendedFlag = false;
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    return mainComponent != nullptr ? mainComponent : new GenericAppComponent();
}

void GenericApplication::anotherInstanceStarted (const juce::String& line)
{
    openFileFromCommandLine (line);
}

void GenericApplication::openFileList (const std::vector<juce::String>& files)
{
    if (mainComponent != nullptr)
        mainComponent->openFiles (std::vector<juce::String> (files));
}

void GenericApplication::openFileFromCommandLine (const juce::String& line)
{
    if (line.isEmpty() || mainComponent == nullptr)
        return;
    // A whole command line: one path, perhaps in quotes, which come off only as a pair.
    juce::String path = line;
    if (path.length() >= 2 && path.startsWithChar ('"') && path.endsWithChar ('"'))
        path = path.substring (1, path.length() - 1);
    openPath (path);
}

void GenericApplication::openPath (const juce::String& path)
{
    if (path.isEmpty() || mainComponent == nullptr)
        return;
    const auto extension = "." + mainComponent->getProjectExtension();
    if (path.endsWithIgnoreCase (".jhp") || path.endsWithIgnoreCase (".jrp") ||
        path.endsWithIgnoreCase (extension))
    {
        mainComponent->openProjectWithPrompt (juce::File (path));
        return;
    }
    if (!juce::File::isAbsolutePath (path))
        return;
    // Missing files, folders and special files reach the photo road too, which says why they
    // cannot be opened.
    mainComponent->openImage (juce::File (path), true);
}

void GenericApplication::openPaths (const std::vector<juce::String>& paths)
{
    std::vector<juce::String> list;
    for (const auto& path : paths)
        list.push_back (path.containsChar (' ') ? path.quoted() : path);
    if (list.size() > 1)
        openFiles (list);
    // Inside the photo-library exchange the list road has taken them all.
    if (list.size() > 1 && mainComponent != nullptr && mainComponent->isHost (kAnyHost))
        return;
    // Each path on its own (joined together they would name no file) and as given: a quote in a
    // name is part of the name.
    for (const auto& path : paths)
        openPath (path);
}

void GenericApplication::systemRequestedQuit()
{
    // A save the person asked for is written to the end first; the quit comes once it is.
    if (sx::quitWaitsForSaves (
            []
            {
                if (auto* app = getGenericApplication())
                    app->systemRequestedQuit();
            },
            std::exchange (quitMadeAt, {})))
        return;
    if (mainComponent != nullptr && mainComponent->getSettings() != nullptr)
    {
        if (mainWindow != nullptr)
        {
            mainWindow->flushWindowState();
            mainComponent->getUserSettings()->setValue ("windowSavedStateFullScreen",
                                                        mainWindow->isFullScreen());
        }
        sx::saveSettings (*mainComponent->getSettings());
        if (auto* defaults = mainComponent->getDefaultSettings())
            sx::saveSettings (*defaults);
    }
    if (mainComponent == nullptr || mainComponent->requestQuit())
        endProcess();
}

juce::String GenericApplication::wantOfThreadsMessage (const juce::String& applicationName)
{
    return applicationName +
           " cannot run: the system lets it start no more threads (the limit on "
           "the threads and processes of a user, \"ulimit -u\", is reached), and "
           "its window can be neither drawn nor used without one. Close other "
           "programs, or raise the limit, and start " +
           applicationName + " again.";
}

void GenericApplication::endForWantOfThreads (const juce::String& why)
{
    std::fprintf (stderr, "%s\n", why.toRawUTF8());
    // Later launches find no socket to talk to; the lock goes with the process.
    handOverService.reset();
    launchState().instance.reset();
    sx::exitProcess (kWantOfThreadsStatus);
}

void GenericApplication::endProcess()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        !juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([] { endProcess(); });
        return;
    }
    // Later launches find no socket to talk to; the lock goes with the process.
    launchState().instance.reset();
    // Photos still being encoded are written to the end first.
    photoSaveQueue().waitUntilIdle (-1);
    sx::exitProcess (0);
}
