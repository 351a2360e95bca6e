/*
 * Lays out a bubble's text, draws it in white and hands back either the picture or its grey plane.
 * Both entry points take the same lock before calling drawText, which relies on it and takes none
 * itself. A single line first has its height searched by fitSingleLineHeight, while a paragraph
 * goes straight to the framework's own fitting.
 */
#include "effects/chalkboard/BubbleText.h"

#include "imaging/FrameworkImage.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
// What the two side margins leave of the picture: 2500 - 2 x 125. The height search and the
// drawing share it, so a line that passed the search also fits the area it is drawn into.
constexpr float textWidth = 2250.0f;
constexpr float textLeft = 125.0f;
} // namespace

int bubble::justificationFlags (int alignmentMode)
{
    switch (alignmentMode)
    {
    case 0:
        return juce::Justification::left;
    case 1:
        return juce::Justification::centred;
    case 2:
        return juce::Justification::right;
    default:
        return juce::Justification::centredTop;
    }
}

float bubble::fitSingleLineHeight (const juce::Font& font, const juce::String& text, int pictureHeight,
                                   std::vector<float>* tried)
{
    const float maxHeight = 0.9f * static_cast<float> (pictureHeight);
    float height = startHeight;
    for (;;)
    {
        if (tried != nullptr)
            tried->push_back (height);
        juce::GlyphArrangement line;
        line.addLineOfText (font.withHeight (height), text, 0.0f, 0.0f);
        const auto box = line.getBoundingBox (0, -1, true);
        const float w = box.getWidth(), h = box.getHeight();
        // An empty text measures 0 x 0, so it passes here at the start height and never reaches
        // the divisions below.
        if (h <= maxHeight && w <= textWidth)
            return height;
        // The 0.95 makes each step shrink the height, so the loop ends even when a ratio is just
        // under 1. With pictureHeight 625, a line measuring 4500 x 500 at height 550 gives min
        // (0.5, 1.125, 0.95), so 275 is tried next.
        const int next = sx::truncToInt (height * std::min ({textWidth / w, maxHeight / h, 0.95f}));
        if (next <= 7)
            return height;
        height = static_cast<float> (next);
    }
}

namespace
{
// One picture is laid out and drawn at a time (see BubbleText.h).
std::mutex& drawing()
{
    static std::mutex lock;
    return lock;
}

// Draws the text into picture (transparent black, pictureWidth wide).
void drawText (juce::Image& picture, const juce::String& text, const juce::Font& font, int alignmentMode,
               bool singleLine)
{
    const int height = picture.getHeight();
    juce::Graphics g (picture);
    g.setColour (juce::Colours::white);
    const juce::Justification justification (bubble::justificationFlags (alignmentMode));
    const float top = 0.05f * static_cast<float> (height), areaHeight = 0.9f * static_cast<float> (height);

    if (singleLine)
    {
        g.setFont (font.withHeight (bubble::fitSingleLineHeight (font, text, height)));
        g.drawFittedText (text, static_cast<int> (textLeft), sx::truncToInt (top),
                          static_cast<int> (textWidth), sx::truncToInt (areaHeight), justification, 1, 1.0f);
        return;
    }
    juce::GlyphArrangement layout;
    layout.addFittedText (font.withHeight (bubble::startHeight), text, textLeft, top, textWidth, areaHeight,
                          justification, 8, 1.0f);
    layout.draw (g);
}
} // namespace

juce::Image bubble::renderText (const juce::String& text, const juce::Font& font, int alignmentMode,
                                bool singleLine, int height)
{
    const std::lock_guard<std::mutex> oneAtATime (drawing());
    juce::Image picture = sx::makeFrameworkImage (juce::Image::ARGB, pictureWidth, height, true);
    drawText (picture, text, font, alignmentMode, singleLine);
    return picture;
}

SxImageAlphaByte* bubble::renderTextGrey (const juce::String& text, const juce::Font& font, int alignmentMode,
                                          bool singleLine, int height)
{
    const std::lock_guard<std::mutex> oneAtATime (drawing());
    // The pictures of the two heights are kept: a picture of this size made anew for each bubble
    // comes from fresh pages of memory, which the system gives slowly.
    static std::map<int, juce::Image> kept;
    // The map is guarded by the lock taken above, and its pictures stay until the program ends.
    // The height alone serves as key because the width is fixed.
    auto& picture = kept[height];
    if (!picture.isValid())
        picture = sx::makeFrameworkImage (juce::Image::ARGB, pictureWidth, height, true);
    else
        picture.clear (picture.getBounds());
    drawText (picture, text, font, alignmentMode, singleLine);
    // The grey is made while the lock is still held, since the next caller may clear this same
    // picture.
    return greyOfFrameworkImage (picture);
}
