// Basic widgets: the activity indicator, colour fills and frames, the rounded panel and its
// rounded-top outline, the self-measuring label, and the interface artwork they draw with.
#include "RenderSupport.h"
#include "ui/ActivityIndicator.h"
#include "ui/BubblePath.h"
#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxLabel.h"
#include "ui/SxRoundedComponent.h"

#include <gtest/gtest.h>

using sxtest::rgb;

namespace
{
// The initialiser member brings JUCE's GUI side up before each test body and takes it down after
// it, so every component, image and font below must live inside a test.
struct BasicWidgets : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (BasicWidgets, EveryPictureOfTheArtworkHasItsSize)
{
    namespace art = sx::kitart;
    // One picture's name and expected size in pixels.
    struct Case
    {
        const char* name;
        int width, height;
    };
    // The number of rows matters as well as their content: the count further down compares the
    // table's size with the pictures that exist, so a picture added to the kit needs a row here.
    const Case cases[] = {{art::spinner, 130, 130},
                          {art::spinnerStill, 130, 130},
                          {art::sliderKnob, 38, 38},
                          {art::topBarBack, 102, 60},
                          {art::topBarBackPressed, 102, 60},
                          {art::captionLeft, 12, 54},
                          {art::captionMiddle, 12, 54},
                          {art::captionRight, 12, 54},
                          {art::captionFilledLeft, 12, 54},
                          {art::captionFilledMiddle, 12, 54},
                          {art::captionFilledRight, 12, 54},
                          {art::checkboxUnchecked, 32, 32},
                          {art::checkboxChecked, 32, 32},
                          {art::panelTitleLeft, 52, 54},
                          {art::panelTitleMiddle, 118, 54},
                          {art::panelTitleRight, 52, 54},
                          {art::panelBodyLeft, 52, 54},
                          {art::panelBodyMiddle, 118, 54},
                          {art::panelBodyRight, 52, 54},
                          {art::panelBottomLeft, 52, 54},
                          {art::panelBottomMiddle, 118, 54},
                          {art::panelBottomRight, 52, 54},
                          {art::panelTopInset, 446, 54},
                          {art::panelCenterInset, 446, 54},
                          {art::busyBackground, 472, 338},
                          {art::alertButtonBlue, 194, 62},
                          {art::alertButtonBluePressed, 194, 62},
                          {art::alertButtonGrey, 194, 62},
                          {art::popoverHover, 516, 72},
                          {art::popoverSeparator, 294, 2},
                          {art::segmentScrollTopLine, 224, 4},
                          {art::segmentScrollBottomLine, 224, 4},
                          {art::segmentScrollBackground, 216, 48},
                          {art::segmentArrowLeft, 60, 60},
                          {art::segmentArrowLeftOver, 60, 60},
                          {art::segmentArrowRight, 60, 60},
                          {art::segmentArrowRightOver, 60, 60},
                          {art::tabHome, 48, 48},
                          {art::tabHomeSelected, 48, 48},
                          {art::tabTitleBubble, 190, 104},
                          {art::toolSeparator, 4, 40},
                          {art::imageWellEmpty, 116, 116},
                          {art::imageWellClose, 46, 46},
                          {art::colourDone, 194, 62},
                          {art::colourDonePressed, 194, 62},
                          {art::rebuildBar, 386, 62},
                          {art::rebuildBarPressed, 386, 62},
                          {art::cropHandleTopLeft, 40, 40},
                          {art::cropHandleTopRight, 40, 40},
                          {art::cropHandleBottomLeft, 40, 40},
                          {art::cropHandleBottomRight, 40, 40},
                          {art::shareSaveIcon, 57, 57},
                          {art::shareSavePresetIcon, 57, 57},
                          {art::shareFollowIcon, 57, 57},
                          {art::shareNewsletterIcon, 57, 57},
                          {art::shareEmailIcon, 57, 57},
                          {art::shareSendToIcon, 57, 57},
                          // The placement tool's buttons (named by the tools floor).
                          {"handle-delete", 46, 46},
                          {"handle-edit", 46, 46},
                          {"handle-duplicate", 46, 46},
                          {"handle-lock-open", 46, 46},
                          {"handle-lock-closed", 46, 46},
                          {"handle-fit", 45, 45}};
    for (const auto& c : cases)
    {
        const auto image = sxKitArtwork (c.name);
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        // Image equality compares the shared pixel data's identity and not the pixels, so two
        // separate decodings of one picture would fail here.
        EXPECT_EQ (image, sxKitArtwork (c.name)) << c.name << " is decoded once and shared";
    }
    // The slices are counted as they are checked: 5 pieces, 2 states and 2 heights make 20.
    size_t slices = 0;
    for (const char* piece : {"rounded-left", "border", "divider", "rounded-right", "middle"})
        for (const bool selected : {false, true})
            for (const int height : {44, 54})
            {
                // The name is a temporary string that lives until the end of this full expression,
                // long enough for the raw pointer to stay valid during the lookup.
                const auto image = sxKitArtwork (art::segmentSlice (piece, selected, height).toRawUTF8());
                EXPECT_EQ (image.getWidth(), 12) << piece;
                EXPECT_EQ (image.getHeight(), height) << piece;
                ++slices;
            }
    // The main window's, the effect's and the image list's pictures share the table under names of
    // their own (their own tests check them).
    size_t kitPictures = 0;
    for (int i = 0; i < art::pictureCount; ++i)
        if (const juce::String name (art::pictures[i].name);
            !name.startsWith ("frame-") && !name.startsWith ("effect-") && !name.startsWith ("list-"))
            ++kitPictures;
    // Catches a picture that is in the artwork but in neither list above, which the size checks
    // alone would never notice.
    EXPECT_EQ (kitPictures, std::size (cases) + slices);
    // An unknown name gives a null image, so callers can test the result.
    EXPECT_TRUE (sxKitArtwork ("no-such-picture").isNull());
    EXPECT_EQ (sxApplicationIcon().getWidth(), 1024);
    // The transparent back is fully transparent; the pressed one is opaque in the middle.
    EXPECT_EQ (sxKitArtwork (art::topBarBack).getPixelAt (51, 30).getAlpha(), 0);
    // The point (51, 30) is the centre of the 102 by 60 picture.
    EXPECT_EQ (sxKitArtwork (art::topBarBackPressed).getPixelAt (51, 30).getAlpha(), 255);
}

TEST_F (BasicWidgets, ActivityIndicatorTurnsOneSixteenthPerTickAboutItsCentre)
{
    ActivityIndicator spinner;
    // These bounds put the centre at (65 + 50, 15 + 50) = (115, 65), the point the rotation must
    // leave in place.
    spinner.setBounds (65, 15, 100, 100);
    // The ticks below are direct calls. The test never runs the message loop, so the real timer
    // cannot add ticks between them.
    spinner.start();
    for (int tick = 1; tick <= 16; ++tick)
    {
        spinner.timerCallback(); // tick n applies step n - 1
        // Step 4 is 4 / 16 of a turn. The corner lies at (-50, -50) from the centre and a
        // clockwise quarter turn takes it to (50, -50), which is (165, 15).
        if (tick == 5)           // 90 degrees clockwise about (115, 65): the top-left corner goes top-right
        {
            float x = 65.0f, y = 15.0f;
            spinner.getTransform().transformPoint (x, y);
            EXPECT_NEAR (x, 165.0f, 1e-3f);
            EXPECT_NEAR (y, 15.0f, 1e-3f);
        }
    }
    // The sixteenth tick applies step 15 and moves the counter on to 16, which wraps to 0.
    EXPECT_EQ (spinner.step, 0);
    spinner.timerCallback(); // back at step 0: no rotation
    EXPECT_TRUE (spinner.getTransform().isIdentity());
    EXPECT_EQ (spinner.step, 1);

    // Applies step 1 and leaves the counter at 2, so there is a real rotation to compare with once
    // the indicator is still.
    spinner.timerCallback();
    const auto turned = spinner.getTransform();
    // Ticks that arrive while it is still must change neither the counter nor the transform: the
    // picture stays at the angle it had.
    spinner.setStill (true);
    spinner.timerCallback();
    spinner.timerCallback();
    EXPECT_EQ (spinner.step, 2);
    EXPECT_EQ (spinner.getTransform(), turned);
    spinner.stop();
    EXPECT_FALSE (spinner.isTimerRunning());
}

TEST_F (BasicWidgets, ActivityIndicatorShowsTheStillPictureWhenStill)
{
    ActivityIndicator spinner;
    // The size of the artwork itself, so the component draws it without scaling and the pixels can
    // be compared exactly.
    spinner.setSize (130, 130);
    auto picture = [] (const juce::Image& image)
    {
        return sxtest::render (130, 130, juce::Colours::black,
                               [&] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
    };
    EXPECT_TRUE (sxtest::sameImages (sxtest::snapshot (spinner), picture (spinner.spinnerImage)));
    spinner.setStill (true);
    EXPECT_TRUE (sxtest::sameImages (sxtest::snapshot (spinner), picture (spinner.stillImage)));
    // The two pictures must differ, or the comparisons above would pass whichever one was drawn.
    EXPECT_FALSE (sxtest::sameImages (picture (spinner.spinnerImage), picture (spinner.stillImage)));
}

TEST_F (BasicWidgets, FramesAndFills)
{
    // A colour that none of the components draws, so a pixel left untouched can be told from a
    // painted one.
    const juce::Colour background (0xff102030);
    // Paints the component at 10 by 10 and returns its five concentric one-pixel rings, outermost
    // first. A frame's thickness then reads as the number of entries with its colour.
    auto rings = [&] (juce::Component& c)
    {
        c.setSize (10, 10);
        const auto image = sxtest::snapshot (c, background);
        std::vector<juce::uint32> ring;
        for (int i = 0; i < 5; ++i) // the colour of each ring, outside in, checked all round
        {
            // The ring's corner pixel sets the expected colour. The loop then compares the top,
            // left, bottom and right sides with it, so a gap on one side is caught even though one
            // colour per ring is returned.
            const auto colour = rgb (image, i, i);
            for (int j = i; j < 10 - i; ++j)
                for (auto p : {juce::Point<int> (j, i), juce::Point<int> (i, j), juce::Point<int> (j, 9 - i),
                               juce::Point<int> (9 - i, j)})
                    EXPECT_EQ (rgb (image, p.x, p.y), colour) << "ring " << i << " at " << p.toString();
            ring.push_back (colour);
        }
        return ring;
    };
    const juce::uint32 white = 0xffffff, turquoise = 0x4ebfd0, back = 0x102030;
    WhiteTurquoiseBorderComponent thin;
    EXPECT_EQ (rings (thin), (std::vector<juce::uint32>{white, turquoise, back, back, back}));
    WhiteTurquoiseThickBorderComponent thick;
    EXPECT_EQ (rings (thick), (std::vector<juce::uint32>{white, white, turquoise, turquoise, back}));
    SxBorderComponent border (juce::Colours::orange);
    // Only the outermost ring takes the given colour, orange; the second one is black and the
    // inside stays unpainted.
    EXPECT_EQ (rings (border), (std::vector<juce::uint32>{0xffa500, 0, back, back, back}));

    SxColorComponent packed;
    EXPECT_EQ (rings (packed)[4], white); // opaque white until set
    // Read in JUCE's own alpha-first order this number would be a fully transparent magenta, so
    // the green result shows that the setter takes a different byte order.
    packed.setPackedColor (0x00FF00FF);   // alpha 255, red 0, green 255, blue 0
    EXPECT_EQ (rings (packed), std::vector<juce::uint32> (5, 0x00ff00));
    ColorComponent plain;
    // The innermost ring is enough here: a plain fill would reach the centre.
    EXPECT_EQ (rings (plain)[4], back); // transparent until set
}

TEST_F (BasicWidgets, RoundedPanelDrawsBodyTitleFooterAndOutline)
{
    SxRoundedComponent panel ("rounded", true, false, false, true, 4.5f);
    panel.setSize (200, 150);
    const auto image = sxtest::snapshot (panel);
    // The samples down the middle column, x 100, stay clear of the rounded corners and the outline
    // at the sides.
    EXPECT_EQ (rgb (image, 100, 80), 0x353535u);  // body, grey 53
    EXPECT_EQ (rgb (image, 100, 12), 0x4d4d4du);  // title bar, 77
    EXPECT_EQ (rgb (image, 100, 105), 0x3d3d3du); // footer bar from y 90 to 120, 61
    // Below the footer bar, which ends at y 120, the body's grey shows again.
    EXPECT_EQ (rgb (image, 100, 125), 0x353535u);
    EXPECT_EQ (rgb (image, 0, 75), 0u); // outside the body
    // The white outline is centred on the body's edge at x 2, but the footer's clip to the body stays
    // in force, so only its inner half shows.
    EXPECT_GT (image.getPixelAt (2, 75).getBrightness(), 0.75f);
    EXPECT_EQ (rgb (image, 1, 75), 0u);
}

TEST_F (BasicWidgets, RoundedPanelShadowIsRenderedOnceAndANarrowPanelShowsOnlyIt)
{
    SxRoundedComponent panel ("shadowed", false, false, true, false, 4.5f);
    EXPECT_TRUE (panel.shadowImage.isNull()); // no size yet
    panel.setSize (50, 100);                  // narrower than the 60-pixel margins: no body
    ASSERT_TRUE (panel.shadowImage.isValid());
    // The copy shares the panel's pixel data, so it keeps that data alive and serves as the
    // identity to compare with after the resize.
    const auto first = panel.shadowImage;
    const auto image = sxtest::snapshot (panel, juce::Colours::white);
    EXPECT_FALSE (sxtest::hasColour (image, juce::Colour (53, 53, 53)));
    // The pixel at the centre must equal the shadow drawn alone on the same white, which shows
    // that nothing else was painted over it.
    EXPECT_EQ (rgb (image, 25, 50),
               rgb (sxtest::render (50, 100, juce::Colours::white,
                                    [&] (juce::Graphics& g) { g.drawImageAt (first, 0, 0); }),
                    25, 50));
    panel.setSize (300, 200);
    // Equality means the same pixel data, so even an identical shadow rendered anew would fail.
    EXPECT_EQ (panel.shadowImage, first);
    // The shadow keeps the size of its first rendering although the panel is now 300 wide.
    EXPECT_EQ (panel.shadowImage.getWidth(), 50);
}

TEST_F (BasicWidgets, RoundedTopBubbleMatchesTheFrameworkBubbleAtTheTopAndIsSquareBelow)
{
    const juce::Rectangle<float> body (10.0f, 10.0f, 80.0f, 60.0f), area (0.0f, 0.0f, 100.0f, 80.0f);
    juce::Path roundedTop, bubble;
    // An arrow base of zero width leaves only the body in both outlines, so they can be compared
    // corner by corner.
    sxAddBubbleWithRoundedTop (roundedTop, body, area, {}, 10.0f, 0.0f);
    bubble.addBubble (body, area, {}, 10.0f, 0.0f);
    EXPECT_EQ (roundedTop.getBounds(), body);
    // Covers the 10-pixel band that holds the upper corners in half-pixel steps. The quarter-pixel
    // start keeps the samples off the straight edges, where being inside or outside could go
    // either way.
    for (float y = 10.25f; y < 20.0f; y += 0.5f)
        for (float x = 10.25f; x < 90.0f; x += 0.5f)
            ASSERT_EQ (roundedTop.contains (x, y), bubble.contains (x, y)) << x << ", " << y;
    // Half a pixel in from the bottom-left corner at (10, 70): a square corner contains it, one
    // rounded by 10 does not.
    EXPECT_TRUE (roundedTop.contains (10.5f, 69.5f));
    EXPECT_FALSE (bubble.contains (10.5f, 69.5f));

    // A corner larger than half the body takes half the side: a half-ellipse across the top.
    juce::Path narrow;
    // The corner of 50 is cut to 10 across but stays 50 down. The top is then an ellipse about
    // (10, 50) with radii 10 and 50, and the sides are straight from y 50 on.
    sxAddBubbleWithRoundedTop (narrow, {0.0f, 0.0f, 20.0f, 100.0f}, {0.0f, 0.0f, 20.0f, 100.0f}, {}, 50.0f,
                               0.0f);
    EXPECT_TRUE (narrow.contains (10.0f, 1.0f));
    // For (2, 8) the ellipse sum is 0.8² + 0.84² = 1.35, above 1 and so outside. With a corner cut
    // to 10 both ways the point would be inside, so this tells the two rules apart.
    EXPECT_FALSE (narrow.contains (2.0f, 8.0f));
    EXPECT_TRUE (narrow.contains (2.0f, 60.0f));

    // Without height there are no arcs: start, four corners, close.
    juce::Path flat;
    sxAddBubbleWithRoundedTop (flat, {0.0f, 5.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 40.0f, 10.0f}, {}, 10.0f, 0.0f);
    int lines = 0, others = 0;
    // The conditional picks the counter itself and the increment applies to that one. A curve
    // would land among the others and break both counts.
    for (juce::Path::Iterator it (flat); it.next();)
        (it.elementType == juce::Path::Iterator::lineTo ? lines : others)++;
    EXPECT_EQ (lines, 4);
    EXPECT_EQ (others, 2); // the start and the close
}

TEST_F (BasicWidgets, LabelMeasuresItsTextPlusTheLeftInset)
{
    SxLabel label ("name", "");
    EXPECT_EQ (label.getName(), "name");
    // Empty text has no width, so what remains is the label's left inset of 5.
    EXPECT_EQ (label.getTextWidth(), 5);
    label.setText ("Chalk Colour", juce::dontSendNotification);
    // Measures the text independently with the label's own font. The -1 asks for the glyphs up to
    // the end and the flag includes white space; the cast drops the fraction.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), "Chalk Colour", 0.0f, 0.0f);
    const int textWidth = static_cast<int> (glyphs.getBoundingBox (0, -1, true).getWidth());
    // Guards the next check: if the font gave no glyphs, both sides would shrink to the inset and
    // still agree.
    EXPECT_GT (textWidth, 40);
    EXPECT_EQ (label.getTextWidth(), textWidth + 5);
    label.setBorderSize ({1, 12, 1, 5});
    // The border is given as top, left, bottom, right. Only the left 12 is added; the right 5 is
    // not part of the width.
    EXPECT_EQ (label.getTextWidth(), textWidth + 12);
}
