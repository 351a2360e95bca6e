// The main, main-window, slider and combo-box looks: alert sound, tooltips, menus, bubbles,
// labels, slider tracks and knobs, combo boxes and their pop-ups.
#include "RenderSupport.h"
#include "TestHost.h"
#include "platform/AlertSound.h"
#include "ui/looks/MenuDrawing.h"
#include "ui/looks/SxComboBoxLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"
#include "ui/looks/SxMainLookAndFeel.h"
#include "ui/looks/SxMainWindowLookAndFeel.h"
#include "ui/looks/SxSliderLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

using sxtest::render;
using sxtest::rgb;

namespace
{
// A mid grey leaves room on both sides, so the separator test can tell a darker line from a
// lighter one by brightness.
const juce::Colour grey (128, 128, 128);
// Serves two roles: an entry's own text colour, and a background that shows through wherever a
// look leaves pixels unpainted.
const juce::Colour red (0xffd02020);

// Shared base of the fixtures below. Members are constructed in declaration order and destroyed in
// reverse, so the JUCE initialiser must stay first: the looks then exist only while the GUI system
// is up.
struct Looks : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    SxMainLookAndFeel mainLook;
    SxMainWindowLookAndFeel windowLook;

    // One pop-up entry (not a separator) in a w x h area.
    juce::Image entry (juce::LookAndFeel& look, int w, int h, juce::Colour background, bool highlighted,
                       const juce::Colour* own, const juce::String& text = "Entry")
    {
        // The flags say: not a separator, active, not ticked, no submenu. A null own colour means
        // the entry brings none. The background is painted by render, since the look draws an
        // entry on top of an existing menu body.
        return render (w, h, background,
                       [&] (juce::Graphics& g)
                       {
                           look.drawPopupMenuItem (g, {0, 0, w, h}, false, true, highlighted, false, false,
                                                   text, {}, nullptr, own);
                       });
    }
};

// Counts played sounds across a call.
int soundsPlayedBy (const std::function<void()>& call)
{
    // The counter is global and keeps its value between tests, so the difference is taken rather
    // than the absolute count.
    const int before = sx::platform::alertSoundCount();
    call();
    return sx::platform::alertSoundCount() - before;
}
} // namespace

TEST_F (Looks, TheAlertSoundFollowsTheMainComponentsFlag)
{
    EXPECT_EQ (soundsPlayedBy ([&] { mainLook.playAlertSound(); }), 1); // no main component: allowed
    // Created after the first check on purpose: that one needs the state without a main component.
    sxtest::TestKitHost host;
    EXPECT_EQ (soundsPlayedBy ([&] { mainLook.playAlertSound(); }), 1);
    juce::Component silent;
    // The second argument asks for a panel without alert sounds. The flag stays off until
    // closeModalPanel, which has to run before the local component is destroyed.
    host.showModalPanel (&silent, false);
    EXPECT_EQ (soundsPlayedBy ([&] { mainLook.playAlertSound(); }), 0);
    host.closeModalPanel (&silent);
    EXPECT_EQ (soundsPlayedBy ([&] { mainLook.playAlertSound(); }), 1);
}

