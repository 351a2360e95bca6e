// Edge masks, the slate board with chalk laid on it, and the application icon.
#include "ChalkArt.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// Chalky break-up of a soft ramp: where the ramp is partial, grain decides (0..1 ramp in, 0..1 out).
float breakUp (float ramp, float grain, float softness)
{
    // The higher the ramp, the more grain values pass. With ramp 0.7 and softness 0.12 the
    // threshold is 0.3: grain below 0.18 gives 0, above 0.42 gives 1, and values between are
    // blended.
    const float threshold = 1.0f - ramp;
    return smoothstep (threshold - softness, threshold + softness, grain);
}

Plane equalisedGrain (int size, int cells, uint64_t seed)
{
    // breakUp compares grain with a threshold on a 0..1 scale, so the share of pixels that pass
    // follows the ramp only if the grain values are spread evenly. That is why the noise is
    // equalised first.
    Plane grain = fractalNoise (size, size, cells, 2, 0.6f, seed);
    equalise (grain);
    return grain;
}
} // namespace

// Works on the distance from the centre, scaled so that the middle of each side lies at about 1.
// The ramp is full up to 0.76 and gone at 0.97, with noise added to the distance so the circle
// wavers. Multiplying by the ramp keeps everything outside at 0; the grain can take away at most a
// fifth of the value.
Plane makeRoundEdgeMask (int size, uint64_t seed)
{
    const Plane wander = fractalNoise (size, size, 5, 3, 0.5f, seed);
    const Plane grain = equalisedGrain (size, 300, seed + 1);
    Plane mask (size, size);
    const float c = 0.5f * static_cast<float> (size - 1), r = 0.5f * static_cast<float> (size);
    // Each band writes only its own rows and just reads the noise planes, so the bands need no
    // locking. The mask is returned right after, so all of them must be finished by then.
    parallelRows (size,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < size; ++x)
                          {
                              const float dx = (static_cast<float> (x) - c) / r,
                                          dy = (static_cast<float> (y) - c) / r;
                              const float d = std::sqrt (dx * dx + dy * dy) + 0.025f * wander.at (x, y);
                              const float ramp = 1.0f - smoothstep (0.76f, 0.97f, d);
                              mask.at (x, y) = ramp * (0.8f + 0.2f * breakUp (ramp, grain.at (x, y), 0.3f));
                          }
                  });
    return mask;
}

// Here the grain alone decides the value, with a narrower softness than in the round mask, so the
// edge breaks into distinct specks. The distance to the nearest side is a share of the size: at
// 512 pixels the ramp runs from about 6 to 36 pixels in, before the noise shifts it.
Plane makeRoughSquareEdgeMask (int size, uint64_t seed)
{
    const Plane wander = fractalNoise (size, size, 6, 4, 0.55f, seed);
    const Plane grain = equalisedGrain (size, 450, seed + 1);
    Plane mask (size, size);
    const float s = static_cast<float> (size);
    parallelRows (size,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < size; ++x)
                          {
                              const float e = static_cast<float> (std::min (
                                                  std::min (x, y), std::min (size - 1 - x, size - 1 - y))) /
                                              s;
                              const float ramp = smoothstep (0.012f, 0.07f, e + 0.018f * wander.at (x, y));
                              mask.at (x, y) = breakUp (ramp, grain.at (x, y), 0.12f);
                          }
                  });
    return mask;
}

juce::Image makeSlate (int width, int height, uint64_t seed)
{
    const Plane mottle = fractalNoise (width, height, 3, 4, 0.55f, seed);
    // Fine grain of about three pixels per cell: a width of 256 gives 85 cells. The lower limit of
    // 4 keeps the count from reaching 0 on very narrow slates.
    const Plane tooth = fractalNoise (width, height, std::max (4, width / 3), 1, 0.5f, seed + 1);
    juce::Image slate (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (slate, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float v = 6.0f * mottle.at (x, y) + 2.5f * tooth.at (x, y);
            // The same offset goes to all three channels, so brightness varies and the tint stays
            // nearly constant. The clamp has to come before the cast, as a float outside the
            // byte's range has no defined result.
            auto channel = [v] (float base)
            { return static_cast<juce::uint8> (std::clamp (base + v, 0.0f, 255.0f)); };
            pixels.setPixelColour (x, y, juce::Colour (channel (42), channel (49), channel (47)));
        }
    return slate;
}

// Turns a picture into chalk coverage: opaque white gives 1, opaque red a third, and both black
// and fully transparent pixels give 0, so no chalk lands there.
Plane greyOf (const juce::Image& picture)
{
    Plane grey (picture.getWidth(), picture.getHeight());
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // Weighted by alpha, so anti-aliased outlines stay soft.
            grey.at (x, y) =
                (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f * c.getFloatAlpha();
        }
    return grey;
}

// Coverage is read at the picture's own coordinates, so it must be at least as large as the
// picture; the texture wraps and may be any size. A textureScale above 1 enlarges the grain, and 0
// is not allowed because it divides. Calls add up, each blending over the result of the last.
void layChalk (juce::Image& picture, const Plane& coverage, const Plane& texture, float textureScale,
               juce::Colour chalk, float strength)
{
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const float c = coverage.at (x, y);
            if (c <= 0.0f)
                continue;
            const float t = texture.bilinearWrapped (static_cast<float> (x) / textureScale,
                                                     static_cast<float> (y) / textureScale);
            // For example, coverage 0.65, texture 0.8 and strength 0.55 mix in about 29 percent
            // chalk.
            const float a = std::clamp (c * t * strength, 0.0f, 1.0f);
            const auto under = pixels.getPixelColour (x, y);
            // Mixing colours also mixes their alpha, so the old alpha is put back and the
            // picture's own shape stays as it was.
            pixels.setPixelColour (x, y, under.interpolatedWith (chalk, a).withAlpha (under.getAlpha()));
        }
}

