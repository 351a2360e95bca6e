// The effect's panels in the product's own window, driven by real X input events (xdotool): drag
// the "Erased Board" strength slider, pick a smudge from its slide-out list, add clip art from the
// library call-out, add a text bubble and type its text, and see the saved picture change. The
// components are found in the window by name; the input goes through the X server like a person's.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "frame/PhotoSaveQueue.h"
#include "model/LayerManager.h"
#include "panels/ImageList.h"
#include "frame/ImageSavePanel.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"

#include <gtest/gtest.h>

namespace
{
template <class C> C* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            if (auto* found = dynamic_cast<C*> (child); found != nullptr && found->isShowing())
                return found;
        if (auto* found = findNamed<C> (*child, name))
            return found;
    }
    return nullptr;
}

class EffectPanelsEndToEnd : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        sx::setImageSavePanelRunner (nullptr);
        RealInputFixture::TearDown();
    }

    // Saves the picture as PNG under that name and reads it back.
    sxtest::ReadBack save (GenericAppComponent& main, const juce::String& name)
    {
        sx::setImageSavePanelRunner (
            [&] (sx::ImageSavePanel& panel, std::function<void (int)> respond)
            {
                panel.selectIndex (2);
                panel.choose (folder.child (name));
                respond (sx::ImageSavePanel::okResponse);
            });
        main.savePhoto();
        EXPECT_TRUE (photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
        pump (50);
        return sxtest::readPngFile (folder.child (name));
    }
};
} // namespace