TEST_F (Looks, TooltipsAreTheirTextPlusEightAndWrapIntoBalancedLines)
{
    int w = 0, h = 0;
    mainLook.getTooltipSize ("Undo", w, h);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (13.0f, juce::Font::bold), "Undo", 0.0f, 0.0f);
    // The measured width is fractional while the tooltip size is whole pixels, hence the tolerance
    // of one.
    EXPECT_NEAR (w, glyphs.getBoundingBox (0, -1, true).getWidth() + 8.0f, 1.0f);
    EXPECT_EQ (h, 13 + 8);

    // About 1.2 times the maximum width on one line: two lines of about 0.6 each, not 300 + rest.
    const juce::String longTip = "Hold this button down to compare the picture with the photo as it was";
    juce::GlyphArrangement oneLine;
    oneLine.addLineOfText (juce::Font (13.0f, juce::Font::bold), longTip, 0.0f, 0.0f);
    // Guards the premise: if the text fitted into 300 pixels, the two-line expectations below
    // would not apply.
    ASSERT_GT (oneLine.getBoundingBox (0, -1, true).getWidth(), 300.0f);
    mainLook.getTooltipSize (longTip, w, h);
    EXPECT_EQ (h, 2 * 13 + 8);
    // Filling the first line before breaking would give a width near 300. Balanced lines are about
    // 0.6 x 300 = 180 wide, plus 8, which is well below 260.
    EXPECT_LT (w, 260);

    // Placed as the framework places tooltips: right of and below a pointer in the top-left quarter.
    const auto bounds = mainLook.getTooltipBounds ("Undo", {100, 100}, {0, 0, 1000, 800});
    // Measured again because w and h still hold the size of the long tip.
    mainLook.getTooltipSize ("Undo", w, h);
    // The offsets from the pointer are 24 to the right and 6 down: 100 + 24 = 124 and 100 + 6 =
    // 106.
    EXPECT_EQ (bounds, juce::Rectangle<int> (124, 106, w, h));
}

TEST_F (Looks, TooltipBodyIsDarkGreyInAWhiteFrame)
{
    // Red occurs nowhere in the expected tooltip, so an unpainted corner or body pixel would fail
    // the comparisons.
    const auto image =
        render (120, 30, red, [&] (juce::Graphics& g) { mainLook.drawTooltip (g, "Tip", 120, 30); });
    EXPECT_EQ (rgb (image, 0, 0), 0xffffffu);
    EXPECT_EQ (rgb (image, 119, 29), 0xffffffu);
    // This pixel lies to the right of the short text and inside the frame, so it shows the plain
    // body.
    EXPECT_EQ (rgb (image, 100, 20), 0x424242u);
    // The search area starts at (4, 3), inside the white frame, so the frame itself cannot satisfy
    // the check.
    EXPECT_TRUE (sxtest::hasColour (image, juce::Colours::white, {4, 3, 30, 20})); // the text
}

TEST_F (Looks, PopupBackgroundHasALineEveryThirdRow)
{
    // The heights cover less than one period of three rows, exactly one, one row more, and two
    // periods plus one row. At height 7 the lines fall on rows 0, 3 and 6.
    for (int height : {2, 3, 4, 7})
    {
        const auto image = render (
            10, height, red, [&] (juce::Graphics& g) { mainLook.drawPopupMenuBackground (g, 10, height); });
        // Rows between the lines must be exactly white. The red background makes a row that was
        // not painted count as a line and fail.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ (rgb (image, 5, y) != 0xffffffu, y % 3 == 0) << "height " << height << " row " << y;
    }
}

TEST_F (Looks, ASeparatorDrawsADarkOverALightLineAndNothingElse)
{
    // The casts give the list a single element type. Both looks are called through the base class,
    // as JUCE calls them.
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&mainLook), static_cast<juce::LookAndFeel*> (&windowLook)})
    {
        const auto image = render (60, 10, grey,
                                   [&] (juce::Graphics& g)
                                   {
                                       // Highlight, tick, submenu, shortcut and own colour are all
                                       // switched on here. A separator has to ignore every one of
                                       // them, which the untouched rows below confirm.
                                       look->drawPopupMenuItem (g, {0, 0, 60, 10}, true, true, true, true,
                                                                true, "Separator", "Ctrl+S", nullptr, &red);
                                   });
        // The area is 10 high with its middle at 5: the dark line is checked just above it and the
        // light one just below.
        EXPECT_LT (image.getPixelAt (30, 4).getBrightness(), grey.getBrightness());
        EXPECT_GT (image.getPixelAt (30, 6).getBrightness(), grey.getBrightness());
        // Rows 4 to 6 are left out because the two lines may touch them. All others must still be
        // the background across the full width.
        for (int y : {0, 1, 2, 3, 7, 8, 9})
            EXPECT_TRUE (sxtest::allColour (image, grey, {0, y, 60, 1})) << "row " << y;
        EXPECT_TRUE (sxtest::allColour (image, grey, {0, 0, 5, 10})); // the lines start at 5.5
    }
}