// Measures are given on a 1024-pixel grid and multiplied by s. The parts are painted from back to
// front: frame, slate with its chalk drawing, then ledge and chalk stick.
juce::Image makeIcon (int size, const Plane& texture)
{
    const float s = static_cast<float> (size) / 1024.0f;
    juce::Image icon (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    {
        juce::Graphics g (icon);
        // Wooden frame.
        const juce::Rectangle<float> outer (70 * s, 70 * s, 884 * s, 884 * s);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb07a45), outer.getX(), outer.getY(),
                                                 juce::Colour (0xff6e4425), outer.getRight(),
                                                 outer.getBottom(), false));
        g.fillRoundedRectangle (outer, 150 * s);
        Random random (91);
        g.setColour (juce::Colour (0x22000000));
        for (int i = 0; i < 60; ++i)
        {
            const float y = outer.getY() + random.uniform() * outer.getHeight();
            g.drawLine (outer.getX() + 30 * s, y, outer.getRight() - 30 * s, y + random.range (-6, 6) * s,
                        random.range (1.0f, 3.0f) * s);
        }
        g.setColour (juce::Colour (0x55000000));
        // Inset by half the line's width, so the stroke stays inside the frame's outline.
        g.drawRoundedRectangle (outer.reduced (2 * s), 150 * s, 4 * s);
    }
    // Slate inside the frame.
    const juce::Rectangle<int> board (juce::roundToInt (140 * s), juce::roundToInt (140 * s),
                                      juce::roundToInt (744 * s), juce::roundToInt (700 * s));
    auto slate = makeSlate (board.getWidth(), board.getHeight(), 92);

    // The chalk drawing: a star, a swoosh under it and a few sparkles, drawn as white paths.
    juce::Image drawing (juce::Image::ARGB, board.getWidth(), board.getHeight(), true,
                         juce::SoftwareImageType());
    {
        juce::Graphics g (drawing);
        // One unit is a hundredth of the board's width; the height is only about 94 units.
        const float b = static_cast<float> (board.getWidth()) / 100.0f;
        const auto& motifs = clipArtMotifs();
        // The result is used without a check, so the motif list must keep an entry named "star".
        const auto star = std::find_if (motifs.begin(), motifs.end(),
                                        [] (const ClipArtMotif& m) { return m.name == "star"; });
        g.addTransform (juce::AffineTransform::translation (14 * b, 2 * b));
        star->draw (g, 72 * b, star->seed);
        // Undoes the shift made for the star, since transforms accumulate and the swoosh and
        // sparkles are placed from the board's corner.
        g.addTransform (juce::AffineTransform::translation (-14 * b, -2 * b));
        g.setColour (juce::Colours::white);
        juce::Path swoosh;
        swoosh.startNewSubPath (12 * b, 84 * b);
        swoosh.cubicTo (36 * b, 74 * b, 64 * b, 92 * b, 88 * b, 78 * b);
        g.strokePath (swoosh, juce::PathStrokeType (4.5f * b, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
        for (const auto p :
             {juce::Point<float> (14, 18), juce::Point<float> (86, 24), juce::Point<float> (84, 60)})
        {
            g.drawLine (p.x * b - 4 * b, p.y * b, p.x * b + 4 * b, p.y * b, 1.8f * b);
            g.drawLine (p.x * b, p.y * b - 4 * b, p.x * b, p.y * b + 4 * b, 1.8f * b);
        }
    }
    layChalk (slate, greyOf (drawing), texture, 0.7f, juce::Colour (0xfff4f1e8), 1.0f);
    {
        juce::Graphics g (icon);
        g.drawImageAt (slate, board.getX(), board.getY());
        // Chalk ledge and a stick of chalk.
        g.setColour (juce::Colour (0xff5a3720));
        g.fillRect (juce::Rectangle<float> (140 * s, 840 * s, 744 * s, 30 * s));
        g.setColour (juce::Colour (0xfff4f1e8));
        g.fillRoundedRectangle (juce::Rectangle<float> (600 * s, 818 * s, 150 * s, 26 * s), 10 * s);
    }
    return icon;
}

juce::Image downscaledIcon (const juce::Image& icon, int size)
{
    const juce::Image::BitmapData in (icon, juce::Image::BitmapData::readOnly);
    Plane channels[4] = {Plane (icon.getWidth(), icon.getHeight()), Plane (icon.getWidth(), icon.getHeight()),
                         Plane (icon.getWidth(), icon.getHeight()),
                         Plane (icon.getWidth(), icon.getHeight())};
    for (int y = 0; y < icon.getHeight(); ++y)
        for (int x = 0; x < icon.getWidth(); ++x)
        {
            const auto c = in.getPixelColour (x, y); // straight alpha
            const float a = c.getFloatAlpha();
            channels[0].at (x, y) = c.getFloatRed() * a;
            channels[1].at (x, y) = c.getFloatGreen() * a;
            channels[2].at (x, y) = c.getFloatBlue() * a;
            channels[3].at (x, y) = a;
        }
    for (auto& channel : channels)
        channel = resized (channel, size, size);
    juce::Image out (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float a = channels[3].at (x, y);
            // Avoids dividing by zero; the pixel stays transparent because the image was created
            // cleared.
            if (a <= 0.0f)
                continue;
            pixels.setPixelColour (
                x, y,
                juce::Colour::fromFloatRGBA (std::clamp (channels[0].at (x, y) / a, 0.0f, 1.0f),
                                             std::clamp (channels[1].at (x, y) / a, 0.0f, 1.0f),
                                             std::clamp (channels[2].at (x, y) / a, 0.0f, 1.0f), a));
        }
    return out;
}
} // namespace art
