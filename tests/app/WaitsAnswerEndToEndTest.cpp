// The window answers while the program waits for work of its own, in the product's own window
// driven by real X input (xdotool). Save Preset, and "Save Project?" answered Yes, while the board
// renders: the save waits for the render in its activity window ("Saving Preset...", "Saving
// Project..."), a key pressed meanwhile is taken while the render is still held, and once the render
// ends the file is written with the whole picture as its thumbnail. A preset chosen in the browser
// is read while a key pressed meanwhile is taken, and applies once read. The render is held inside
// the board's own work (an object's mask build), the preset's read on its thread, until the test
// has seen the key taken; the keys work after each.
#include "HeldMaskBuild.h"
#include "RealInputFixture.h"
#include "app/ChalkboardAppComponent.h"
#include "frame/GenericAppComponentLayers.h"
#include "helpers/ProjectObjects.h"
#include "model/LayerManager.h"
#include "panels/PresetManager.h"
#include "support/ContainerThumbnails.h"
#include "support/ProjectReads.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxNamingDialog.h"

#include <atomic>
#include <thread>

namespace
{
// The first Tab that reaches the window (the activity window's overlay, which keeps it from the
// board; its main component, after the component with the keys and any modal panel over it; or
// the window itself when no component has the keys): whether the wait was still held then, and
// what the modal panel said; the wait is let go once it came.
class TabWatch : public juce::KeyListener
{
public:
    explicit TabWatch (sxtest::HeldWait& watchedWait) : held (watchedWait) {}

    // Listeners hear a key press before their component does (its own handling of Tab, the
    // panels' toggle, comes after).
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (!taken && key.isKeyCode (juce::KeyPress::tabKey))
        {
            whileHeld = held.holding.load();
            if (auto* overlay =
                    dynamic_cast<SxActivityContainer*> (juce::Component::getCurrentlyModalComponent()))
                shown = overlay->getTitle();
            taken = true;
            held.letGo = true;
        }
        return false;
    }

    std::atomic<bool> taken{false};
    bool whileHeld = false;
    juce::String shown;

private:
    sxtest::HeldWait& held;
};

// The product, whose effect preset reads wait on their thread, once asked, until let go.
class HeldPresetReadComponent : public ChalkboardAppComponent
{
public:
    std::function<void()> presetReadHold() const override
    {
        if (!holdsPresetReads)
            return {};
        return [this]
        {
            presetRead.holding = true;
            while (!presetRead.letGo)
                juce::Thread::sleep (1);
            presetRead.holding = false;
        };
    }

    bool holdsPresetReads = false;
    mutable sxtest::HeldWait presetRead;
};

class HeldPresetReadApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new HeldPresetReadComponent(); }
};