TEST_F (Looks, MainLookUsesAnEntrysOwnColourOnlyWhenNotHighlighted)
{
    EXPECT_TRUE (sxtest::hasColour (entry (mainLook, 120, 22, juce::Colours::white, false, &red), red));
    // The same own colour is passed again, so the highlight flag is the one thing that differs
    // from the entry above.
    const auto highlighted = entry (mainLook, 120, 22, juce::Colours::white, true, &red);
    EXPECT_FALSE (sxtest::hasColour (highlighted, red));
    EXPECT_EQ (rgb (highlighted, 0, 0), 0xffffffu); // the highlight is inset by one pixel
    // First pixel inside the one-pixel inset, so it must already carry the highlight.
    EXPECT_NE (rgb (highlighted, 1, 1), 0xffffffu);
}

TEST_F (Looks, MainWindowEntriesAreLightGreyOnDarkAndHighlightedEdgeToEdge)
{
    // Entries are drawn over the pop-up's body colour, so the corners of a plain entry show that
    // body.
    const juce::Colour body (sx::palette::windowPopupBody);
    const auto plain = entry (windowLook, 120, 22, body, false, &red);
    const auto highlighted = entry (windowLook, 120, 22, body, true, &red);
    // The own colour is passed in both states, and this look uses it in neither.
    EXPECT_FALSE (sxtest::hasColour (plain, red));
    EXPECT_FALSE (sxtest::hasColour (highlighted, red));
    EXPECT_TRUE (sxtest::hasColour (plain, juce::Colour (sx::palette::windowMenuText)));
    EXPECT_TRUE (sxtest::hasColour (highlighted, juce::Colour (sx::palette::windowMenuText)));
    // The first and last pixel of the 120 x 22 area. Both must change with the highlight, which
    // rules out an inset like the main look's.
    for (auto corner : {juce::Point<int> (0, 0), juce::Point<int> (119, 21)})
    {
        // The shades are written as numbers, so they do not follow a change of the palette
        // constants unnoticed.
        EXPECT_EQ (rgb (plain, corner.x, corner.y), 0x404040u);
        EXPECT_EQ (rgb (highlighted, corner.x, corner.y), 0x5e5e5eu);
    }
}

TEST_F (Looks, MainWindowMenuBarStaysDarkWhenDisabled)
{
    juce::MenuBarComponent bar;
    bar.setSize (100, 20);
    bar.setEnabled (false);
    const auto image = render (
        100, 20, red, [&] (juce::Graphics& g) { windowLook.drawMenuBarBackground (g, 100, 20, false, bar); });
    // Every pixel is compared, so neither the red background nor a lighter disabled shade may
    // appear.
    EXPECT_TRUE (sxtest::allColour (image, juce::Colour (sx::palette::menuBar)));
    // The flags describe a pointer over the item and over the bar with no menu open, a state in
    // which an enabled item could be highlighted.
    const auto item = render (60, 20, red,
                              [&] (juce::Graphics& g)
                              { windowLook.drawMenuBarItem (g, 60, 20, 0, "File", true, false, true, bar); });
    EXPECT_TRUE (sxtest::hasColour (item, red)); // no highlight while disabled
}

