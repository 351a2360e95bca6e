// The canvas without a window: mapping, picture hand-over, view operations and pointer routing.
#include "frame/GenericAppDocument.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/SxTransform.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Stands in for a real tool and counts the presses and releases the canvas passes on. It starts
// selected, and the using declaration lets a test switch that off.
struct CountingTool : SxTool
{
    CountingTool() : SxTool ("countingTool", {}, {}, {}) { selected = true; }
    void canvasMouseDown (const juce::MouseEvent&) override { ++downs; }
    void canvasMouseUp (const juce::MouseEvent&) override { ++ups; }
    using SxTool::selected;
    int downs = 0, ups = 0;
};

// Counts the same two calls on the intercept side, so a test can tell which of the two receivers
// got an event.
struct CountingIntercept : GenericAppDocumentMouseInterceptCallback
{
    void canvasMouseDown (const juce::MouseEvent&) override { ++downs; }
    void canvasMouseUp (const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};

// Gives each test a fresh canvas of 1000 by 600 without a window; the expected zooms and offsets
// below are worked out from that size.
class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest()
    {
        resetLastDocumentSize();
        canvas.setSize (1000, 600);
    }
    ~CanvasTest() override { canvas.setImage (nullptr); }

    // Builds a plain single click: the position is also the mouse-down position, both times are
    // equal, and the drag flag is false. No modifier or button flags are set.
    juce::MouseEvent event (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &canvas, &canvas, now, at, now, 1, false);
    }

    // Declared before the canvas because members are destroyed in reverse order: JUCE is running
    // before the component is built and shuts down after it is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    GenericAppDocument canvas{false};
};

// Red follows x and green follows y, each wrapping after 255, while blue stays 64 and alpha 255.
// Neighbouring pixels therefore differ, and a wrong row or column shows up in the colour.
SxImageRgbaBytes gradient (int w, int h)
{
    SxImageRgbaBytes image (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel (sxPackColor (x & 0xff, y & 0xff, 64, 255), x, y);
    return image;
}
} // namespace

TEST_F (CanvasTest, WithoutAPictureViewOperationsChangeNothing)
{
    canvas.fitToWindow (false);
    canvas.showActualSize();
    canvas.updateRegion ({0, 0, 10, 10});
    EXPECT_EQ (canvas.getZoom(), 1.0f);
    EXPECT_EQ (canvas.getOffsetX(), 0.0f);
    EXPECT_EQ (canvas.getImageBounds(), SxBounds (0, 0, 0, 0));
    EXPECT_EQ (canvas.getPixelColourAt (SxPoint (1.0f, 1.0f)), 0u);

    // Even with no picture a press is recorded until its release, so down and up must stay paired.
    canvas.mouseDown (event ({5.0f, 5.0f}));
    EXPECT_EQ (canvas.getPointerEvents().size(), 1u);
    canvas.mouseUp (event ({5.0f, 5.0f}));
    EXPECT_TRUE (canvas.getPointerEvents().empty());
}

