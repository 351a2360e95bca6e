/*
 * Draws small interface pictures in code and appends them, each with its name, to the caller's
 * list. addWidgetArt is the entry point: it calls one drawing helper per picture, and each helper
 * paints onto its own transparent image from blankImage, back to front. The caption button takes a
 * longer path, drawn whole and then cut into named pieces by addSlices. The helpers share no
 * state, so only the order of the list depends on the order of the calls.
 */
#include "KitArt.h"

#include "ui/KitArtwork.h"
#include "ui/looks/SxKitPalette.h"

#include <cmath>

namespace kitart
{
namespace pal = sx::palette;

juce::Image blankImage (int width, int height)
{
    // The true clears the pixels to transparent, which the helpers rely on for what they leave
    // unpainted. The software type keeps drawing in JUCE's own renderer instead of the platform's.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// The top byte is alpha, so a value written without it (0x00rrggbb) is fully transparent.
juce::Colour colour (uint32_t argb)
{
    return juce::Colour (static_cast<juce::uint32> (argb));
}

// Cuts full-height pieces from left to right, each starting where the previous one ended. The
// widths should add up to the width of the whole: columns left over are dropped, and a piece
// reaching past the right edge comes out narrower.
void addSlices (Pictures& out, const juce::Image& whole,
                const std::vector<std::pair<std::string, int>>& pieces)
{
    int x = 0;
    for (const auto& [name, width] : pieces)
    {
        // A clipped image is only a view of the whole's pixels; the copy gives each piece its own.
        out.push_back ({name, whole.getClippedImage ({x, 0, width, whole.getHeight()}).createCopy()});
        x += width;
    }
}

namespace
{
// Sixteen rounded rays, one per step of the indicator's turn (22.5 degrees), so that each step
// moves the fade by exactly one ray. The brightest ray points up; the fade trails counter-clockwise,
// behind the clockwise turn.
juce::Image drawSpinner (bool fading)
{
    constexpr int size = 130, rays = 16;
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const float c = size * 0.5f;
    for (int k = 0; k < rays; ++k)
    {
        // Negative angles turn counter-clockwise: k = 4 gives -90 degrees, a ray pointing left.
        const float angle = -static_cast<float> (k) * juce::MathConstants<float>::twoPi / rays;
        // Dividing by rays - 1 lets the last ray reach the faintest value: k = 0 gives 1.0, k = 15
        // gives 0.14.
        const float alpha = fading ? 1.0f - 0.86f * static_cast<float> (k) / (rays - 1) : 0.92f;
        juce::Path ray;
        ray.addRoundedRectangle (-4.5f, -60.0f, 9.0f, 29.0f, 4.5f);
        // The ray is built around the origin, so it must be rotated before it is moved to the
        // centre; the other way round it would swing about the image's corner.
        ray.applyTransform (juce::AffineTransform::rotation (angle).translated (c, c));
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillPath (ray);
    }
    return image;
}

// A flat grey disc with a soft dark edge and a light upper rim.
juce::Image drawSliderKnob()
{
    constexpr int size = 38;
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const juce::Point<float> centre (19.0f, 19.0f);

    // The shadow's centre lies one pixel below the disc's and its radius is 18.5, so it shows
    // about 3 pixels below the disc but only 1 above.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.45f), centre.x, centre.y + 1.0f,
                                juce::Colours::black.withAlpha (0.0f), centre.x, centre.y + 19.5f, true);
    shade.addColour (0.78, juce::Colours::black.withAlpha (0.4f));
    g.setGradientFill (shade);
    g.fillEllipse (0.0f, 0.5f, 38.0f, 38.0f);

    const auto disc = juce::Rectangle<float> (33.0f, 33.0f).withCentre (centre);
    g.setColour (colour (pal::sliderKnob));
    g.fillEllipse (disc);

    juce::Path rim;
    // Angles are radians clockwise from the top, so the arc spans about 69 degrees to either side
    // of it.
    rim.addCentredArc (centre.x, centre.y, 15.6f, 15.6f, 0.0f, -1.2f, 1.2f, true);
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.strokePath (rim,
                  juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);
    return image;
}

juce::Image drawTopBarPressed()
{
    auto image = blankImage (102, 60);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (2.0f, 2.0f, 98.0f, 56.0f);
    g.setGradientFill (juce::ColourGradient (colour (pal::topBarPressedTop), 0.0f, body.getY(),
                                             colour (pal::topBarPressedBottom), 0.0f, body.getBottom(),
                                             false));
    g.fillRoundedRectangle (body, 10.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (body.reduced (0.5f), 10.0f, 1.0f);
    return image;
}

// The caption button's outline (or its filled shape) as one 36 x 54 picture, cut into caps and a
// middle piece of 12 pixels each.
void addCaptionPieces (Pictures& out, bool filled)
{
    auto whole = blankImage (36, 54);
    juce::Graphics g (whole);
    const juce::Rectangle<float> body (1.0f, 1.0f, 34.0f, 52.0f);
    g.setColour (colour (pal::buttonTurquoise));
    if (filled)
        g.fillRoundedRectangle (body, 10.0f);
    // The 2-pixel line is centred on the body's edge and so just reaches the picture's border. The
    // corners end at x = 11 and x = 25, inside the 12-pixel caps, which leaves only straight edges
    // in the middle piece.
    g.drawRoundedRectangle (body, 10.0f, 2.0f);
    if (filled)
        addSlices (out, whole,
                   {{sx::kitart::captionFilledLeft, 12},
                    {sx::kitart::captionFilledMiddle, 12},
                    {sx::kitart::captionFilledRight, 12}});
    else
        addSlices (
            out, whole,
            {{sx::kitart::captionLeft, 12}, {sx::kitart::captionMiddle, 12}, {sx::kitart::captionRight, 12}});
}

juce::Image drawCheckbox (bool checked)
{
    auto image = blankImage (32, 32);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (1.0f, 1.0f, 30.0f, 30.0f);
    g.setColour (colour (pal::checkboxFace));
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (colour (pal::checkboxEdge));
    // Insetting by half the line's width keeps the edge within the face, and the radius drops from
    // 5 to 4 to keep the corners concentric.
    g.drawRoundedRectangle (body.reduced (1.0f), 4.0f, 2.0f);
    if (checked)
    {
        juce::Path tick;
        tick.startNewSubPath (8.5f, 16.5f);
        tick.lineTo (13.5f, 21.5f);
        tick.lineTo (23.5f, 10.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (
            tick, juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    return image;
}
} // namespace

void addWidgetArt (Pictures& out)
{
    out.push_back ({sx::kitart::spinner, drawSpinner (true)});
    out.push_back ({sx::kitart::spinnerStill, drawSpinner (false)});
    out.push_back ({sx::kitart::sliderKnob, drawSliderKnob()});
    // Fully transparent, but the same size as the pressed picture.
    out.push_back ({sx::kitart::topBarBack, blankImage (102, 60)});
    out.push_back ({sx::kitart::topBarBackPressed, drawTopBarPressed()});
    addCaptionPieces (out, false);
    addCaptionPieces (out, true);
    out.push_back ({sx::kitart::checkboxUnchecked, drawCheckbox (false)});
    out.push_back ({sx::kitart::checkboxChecked, drawCheckbox (true)});
}
} // namespace kitart