TEST_F (Looks, BubbleArrowBaseIsAFifthOfTheBodyUpToFifteen)
{
    // A body rectangle and the expected distance from the arrow's centre line to the edge of its
    // base, so the whole base is twice as wide.
    struct Case
    {
        juce::Rectangle<float> body;
        float base;
    };
    // The smaller side counts: 40 / 5 = 8 for the first body, while 100 / 5 = 20 for the second is
    // cut to 15.
    for (const auto& c :
         {Case{{0.0f, 50.0f, 100.0f, 40.0f}, 8.0f}, Case{{0.0f, 50.0f, 200.0f, 100.0f}, 15.0f}})
    {
        const juce::Point<float> tip (c.body.getCentreX(), 20.0f);
        const auto path = sx::looks::speechBubble (tip, c.body);
        const float y = c.body.getY() + 0.4f; // just inside the shrunk body's top edge: the arrow's base
        // Samples 0.6 to either side of the expected edge. With the first body the centre is x =
        // 50, so 57.4 must be inside the path and 58.6 outside.
        EXPECT_TRUE (path.contains (tip.x + c.base - 0.6f, y)) << c.base;
        EXPECT_FALSE (path.contains (tip.x + c.base + 0.6f, y)) << c.base;
    }
}

TEST_F (Looks, ADisabledLabelDrawnWithoutFadingLooksLikeTheEnabledOne)
{
    juce::Label label ({}, "Heading");
    label.setBounds (0, 0, 100, 24);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::orange);
    // Passes the label straight to the given look, so both looks can be compared without attaching
    // either one to the label.
    auto draw = [&] (juce::LookAndFeel& look) {
        return render (100, 24, juce::Colours::black, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    };
    auto* look = getNoDisableLookAndFeel();
    // Repeated calls must return the same object, so callers can share it.
    EXPECT_EQ (look, getNoDisableLookAndFeel());
    // Has to be rendered before the label is disabled, since it is the reference for both
    // comparisons below.
    const auto enabled = draw (*look);
    label.setEnabled (false);
    EXPECT_TRUE (sxtest::sameImages (draw (*look), enabled));
    EXPECT_FALSE (sxtest::sameImages (draw (mainLook), enabled)); // the plain look fades it
    EXPECT_EQ (rgb (enabled, 0, 0), 0xffa500u);                   // the frame in the outline colour
}

//==============================================================================
namespace
{
// Adds a horizontal slider without a text box. Tests change its style and enabled state, and each
// test gets a fresh one.
struct SliderLook : Looks
{
    juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};

    void SetUp() override
    {
        slider.setBounds (0, 0, 200, 20); // thumb radius min(7, 10, 100) + 2, so r = 7
        slider.setRange (0.0, 1.0);
    }
    // Some tests attach the shared look. Detaching it here means the slider is destroyed without a
    // reference to it; for the other tests this changes nothing.
    void TearDown() override { slider.setLookAndFeel (nullptr); }

    juce::Image track (float knob)
    {
        // The knob travels from x = 10 to x = 210. The image is 230 wide so that background
        // remains visible beyond both rounded ends of the track.
        return render (230, 20, juce::Colours::black,
                       [&] (juce::Graphics& g)
                       {
                           getSliderLookAndFeel()->drawLinearSliderBackground (
                               g, 10, 0, 200, 20, knob, 10.0f, 210.0f, juce::Slider::LinearHorizontal,
                               slider);
                       });
    }
};
} // namespace

TEST_F (SliderLook, IsOneSharedInstanceWithWhiteColourSelectorLabels)
{
    EXPECT_EQ (getSliderLookAndFeel(), getSliderLookAndFeel());
    EXPECT_EQ (getSliderLookAndFeel()->findColour (juce::ColourSelector::labelTextColourId),
               juce::Colours::white);
}

