/*
 * Tests cropping on two levels: the geometry that places a picture in a view and moves the
 * selection over it, and the panel built around that geometry. In the geometry a press picks a
 * handle and the drag that follows moves what was picked, so the order of the two calls matters.
 * Selections leave as proportions of the picture, from 0 to 1. The panel tests check layout, the
 * passing on of a selection, and how Apply and Escape reach the owner.
 */
#include "imaging/SxImageRgbaBytes.h"
#include "panels/CropController.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

using namespace sx::crop;

namespace
{
CropGeometry fitted (int iw, int ih, int viewW = 592, int viewH = 494)
{
    CropGeometry g;
    g.fitImage (iw, ih, viewW, viewH);
    return g;
}

// The order is left, top, right, bottom. The tolerance can be widened where a selection has passed
// through view pixels.
void expectProportions (const Proportions& p, float l, float t, float r, float b, float tolerance = 1e-4f)
{
    EXPECT_NEAR (p[0], l, tolerance);
    EXPECT_NEAR (p[1], t, tolerance);
    EXPECT_NEAR (p[2], r, tolerance);
    EXPECT_NEAR (p[3], b, tolerance);
}
} // namespace

TEST (CropGeometry, FitCentresThePictureWithMarginsAndSelectsAllOfIt)
{
    auto g = fitted (592, 494);
    // Even a picture of exactly the view's size is shrunk to leave margins: in a view 592 wide it
    // runs from 20 to 571.
    EXPECT_FLOAT_EQ (g.pictureRect.left, 20.0f);
    EXPECT_NEAR (g.pictureRect.top, 16.3446f, 1e-3f);
    EXPECT_FLOAT_EQ (g.pictureRect.right, 571.0f);
    EXPECT_NEAR (g.pictureRect.bottom, 475.6554f, 1e-3f);
    EXPECT_EQ (g.cropRect, g.pictureRect);
    expectProportions (g.getCropProportions(), 0, 0, 1, 1);

    const auto before = g.pictureRect;
    g.fitImage (100, 100, 300, 300); // a second fit changes nothing
    EXPECT_EQ (g.pictureRect, before);

    // Proportions round-trip through the view.
    g.setCropProportions ({0.25f, 0.1f, 0.75f, 0.5f});
    // The picture is about 551 pixels wide here, so 2e-3 lets an edge move by about one pixel on
    // its way through the view.
    expectProportions (g.getCropProportions(), 0.25f, 0.1f, 0.75f, 0.5f, 2e-3f);
}

TEST (CropGeometry, TinyViewsAndOnePixelPicturesStayFinite)
{
    // Covers pictures with a side of one or two pixels and a 12 by 9 view, smaller than the usual
    // margins. An edge may meet its opposite but not pass it, and a division by an empty span
    // would show up as a value that isn't finite.
    const struct { int iw, ih, vw, vh; } cases[] = {{1, 1, 592, 494}, {1, 400, 592, 494}, {3000, 2, 592, 494}, {400, 300, 12, 9}};
    for (const auto& c : cases)
    {
        auto g = fitted (c.iw, c.ih, c.vw, c.vh);
        EXPECT_LE (g.pictureRect.left, g.pictureRect.right) << c.iw << "x" << c.ih;
        EXPECT_LE (g.pictureRect.top, g.pictureRect.bottom) << c.iw << "x" << c.ih;
        for (float v : g.getCropProportions())
            EXPECT_TRUE (std::isfinite (v)) << c.iw << "x" << c.ih;
    }
}