TEST_F (CanvasTest, FitCentresAndMappingRoundTrips)
{
    auto picture = gradient (1200, 800);
    canvas.setImage (&picture);
    EXPECT_FALSE (canvas.hasPlaceholder());
    canvas.fitToWindow (false);
    // The height limits the fit: 600 / 800 = 0.75 is less than 1000 / 1200, and 0.7125 is 95
    // percent of 0.75, which leaves a margin.
    EXPECT_FLOAT_EQ (canvas.getZoom(), 0.7125f);
    // The picture is 855 by 570 on screen, so the offsets are 72.5 and 15. The plain fit keeps the
    // half pixel, unlike the animated one.
    EXPECT_FLOAT_EQ (canvas.getOffsetX(), (1000.0f - 1200.0f * 0.7125f) * 0.5f);
    EXPECT_FLOAT_EQ (canvas.getOffsetY(), (600.0f - 800.0f * 0.7125f) * 0.5f);

    const SxPoint imagePoint (300.0f, 200.0f, 0.4f, 0.0f, 0.0f, 0.0f);
    const SxPoint onScreen = canvas.toScreenPoint (imagePoint);
    EXPECT_EQ (onScreen.weight, 0.4f); // only x and y are mapped
    const SxPoint back = canvas.toImagePoint (onScreen);
    EXPECT_NEAR (back.x, 300.0f, 1e-3f);
    EXPECT_NEAR (back.y, 200.0f, 1e-3f);

    // The pixel under a canvas point, and nothing for a point half a pixel left of the picture.
    const SxPoint inside = canvas.toScreenPoint ({10.5f, 20.5f});
    // Adding 0.5 aims at the middle of pixel (10, 20), so a small rounding error in the mapping
    // cannot land in its neighbour.
    EXPECT_EQ (canvas.getPixelColourAt (inside), picture.getPixel (10, 20));
    // Cutting -0.5 toward zero would give column 0 and a real colour; the expected 0 shows that
    // the point counts as outside.
    const SxPoint leftOfPicture = canvas.toScreenPoint ({-0.5f, 20.0f});
    EXPECT_EQ (canvas.getPixelColourAt (leftOfPicture), 0u);
}

TEST_F (CanvasTest, ZoomStepsKeepTheCentrePoint)
{
    auto picture = gradient (1200, 800);
    canvas.setImage (&picture);
    canvas.fitToWindow (false);
    const SxPoint centre (500.0f, 300.0f);
    // With the fit's offsets the canvas centre lies over the picture's centre: (500 - 72.5) /
    // 0.7125 = 600 and (300 - 15) / 0.7125 = 400.
    const SxPoint before = canvas.toImagePoint (centre);
    canvas.zoomIn();
    // Zooming in from 0.7125 goes to the step at 0.75 rather than multiplying the fitted zoom by a
    // factor.
    EXPECT_EQ (canvas.getZoom(), 0.75f);
    const SxPoint afterIn = canvas.toImagePoint (centre);
    EXPECT_NEAR (afterIn.x, before.x, 1e-3f);
    EXPECT_NEAR (afterIn.y, before.y, 1e-3f);
    canvas.zoomOut();
    canvas.zoomOut();
    EXPECT_EQ (canvas.getZoom(), 0.25f);
    const SxPoint afterOut = canvas.toImagePoint (centre);
    // The tolerance is wider here: three steps add up their rounding, and dividing by a zoom of
    // 0.25 enlarges an offset's error four times.
    EXPECT_NEAR (afterOut.x, before.x, 1e-2f);
    EXPECT_NEAR (afterOut.y, before.y, 1e-2f);

    // setZoom keeps 45 pixels of the picture in view.
    SxPoint push (-100000.0f, 0.0f);
    canvas.scrollBy (push);
    canvas.setZoom (2.0f);
    // At zoom 2 the picture is 2400 wide, so the offset may not go below -2355, however far the
    // scroll pushed it.
    EXPECT_GE (canvas.getOffsetX() + 1200.0f * 2.0f, 45.0f);
}