TEST_F (SliderLook, TrackIsTurquoiseLeftOfTheKnobAndGreyBeyondIt)
{
    const auto middle = track (110.0f); // active from 6.5 to 213.5, inactive from 113.5 to 217
    // Rows 8 and 9 are the whole thickness of the track: two pixels in the middle of the 20-pixel
    // height.
    EXPECT_EQ (rgb (middle, 50, 8), 0x4fc3d4u);
    EXPECT_EQ (rgb (middle, 50, 9), 0x4fc3d4u);
    // Both ranges cover x = 120, so finding grey here also shows that the inactive part lies on
    // top of the active one.
    EXPECT_EQ (rgb (middle, 120, 8), 0xa8adb0u);
    // Past 213.5 there is just the inactive part, which reaches 217.
    EXPECT_EQ (rgb (middle, 215, 8), 0xa8adb0u);
    // One pixel above, below, left and right of the track; all must still be the black background.
    for (auto p : {juce::Point<int> (50, 7), juce::Point<int> (50, 10), juce::Point<int> (5, 8),
                   juce::Point<int> (218, 8)})
        EXPECT_EQ (rgb (middle, p.x, p.y), 0u) << p.toString();

    EXPECT_EQ (rgb (track (10.0f), 20, 8), 0xa8adb0u); // knob at the left end: grey from 13.5 on
    const auto right = track (210.0f);                 // knob at the right end: a grey sliver remains
    EXPECT_EQ (rgb (right, 200, 8), 0x4fc3d4u);
    // With the knob at 210 the grey part runs from 210 + 3.5 = 213.5 to 217, so x = 215 falls into
    // it.
    EXPECT_EQ (rgb (right, 215, 8), 0xa8adb0u);

    // The look reads the enabled state from the slider passed to it, so the track must be rendered
    // again after this call.
    slider.setEnabled (false);
    const auto disabled = track (110.0f);
    EXPECT_EQ (rgb (disabled, 50, 8), 0x1c7083u);
    EXPECT_EQ (rgb (disabled, 120, 8), 0x73787au);
}

TEST_F (SliderLook, KnobIsHalfTheArtworkAndHalfOpaqueWhenDisabled)
{
    // Draws with the slider's state at the time of the call, so the same lambda gives the enabled
    // and, later, the disabled knob.
    auto knob = [&]
    {
        return render (40, 40, juce::Colours::black,
                       [&] (juce::Graphics& g)
                       {
                           getSliderLookAndFeel()->drawLinearSliderThumb (
                               g, 0, 10, 40, 20, 20.0f, 0.0f, 40.0f, juce::Slider::LinearHorizontal, slider);
                       });
    };
    const auto enabled = knob(); // drawn at (10, 10), 19 x 19
    EXPECT_EQ (rgb (enabled, 19, 20), 0x8e908fu);
    // The knob covers columns 10 to 28, so this column and column 30 must stay background.
    EXPECT_EQ (rgb (enabled, 9, 20), 0u);
    EXPECT_EQ (rgb (enabled, 30, 20), 0u);
    slider.setEnabled (false);
    // 142 is 0x8e, the red part of the enabled colour. At half opacity over black it drops to
    // about 71; two steps are allowed for rounding.
    EXPECT_NEAR (knob().getPixelAt (19, 20).getRed(), 142 / 2, 2);
}

TEST_F (SliderLook, BarStyleFillsUpToTheValue)
{
    // Colours that the slider does not set itself are looked up in its look, so the look is
    // attached as well as called directly.
    slider.setLookAndFeel (getSliderLookAndFeel());
    slider.setSliderStyle (juce::Slider::LinearBar);
    // A colour set on the component takes precedence over the look's, giving the unfilled part a
    // known value.
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    const auto image =
        render (200, 20, red,
                [&] (juce::Graphics& g)
                {
                    getSliderLookAndFeel()->drawLinearSlider (g, 0, 0, 200, 20, 100.0f, 0.0f, 200.0f,
                                                              juce::Slider::LinearBar, slider);
                });
    const auto fill = image.getPixelAt (0, 0); // the thumb colour, a little paler
    EXPECT_NEAR (fill.getHue(), juce::Colour (0xffbbbbff).getHue(), 0.01f);
    EXPECT_LT (fill.getSaturation(), juce::Colour (0xffbbbbff).getSaturation());
    // The value position 100 splits the 200-pixel bar in half. Comparing with the sampled pixel
    // also requires the fill to be flat, without a gradient.
    EXPECT_TRUE (sxtest::allColour (image, fill, {0, 0, 100, 20}));
    EXPECT_TRUE (sxtest::allColour (image, juce::Colours::black, {100, 0, 100, 20}));
}

