// Picture widgets: caption buttons, picture fitting of the check-box and scale-to-fill buttons, file
// drops, the check box's state, the tile component and the top-bar button's build.
#include "RenderSupport.h"
#include "TestHost.h"
#include "ui/KitArtwork.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxCheckbox.h"
#include "ui/SxImageButtons.h"
#include "ui/SxMainMenuButton.h"

#include <gtest/gtest.h>

using sxtest::rgb;

namespace
{
// GoogleTest builds a fresh fixture for each test, so JUCE's GUI set-up is in place before a test
// makes its first widget and goes only after the test's local widgets have been destroyed.
struct ImageButtons : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

// The image is created without clearing its memory, so the clear below has to cover all of it. The
// software image type keeps the pixels in ordinary memory, independent of any native graphics back
// end.
juce::Image solid (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), c);
    return image;
}

// Which of red, green and blue is strongest in a pixel.
int strongestChannel (const juce::Image& image, int x, int y)
{
    // Ties go to red, then to green, so a grey or fully transparent pixel counts as red. Tests
    // therefore need strong, pure colours for the answer to mean anything.
    const auto c = image.getPixelAt (x, y);
    return c.getRed() >= c.getGreen() && c.getRed() >= c.getBlue() ? 0
                                                                   : (c.getGreen() >= c.getBlue() ? 1 : 2);
}

// The first and last column of each run of one strongest channel along row y (red, green and blue
// test pieces; the resampling blends their edges a little).
std::vector<std::pair<int, int>> runs (const juce::Image& image, int y)
{
    // Both ends of a pair are inclusive: a run of (0, 5) is six columns wide. Column 0 opens the
    // first run without looking left, so result.back() is never reached on an empty list; an image
    // without columns gives an empty list.
    std::vector<std::pair<int, int>> result;
    for (int x = 0; x < image.getWidth(); ++x)
        if (x == 0 || strongestChannel (image, x, y) != strongestChannel (image, x - 1, y))
            result.push_back ({x, x});
        else
            result.back().second = x;
    return result;
}

// Keeps every report in order. For a check box it also reads the state inside the callback, which
// shows whether the box had already changed when it told its owner.
struct Recorder : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override
    {
        changed.push_back (c);
        if (auto* box = dynamic_cast<SxCheckbox*> (c))
            checkedWhenTold.push_back (box->isChecked());
    }
    std::vector<juce::Component*> changed;
    std::vector<bool> checkedWhenTold;
};

// Stores the paths in the order they arrive, so a test sees which file was reported and also that
// no second one followed.
struct DropRecorder : SxFileDropReceiver
{
    void fileDropped (const juce::String& path) override { paths.add (path); }
    juce::StringArray paths;
};
} // namespace

TEST_F (ImageButtons, ThreePieceButtonPlacesCapsAtHalfTheirWidthAndStretchesTheMiddle)
{
    // The empty caption keeps a label from being made, so no text disturbs the row of pixels
    // sampled below.
    SxThreeImageButton button ("b", "", false);
    button.setSize (100, 23);
    // Each cap is 12 wide and drawn at 6, so in a 100-pixel button the left cap covers columns 0
    // to 5 and the right one 94 to 99. The middle, also 12 wide, is stretched over the remaining
    // 88.
    button.normalImages = {solid (12, 54, juce::Colours::red), solid (12, 54, juce::Colours::lime),
                           solid (12, 54, juce::Colours::blue)};
    const auto image = sxtest::snapshot (button);
    const auto r = runs (image, 10);
    ASSERT_EQ (r.size(), 3u);
    EXPECT_EQ (r[0], std::make_pair (0, 5));
    EXPECT_EQ (r[1], std::make_pair (6, 93));
    EXPECT_EQ (r[2], std::make_pair (94, 99));
    // 255 at opacity 0.9 is 229.5, so the tolerance of 1 accepts either rounding.
    EXPECT_NEAR (image.getPixelAt (50, 10).getGreen(), 229, 1); // normal pieces at opacity 0.9
}

