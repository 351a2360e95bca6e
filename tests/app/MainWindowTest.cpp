// The main window: its size from the displays, the saved window state, its least size against
// another program's resize request, and the product's window.
#include "ProductWindowFixture.h"
#include "RealInputFixture.h"
#include "app/ChalkboardApp.h"
#include "frame/GenericAppComponent.h"
#include "frame/OrvixMainWindow.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (MainWindowSize, ContentSizeFromTheDisplays)
{
    const struct
    {
        int totalWidth, w, h;
    } cases[] = {
        {3000, 1024, 601},  // c = 900: width raised to 1024, height 585 raised to 601
        {4000, 1200, 780},  //
        {8000, 1920, 1560}, // height from the unclamped 2400
        {1280, 1024, 601},  //
        {0, 1024, 601},     // no display at all
    };
    for (const auto& c : cases)
        EXPECT_EQ (OrvixMainWindow::contentSizeForDisplays (c.totalWidth), juce::Point<int> (c.w, c.h))
            << c.totalWidth;
}

TEST (MainWindowSize, StoredStateIsBroughtWithinTheScreens)
{
    const juce::Rectangle<int> screens (0, 0, 1280, 1024);
    const struct
    {
        const char* saved;
        const char* expected;
    } cases[] = {
        {"120 90 1100 720", "120 90 1100 720"},
        {"fs 120 90 1100 720", "fs 120 90 1100 720"},
        {"0 0 8000 8000", "0 0 1280 1024"},        // crashed the paint at this size
        {"-5000 3000 1100 720", "0 304 1100 720"}, // off the screens
        {"1000 900 1100 720", "180 304 1100 720"},
        {"a b c d", ""},
        {"1 2 3", ""},
        {"", ""},
        {"1 2 99999999999 4", ""},
        {"  fs  120\t90\n\n1100   720  and  more  ", "fs 120 90 1100 720"}, // only five words are read
    };
    for (const auto& c : cases)
        EXPECT_EQ (OrvixMainWindow::clampWindowState (c.saved, screens), c.expected) << c.saved;
}

TEST (MainWindowKeys, TheMenuAKeyOpens)
{
    const juce::StringArray menus{"File", "Edit", "Window", "Help"};
    const auto alt = juce::ModifierKeys::altModifier;
    const struct
    {
        juce::KeyPress key;
        int menu;
    } cases[] = {
        {juce::KeyPress (juce::KeyPress::F10Key), 0},
        {juce::KeyPress ('h', alt, 0), 3},
        {juce::KeyPress ('H', alt, 0), 3},
        {juce::KeyPress ('w', alt, 0), 2},
        {juce::KeyPress ('e', alt, 0), 1},
        {juce::KeyPress ('x', alt, 0), -1},                                       // no such menu
        {juce::KeyPress ('h', 0, 0), -1},                                         // a letter alone
        {juce::KeyPress ('h', juce::ModifierKeys::commandModifier | alt, 0), -1}, // another shortcut
        {juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0), -1},
        {juce::KeyPress ('1', alt, 0), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (OrvixMainWindow::menuOpenedByKey (c.key, menus), c.menu) << c.key.getTextDescription();
    EXPECT_EQ (OrvixMainWindow::menuOpenedByKey (juce::KeyPress (juce::KeyPress::F10Key), {}), -1);
}

namespace
{
class MainWindow : public sxtest::ProductWindowFixture
{
protected:
    // The product's settings file as a later run reads it.
    std::unique_ptr<sx::SettingsFile> settingsFile()
    {
        return std::make_unique<sx::SettingsFile> (sx::settingsFileOptions ("Slatecraft", "Slatecraft"));
    }
};
} // namespace

TEST_F (MainWindow, OpensAtTheSizeFromTheDisplaysAndRestoresItsSavedState)
{
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    auto* component = app->getMainComponent();
    ASSERT_NE (component, nullptr);
    const int total = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth();
    const auto expected = OrvixMainWindow::contentSizeForDisplays (total);
    // The window is the content under the menu bar, raised to the window's own minimum (the
    // test display's 1280 pixels give 1024 x 601 of content, 625 high with the menu bar).
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    EXPECT_EQ (window->getWidth(), juce::jmax (expected.x, OrvixMainWindow::kMinimumWidth));
    EXPECT_EQ (window->getHeight(), juce::jmax (expected.y + menuBar->getHeight(), OrvixMainWindow::kMinimumHeight));
    EXPECT_EQ (component->getWidth(), window->getWidth());
    EXPECT_EQ (component->getHeight(), window->getHeight() - menuBar->getHeight());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "Slatecraft");
    EXPECT_EQ (component->getUserSettings()->getValue ("freshProject"), "1");

    // A move is saved (here at once, as quitting does).
    window->setBounds (120, 90, 1100, 720);
    window->flushWindowState();
    const auto saved = component->getUserSettings()->getValue ("windowSavedState");
    EXPECT_TRUE (saved.isNotEmpty());
    EXPECT_EQ (settingsFile()->getValue ("windowSavedState"), saved);

    // The next start puts the window where it was.
    app.reset();
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    EXPECT_EQ (app->getMainWindow()->getWindowStateAsString(), saved);
    EXPECT_EQ (app->getMainWindow()->getBounds(), juce::Rectangle<int> (120, 90, 1100, 720));
}

