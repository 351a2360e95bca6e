#pragma once
// GenericApplication: the application object the framework drives. It creates the main window,
// finishes start-up through a posted InitializeCompleteMessage, opens the files handed to it (by
// a later launch through the single-instance hand-over, or named on this launch's command line)
// and quits by saving what must survive and ending the process with status 0. A launch that
// cannot run with the threads the system allows it (its framework's timers never start) says so
// and ends with status 1 (endForWantOfThreads).
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <vector>

class GenericAppComponent;
class OrvixMainWindow;

namespace sx
{
class FrameworkTimerCheck;
class SingleInstance;
class XEventQueueWatch;
}

class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();
    ~GenericApplication() override;

    const juce::String getApplicationName() override { return "GenericApp"; }
    const juce::String getApplicationVersion() override { return "1.14"; }
    // One copy per user is ensured by our own hand-over before the framework starts (see
    // platform/SingleInstance.h); the framework's own check (a lock file shared by all users that
    // cannot pass the command line on here) stays out of it.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // The quit road (the Quit command, the window closed, SIGINT and SIGTERM): once no save the
    // person asked for is under way (platform/SavesUnderWay.h; until then the quit waits for it), the
    // settings are saved and the process ends through endProcess.
    void systemRequestedQuit() override;
    void suspended() override { suspendedFlag = true; }
    void resumed() override;

    // Files handed over together (the added open-files operation).
    virtual void openFiles (const std::vector<juce::String>& files) { openFileList (files); }
    // The existing main component, or a new plain frame component; products return their own.
    virtual GenericAppComponent* createMainComponent();

    void openFileList (const std::vector<juce::String>& files);
    void openFileFromCommandLine (const juce::String& commandLine);
    // One path exactly as given (no quotes taken off): a project opens as a project; any other
    // absolute path goes to the photo road, which tells the user when it is no photo it can read.
    void openPath (const juce::String& path);
    // Paths from a later launch or this one's command line: several go to openFiles first, each
    // quoted when it holds a space; then, unless that entered a host exchange, each path in turn
    // goes to openPath as it is.
    void openPaths (const std::vector<juce::String>& paths);

    static bool isTabletDevice() { return false; }
    bool isSuspended() const { return suspendedFlag; }
    void setSuspended (bool shouldBeSuspended) { suspendedFlag = shouldBeSuspended; }

    OrvixMainWindow* getMainWindow() const { return mainWindow.get(); }
    GenericAppComponent* getMainComponent() const { return mainComponent; }
    void setMainComponent (GenericAppComponent* component) { mainComponent = component; }
    const juce::String& getCommandLine() const { return commandLine; }
    // A host's marker was found at the start of this launch's command line: the command line
    // becomes the rest, and the marker (the first argument) leaves the paths to open.
    void takeHostMarker (const juce::String& marker, const juce::String& rest);

    // Set by the process entry before the framework runs: the hand-over listener of this copy
    // (started once the message loop exists), the paths named on its command line and the names it
    // refused (not valid UTF-8; in printable form), which the user is told about once started.
    static void setLaunchState (std::unique_ptr<sx::SingleInstance> instance,
                                std::vector<juce::String> paths,
                                std::vector<juce::String> refusedNames = {});

    // The quit road's last step: ends the process with status 0 after files being written are
    // done; from another thread it posts the exit to the message thread.
    static void endProcess();

    // The status of a launch that cannot run with the threads the system allows it.
    static constexpr int kWantOfThreadsStatus = 1;
    // The framework's timers cannot run (their thread cannot be made, frame/FrameworkTimerCheck.h):
    // the window can be neither drawn nor used. Says why on the standard error and ends the
    // process with kWantOfThreadsStatus. Called on the message thread.
    virtual void endForWantOfThreads (const juce::String& why);
    // Why a launch ends for want of threads, in a sentence for the person.
    static juce::String wantOfThreadsMessage (const juce::String& applicationName);

private:
    class SignalWatcher;
    class HandOverService;

    juce::String commandLine;
    std::unique_ptr<sx::FrameworkTimerCheck> timerCheck;
    std::unique_ptr<sx::XEventQueueWatch> xEventWatch;
    std::unique_ptr<OrvixMainWindow> mainWindow;
    GenericAppComponent* mainComponent = nullptr;
    bool suspendedFlag = false;
    std::unique_ptr<SignalWatcher> signalWatcher;
    std::unique_ptr<HandOverService> handOverService;
};

// The running application object, or null.
GenericApplication* getGenericApplication();

// The process-wide OpenGL context attached to the main window once start-up is complete.
juce::OpenGLContext& getMainOpenGLContext();

class InitializeCompleteMessage : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
