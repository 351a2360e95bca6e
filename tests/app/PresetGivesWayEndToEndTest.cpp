// A preset of many objects chosen over a project of a few, in the product's own window driven by
// real X input (xdotool): once read, the preset is applied and the render that draws it starts,
// while the canvas still shows the project's board. A click on the bubble button then adds the
// bubble to the board shown, counted there, and the preset gives way: it never lands, and Save
// Project saves the project's objects and the bubble. The render is held before its thread starts
// until the click stops it, as input stops a render.
#include "RealInputFixture.h"
#include "app/ChalkboardAppComponent.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "helpers/ClipArtBoard.h"
#include "helpers/ProjectObjects.h"
#include "imaging/PresetContainer.h"
#include "panels/PresetManager.h"
#include "support/ProjectReads.h"

namespace
{
// The product with the share menu's Save Project, whose next preview render, once asked, is held
// before its thread starts: it is under way, its overlay up, until input stops it.
class HeldRenderComponent : public ChalkboardAppComponent
{
public:
    bool hasProjectMenu() const override { return true; }
    bool startRenderThread (juce::Thread& thread) override
    {
        if (std::exchange (holdNextRender, false))
            return true;
        return ChalkboardAppComponent::startRenderThread (thread);
    }
    bool holdNextRender = false;
};

class HeldRenderApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new HeldRenderComponent(); }
};

class PresetGivesWayEndToEnd : public sxtest::RealInputFixture
{
protected:
    // A project of four objects made by hand (the photo object and text bubbles added as the
    // bubble button adds them), open and drawn.
    void openProjectOfFour()
    {
        effect = launchWithTwoBubbles (std::make_unique<HeldRenderApp>());
        ASSERT_NE (effect, nullptr);
        main = app->getMainComponent();
        // The photo object and the bubbles.
        while (effect->getItems().size() < 4)
        {
            effect->addBubbleItem();
            ASSERT_TRUE (waitForRender (*main));
        }
        juce::String error;
        ASSERT_TRUE (main->saveProject (work, error)) << error;
        ASSERT_TRUE (sxtest::loadProjectNow (*main, work));
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_EQ (effect->getItems().size(), 4u);
    }

    // The person's preset of 500 objects over the same board, shown in the browser.
    void writePresetOf500()
    {
        SxPropertySet board;
        effect->saveSettings (board, {});
        const auto file = main->getPresetFolder().getChildFile ("Many Objects.pre");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (sx::writePresetContainer (out, sxtest::boardOfSmallClipArt (500, board), {}));
        }
        auto* browser = main->getPresetBrowser();
        ASSERT_NE (browser, nullptr);
        // Where the browser shows a preset just saved.
        browser->buildComponents();
        ASSERT_TRUE (browser->imageList != nullptr && browser->imageList->showPresetAsSelected (file));
        ASSERT_TRUE (pumpUntil (
            [&] { return presetButton() != nullptr && browser->isOpen() && !browser->isSliding(); }));
    }

    juce::Component* presetButton() const
    {
        auto* browser = main->getPresetBrowser();
        if (browser == nullptr || browser->imageList == nullptr)
            return nullptr;
        for (auto* button : browser->imageList->presetButtons)
            if (juce::File (button->presetPath).getFileNameWithoutExtension() == "Many Objects")
                return button;
        return nullptr;
    }

    // The share menu's Save Project, which saves the open project in place.
    bool saveProjectFromShareMenu()
    {
        const auto shareButton = [this] { return findShowingNamed (*main, "savePhotoButton"); };
        const auto before = work.getLastModificationTime();
        return clickUntil (shareButton, [] { return shareMenuSaveProject() != nullptr; }) &&
               clickUntil (shareMenuSaveProject, [&] { return work.getLastModificationTime() != before; }) &&
               waitForRender (*main);
    }

    juce::String alertsShown() const
    {
        juce::StringArray told;
        for (auto* alert : shownAlerts())
            told.add (alert->getTitle() + ": " + alert->getMessage());
        return told.joinIntoString ("\n");
    }

    const juce::File work = folder.child ("Four Objects.jhp");
    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
};
} // namespace

TEST_F (PresetGivesWayEndToEnd, ABubbleMadeBeforeAPresetOfManyObjectsIsShownJoinsTheBoardShown)
{
    ASSERT_NO_FATAL_FAILURE (openProjectOfFour());
    ASSERT_NO_FATAL_FAILURE (writePresetOf500());
    auto& product = dynamic_cast<HeldRenderComponent&> (*main);
    const auto boardShown = canvasDigest (*main);

    // The preset chosen: read, applied, and its render held.
    product.holdNextRender = true;
    ASSERT_TRUE (
        clickUntil ([this] { return presetButton(); }, [this]
                    { return main->pendingPresetFile.getFileNameWithoutExtension() == "Many Objects"; }))
        << "the preset was not chosen";
    ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingPreset() && effect->getItems().size() == 500; }))
        << "the preset was not applied";
    ASSERT_TRUE (main->isPreviewRenderUnderway());
    EXPECT_EQ (canvasDigest (*main), boardShown) << "the canvas no longer shows the project's board";

    // The bubble button, clicked again only when nothing came of a click.
    const auto bubbleButton = [this] { return effect->addFunBubbleButton.getComponent(); };
    ASSERT_TRUE (clickUntil (bubbleButton,
                             [this] { return effect->getItems().size() != 500 || !shownAlerts().empty(); }))
        << "the bubble button did nothing";
    EXPECT_EQ (alertsShown(), "");
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_EQ (effect->getItems().size(), 5u) << "the bubble did not join the board shown";
    pump (300); // nothing of the preset is still to come
    EXPECT_EQ (effect->getItems().size(), 5u) << "the preset landed after the bubble";

    ASSERT_TRUE (saveProjectFromShareMenu()) << "Save Project saved nothing";
    EXPECT_EQ (sxtest::objectsInProject (work), 5) << "the project's four objects and the bubble";
    EXPECT_EQ (alertsShown(), "");
}
