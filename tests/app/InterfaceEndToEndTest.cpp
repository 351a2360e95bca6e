// The real application driven by X input events, as a person would use it: start without a photo,
// click Get Photo, type the photo's path into the file chooser, wait for the board, hold the
// comparison button, slide the effect panel out and in with its arrows, undo and redo from the
// keyboard, save with Ctrl+S to a typed path and read the file back. The program is a separate
// process under the virtual display; xdotool sends the input and ImageMagick's import reads the
// screen.
#include "AppLaunchFixture.h"
#include "support/DisplayLock.h"

namespace
{
using sxtest::Launch;
using sxtest::retryUntil;
using sxtest::waitUntil;

// Runs a helper program to its end; its standard output, or an empty text when it failed.
juce::String run (const juce::StringArray& arguments, int timeoutMs = 20000)
{
    juce::ChildProcess child;
    if (!child.start (arguments, juce::ChildProcess::wantStdOut))
        return {};
    const auto output = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish (timeoutMs) || child.getExitCode() != 0)
        return {};
    return output.isEmpty() ? juce::String (" ") : output;
}

struct Window
{
    juce::String id;
    juce::Rectangle<int> bounds;
};

// The visible top-level window whose name matches, waiting until it appears.
Window findWindow (const juce::String& namePattern, int timeoutMs)
{
    Window window;
    waitUntil (
        [&]
        {
            window.id = run ({"xdotool", "search", "--onlyvisible", "--name", namePattern}).trim().upToFirstOccurrenceOf ("\n", false, false);
            return window.id.isNotEmpty();
        },
        timeoutMs);
    if (window.id.isEmpty())
        return window;
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (run ({"xdotool", "getwindowgeometry", "--shell", window.id})))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    window.bounds = {values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                     values["HEIGHT"].getIntValue()};
    return window;
}

void clickIn (const Window& window, int x, int y)
{
    run ({"xdotool", "mousemove", "--window", window.id, juce::String (x), juce::String (y), "click", "1"});
}

void key (const juce::String& keys)
{
    run ({"xdotool", "key", keys});
}

void typeText (const juce::String& text)
{
    run ({"xdotool", "type", "--delay", "5", text});
}

// The share of pixels of an area that differ by more than a small tolerance in any channel.
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (!a.isValid() || !b.isValid())
        return 0.0;
    int differing = 0, total = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                     std::abs (p.getBlue() - q.getBlue())});
            differing += d > 12 ? 1 : 0;
            ++total;
        }
    return total > 0 ? static_cast<double> (differing) / total : 0.0;
}

bool isColour (juce::Colour c, int r, int g, int b)
{
    return std::abs (c.getRed() - r) <= 2 && std::abs (c.getGreen() - g) <= 2 && std::abs (c.getBlue() - b) <= 2;
}

class InterfaceEndToEnd : public sxtest::ApplicationLaunch
{
protected:
    void SetUp() override
    {
        ApplicationLaunch::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* tool : {"xdotool", "import"})
            if (run ({"sh", "-c", juce::String ("command -v ") + tool}).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        // The screen is looked at whole and the pointer moved: on a display shared with other
        // tests (run by hand), one such test at a time.
        pointerLock.enter();
        // The start-up tips have been seen (they are tested on their own).
        markStartUpTipsSeen();
    }