TEST_F (CanvasTest, AnimatedFitEndsAtTheFit)
{
    auto picture = gradient (1200, 800);
    canvas.setImage (&picture);
    canvas.showActualSize();
    EXPECT_EQ (canvas.getZoom(), 1.0f);
    canvas.fitToWindow (true);
    const auto end = juce::Time::getMillisecondCounter() +
                     static_cast<juce::uint32> (sxtest::scaledTimeout (sxtest::hangLimitMs));
    // The animation's timer needs the message loop, so the loop is run in slices of 10 ms. The
    // deadline turns an animation that does not stop into a failed check instead of a hang.
    while (canvas.isTimerRunning (GenericAppDocument::kZoomAnimationTimer) &&
           juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FLOAT_EQ (canvas.getZoom(), 0.7125f);
    // The animated fit ends on a whole pixel: 72.5 is cut to 72.
    EXPECT_EQ (canvas.getOffsetX(),
               static_cast<float> (static_cast<int> ((1000.0f - 1200.0f * 0.7125f) * 0.5f)));
}

TEST_F (CanvasTest, PictureChangesReachTheDisplayCopy)
{
    auto picture = gradient (64, 48);
    canvas.setImage (&picture);
    // A juce::Image is a handle to shared pixels, so this one shows later changes the canvas makes
    // to its display copy without being fetched again.
    const juce::Image display = canvas.getDisplayImage();
    ASSERT_TRUE (display.isValid());

    // An area partly outside the picture: only its inside part is copied.
    picture.fill (sxPackColor (255, 0, 0, 255));
    // The four numbers are edges, with the last row and column included: up to 9 is copied, and
    // pixel (10, 10) keeps its old gradient colour until the whole picture is refreshed.
    canvas.updateRegion ({-5.0f, -5.0f, 9.0f, 9.0f});
    EXPECT_EQ (display.getPixelAt (9, 9), juce::Colours::red);
    EXPECT_NE (display.getPixelAt (10, 10), juce::Colours::red);

    // The same picture again: the display copy is reused and fully refreshed.
    canvas.setImage (&picture);
    EXPECT_EQ (canvas.getDisplayImage().getPixelData(), display.getPixelData());
    // The far corner lay outside the region updated before, so red here proves that setting the
    // same picture again copies all of it.
    EXPECT_EQ (display.getPixelAt (63, 47), juce::Colours::red);
}

TEST (CanvasPainting, AnOpaquePictureCoversItsWholeAreaAtAnyZoom)
{
    // What leaving out the backdrop under an opaque picture relies on: drawn into a whole-pixel
    // area, the picture decides every pixel of it, whatever was there before.
    auto picture = gradient (97, 61);
    const juce::Image display = picture.toJuceImage();
    // The areas cover the picture's own size, a reduction, enlargements (388 by 244 is exactly
    // four times), one that starts off the target, and one a single pixel narrower than the
    // picture.
    for (const juce::Rectangle<int> area : {juce::Rectangle<int> (3, 5, 97, 61),
                                            {1, 2, 23, 15},
                                            {7, 3, 151, 95},
                                            {0, 0, 388, 244},
                                            {-40, -9, 300, 180},
                                            {11, 13, 96, 61}})
    {
        // The same drawing goes onto black and onto white. A pixel that lets any of its background
        // through, such as a blended edge, comes out different on the two.
        juce::Image onBlack (juce::Image::RGB, 400, 260, true), onWhite (juce::Image::RGB, 400, 260, true);
        for (auto* target : {&onBlack, &onWhite})
        {
            juce::Graphics g (*target);
            g.fillAll (target == &onBlack ? juce::Colours::black : juce::Colours::white);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImage (display, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                         display.getWidth(), display.getHeight());
        }
        // An area may reach past the target: (-40, -9, 300, 180) leaves 260 by 171 pixels to
        // compare, starting at (0, 0).
        const auto inside = area.getIntersection (onBlack.getBounds());
        int differing = 0;
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                differing += onBlack.getPixelAt (x, y) != onWhite.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << area.toString();
    }
}

TEST_F (CanvasTest, TheBackdropIsPaintedOnlyUnderAPictureThatIsNotOpaque)
{
    auto picture = gradient (64, 48);
    canvas.setImage (&picture);
    canvas.fitToWindow (false);
    // Renders the whole canvas anew at each call and reads its middle pixel, which the centred
    // picture covers.
    const auto centre = [this]
    {
        const juce::Image shot = canvas.createComponentSnapshot (canvas.getLocalBounds());
        return shot.getPixelAt (canvas.getWidth() / 2, canvas.getHeight() / 2);
    };
    const auto opaque = centre();
    EXPECT_EQ (opaque.getAlpha(), 255);

    // A picture made transparent by a change of a region shows its backdrop: the checkerboard
    // over grey, opaque, and not the picture's colour.
    picture.fill (0);
    // The region names the last pixel, not the size: 63 and 47 cover all of a 64 by 48 picture.
    canvas.updateRegion ({0.0f, 0.0f, 63.0f, 47.0f});
    const auto transparent = centre();
    EXPECT_EQ (transparent.getAlpha(), 255);
    EXPECT_NE (transparent, opaque);
    // Equal red and blue mean a grey; the gradient has blue 64 but red of about 32 at its middle,
    // so its colour would fail here.
    EXPECT_EQ (transparent.getRed(), transparent.getBlue());

    // Opaque again: the picture alone, as before.
    auto again = gradient (64, 48);
    canvas.setImage (&again);
    EXPECT_EQ (centre(), opaque);
}

TEST_F (CanvasTest, PointerEventsGoToTheInterceptOrTheSelectedTool)
{
    auto picture = gradient (64, 48);
    CountingTool tool;
    canvas.currentTool = &tool;
    canvas.mouseDown (event ({1.0f, 1.0f}));
    canvas.mouseUp (event ({1.0f, 1.0f}));
    EXPECT_EQ (tool.downs, 0); // no picture yet

    canvas.setImage (&picture);
    canvas.mouseDown (event ({1.0f, 1.0f}));
    // The press also tells the tool which canvas it is working on.
    EXPECT_EQ (tool.document, &canvas);
    canvas.mouseUp (event ({1.0f, 1.0f}));
    EXPECT_EQ (tool.downs, 1);
    EXPECT_EQ (tool.ups, 1);

    CountingIntercept intercept;
    canvas.setMouseInterceptCallback (&intercept);
    canvas.mouseDown (event ({1.0f, 1.0f}));
    // A press taken by the intercept is not recorded as a held pointer, in contrast to the press
    // without a picture in the first test.
    EXPECT_TRUE (canvas.getPointerEvents().empty());
    canvas.mouseUp (event ({1.0f, 1.0f}));
    EXPECT_EQ (intercept.downs, 1);
    // The count is still 1 from the earlier press: the intercept receives events instead of the
    // tool, not in addition to it.
    EXPECT_EQ (tool.downs, 1);
    canvas.setMouseInterceptCallback (nullptr);

    // Being the current tool is not enough; once deselected it gets no press.
    tool.selected = false;
    canvas.mouseDown (event ({1.0f, 1.0f}));
    EXPECT_EQ (tool.downs, 1);
    // The tool is local to this test while the canvas lives on into the fixture's destructor, so
    // the pointer is cleared first.
    canvas.currentTool = nullptr;
}

TEST_F (CanvasTest, ResizeKeepsThePictureAroundTheCentre)
{
    auto picture = gradient (64, 48);
    canvas.setImage (&picture);
    canvas.showActualSize();
    const float x = canvas.getOffsetX();
    canvas.setSize (1100, 600);
    // Half of the 100 pixels gained in width goes to the left of the picture, which keeps it
    // centred.
    EXPECT_EQ (canvas.getOffsetX(), x + 50.0f);
}

TEST_F (CanvasTest, PlacedPicturesAreDrawnAboutTheirCentre)
{
    canvas.setImage (nullptr);
    SxTransform t;
    t.center = {50.0f, 50.0f};
    t.scale = {100.0f, 100.0f};
    // A half turn about the centre (50, 50) carries the corner (0, 0) to the opposite corner (100,
    // 100); a turn about the corner itself would leave it where it was.
    t.orientation = juce::MathConstants<double>::pi;
    const auto m = canvas.getItemTransform (t, 100, 100);
    float x = 0.0f, y = 0.0f;
    m.transformPoint (x, y);
    EXPECT_NEAR (x, 100.0f, 1e-3f);
    EXPECT_NEAR (y, 100.0f, 1e-3f);
}