TEST_F (ImageButtons, ThreePieceButtonLooks)
{
    namespace art = sx::kitart;
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // they look alike. The checks below therefore also rely on sxKitArtwork handing out the same
    // shared picture for the same name on each call.
    const auto outlined = sxKitArtwork (art::captionLeft), filledLeft = sxKitArtwork (art::captionFilledLeft);
    SxThreeImageButton filled ("filled", "Apply", true);
    EXPECT_EQ (filled.normalImages[0], filledLeft);
    // Enabling and disabling swap the normal pieces themselves: a filled button shows the outlined
    // caps while disabled and gets its filled ones back afterwards.
    filled.setEnabled (false);
    EXPECT_EQ (filled.normalImages[0], outlined);
    filled.setEnabled (true);
    EXPECT_EQ (filled.normalImages[0], filledLeft);

    // An unfilled button uses the filled caps as its pressed pieces, so a press shows as a fill.
    SxThreeImageButton plain ("plain", "Apply", false);
    EXPECT_EQ (plain.normalImages[0], outlined);
    EXPECT_EQ (plain.pressedImages[0], filledLeft);

    ASSERT_NE (plain.getLabel(), nullptr);
    EXPECT_EQ (plain.getLabel()->getName(), "plainlabel");
    EXPECT_EQ (plain.getLabel()->getText(), "Apply");
    EXPECT_EQ (plain.getLabel()->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    // Both flags start as true so that the call has to clear them. A label that took clicks would
    // keep them from the button underneath.
    bool self = true, children = true;
    plain.getLabel()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // Without a caption there is no label at all, even on a filled button, so code that uses
    // getLabel() has to expect null.
    SxThreeImageButton empty ("empty", "", true);
    EXPECT_EQ (empty.getLabel(), nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
}

TEST_F (ImageButtons, RoundRectangleButtonFillsInThePressedColours)
{
    // Of the four colours, the third fills the resting button and the fourth the pressed one: (81,
    // 196, 212) is 0x51c4d4 and (61, 176, 192) is 0x3db0c0. The first two differ from the third,
    // so mixing up the arguments would fail the resting check.
    SxRoundRectangleButton button ("savePresetDoneButton", "Ok", "tip", 3, sxPackColor (79, 195, 212, 255),
                                   sxPackColor (79, 195, 212, 255), sxPackColor (81, 196, 212, 255),
                                   sxPackColor (61, 176, 192, 255));
    EXPECT_EQ (button.getComponentID(), "savePresetDoneButton");
    EXPECT_EQ (button.getTooltip(), "tip");
    ASSERT_NE (button.label, nullptr);
    button.setSize (71, 22);
    // Hidden so that the caption cannot cover the sampled pixel, which lies at the centre of the
    // 71 x 22 button.
    button.label->setVisible (false);
    EXPECT_EQ (rgb (sxtest::snapshot (button), 35, 11), 0x51c4d4u);
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (rgb (sxtest::snapshot (button), 35, 11), 0x3db0c0u);
    EXPECT_EQ (SxRoundRectangleButton ("n", "", "", 3, 0, 0, 0, 0).label, nullptr);
}

TEST_F (ImageButtons, PicturesFitOrCoverTheirButtons)
{
    // The expected rectangle is in the button's own coordinates; a negative x or y means that the
    // picture sticks out and is cropped on both sides.
    struct Case
    {
        bool cover;
        int imageW, imageH, buttonW, buttonH;
        juce::Rectangle<int> drawn;
    };
    // Fitting takes the smaller of the two scales and covering the larger. A 32 x 32 picture on 40
    // x 80 is scaled by 1.25 to 40 x 40 and starts at (80 - 40) / 2 = 20. A 200 x 100 picture
    // covering 50 x 50 is scaled by 0.5 rather than 0.25, giving 100 x 50, and starts at (50 -
    // 100) / 2 = -25.
    const Case cases[] = {
        {false, 32, 32, 190, 31, {0, 0, 31, 31}},    // the check box: left-aligned square
        {false, 32, 32, 40, 80, {0, 20, 40, 40}},    // centred vertically
        {true, 200, 100, 50, 50, {-25, 0, 100, 50}}, // covers, centred
        {true, 100, 200, 50, 50, {0, -25, 50, 100}}, {true, 100, 50, 100, 50, {0, 0, 100, 50}},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<SxImageButton> button;
        if (c.cover)
            button = std::make_unique<SxScaleToFillImageButton> ("fill");
        else
            button = std::make_unique<SxCheckboxImageButton> ("check");
        const auto image = solid (c.imageW, c.imageH, juce::Colours::red);
        // The three flags mean: do not resize the button to the picture, rescale the picture with
        // the button, and keep its proportions. The size set next is therefore the one that
        // counts.
        button->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        button->setSize (c.buttonW, c.buttonH);
        // The returned image is not needed; the snapshot makes the button paint, which is when it
        // works out imageBounds.
        sxtest::snapshot (*button);
        EXPECT_EQ (button->imageBounds, c.drawn)
            << c.imageW << "x" << c.imageH << " on " << c.buttonW << "x" << c.buttonH;
    }
    SxScaleToFillImageButton stretched ("fill");
    const auto image = solid (200, 100, juce::Colours::red);
    // With the third flag off the proportions are given up: the picture is squeezed to exactly the
    // button's size instead of covering it.
    stretched.setImages (false, true, false, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
    stretched.setSize (50, 50);
    sxtest::snapshot (stretched);
    EXPECT_EQ (stretched.imageBounds, juce::Rectangle<int> (0, 0, 50, 50));
}

TEST_F (ImageButtons, ScaleToFillButtonTakesOnlyImageFilesAndOnlyWhenAllowed)
{
    SxScaleToFillImageButton button ("thumb");
    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    // Matching ignores case and looks only at how the path ends, so "apng" passes without a dot.
    // One acceptable file is enough for the whole drag, and an empty drag is refused.
    const Case cases[] = {{{"/p/a.tiff"}, true},
                          {{"/p/a.Jpg"}, true},
                          {{"/p/apng"}, true},
                          {{"/p/a.CR2"}, true},
                          {{"/p/a.gif"}, false},
                          {{"/p/a.gif", "/p/b.psd"}, true},
                          {{}, false}};
    // Dropping is off by default, so even the drags that would match are refused until
    // acceptsFileDrops is set.
    for (const auto& c : cases)
        EXPECT_FALSE (button.isInterestedInFileDrag (c.files)) << c.files.joinIntoString (",");
    button.acceptsFileDrops = true;
    for (const auto& c : cases)
        EXPECT_EQ (button.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");

    button.filesDropped ({"/p/a.gif", "/p/b.psd"}, 0, 0); // no receiver: nothing happens
    DropRecorder receiver;
    button.fileDropReceiver = &receiver;
    button.filesDropped ({"/p/a.gif", "/p/b.psd", "/p/c.jpg"}, 0, 0);
    EXPECT_EQ (receiver.paths, juce::StringArray ("/p/b.psd")); // the first file it accepts
}

TEST_F (ImageButtons, CheckboxStateIsItsPictureAndOnlyClicksNotify)
{
    // Declared before the box so that it is destroyed after it; the box reports to this object.
    Recorder owner;
    SxCheckbox box ("showToolTips", "Show tool tips", &owner);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 190, 31));
    EXPECT_EQ (box.imageButton->getBounds(), box.getLocalBounds());
    EXPECT_EQ (box.label->getX(), 32); // one pixel right of the fitted 31 x 31 picture
    EXPECT_EQ (box.label->findColour (juce::Label::textColourId), juce::Colour (240, 240, 240));
    EXPECT_FALSE (box.isChecked());
    EXPECT_EQ (box.imageButton->getDownImage(), box.checkedImage); // pressing previews the change

    // setChecked sets a state rather than toggling it, so repeating it changes nothing, and it
    // stays silent in both calls.
    box.setChecked (true);
    box.setChecked (true);
    EXPECT_TRUE (box.isChecked());
    EXPECT_EQ (box.imageButton->getDownImage(), box.uncheckedImage);
    EXPECT_TRUE (owner.changed.empty());

    // Each click toggles and then reports: checked to unchecked, then back again. That is why the
    // owner reads false first and true second.
    box.buttonClicked (box.imageButton);
    box.buttonClicked (box.imageButton);
    EXPECT_TRUE (box.isChecked());
    EXPECT_EQ (owner.changed, (std::vector<juce::Component*>{&box, &box}));
    EXPECT_EQ (owner.checkedWhenTold, (std::vector<bool>{false, true})); // told after the change

    // The owner may be null; the box still toggles and simply has nobody to tell.
    SxCheckbox alone ("alone", "", nullptr);
    alone.buttonClicked (alone.imageButton);
    EXPECT_TRUE (alone.isChecked());
}

TEST_F (ImageButtons, TileComponentStretchesTheMiddleBetweenHalfSizeCaps)
{
    // The caps are drawn at half their size, 52 to 26 and 50 to 25 columns, and the middle takes
    // what is left: 100 - 26 - 25 = 49, from column 26 to 74. Unequal caps would expose a mix-up
    // of left and right.
    HorizontalTileComponent tile (solid (52, 54, juce::Colours::red), solid (118, 54, juce::Colours::lime),
                                  solid (50, 54, juce::Colours::blue));
    tile.setSize (100, 27);
    const auto r = runs (sxtest::snapshot (tile), 13);
    ASSERT_EQ (r.size(), 3u);
    EXPECT_EQ (r[0], std::make_pair (0, 25));
    EXPECT_EQ (r[1], std::make_pair (26, 74));
    EXPECT_EQ (r[2], std::make_pair (75, 99));
}

TEST_F (ImageButtons, TopBarButtonIsHalfItsBackWithTheIconCentred)
{
    SxMainMenuButton button ("originalButton", solid (40, 30, juce::Colours::red), "Compare");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 51, 30));
    ASSERT_EQ (button.getNumChildComponents(), 1);
    auto* icon = button.getChildComponent (0);
    // The 40 x 30 icon is halved to 20 x 15. Exact centring in 51 x 30 would put it at 15.5 and
    // 7.5; the whole pixels used are 15 and 8. Its top at 8 also keeps it out of the six-row strip
    // checked at the end.
    EXPECT_EQ (icon->getBounds(), juce::Rectangle<int> (15, 8, 20, 15));
    bool self = true, children = true;
    icon->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_EQ (button.getTooltip(), "Compare");
    EXPECT_FALSE (button.reportsPressAndRelease);
    // Invisible until hovered: nothing of the back shows in the normal state.
    EXPECT_TRUE (sxtest::allColour (sxtest::snapshot (button, juce::Colours::lime), juce::Colours::lime,
                                    {0, 0, 51, 6}));
}