    // A 400 x 300 photo with edges for the chalk to follow: sky, a hill and a red sun.
    juce::File writeFixturePhoto()
    {
        juce::Image image (juce::Image::RGB, 400, 300, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (90, 150, 230));
            g.setColour (juce::Colour (40, 140, 60));
            g.fillEllipse (-100.0f, 170.0f, 600.0f, 300.0f);
            g.setColour (juce::Colour (230, 40, 30));
            g.fillEllipse (270.0f, 40.0f, 80.0f, 80.0f);
        }
        const auto file = folder.child ("hill photo.jpg");
        juce::FileOutputStream out (file);
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.95f);
        jpeg.writeImageToStream (image, out);
        return file;
    }

    int countRenders()
    {
        int n = 0;
        for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            n += line.contains ("Render Complete") ? 1 : 0;
        return n;
    }

    juce::Image shot() { return screenshot ("root"); }

    // Waits until a text field of a dialog is on the screen (the dark look's grey 44 ground at that
    // point).
    bool waitUntilDrawn (const Window& dialog, juce::Point<int> field)
    {
        return waitUntil (
            [&]
            {
                const auto screen = shot();
                return screen.isValid() &&
                       isColour (screen.getPixelAt (dialog.bounds.getX() + field.x, dialog.bounds.getY() + field.y),
                                 44, 44, 44);
            });
    }

    // Clicks until the condition holds (see clickForWindow).
    bool clickUntil (const Window& window, juce::Point<int> at, const std::function<bool()>& condition)
    {
        return retryUntil ([&] { clickIn (window, at.x, at.y); }, condition, 5000);
    }

    // Clicks until the window that the click opens shows: on a loaded machine a click in the
    // moment a window comes up or goes away can be swallowed, as it would be for a person.
    Window clickForWindow (const Window& window, juce::Point<int> at, const juce::String& namePattern)
    {
        Window opened;
        retryUntil ([&] { clickIn (window, at.x, at.y); },
                    [&]
                    {
                        opened = findWindow (namePattern, 0);
                        return opened.id.isNotEmpty();
                    },
                    10000);
        return opened;
    }

    // Clicks into a dialog's text field and types the text over what it holds, again while the
    // field does not show it (a dialog that has just come up may not take the first click).
    bool typeIntoField (const Window& dialog, juce::Point<int> field, const juce::String& text)
    {
        // The text's first characters, light on the field's dark ground.
        const auto showsText = [&]
        {
            const auto screen = shot();
            for (int x = -200; x < 0; ++x)
            {
                const auto c = screen.getPixelAt (dialog.bounds.getX() + field.x + x, dialog.bounds.getY() + field.y);
                if (c.getBrightness() > 0.5f)
                    return true;
            }
            return false;
        };
        const auto typeOver = [&]
        {
            clickIn (dialog, field.x, field.y);
            key ("ctrl+a");
            key ("BackSpace");
            typeText (text);
        };
        // Typed at least once: the field may show a proposed name before.
        typeOver();
        return waitUntil (showsText, 2000) || retryUntil (typeOver, showsText, 4000);
    }

    // Ctrl+S, the target's path typed into the save panel's file field, then Return, which saves
    // to the typed path at once.
    void saveThroughThePanel (const juce::File& target)
    {
        key ("ctrl+s");
        const auto savePanel = findWindow ("^Save Image$", sxtest::hangLimitMs);
        ASSERT_TRUE (savePanel.id.isNotEmpty()) << "the save panel did not open";
        const juce::Point<int> nameField (savePanel.bounds.getWidth() / 2 + 24, savePanel.bounds.getHeight() - 153);
        ASSERT_TRUE (waitUntilDrawn (savePanel, nameField)) << "the save panel's file field did not show";
        ASSERT_TRUE (typeIntoField (savePanel, nameField, target.getFullPathName())) << "the name field took no text";
        key ("Return");
    }

    juce::File log{folder.child ("app.log")};
    juce::InterProcessLock pointerLock{sxtest::displayLockName()};
};
} // namespace

// Before the program starts, the display answers a client's first try, and stays as each client
// left it: a server that reset whenever its last client went (the tools' short connections) could
// refuse the program that connects meanwhile. A reset would put the pointer back in the middle.
TEST_F (InterfaceEndToEnd, TheDisplayAnswersBeforeTheProgramStartsAndNeverResetsBetweenClients)
{
    for (int round = 1; round <= 5; ++round)
    {
        SCOPED_TRACE (round);
        const auto x = juce::String (10 * round), y = juce::String (20 * round);
        ASSERT_FALSE (run ({"xdotool", "mousemove", x, y}).isEmpty()) << "the display did not answer";
        EXPECT_EQ (run ({"xdotool", "getmouselocation"}).upToFirstOccurrenceOf (" screen", false, false),
                   "x:" + x + " y:" + y);
    }
}