TEST_F (SliderLook, TheTextBoxIgnoresTheMouseWheel)
{
    // The slider asks its look to create the text box, so this look must be attached for the box
    // to be a SxSliderLabelComp.
    slider.setLookAndFeel (getSliderLookAndFeel());
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    // The middle of the range, so a wheel turn in either direction would have room to change the
    // value.
    slider.setValue (0.5);
    juce::Label* box = nullptr;
    // The slider does not expose its text box, so it is found among the children by type.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<SxSliderLabelComp*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 11.0f);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Built by hand because the slider is in no window: a single click-count event at (5, 5) in
    // the box's own coordinates.
    const juce::MouseEvent event (source, {5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, box, box,
                                  juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1,
                                  false);
    juce::MouseWheelDetails wheel{0.0f, 1.0f, false, false, false};
    box->mouseWheelMove (event, wheel);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
    // The same wheel movement, converted to the slider's coordinates, must change the value. This
    // shows that the unchanged value above is due to the box and not to an ineffective event.
    slider.mouseWheelMove (event.getEventRelativeTo (&slider), wheel); // the slider itself does turn
    EXPECT_NE (slider.getValue(), 0.5);
}

//==============================================================================
namespace
{
// The look is declared before the box and therefore outlives it. The body colour is kept as a
// member because several tests use it as background or expected result.
struct ComboLook : Looks
{
    SxComboBoxLookAndFeel look{false};
    juce::ComboBox box{"box"};
    const juce::Colour body{sx::palette::comboBody};

    void SetUp() override
    {
        box.setLookAndFeel (&look);
        sx::looks::setComboBoxColours (look, box);
        box.setBounds (0, 0, 200, 24);
    }
    void TearDown() override { box.setLookAndFeel (nullptr); }

    juce::Image drawBox()
    {
        // The arrow square is 24 x 24 at x = 176, the right end of the 200-pixel box.
        return render (200, 24, red,
                       [&] (juce::Graphics& g)
                       { look.drawComboBox (g, 200, 24, false, 176, 0, 24, 24, box); });
    }
};
} // namespace

TEST_F (ComboLook, BodyIsFlatWithArrowMarksOnlyWhileEnabled)
{
    const auto enabled = drawBox();
    EXPECT_TRUE (sxtest::hasColour (enabled, juce::Colour (sx::palette::comboArrow), {176, 0, 24, 24}));
    // The 176 columns left of the arrow square must be body colour throughout, including the
    // edges, so no outline is drawn there.
    EXPECT_TRUE (sxtest::allColour (enabled, body, {0, 0, 176, 24}));
    box.setEnabled (false);
    EXPECT_TRUE (sxtest::allColour (drawBox(), body));
}

TEST_F (ComboLook, LabelSitsBesideTheArrowSquareInWhite)
{
    juce::Label* label = nullptr;
    // Keeps the first child that is a label and passes over the rest.
    for (auto* child : box.getChildren())
        label = label != nullptr ? label : dynamic_cast<juce::Label*> (child);
    ASSERT_NE (label, nullptr);
    // Inset by one pixel at the top, left and bottom: the height is 24 - 2 = 22. The width of 179
    // lets the label reach slightly into the arrow square.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 200 - 24 + 3, 22));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.0f);
    EXPECT_EQ (look.getComboBoxLabelTextColour (box), juce::Colours::white);
}

TEST_F (ComboLook, IdealSizes)
{
    struct Case
    {
        bool separator;
        int standard, width, height;
    };
    // Measured with the look's own menu font, so the expected widths do not depend on which font
    // the machine provides.
    const int textWidth = look.getPopupMenuFont().getStringWidth ("Chalk");
    // A standard height of 0 means none is given. Text entries add twice their height to the text
    // width: 2 x 17 = 34 or 2 x 26 = 52. Separators are 50 wide and 10 high, or half the standard
    // height: 26 / 2 = 13.
    for (const auto& c : {Case{false, 0, textWidth + 34, 17}, Case{true, 0, 50, 10},
                          Case{false, 26, textWidth + 52, 26}, Case{true, 26, 50, 13}})
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize ("Chalk", c.separator, c.standard, w, h);
        EXPECT_EQ (w, c.width) << c.separator << " " << c.standard;
        EXPECT_EQ (h, c.height) << c.separator << " " << c.standard;
    }
}

