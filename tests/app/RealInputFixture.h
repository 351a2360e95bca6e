#pragma once
// The product's window driven by real X input (xdotool over XTest) under the virtual display, the
// one fixture for it: keys, typing, clicks and drags at components' places, retried until what they
// should do has happened (run by hand on a shared display, windows of other tests may catch an
// event). Real input moves the display's one pointer, which the window tests of other processes on
// that display share: the fixture holds a lock across processes while it runs. Under CTest every
// test has a display of its own. Skipped without xdotool.
#include "ProductWindowFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/OrvixMainWindow.h"
#include "outreach/SxProShareController.h"
#include "panels/ImageList.h"
#include "support/DisplayLock.h"
#include "model/LayerManager.h"
#include "support/PhotoFixtures.h"
#include "ui/SxDialogWindow.h"
#include "ui/looks/SxKitPalette.h"

#include <gtest/gtest.h>

namespace sxtest
{
// xdotool's "mousemove --sync x y" waits until the pointer has moved, and when the pointer is
// already at x, y it waits some 15 s before it gives up and goes on. Input that starts with such
// a move where the pointer already is leaves the wait out; nothing would have moved.
inline juce::StringArray withoutWaitForAPointerAlreadyThere (juce::StringArray arguments)
{
    if (arguments.size() >= 4 && arguments[0] == "mousemove" && arguments[1] == "--sync" &&
        arguments[2].containsOnly ("0123456789") && arguments[3].containsOnly ("0123456789"))
    {
        const juce::Point<int> target (arguments[2].getIntValue(), arguments[3].getIntValue());
        if (juce::Desktop::getMousePosition() == target)
            arguments.remove (1);
    }
    return arguments;
}

// Real input for a window that runs a modal loop of its own (the open dialog). While such a loop
// runs, the test's code stands still inside the call that let the loop start (xdo's wait for
// xdotool, a pumpUntil), so input the test would send next never comes and the test hangs. The
// script's steps run instead from a timer, which the modal loop keeps running: each step, once its
// condition holds, starts xdotool without waiting for it, and the next step waits until that
// xdotool has finished.
class ScriptedInput : private juce::Timer
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<juce::StringArray()> input; // xdotool's arguments, taken when ready
    };

    explicit ScriptedInput (std::vector<Step> script) : steps (std::move (script)) { startTimer (50); }
    ~ScriptedInput() override
    {
        stopTimer();
        if (child != nullptr)
            child->waitForProcessToFinish (5000);
    }

    size_t stepsDone() const { return next; }
    bool finished() const { return next == steps.size() && (child == nullptr || !child->isRunning()); }

private:
    void timerCallback() override
    {
        if (next == steps.size() || (child != nullptr && child->isRunning()) || !steps[next].ready())
            return;
        juce::StringArray command ("/usr/bin/xdotool");
        command.addArray (withoutWaitForAPointerAlreadyThere (steps[next].input()));
        child = std::make_unique<juce::ChildProcess>();
        child->start (command, 0);
        ++next;
    }

    std::vector<Step> steps;
    size_t next = 0;
    std::unique_ptr<juce::ChildProcess> child;
};