TEST (CropGeometry, SquareSelectsACentredSquareOfEightyPercentOfTheShorterSide)
{
    auto landscape = fitted (600, 400);
    landscape.setAspectMode (AspectMode::square);
    const auto& c = landscape.cropRect;
    // The extent less one is the length that the eighty percent is taken of. In a landscape
    // picture that is the height, in the portrait one below the width.
    const float pictureHeight = (float)CropGeometry::extentY (landscape.pictureRect) - 1.0f;
    EXPECT_NEAR (c.bottom - c.top, 0.8f * pictureHeight, 0.01f);
    // The side along the longer edge is held to the other only within 1.5 pixels, while the
    // shorter edge's share is checked to 0.01.
    EXPECT_NEAR (c.right - c.left, c.bottom - c.top, 1.5f);
    EXPECT_NEAR ((c.left + c.right) / 2, (landscape.pictureRect.left + landscape.pictureRect.right) / 2, 1.0f);

    auto portrait = fitted (400, 600);
    portrait.setAspectMode (AspectMode::square);
    const float pictureWidth = (float)CropGeometry::extentX (portrait.pictureRect) - 1.0f;
    EXPECT_NEAR (portrait.cropRect.right - portrait.cropRect.left, 0.8f * pictureWidth, 0.01f);

    // Custom keeps whatever is selected.
    portrait.setAspectMode (AspectMode::custom);
    EXPECT_NEAR (portrait.cropRect.right - portrait.cropRect.left, 0.8f * pictureWidth, 0.01f);
}

TEST (CropGeometry, PressesGrabTheFirstCornerInReachThenTheInside)
{
    auto g = fitted (592, 494);
    g.cropRect = SxBounds (100, 100, 110, 110); // corners closer than 20 px to one another
    // (105, 105) is in reach of all four corners and also inside, and top-left wins. (112, 95) is
    // nearer to top-right but still goes to top-left. (125, 100) is 25 from the left edge, so
    // top-left is out of reach and top-right, 15 away, gets it.
    const struct { float x, y; Handle expected; } presses[] = {
        {105, 105, Handle::topLeft},   {112, 95, Handle::topLeft},    {125, 100, Handle::topRight},
        {100, 125, Handle::bottomLeft}, {124, 124, Handle::bottomRight}, {300, 300, Handle::none},
    };
    for (const auto& p : presses)
    {
        g.press (p.x, p.y);
        EXPECT_EQ (g.activeHandle, p.expected) << p.x << "," << p.y;
    }
    // With a larger selection the centre is out of reach of every corner, so the press falls
    // through to the inside.
    g.cropRect = SxBounds (100, 100, 300, 300);
    g.press (200, 200);
    EXPECT_EQ (g.activeHandle, Handle::inside);
}

TEST (CropGeometry, DragsKeepTheSelectionInsideThePictureAndAtLeastTwentyPixels)
{
    auto g = fitted (592, 494); // picture (20, 16.3, 571, 475.7)
    g.cropRect = SxBounds (100, 100, 300, 300);

    g.press (100, 100); // top-left past the bottom-right corner stops 20 px short of it
    g.drag (400, 400);
    // The corner asks for 400, but the right edge at 300 less the minimum of 20 holds it at 280;
    // the opposite corner stays where it was.
    EXPECT_FLOAT_EQ (g.cropRect.left, 280.0f);
    EXPECT_FLOAT_EQ (g.cropRect.top, 280.0f);
    EXPECT_FLOAT_EQ (g.cropRect.right, 300.0f);

    g.cropRect = SxBounds (100, 100, 300, 300);
    g.press (300, 300); // bottom-right out of the picture stops at its edge
    g.drag (900, 900);
    EXPECT_FLOAT_EQ (g.cropRect.right, 571.0f);
    // The picture ends at about 475.66, and the dragged edge stops at the whole pixel 475.
    EXPECT_FLOAT_EQ (g.cropRect.bottom, 475.0f);

    g.cropRect = SxBounds (100, 100, 300, 300);
    g.press (200, 200); // moving against the left edge slides along it, keeping the size
    g.drag (50, 230);
    // The drag asks for 150 to the left and 30 down. The left edge would land at -50 and is held
    // at 20, so the right edge goes to 220 to keep the width of 200, while the move down is made
    // in full.
    EXPECT_FLOAT_EQ (g.cropRect.left, 20.0f);
    EXPECT_FLOAT_EQ (g.cropRect.right, 220.0f);
    EXPECT_FLOAT_EQ (g.cropRect.top, 130.0f);
    EXPECT_FLOAT_EQ (g.cropRect.bottom, 330.0f);
}