TEST_F (MainWindow, SavesItsStateTenSecondsAfterTheLastMove)
{
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* window = app->getMainWindow();
    auto* values = app->getMainComponent()->getUserSettings();
    window->setTopLeftPosition (50, 60);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    window->setTopLeftPosition (70, 80);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (OrvixMainWindow::kStateSaveDelayMs - 1000);
    EXPECT_FALSE (values->containsKey ("windowSavedState"));
    EXPECT_TRUE (pumpUntil ([values] { return values->containsKey ("windowSavedState"); }));
    EXPECT_EQ (values->getValue ("windowSavedState"), window->getWindowStateAsString());
    EXPECT_TRUE (window->getWindowStateAsString().startsWith ("70 80"));
}

namespace
{
class MainWindowResizedByAnother : public sxtest::RealInputFixture
{
protected:
    // The window's size as the window system has it (xdotool getwindowgeometry), or (0, 0).
    static juce::Point<int> systemSize (juce::uint64 windowId)
    {
        juce::ChildProcess query;
        if (!query.start (
                juce::StringArray{"/usr/bin/xdotool", "getwindowgeometry", juce::String (windowId)}))
            return {};
        const auto text = query.readAllProcessOutput();
        const auto size = text.fromFirstOccurrenceOf ("Geometry:", false, false)
                              .trim()
                              .upToFirstOccurrenceOf ("\n", false, false);
        return {size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                size.fromFirstOccurrenceOf ("x", false, false).getIntValue()};
    }
};
} // namespace

// With no window manager a resize request from another program (xdotool windowsize) reaches the
// window as asked: the window grows back to its least size, on the screen as in the program, and
// a request above the least size is taken as it is.
TEST_F (MainWindowResizedByAnother, KeepsItsLeastSize)
{
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    window->setBounds (0, 0, 1200, 800);
    const auto windowId =
        static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (window->getWindowHandle()));
    ASSERT_TRUE (pumpUntil ([&] { return systemSize (windowId) == juce::Point<int> (1200, 800); }));

    const juce::Point<int> least (OrvixMainWindow::kMinimumWidth, OrvixMainWindow::kMinimumHeight);
    struct Case
    {
        juce::Point<int> asked, expected;
    };
    for (const Case& c : {Case{{800, 500}, least}, Case{{1100, 500}, {1100, least.y}},
                          Case{{1150, 700}, {1150, 700}}, Case{{300, 900}, {least.x, 900}}})
    {
        const auto sizeBefore = window->getBounds().getBottomRight();
        ASSERT_TRUE (xdo (
            {"windowsize", juce::String (windowId), juce::String (c.asked.x), juce::String (c.asked.y)}));
        const bool settled = pumpUntil (
            [&]
            {
                return window->getBounds().getBottomRight() != sizeBefore &&
                       juce::Point<int> (window->getWidth(), window->getHeight()) == c.expected &&
                       systemSize (windowId) == c.expected;
            });
        EXPECT_TRUE (settled) << "asked " << c.asked.toString() << ": the window is " << window->getWidth()
                              << " x " << window->getHeight() << ", on the screen "
                              << systemSize (windowId).toString();
        auto* content = app->getMainComponent();
        EXPECT_EQ (content->getWidth(), window->getWidth()) << c.asked.toString();
    }
}