TEST_F (EffectPanelsEndToEnd, SmudgeSliderSmudgePickClipArtAndTextBubbleChangeTheSavedPicture)
{
    const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    app = std::make_unique<ChalkboardApp>();
    app->initialise ({});
    auto* main = app->getMainComponent();
    ASSERT_NE (main, nullptr);
    auto& window = *app->getMainWindow();
    ASSERT_TRUE (window.isShowing());
    // The start-up tips come up a moment after the window and go with a click, as "Click anywhere
    // to start" says.
    const auto noModalPanel = [] { return juce::Component::getCurrentlyModalComponent() == nullptr; };
    if (pumpUntil ([&] { return !noModalPanel(); }))
        tryUntil ([&] { clickAt (window.getScreenBounds().getCentre()); }, noModalPanel);
    if (!noModalPanel())
    {
        screenshot ("start.png");
        FAIL() << "a modal panel stays up";
    }
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return photo; });
    main->getPhoto();
    ASSERT_TRUE (waitForRender (*main));
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    const auto before = save (*main, "before.png");
    ASSERT_TRUE (before.ok);

    // The "Erased Board" strength: drag its slider to the right end.
    ASSERT_NE (effect->smudgePicker, nullptr);
    auto* smudgeSlider = effect->smudgePicker->slider;
    ASSERT_TRUE (pumpUntil ([&] { return smudgeSlider->isShowing(); })) << "the Adjust page is not shown";
    const auto track = smudgeSlider->getScreenBounds();
    screenshot ("adjust-page.png");
    const float strengthBefore = effect->smudgeStrength;
    dragAt ({track.getX() + track.getWidth() / 5, track.getCentreY()},
            {track.getX() + track.getWidth() * 7 / 10, track.getCentreY()}, 6);
    ASSERT_TRUE (pumpUntil ([&] { return effect->smudgeStrength > 0.5f && effect->smudgeStrength < 0.9f; }))
        << "strength " << effect->smudgeStrength << " (was " << strengthBefore << ")";
    ASSERT_TRUE (waitForRender (*main));

    // A smudge from the slide-out list: open it, pick the last one, wait for the report.
    auto* smudgeList = dynamic_cast<ImageList*> (effect->smudgePicker->imageList);
    ASSERT_NE (smudgeList, nullptr) << "the image lists are the panels' lists";
    ASSERT_NE (smudgeList->closedButton, nullptr);
    ASSERT_TRUE (clickUntil ([&] { return smudgeList->closedButton; }, [&] { return smudgeList->isOpen(); }));
    pump (ImageList::slideMs + 200);
    ASSERT_GE (smudgeList->itemButtons.size(), 2u);
    auto* lastSmudge = smudgeList->itemButtons.back();
    const juce::String wanted = smudgeList->itemNames[smudgeList->itemNames.size() - 1];
    screenshot ("smudge-list.png");
    clickAt (screenCentre (*lastSmudge));
    ASSERT_TRUE (pumpUntil ([&] { return effect->smudgeFileName == wanted; })) << effect->smudgeFileName;
    ASSERT_TRUE (pumpUntil ([&] { return !smudgeList->isOpen(); }));
    ASSERT_TRUE (waitForRender (*main));

    // Clip art from the library call-out.
    auto* addFunStuff = effect->addFunStuffButton.getComponent();
    ASSERT_NE (addFunStuff, nullptr);
    ASSERT_TRUE (addFunStuff->isShowing()) << "the tool strip's add buttons are shown";
    const size_t objectsBefore = effect->getItems().size();
    ASSERT_TRUE (pumpUntil (noModalPanel)) << "the list's panel has gone";
    ASSERT_TRUE (clickUntil (
        [&] { return effect->addFunStuffButton.getComponent(); },
        [&] { return effect->libraryPopoverBox != nullptr && effect->libraryPopoverBox->isShowing(); }));
    auto* library = dynamic_cast<ImageList*> (effect->funStuffLibraryList.get());
    ASSERT_NE (library, nullptr);
    ASSERT_FALSE (library->itemButtons.empty());
    screenshot ("library.png");
    clickAt (screenCentre (*library->itemButtons.front()));
    ASSERT_TRUE (pumpUntil ([&] { return effect->getItems().size() == objectsBefore + 1; }));
    EXPECT_EQ (effect->getItems().front()->getClassName(), "ChalkboardFunItem");
    EXPECT_EQ (effect->libraryPopoverBox, nullptr) << "the call-out is gone once the pick arrives";
    ASSERT_TRUE (waitForRender (*main));

    // A text bubble, and its text typed into its editor below the Adjust controls.
    auto* addBubble = effect->addFunBubbleButton.getComponent();
    ASSERT_NE (addBubble, nullptr);
    ASSERT_TRUE (pumpUntil (noModalPanel)) << "the call-out has gone";
    ASSERT_TRUE (clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                             [&] { return effect->getItems().size() >= objectsBefore + 2; }));
    EXPECT_EQ (effect->getItems().size(), objectsBefore + 2);
    auto* bubble = dynamic_cast<SxChalkboardBubbleItem*> (effect->getItems().front());
    ASSERT_NE (bubble, nullptr);
    juce::Component::SafePointer<juce::TextEditor> editor;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            editor = findNamed<juce::TextEditor> (window, "SxChalkboardBubbleItemTextEditor");
            return editor != nullptr;
        }));
    // Bring the editor into view: the object's controls sit below the Adjust controls.
    if (auto* viewport = editor->findParentComponentOfClass<juce::Viewport>())
    {
        const auto inView = viewport->getViewedComponent()->getLocalArea (editor, editor->getLocalBounds());
        viewport->setViewPosition (0, std::max (0, inView.getBottom() - viewport->getHeight() + 10));
        pump (100);
    }
    // Clicked until it has the keys: on a busy machine the keys could otherwise come first.
    const auto bubbleEditor = [&]
    { return findNamed<juce::TextEditor> (window, "SxChalkboardBubbleItemTextEditor"); };
    ASSERT_TRUE (clickUntil (bubbleEditor,
                             [&]
                             {
                                 auto* shown = bubbleEditor();
                                 return shown != nullptr && shown->hasKeyboardFocus (true);
                             }));
    key ("ctrl+a");
    typeText ("Chalk Talk");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return bubble->textEditorString == "Chalk Talk"; }))
        << bubble->textEditorString;
    ASSERT_TRUE (waitForRender (*main));
    screenshot ("effect-panels.png");

    // The saved picture holds all of it.
    const auto after = save (*main, "after.png");
    ASSERT_TRUE (after.ok);
    EXPECT_EQ (after.width, before.width);
    EXPECT_GT (sxtest::differingPixels (before, after), static_cast<size_t> (after.width / 4) * static_cast<size_t> (after.height / 4) / 20)
        << "the edits show in the saved picture";
}
