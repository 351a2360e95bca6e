// The start-up tips overlay: shown once per name, its picture's place, and its ending.
#include "OverlayTestSupport.h"
#include "ui/SxWizardController.h"

namespace
{
// The picture is 1200 by 1336, so half size is 600 by 668, which fits the 1000 by 700 root set in
// SetUp. The drawing test's sample points rest on these numbers.
struct Wizard : sxtest::OverlayFixture
{
    juce::Image picture{juce::Image::ARGB, 1200, 1336, true};

    void SetUp() override
    {
        host.root.setSize (1000, 700);
        picture.clear (picture.getBounds(), juce::Colours::red);
    }
    void TearDown() override
    {
        // Ends the modal state of overlays that a test left open, for instance after a failed
        // assertion, before they are deleted. The root does not delete its children by itself.
        for (auto* c : host.root.getChildren())
            host.closeModalPanel (c);
        host.root.deleteAllChildren();
    }

    juce::PropertySet& settings() { return host.getApplicationProperties().getUserSettings()->propertySet(); }

    // Calls mouseDown directly with a made-up event, so no window or display is needed. The point
    // lies in the corner, outside the picture, and still ends the overlay. Treat the pointer as
    // dead afterwards.
    void press (SxWizardController* overlay)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        overlay->mouseDown (juce::MouseEvent (source, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier,
                                              0.0f, 0.0f, 0.0f, 0.0f, 0.0f, overlay, overlay, now,
                                              {5.0f, 5.0f}, now, 1, false));
    }
};
} // namespace

TEST_F (Wizard, ShowsOncePerNameUnlessForced)
{
    const auto key = juce::String ("SxWizardControllerShouldOpen_chalkStartupTips");
    auto* first = SxWizardController::show (picture, "chalkStartupTips", false);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getParentComponent(), &host.root);
    EXPECT_TRUE (isModal (first));
    EXPECT_FALSE (host.isAlertSoundEnabled); // silent
    EXPECT_TRUE (settings().containsKey (key));
    // The fallback is true, so false can only be a stored value.
    EXPECT_FALSE (settings().getBoolValue (key, true)); // written as it comes up, before any click
    press (first);
    EXPECT_EQ (host.root.getNumChildComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);

    // The stored false now keeps the overlay from opening, and null tells the caller that nothing
    // was shown.
    EXPECT_EQ (SxWizardController::show (picture, "chalkStartupTips", false), nullptr);
    EXPECT_EQ (host.root.getNumChildComponents(), 0);
    EXPECT_FALSE (settings().getBoolValue (key, true));

    auto* other = SxWizardController::show (picture, "otherTips", false); // its own flag
    ASSERT_NE (other, nullptr);
    press (other);
    // The capital C makes this another name with a flag of its own, so the overlay opens. Its
    // pointer is not kept, so the children are deleted below instead of being pressed away.
    EXPECT_EQ (SxWizardController::show (picture, "ChalkStartupTips", false) != nullptr,
               true); // names as given
    host.root.deleteAllChildren();

    // Forcing is tried from both states of the flag. Here it is true, and showing writes false
    // again. The last call then opens the overlay although the flag is false.
    settings().setValue (key, true);
    auto* forcedAgain = SxWizardController::show (picture, "chalkStartupTips", true);
    ASSERT_NE (forcedAgain, nullptr);
    EXPECT_FALSE (settings().getBoolValue (key, true));
    press (forcedAgain);
    auto* forced = SxWizardController::show (picture, "chalkStartupTips", true);
    ASSERT_NE (forced, nullptr);
    press (forced);
}

// Half size where that fits with a margin; smaller, keeping the shape, where it would not (the
// first-launch window's height, an overlay too narrow).
TEST_F (Wizard, PictureIsCentredAtHalfSizeOrFitted)
{
    // A row holds the overlay's size, the picture's size and the expected area.
    struct Case
    {
        int w, h, iw, ih;
        juce::Rectangle<int> area;
    };
    // Halves are cut to whole pixels, so 1201 by 1337 also gives 600 by 668. In 1024 by 600 a
    // margin of 12 leaves a height of 576, and 576 * 1200 / 1336 gives a width of 517. The 2400 by
    // 100 picture is limited by width: 976 wide and 40 high.
    for (const auto& c :
         {Case{1000, 700, 1200, 1336, {200, 16, 600, 668}},
          Case{1000, 700, 1201, 1337, {500 - 300, 350 - 334, 600, 668}},
          Case{1024, 600, 1200, 1336, {254, 12, 517, 576}},
          Case{1000, 700, 2400, 100, {12, 330, 976, 40}}, Case{1000, 700, 0, 0, {500, 350, 0, 0}}})
    {
        // A width of 0 stands for a null image, which must give an empty area at the centre rather
        // than a division by zero.
        const juce::Image image =
            c.iw > 0 ? juce::Image (juce::Image::ARGB, c.iw, c.ih, true) : juce::Image();
        EXPECT_EQ (SxWizardController::pictureArea (c.w, c.h, image), c.area) << c.iw << "x" << c.ih;
    }
}

TEST_F (Wizard, DrawsAVeilThePictureAndAGreyFrame)
{
    auto* overlay = SxWizardController::show (picture, "tips", true);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), host.root.getLocalBounds());
    // A white background makes the veil measurable: 255 * (255 - 195) / 255 is 60, or 3c in hex.
    const auto image = sxtest::snapshot (*overlay, juce::Colours::white);
    EXPECT_EQ (sxtest::rgb (image, 100, 100), 0x3c3c3cu); // white under black at alpha 195
    EXPECT_EQ (sxtest::rgb (image, 500, 350), 0xff0000u);
    // The picture's left edge is at (1000 - 600) / 2 = 200, so this pixel would be red if the
    // frame were not drawn over it.
    EXPECT_EQ (sxtest::rgb (image, 200, 350), 0x969696u); // the frame over the picture's edge

    host.root.setSize (1200, 800); // keeps covering the main component
    EXPECT_EQ (overlay->getBounds(), host.root.getLocalBounds());
    press (overlay);
}