class RealInputFixture : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        pointerLock.enter();
        ProductWindowFixture::SetUp();
        if (IsSkipped())
            return;
        if (!juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool";
    }

    // Runs a program to its end while this process keeps handling its events; its exit code.
    static int runPumping (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (!process.start (command, 0))
            return -1;
        while (process.isRunning())
            pump (10);
        return static_cast<int> (process.getExitCode());
    }

    // Runs xdotool with the arguments while the message loop runs, then lets the events arrive for
    // settleMs more.
    static bool xdo (const juce::StringArray& arguments, int settleMs = 0)
    {
        juce::StringArray command ("/usr/bin/xdotool");
        command.addArray (withoutWaitForAPointerAlreadyThere (arguments));
        const int status = runPumping (command);
        EXPECT_EQ (status, 0) << command.joinIntoString (" ");
        if (settleMs > 0)
            pump (settleMs);
        return status == 0;
    }

    // Key strokes as xdotool names them, one after another ("ctrl+z", "bracketleft bracketleft"),
    // typed into the focused window.
    static bool key (const juce::String& keys, int settleMs = 150)
    {
        juce::StringArray input{"key", "--delay", "80"};
        input.addTokens (keys, " ", {});
        return xdo (input, settleMs);
    }
    static bool typeText (const juce::String& text, int delayMs = 20)
    {
        return xdo ({"type", "--delay", juce::String (delayMs), text});
    }

    // Our window comes to the front first. The message loop runs meanwhile and may delete the
    // component: whether it is still there afterwards (use it only then).
    static bool raise (juce::Component& c)
    {
        juce::Component::SafePointer<juce::Component> target (&c);
        if (auto* window = c.getTopLevelComponent(); window != nullptr)
            if (auto* peer = window->getPeer())
                peer->toFront (true);
        pump (50);
        return target != nullptr;
    }

    static bool moveTo (juce::Point<int> p, int settleMs = 0)
    {
        return xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}, settleMs);
    }
    static bool clickAt (juce::Point<int> p, int settleMs = 100)
    {
        return xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1"}, settleMs);
    }

    // A press at from, a move to to in steps, a release.
    static void dragAt (juce::Point<int> from, juce::Point<int> to, int steps = 8)
    {
        xdo ({"mousemove", "--sync", juce::String (from.x), juce::String (from.y), "mousedown", "1"});
        pump (60);
        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * i / steps;
            xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)});
            pump (30);
        }
        xdo ({"mouseup", "1"});
        pump (150);
    }

    // Does the action until the condition holds, as a person tries again when nothing happened
    // (support/WaitUntil.h's retryUntil: tries further and further apart, up to the hang limit).
    static bool tryUntil (const std::function<void()>& action, const std::function<bool()>& condition,
                          int waitMs = 3000)
    {
        return retryUntil (action, condition, waitMs);
    }

    static juce::Point<int> screenCentre (const juce::Component& c)
    {
        return c.getScreenBounds().getCentre();
    }

    // A click in the component's centre, its window raised first. Raising it runs the message
    // loop, which may delete the component (an earlier click that took effect late); then nothing
    // is clicked.
    static void click (juce::Component& c)
    {
        if (raise (c))
            clickAt (c.getScreenBounds().getCentre());
    }

    // A press held for 1.3 s in the component's centre, then released (nothing when raising its
    // window deleted it, as for click).
    static void longPress (juce::Component& c)
    {
        if (!raise (c))
            return;
        const auto p = c.getScreenBounds().getCentre();
        xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "mousedown", "1"}, 1300);
        xdo ({"mouseup", "1"}, 400);
    }

    // Clicks (or long-presses) the component's centre until the condition holds, as a person
    // clicks again when nothing happened; the target is looked up again for every click.
    static bool clickUntil (const std::function<juce::Component*()>& target,
                            const std::function<bool()>& condition, bool hold = false)
    {
        return tryUntil (
            [&]
            {
                if (auto* c = target())
                    hold ? longPress (*c) : click (*c);
            },
            condition);
    }

    // The first launch's tips, had they come anyway, go with a click as they say, once they have
    // finished appearing; false when they stayed.
    static bool dismissTips()
    {
        if (juce::Component::getCurrentlyModalComponent() == nullptr)
            return true;
        pump (700);
        return clickUntil ([] { return juce::Component::getCurrentlyModalComponent(); },
                           [] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    // The first component of type T in any window of this process (call-outs and dialogs are
    // windows of their own or children of the main one).
    template <typename T> static T* findAnywhere (const std::function<bool (T&)>& accept = nullptr)
    {
        std::function<T*(juce::Component&)> search = [&] (juce::Component& c) -> T*
        {
            if (auto* t = dynamic_cast<T*> (&c);
                t != nullptr && c.isShowing() && (accept == nullptr || accept (*t)))
                return t;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = search (*desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    // The showing component of that name at or under root.
    static juce::Component* findShowingNamed (juce::Component& root, const juce::String& name)
    {
        if (root.getName() == name && root.isShowing())
            return &root;
        for (auto* child : root.getChildren())
            if (auto* found = findShowingNamed (*child, name))
                return found;
        return nullptr;
    }

    // Scrolls the viewport around c (when there is one) until c's bottom edge is in view.
    static void scrollIntoView (juce::Component& c)
    {
        if (auto* viewport = c.findParentComponentOfClass<juce::Viewport>())
        {
            const auto inView = viewport->getViewedComponent()->getLocalArea (&c, c.getLocalBounds());
            viewport->setViewPosition (0, std::max (0, inView.getBottom() - viewport->getHeight() + 10));
            pump (100);
        }
    }

    // The component of type T and that name once it shows in the main window (null when it never
    // does), held so that one deleted while messages are pumped reads as null rather than as freed
    // memory.
    template <typename T> juce::Component::SafePointer<T> shownNamed (const juce::String& name)
    {
        juce::Component::SafePointer<T> found;
        pumpUntil (
            [&]
            {
                found = dynamic_cast<T*> (findShowingNamed (*app->getMainWindow(), name));
                return found != nullptr;
            });
        return found;
    }

    // A combo box's open list: the window whose rows are the box's items (null while closed).
    static juce::Component* openListOf (const juce::ComboBox& box)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i);
                c->isShowing() && c->getNumChildComponents() == box.getNumItems())
                return c;
        return nullptr;
    }

    // Dialogs: the showing component of type T at or under root that is accepted, a button by its
    // text, a dialog window by its title, and a file dialog's name box.
    template <typename T> static T* findIn (juce::Component& root, const std::function<bool (T&)>& accept)
    {
        if (auto* t = dynamic_cast<T*> (&root); t != nullptr && root.isShowing() && accept (*t))
            return t;
        for (auto* child : root.getChildren())
            if (auto* found = findIn<T> (*child, accept))
                return found;
        return nullptr;
    }
    static juce::TextButton* buttonIn (juce::Component& root, const juce::String& text)
    {
        return findIn<juce::TextButton> (root,
                                         [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    }
    static juce::DialogWindow* dialogNamed (const juce::String& title)
    {
        return findAnywhere<juce::DialogWindow> ([&] (juce::DialogWindow& w)
                                                 { return w.getName() == title; });
    }
    static juce::TextEditor* nameBoxOf (juce::Component& dialog)
    {
        auto* browser = findIn<juce::FileBrowserComponent> (dialog, [] (auto&) { return true; });
        return browser != nullptr ? sx::fileNameBox (*browser) : nullptr;
    }
    // The name box has the keyboard focus with its whole text selected, and its window the system's.
    static bool nameBoxReady (juce::Component& dialog)
    {
        // On a busy machine the dialog focuses its name box before the display hands its window the
        // keys, and keys typed then go elsewhere.
        auto* box = nameBoxOf (dialog);
        auto* peer = dialog.getPeer();
        return box != nullptr && box->hasKeyboardFocus (false) && box->getText().isNotEmpty() &&
               box->getHighlightedRegion() == juce::Range<int> (0, box->getText().length()) &&
               peer != nullptr && peer->isFocused();
    }

    // Opens the open dialog of that title with open, types the file's path into its name box and
    // confirms it with Return, once the box has the keys and readyToType (when given) holds; true
    // once the dialog has gone. The dialog runs a modal loop of its own, so the input is scripted
    // (ScriptedInput).
    static bool typePathIntoOpenDialog (const juce::String& title, const juce::File& file,
                                        const std::function<void()>& open,
                                        const std::function<bool()>& readyToType = nullptr)
    {
        const auto path = file.getFullPathName();
        ScriptedInput script ({
            {[title, readyToType]
             {
                 auto* dialog = dialogNamed (title);
                 auto* box = dialog != nullptr ? nameBoxOf (*dialog) : nullptr;
                 return box != nullptr && box->hasKeyboardFocus (false) &&
                        (readyToType == nullptr || readyToType());
             },
             [path] {
                 return juce::StringArray{"type", "--delay", "5", path};
             }},
            {[title, path]
             {
                 auto* dialog = dialogNamed (title);
                 return dialog != nullptr && nameBoxOf (*dialog)->getText() == path;
             },
             [] {
                 return juce::StringArray{"key", "Return"};
             }},
        });
        open();
        const bool gone = pumpUntil ([&] { return script.finished() && dialogNamed (title) == nullptr; });
        EXPECT_TRUE (gone) << "the open dialog's script stopped after step " << script.stepsDone();
        return gone;
    }

    // The menu bar's title of that name, and the item of that text in the menu that shows (a
    // window of its own), found by what they tell the accessibility tools.
    static bool accessibleTitleIs (juce::Component& c, const juce::String& text)
    {
        auto* handler = c.getAccessibilityHandler();
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
               handler->getTitle() == text;
    }
    static juce::Component* menuBarTitle (const juce::String& name)
    {
        if (auto* bar = findAnywhere<juce::MenuBarComponent>())
            for (auto* child : bar->getChildren())
                if (accessibleTitleIs (*child, name))
                    return child;
        return nullptr;
    }
    juce::Component* menuItem (const juce::String& text) const
    {
        auto* mainWindow = app->getMainWindow();
        return findAnywhere<juce::Component> (
            [&] (juce::Component& c)
            { return c.getTopLevelComponent() != mainWindow && accessibleTitleIs (c, text); });
    }
    // Chooses the item of the menu with the mouse, as a person does: a click on the menu's title,
    // the pointer onto the item (the menu lights it), a click.
    bool chooseFromMenu (const juce::String& menu, const juce::String& item)
    {
        return clickUntil ([&] { return menuBarTitle (menu); }, [&] { return menuItem (item) != nullptr; }) &&
               tryUntil (
                   [&]
                   {
                       if (auto* shown = menuItem (item))
                       {
                           const auto p = screenCentre (*shown);
                           moveTo (p, 250);
                           clickAt (p);
                       }
                   },
                   [&] { return menuItem (item) == nullptr; });
    }

    // The share menu's Save Project item while the menu shows (null otherwise).
    static juce::Button* shareMenuSaveProject()
    {
        return findAnywhere<juce::Button> (
            [] (juce::Button& b)
            {
                return b.getName() == juce::String (GenericAppComponentLayers::kShareSaveProject) &&
                       b.findParentComponentOfClass<SxProShareController>() != nullptr;
            });
    }

    // Clip art from the library call-out, as a person adds it: the add button, then the library's
    // first picture; true once the board holds one object more and the call-out has gone.
    static bool addClipArtFromLibrary (ChalkboardEffect& effect)
    {
        // Both buttons are looked up for each click: the message loop runs in between.
        const auto addButton = [&effect] { return effect.addFunStuffButton.getComponent(); };
        const auto firstPicture = [&effect]() -> juce::Component*
        {
            auto* library = dynamic_cast<ImageList*> (effect.funStuffLibraryList.get());
            return library != nullptr && !library->itemButtons.empty() ? library->itemButtons.front()
                                                                       : nullptr;
        };
        if (addButton() == nullptr || !addButton()->isShowing())
            return false;
        const size_t before = effect.getItems().size();
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        if (!clickUntil (
                addButton,
                [&] { return effect.libraryPopoverBox != nullptr && effect.libraryPopoverBox->isShowing(); }))
            return false;
        if (firstPicture() == nullptr)
            return false;
        pump (300); // the call-out's opening
        return clickUntil (firstPicture, [&] { return effect.getItems().size() == before + 1; }) &&
               pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    // Starts the product (or the application given) over a flat photo, the first launch's tips
    // gone, with two text bubbles added as the bubble button adds them and the keyboard in its
    // window; its board (null, the test failed, when a step did not come).
    ChalkboardEffect* launchWithTwoBubbles (std::unique_ptr<ChalkboardApp> application = nullptr)
    {
        auto* main = startApplication (std::move (application));
        const auto photo = folder.child ("board.png");
        writeBytes (photo, makePng (flatPicture (400, 300, 60, 110, 70)));
        auto* effect = main != nullptr && openPhoto (*main, photo)
                           ? dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer())
                           : nullptr;
        if (effect == nullptr || !dismissTips())
        {
            ADD_FAILURE() << "the product did not start over a photo";
            return nullptr;
        }
        for (int i = 0; i < 2; ++i)
        {
            effect->addBubbleItem();
            if (!waitForRender (*main))
            {
                ADD_FAILURE() << "a bubble was not drawn";
                return nullptr;
            }
        }
        if (!clickUntil ([main] { return main->getDocument(); }, [this] { return keyboardInMainWindow(); }) ||
            !waitForRender (*main))
        {
            ADD_FAILURE() << "the keyboard did not come to the window";
            return nullptr;
        }
        return effect;
    }

    // The main window holds the system's focus, and the main component the keyboard.
    bool mainWindowActive() const
    {
        auto* peer = app->getMainWindow()->getPeer();
        return peer != nullptr && peer->isFocused();
    }
    bool keyboardInMainWindow() const
    {
        return mainWindowActive() && app->getMainComponent()->hasKeyboardFocus (true);
    }

    // After a dialog went: the keyboard is back in the main window, and Ctrl+Z typed on it takes a
    // change on the board back (the board's tint strength set anew and pushed as an undo step, as
    // its slider does).
    void expectKeysWork (ChalkboardEffect& effect, const juce::String& after)
    {
        SCOPED_TRACE ("after " + after.toStdString());
        auto& main = *app->getMainComponent();
        ASSERT_TRUE (pumpUntil ([&] { return keyboardInMainWindow() && !main.isBusy(); }))
            << "main window active " << mainWindowActive() << ", focused component "
            << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                    ? juce::Component::getCurrentlyFocusedComponent()->getName()
                    : juce::String ("none"));
        const float before = effect.chalkboardColorStrength;
        effect.chalkboardColorStrength = before > 0.5f ? 0.2f : 0.9f;
        effect.pushUndo();
        effect.notifyChanged (nullptr);
        ASSERT_TRUE (waitForRender (main));
        const auto changed = canvasPixels (main);
        key ("ctrl+z");
        EXPECT_TRUE (pumpUntil ([&] { return !main.isBusy() && canvasPixels (main) != changed; }))
            << "Ctrl+Z did not change the board";
        EXPECT_NEAR (effect.chalkboardColorStrength, before, 1e-6f);
        ASSERT_TRUE (waitForRender (main));
    }

    static bool colourNear (juce::Colour c, juce::uint32 argb, int tolerance = 3)
    {
        const juce::Colour e (argb);
        return std::abs (c.getRed() - e.getRed()) <= tolerance &&
               std::abs (c.getGreen() - e.getGreen()) <= tolerance &&
               std::abs (c.getBlue() - e.getBlue()) <= tolerance;
    }

    // The kit's dark dialog look on the screen: the body's bottom-left corner in the kit's dark
    // grey, and the button Return presses a blue pill.
    static void expectKitDialogLook (const juce::Image& screen, juce::Component& body,
                                     const juce::String& defaultButton)
    {
        const auto area = body.getScreenBounds();
        EXPECT_TRUE (
            colourNear (screen.getPixelAt (area.getX() + 4, area.getBottom() - 4), sx::palette::panelBody))
            << "the body of " << body.getName() << " is not the kit's dark grey";
        auto* button = buttonIn (body, defaultButton);
        ASSERT_NE (button, nullptr);
        // Inside the pill's left end, clear of its centred text however narrow the button is.
        const juce::Point<int> inside (button->getScreenX() + 6, button->getScreenBounds().getCentreY());
        EXPECT_TRUE (colourNear (screen.getPixelAt (inside.x, inside.y), sx::palette::alertButtonBlue, 20))
            << defaultButton << " is not the kit's blue pill";
    }

    juce::InterProcessLock pointerLock{displayLockName()};
};
} // namespace sxtest
