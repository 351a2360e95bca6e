#include "effects/chalkboard/BubbleText.h"

#include "imaging/kernels/KernelMath.h"

#include <algorithm>
#include <mutex>

namespace
{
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
        if (h <= maxHeight && w <= textWidth)
            return height;
        const int next = sx::truncToInt (height * std::min ({textWidth / w, maxHeight / h, 0.95f}));
        if (next <= 7)
            return height;
        height = static_cast<float> (next);
    }
}

juce::Image bubble::renderText (const juce::String& text, const juce::Font& font, int alignmentMode,
                                bool singleLine, int height)
{
    static std::mutex drawing;
    const std::lock_guard<std::mutex> oneAtATime (drawing);
    juce::Image picture (juce::Image::ARGB, pictureWidth, height, true);
    juce::Graphics g (picture);
    g.setColour (juce::Colours::white);
    const juce::Justification justification (justificationFlags (alignmentMode));
    const float top = 0.05f * static_cast<float> (height), areaHeight = 0.9f * static_cast<float> (height);

    if (singleLine)
    {
        g.setFont (font.withHeight (fitSingleLineHeight (font, text, height)));
        g.drawFittedText (text, static_cast<int> (textLeft), sx::truncToInt (top),
                          static_cast<int> (textWidth), sx::truncToInt (areaHeight), justification, 1, 1.0f);
        return picture;
    }
    juce::GlyphArrangement layout;
    layout.addFittedText (font.withHeight (startHeight), text, textLeft, top, textWidth, areaHeight,
                          justification, 8, 1.0f);
    layout.draw (g);
    return picture;
}