TEST (CropGeometry, SquareDragsFollowTheSmallerSpan)
{
    auto g = fitted (592, 494);
    // Set directly, because setAspectMode() would replace the selection with its own centred
    // square.
    g.aspectMode = AspectMode::square;
    g.cropRect = SxBounds (100, 100, 300, 300);
    g.press (300, 300);
    g.drag (400, 340);
    // From the fixed corner at (100, 100) the pointer spans 300 by 240, and the smaller span sets
    // both sides.
    EXPECT_FLOAT_EQ (g.cropRect.right - g.cropRect.left, 240.0f);
    EXPECT_FLOAT_EQ (g.cropRect.bottom - g.cropRect.top, 240.0f);
}

namespace
{
struct RecordingOwner : SxControlChangedCallback
{
    juce::StringArray names;
    // Stores the name and not the pointer, so the record stays valid after the control is gone.
    void controlChanged (juce::Component* control) override { names.add (control->getName()); }
};
} // namespace

TEST (CropController, BuildsThePanelAtTheLayoutsSizes)
{
    auto* picture = new SxImageRgbaBytes (592, 494);
    RecordingOwner owner;
    CropController panel;
    panel.sourcePicture = picture;
    panel.owner = &owner;
    panel.setBounds (0, 0, 600, 600);
    panel.buildContent();

    // In a panel 600 wide the view leaves 4 pixels on each side, and the apply button, 92 wide at
    // 254, is centred too.
    EXPECT_EQ (panel.view->getBounds(), juce::Rectangle<int> (4, 27, 592, 494));
    EXPECT_EQ (panel.aspectControl->getY(), 524);
    EXPECT_EQ (panel.applyButton->getBounds(), juce::Rectangle<int> (254, 560, 92, 31));

    Proportions p {};
    // Starts as the mode that isn't expected, so the check below shows that getSelection() really
    // wrote it.
    AspectMode mode = AspectMode::square;
    panel.getSelection (p, mode);
    EXPECT_EQ (mode, AspectMode::custom);
    expectProportions (p, 0, 0, 1, 1);

    panel.setSelection ({0.1f, 0.2f, 0.6f, 0.7f}, AspectMode::custom);
    panel.getSelection (p, mode);
    expectProportions (p, 0.1f, 0.2f, 0.6f, 0.7f, 1e-3f);

    // Called directly, so the owner is told at once, with no message loop to run.
    panel.buttonClicked (panel.applyButton);
    EXPECT_EQ (owner.names, juce::StringArray ("applyButton"));
    picture->release();
}

TEST (CropController, EscapeLeavesTheCallOutAndTheDeliveredCancelFreesThePanel)
{
    auto* picture = new SxImageRgbaBytes (300, 200);
    RecordingOwner owner;
    juce::Component callOut;
    // Made with new because the cancel ends with the panel being freed; a panel on the stack would
    // be destroyed twice.
    auto* panel = new CropController();
    panel->sourcePicture = picture;
    panel->owner = &owner;
    panel->setBounds (0, 0, 400, 400);
    panel->buildContent();
    callOut.addAndMakeVisible (panel);
    // Becomes null when the panel is deleted, so the test can look for the deletion without
    // touching a freed object.
    juce::Component::SafePointer<CropController> watch (panel);

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The panel leaves its parent at once, but the owner's notice and the deletion follow later.
    // Code that runs after the key press must not count on the panel staying alive.
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_TRUE (owner.names.isEmpty()); // told only when the posted message arrives

    EXPECT_TRUE (
        sxtest::waitUntil ([&] { return !owner.names.isEmpty() && watch.getComponent() == nullptr; }));
    EXPECT_EQ (owner.names, juce::StringArray ("cropCancel"));
    EXPECT_EQ (watch.getComponent(), nullptr);
    picture->release();
}