TEST_F (ComboLook, HighlightIsInsetByOneWithWhiteTextAndOwnColoursOnlyWhenNotHighlighted)
{
    const auto highlighted = entry (look, 120, 22, body, true, &red);
    // The alpha byte is masked off because rgb yields just the 24 colour bits.
    EXPECT_EQ (rgb (highlighted, 0, 0), body.getARGB() & 0xffffffu);
    EXPECT_EQ (rgb (highlighted, 1, 1), 0x777777u);
    // In a 120 x 22 entry the last pixel inside a one-pixel inset is (118, 20).
    EXPECT_EQ (rgb (highlighted, 118, 20), 0x777777u);
    EXPECT_TRUE (sxtest::hasColour (highlighted, juce::Colours::white));
    EXPECT_FALSE (sxtest::hasColour (highlighted, red));
    EXPECT_TRUE (sxtest::hasColour (entry (look, 120, 22, body, false, &red), red));
}

TEST_F (ComboLook, PlainEntriesKeepTheirSizeWhateverTheEntryHeight)
{
    // The ink of "H" is as tall in a 22- as in a 60-pixel entry.
    auto inkHeight = [&] (int h)
    {
        const auto image = entry (look, 100, h, juce::Colours::black, false, nullptr, "H");
        // The limits start reversed, so an image without ink gives a negative height and fails the
        // check for more than 5.
        int top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 100; ++x)
                if (rgb (image, x, y) != 0)
                {
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        return bottom - top;
    };
    EXPECT_GT (inkHeight (22), 5);
    EXPECT_EQ (inkHeight (22), inkHeight (60));
}

TEST_F (ComboLook, ScrollArrowsAreBareCyanTriangles)
{
    const auto image =
        render (40, 20, body, [&] (juce::Graphics& g) { look.drawPopupMenuUpDownArrow (g, 40, 20, true); });
    // The centre of the 40 x 20 area lies inside the triangle, whichever way it points.
    EXPECT_EQ (rgb (image, 20, 10), 0x00ffffu);
    EXPECT_EQ (rgb (image, 2, 2), body.getARGB() & 0xffffffu);
    EXPECT_EQ (rgb (image, 2, 17), body.getARGB() & 0xffffffu); // no band
}

TEST_F (ComboLook, PreviewEntriesUseTheNamedFontInAnyLetterCase)
{
    // Built with true, unlike the fixture's look, so this test uses its own instance.
    SxComboBoxLookAndFeel preview (true);
    // The returned name must have the installed spelling, not the one asked for. The DejaVu fonts
    // have to be present on the machine that runs this.
    EXPECT_EQ (preview.getPreviewFont ("dejavu sans mono", 40).getTypefaceName(), "DejaVu Sans Mono");
    // An unknown family falls back to the default typeface.
    EXPECT_EQ (preview.getPreviewFont ("No Such Family", 40).getTypefaceName(),
               juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ (preview.getPreviewFont ("DejaVu Serif", 13).getHeight(), 10.0f); // 13 / 1.3
}