class WaitsAnswer : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        build.letGo = true;
        if (auto* product = heldReads())
            product->presetRead.letGo = true;
        if (main != nullptr)
            stopWatching (watch);
        RealInputFixture::TearDown();
    }

    void startWatching (TabWatch& tabs)
    {
        main->addKeyListener (&tabs);
        app->getMainWindow()->addKeyListener (&tabs);
    }
    void stopWatching (TabWatch& tabs)
    {
        main->removeKeyListener (&tabs);
        app->getMainWindow()->removeKeyListener (&tabs);
    }

    void launch()
    {
        effect = launchWithTwoBubbles (std::make_unique<HeldPresetReadApp>());
        ASSERT_NE (effect, nullptr);
        main = app->getMainComponent();
    }

    HeldPresetReadComponent* heldReads() const { return dynamic_cast<HeldPresetReadComponent*> (main); }

    // Adds the held object as clip art is added (an undo step, a render of the board), lets its
    // render go through and keeps the thumbnail of the whole picture; then draws the same board
    // anew, the held object's masks built again, and waits until that render holds.
    void addHeldObjectAndHoldTheRender()
    {
        auto* item = new sxtest::MaskBuildHeldObject (build);
        item->picture.reset (new SxImageRgbaBytes (60, 40));
        item->picture->fill (sxPackColor (240, 240, 240, 255));
        item->scale = {160.0f, 110.0f};
        item->center = {600.0f, 450.0f};
        build.letGo = true;
        effect->addItem (item);
        item->refresh();
        effect->pushUndo();
        effect->notifyChanged (nullptr);
        ASSERT_TRUE (waitForRender (*main));
        wholeThumbnail = sx::makeContainerThumbnail (*main->getDocument()->getImage());
        ASSERT_GT (wholeThumbnail.getSize(), 0u);

        build.letGo = false;
        {
            auto guard = effect->lockAgainstRendering();
            item->dropMasks();
            item->maskDirty = true;
        }
        effect->invalidate (true);
        main->rerender();
        ASSERT_TRUE (pumpUntil ([this] { return build.holding.load(); }));
        ASSERT_TRUE (main->isBusy());
        startWatching (watch);
    }

    // The activity window's overlay that shows that text, modal.
    static bool activityShows (const juce::String& text)
    {
        auto* overlay = dynamic_cast<SxActivityContainer*> (juce::Component::getCurrentlyModalComponent());
        return overlay != nullptr && overlay->getTitle() == text;
    }

    // The Tab typed next: heard where the activity window's overlay takes it (the overlay goes with
    // its listener).
    void watchTheOverlay()
    {
        if (auto* overlay = dynamic_cast<SxActivityContainer*> (juce::Component::getCurrentlyModalComponent()))
            overlay->addKeyListener (&watch);
    }

    // The Tab came while the wait held, over the activity window of that text (none: no modal
    // panel), and the file keeps the whole picture.
    void expectTabTakenDuringTheWait (const juce::String& activity, const juce::File& saved)
    {
        EXPECT_TRUE (watch.taken) << "Tab never reached the window";
        EXPECT_TRUE (watch.whileHeld) << "Tab was taken only once the wait was over";
        EXPECT_EQ (watch.shown, activity);
        if (saved != juce::File())
        {
            EXPECT_TRUE (sxtest::storedThumbnail (saved) == wholeThumbnail)
                << "the thumbnail is not the whole picture";
        }
    }

    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
    sxtest::HeldWait build;
    TabWatch watch{build};
    juce::MemoryBlock wholeThumbnail;
};
} // namespace

// Ctrl+Shift+S while the render is held makes it give way; a name typed and Return: the save waits
// for the render that goes on, showing "Saving Preset...", and Tab is taken meanwhile.
TEST_F (WaitsAnswer, ATabDuringSavePresetIsTakenWhileTheRenderRuns)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    ASSERT_NO_FATAL_FAILURE (addHeldObjectAndHoldTheRender());
    const auto preset = main->getPresetFolder().getChildFile ("Held.pre");

    juce::Component::SafePointer<SxNamingDialog> dialog;
    ASSERT_TRUE (tryUntil ([] { key ("ctrl+shift+s"); },
                           [&]
                           {
                               dialog = findAnywhere<SxNamingDialog>();
                               return dialog != nullptr;
                           }));
    ASSERT_TRUE (pumpUntil ([&] { return dialog != nullptr && !dialog->animator.isAnimating (dialog); }));
    ASSERT_TRUE (tryUntil (
        [&]
        {
            if (dialog == nullptr)
                return;
            click (*dialog->nameBox);
            xdo ({"key", "ctrl+a", "BackSpace"});
            xdo ({"type", "--delay", "40", "Held"});
        },
        [&] { return dialog != nullptr && dialog->nameBox->getText() == "Held"; }));

    // Return starts the save, which runs a modal loop of its own: Tab is scripted.
    sxtest::ScriptedInput script ({
        {[] { return true; },
         [] {
             return juce::StringArray{"key", "Return"};
         }},
        {[&] { return (activityShows ("Saving Preset...") && build.holding) || preset.existsAsFile(); },
         [&]
         {
             watchTheOverlay();
             return juce::StringArray{"key", "Tab"};
         }},
    });
    ASSERT_TRUE (pumpUntil ([&] { return script.finished() && watch.taken && preset.existsAsFile(); }))
        << "the script stopped after step " << script.stepsDone();
    ASSERT_TRUE (waitForRender (*main));
    expectTabTakenDuringTheWait ("Saving Preset...", preset);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "Save Preset during a render"));
}