TEST_F (InterfaceEndToEnd, OpenCompareHideShowUndoRedoSaveAndReadBack)
{
    const auto photo = writeFixturePhoto();
    Launch program ({binary.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (program.started());

    // The first launch writes the built-in presets before the window shows: allow for it.
    const auto window = findWindow ("^Slatecraft$", 120000);
    ASSERT_TRUE (window.id.isNotEmpty()) << "the main window did not appear";
    // The top bar is the first row of its grey below the menu bar.
    int topBarY = -1;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            const auto screen = shot();
            for (int y = 0; y < 80 && screen.isValid(); ++y)
                if (isColour (screen.getPixelAt (window.bounds.getX() + 5, window.bounds.getY() + y), 65, 65, 65))
                {
                    topBarY = y;
                    return true;
                }
            return false;
        }));
    const int buttonY = topBarY + 16;

    // Get Photo, then the photo's path typed into the chooser's file field.
    const auto chooser = clickForWindow (window, {16 + 25, buttonY}, "^Open$");
    ASSERT_TRUE (chooser.id.isNotEmpty()) << "the file chooser did not open";
    const juce::Point<int> fileField (chooser.bounds.getWidth() / 2 + 25, chooser.bounds.getHeight() - 63);
    ASSERT_TRUE (waitUntilDrawn (chooser, fileField)) << "the chooser's file field did not show";
    ASSERT_TRUE (typeIntoField (chooser, fileField, photo.getFullPathName())) << "the file field took no text";
    key ("Return"); // the typed path is opened at once
    ASSERT_TRUE (waitUntil ([&] { return countRenders() >= 1; })) << "no render after opening the photo";
    // The dialog went from under the pointer, which now rests over the preset list, and a preset under
    // a resting pointer shows its preview over the canvas: move it onto an empty stretch of the top bar.
    run ({"xdotool", "mousemove", "--window", window.id, "300", juce::String (buttonY)});
    // The canvas: under the top bar, left of the effect panel (open: 256 wide).
    const juce::Rectangle<int> canvas (window.bounds.getX() + 40, window.bounds.getY() + topBarY + 60,
                                       window.bounds.getWidth() - 256 - 80, 300);
    juce::Image board;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            // Settled: two screenshots a moment apart show the same board.
            const auto first = shot();
            juce::Thread::sleep (300);
            board = shot();
            return differingShare (first, board, canvas) < 0.001;
        }));

    // An enabled top-bar button shows its icon bright, a disabled one faded.
    const auto brightest = [&] (const juce::Image& screen, int left)
    {
        int best = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x)
                best = std::max (best, static_cast<int> (screen.getPixelAt (window.bounds.getX() + left + x,
                                                                             window.bounds.getY() + topBarY + 1 + y)
                                                             .getBrightness() *
                                                         255));
        return best;
    };
    // Holding the comparison button shows the photo; releasing it brings the board back.
    const int compareX = 668 + 25;
    ASSERT_TRUE (waitUntil ([&] { return brightest (shot(), 668) > 220; })) << "the controls stayed off";
    run ({"xdotool", "mousemove", "--window", window.id, juce::String (compareX), juce::String (buttonY), "mousedown",
          "1"});
    juce::Image held;
    EXPECT_TRUE (waitUntil (
        [&]
        {
            held = shot();
            return differingShare (board, held, canvas) > 0.3;
        }))
        << "holding the comparison button did not show the photo";

    // The photo's sky is blue where the board is dark (below the selected photo object's frame line,
    // which the placement tool draws along the picture's top edge).
    const auto sky = held.getPixelAt (canvas.getCentreX() + 40, canvas.getY() + 24);
    EXPECT_GT (sky.getBlue(), sky.getRed() + 60);
    run ({"xdotool", "mouseup", "1"});
    EXPECT_TRUE (waitUntil ([&] { return differingShare (board, shot(), canvas) < 0.01; }))
        << "releasing the comparison button did not bring the board back";

    // The arrows slide the effect panel out and back in.
    const juce::Point<int> panelProbe (window.bounds.getRight() - 100, window.bounds.getY() + topBarY + 200);
    const auto panelShown = [&]
    {
        const auto screen = shot();
        return isColour (screen.getPixelAt (panelProbe.x, panelProbe.y), 52, 52, 52);
    };
    ASSERT_TRUE (waitUntil (panelShown)) << "the effect panel is not open";
    EXPECT_TRUE (clickUntil (window, {window.bounds.getWidth() - 256 - 33 + 20, topBarY + 33 + 15},
                             [&] { return !panelShown(); }))
        << "the hide arrow did not slide the panel out";
    // The show arrow fades in at the right edge: its white chevron shows.
    const auto showArrowVisible = [&]
    {
        const auto screen = shot();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 35; ++x)
                if (screen.getPixelAt (window.bounds.getRight() - 35 + x, window.bounds.getY() + topBarY + 33 + y)
                        .getBrightness() > 0.9f)
                    return true;
        return false;
    };
    EXPECT_TRUE (waitUntil (showArrowVisible)) << "the show arrow did not come up";
    EXPECT_TRUE (clickUntil (window, {window.bounds.getWidth() - 35 + 20, topBarY + 33 + 15}, panelShown))
        << "the show arrow did not slide the panel back in";

    // Undo and redo from the keyboard leave the opened photo's board (nothing was changed yet).
    key ("ctrl+z");
    key ("ctrl+shift+z");
    // (Waited for rather than looked at once: on a busy machine the redo may come after the look.)
    EXPECT_TRUE (waitUntil ([&] { return differingShare (board, shot(), canvas) < 0.01; }));

    // Ctrl+S: the save panel, the path typed into its file field, the file written.
    const auto target = folder.child ("saved board.jpg");
    ASSERT_NO_FATAL_FAILURE (saveThroughThePanel (target));
    juce::Image saved;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            saved = target.existsAsFile() ? juce::ImageFileFormat::loadFrom (target) : juce::Image();
            return saved.isValid();
        }))
        << "no photo was saved";
    // The full-resolution board: the photo's proportions at 3001 wide, chalk on a dark board,
    // nothing like the blue and green photo.
    EXPECT_EQ (saved.getWidth(), 3001);
    EXPECT_NEAR (saved.getHeight(), 3001 * 3 / 4, 2);
    const auto middle = saved.getPixelAt (saved.getWidth() / 2, saved.getHeight() / 8);
    EXPECT_LT (middle.getBlue(), 200);
    EXPECT_LT (std::abs (middle.getBlue() - middle.getGreen()), 60);

    // The interface is usable again after saving: the save button shows enabled and Get Photo
    // opens the chooser.
    EXPECT_TRUE (waitUntil ([&] { return brightest (shot(), 82) > 220; }))
        << "the interface stayed disabled after saving";
    const auto again = clickForWindow (window, {16 + 25, buttonY}, "^Open$");
    EXPECT_TRUE (again.id.isNotEmpty()) << "Get Photo did not open the chooser again";
    if (again.id.isNotEmpty())
        key ("Escape");

    program.interrupt();
    EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 0);
}