// The work is a project with a change, a project is handed over while the render is held, and
// "Save Project?" is answered Yes: the save waits for the render, showing "Saving Project...", Tab
// is taken meanwhile, and the project handed over opens once the work is saved.
TEST_F (WaitsAnswer, ATabAfterSaveProjectYesIsTakenWhileTheRenderRuns)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    const auto work = folder.child ("Work.jhp"), handed = folder.child ("Handed.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (work, error)) << error;
    ASSERT_TRUE (work.copyFileTo (handed));
    ASSERT_TRUE (sxtest::loadProjectNow (*main, work));
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_NO_FATAL_FAILURE (addHeldObjectAndHoldTheRender());
    const auto before = work.getLastModificationTime();

    main->openProjectWithPrompt (handed);
    const auto yes = []() -> juce::Component*
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                window != nullptr && window->getName() == "Save Project?" && window->isShowing() &&
                window->getPeer() != nullptr && window->getPeer()->isFocused())
                return buttonIn (*window, "Yes");
        return nullptr;
    };
    // Yes starts the save, which runs a modal loop of its own: the clicks and Tab are scripted.
    sxtest::ScriptedInput script ({
        {[&] { return yes() != nullptr; },
         [&]
         {
             const auto p = screenCentre (*yes());
             return juce::StringArray{"mousemove",        "--sync", juce::String (p.x),
                                      juce::String (p.y), "click",  "1"};
         }},
        {[&]
         {
             return (activityShows ("Saving Project...") && build.holding) ||
                    work.getLastModificationTime() != before;
         },
         [&]
         {
             watchTheOverlay();
             return juce::StringArray{"key", "Tab"};
         }},
    });
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return script.finished() && watch.taken && !main->isReadingProject() &&
                   main->getUserSettings()->getValue ("ImagePath") == handed.getFullPathName();
        }))
        << "the script stopped after step " << script.stepsDone() << "; the document is "
        << main->getUserSettings()->getValue ("ImagePath");
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (sxtest::objectsInProject (work), static_cast<int> (effect->getItems().size()) + 1)
        << "Yes did not save the work with its change";
    expectTabTakenDuringTheWait ("Saving Project...", work);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "Save Project? answered Yes during a render"));
}

// A preset chosen in the browser is read on a thread of its own: Tab pressed while its read is
// held is taken at once, and the preset applies once read.
TEST_F (WaitsAnswer, ATabWhileAPresetIsReadIsTakenAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    auto& product = *heldReads();
    auto* browser = main->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (addClipArtFromLibrary (*effect)) << "no clip art came from the library";
    ASSERT_TRUE (waitForRender (*main));
    const auto objects = effect->getItems().size();
    ASSERT_TRUE (main->savePreset ("Board", false));
    auto& list = *browser->imageList;
    const auto boardPreset = [&list]() -> juce::Component*
    {
        for (auto* button : list.presetButtons)
            if (juce::File (button->presetPath).getFileNameWithoutExtension() == "Board")
                return button;
        return nullptr;
    };
    ASSERT_TRUE (
        pumpUntil ([&] { return boardPreset() != nullptr && browser->isOpen() && !browser->isSliding(); }));
    effect->addBubbleItem();
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_EQ (effect->getItems().size(), objects + 1);

    // The read is held until Tab has been taken, or for the hang limit; Tab comes from a thread of
    // the test's own, so that it is sent whatever the message thread does.
    product.holdsPresetReads = true;
    TabWatch readWatch (product.presetRead);
    startWatching (readWatch);
    std::thread tab (
        [&product, &readWatch]
        {
            if (!sxtest::waitUntil (
                    [&] { return product.presetRead.holding.load() || product.presetRead.letGo.load(); }))
                return;
            juce::ChildProcess xdotool;
            if (xdotool.start (juce::StringArray{"/usr/bin/xdotool", "key", "Tab"}, 0))
                xdotool.waitForProcessToFinish (sxtest::scaledTimeout (sxtest::hangLimitMs));
            sxtest::waitUntil ([&] { return readWatch.taken.load(); });
            product.presetRead.letGo = true;
        });
    const bool chosen = clickUntil (
        boardPreset, [&] { return main->pendingPresetFile.getFileNameWithoutExtension() == "Board"; });
    if (!chosen)
        product.presetRead.letGo = true;
    // The window takes the Tab, if it can, while the test waits for the read to be let go.
    pumpUntil ([&] { return product.presetRead.letGo.load(); });
    tab.join();
    stopWatching (readWatch);
    EXPECT_TRUE (readWatch.taken) << "Tab never reached the window";
    EXPECT_TRUE (readWatch.whileHeld) << "Tab was taken only once the preset had been read";
    EXPECT_EQ (readWatch.shown, juce::String()) << "a modal panel held the window while the preset was read";
    ASSERT_TRUE (chosen) << "the preset was not chosen";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (effect->getItems().size(), objects) << "the preset did not apply";
    product.holdsPresetReads = false;
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "a preset read"));
}