// Started under a file-size limit (as "ulimit -f 625" sets it), a save that would pass it fails
// with the system's reason: the program tells it, removes its temporary file, leaves the target
// unwritten and goes on, where the signal for a file grown past the limit would have ended it.
TEST_F (InterfaceEndToEnd, ASavePastTheFileSizeLimitIsToldAndTheProgramLivesOn)
{
    const auto prlimit = run ({"sh", "-c", "command -v prlimit"}).trim();
    if (prlimit.isEmpty())
        GTEST_SKIP() << "prlimit is not installed";
    const auto photo = writeFixturePhoto();
    // An earlier board saved under the name; the new one at 3001 wide is over a megabyte of PNG.
    const auto target = folder.child ("saved board.png");
    ASSERT_TRUE (target.replaceWithText ("the earlier board"));
    Launch program ({prlimit.toStdString(), "--fsize=640000", "--", binary.getFullPathName().toStdString(),
                     photo.getFullPathName().toStdString()},
                    log);
    ASSERT_TRUE (program.started());
    const auto ended = [&]
    {
        const auto stat = juce::File ("/proc/" + juce::String (program.processId()) + "/stat").loadFileAsString();
        return stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trim().startsWithChar ('Z');
    };
    ASSERT_TRUE (waitUntil ([&] { return countRenders() >= 1 || ended(); })) << "no render after the launch";
    ASSERT_FALSE (ended()) << "the program ended before the save:\n" << log.loadFileAsString();
    const auto window = windowOf (program);
    ASSERT_FALSE (window.empty());
    run ({"xdotool", "windowfocus", "--sync", window});

    ASSERT_NO_FATAL_FAILURE (saveThroughThePanel (target));
    const auto question = findWindow ("^Replace File\\?$", sxtest::hangLimitMs);
    ASSERT_TRUE (question.id.isNotEmpty()) << "no question before the earlier board is replaced";
    ASSERT_TRUE (retryUntil ([&] { key ("alt+r"); }, [&] { return findWindow ("^Replace File\\?$", 0).id.isEmpty(); }))
        << "Alt+R did not answer the question";

    const auto told = [&] { return log.loadFileAsString().contains ("File too large"); };
    ASSERT_TRUE (waitUntil ([&] { return told() || ended(); }))
        << "neither told nor ended:\n" << log.loadFileAsString() << "\nfiles: "
        << folder.get().findChildFiles (juce::File::findFiles, false, "*").size() << " "
        << target.getSize();
    EXPECT_FALSE (ended()) << "the save ended the program:\n" << log.loadFileAsString();
    EXPECT_TRUE (told()) << log.loadFileAsString();
    EXPECT_EQ (target.loadFileAsString(), "the earlier board");
    for (const auto& file : folder.get().findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_FALSE (file.getFileName().startsWith ("." + target.getFileName())) << file.getFileName() << " was left";

    // A quit over the failure's message waits until the person has read it: the message closed
    // (Return), the quit ends the program.
    EXPECT_TRUE (retryUntil (
        [&]
        {
            key ("Return");
            program.interrupt();
        },
        ended))
        << "the program did not end once its message was closed and it was quit";
    EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 0);
}
