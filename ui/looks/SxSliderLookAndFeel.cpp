/*
 * Draws linear sliders and builds their text boxes through the callbacks that a JUCE slider makes
 * on its look. drawLinearSlider is the entry point for painting: it clears the background, then
 * either fills a flat bar itself or calls the track and thumb methods in that order, so the knob
 * lands on top. The text box is built separately, with colours read from the slider at that
 * moment. The object holds no drawing state of its own, which lets one shared instance serve many
 * sliders.
 */
#include "ui/looks/SxSliderLookAndFeel.h"

#include "ui/KitArtwork.h"
#include "ui/looks/SxKitPalette.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace pal = sx::palette;

namespace
{
bool isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}
} // namespace

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    setColour (juce::ColourSelector::labelTextColourId, juce::Colour (pal::colourSelectorLabels));
}

SxSliderLookAndFeel::~SxSliderLookAndFeel() = default;

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // fillAll covers the whole clip region, not just the x, y, width, height area, so it has to
    // come before anything else is drawn.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    if (!isBarStyle (style))
    {
        drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                    slider);
        drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    // The two factors multiply: an enabled bar keeps 0.9 of the thumb colour's saturation, a
    // disabled one 0.5 * 0.9 = 0.45.
    auto base = slider.findColour (juce::Slider::thumbColourId)
                    .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                    .withMultipliedSaturation (0.9f);
    const bool hot = slider.isMouseOverOrDragging() && slider.isEnabled();
    if (hot || slider.isMouseButtonDown())
        base = base.contrasting (0.2f);
    g.setColour (base);
    g.fillRect (juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y),
                                        sliderPos - static_cast<float> (x), static_cast<float> (height)));
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float,
                                                      juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float r = static_cast<float> (getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();
    const juce::Colour active (enabled ? pal::sliderTrackActive : pal::sliderTrackActiveDisabled);
    const juce::Colour inactive (enabled ? pal::sliderTrackInactive : pal::sliderTrackInactiveDisabled);
    const float fx = static_cast<float> (x), fy = static_cast<float> (y);
    const float fw = static_cast<float> (width), fh = static_cast<float> (height);

    if (slider.isHorizontal())
    {
        // With y = 0 and height = 20 this gives 8, so the track covers 8 to 10.
        const float iy = fy + 0.5f * fh - 2.0f;
        g.setColour (active);
        // The active colour is laid along the full length first and the inactive colour then
        // covers the part beyond the knob. Swapping the two fills would hide the inactive part.
        g.fillRoundedRectangle (fx - r / 2.0f, iy, fw + r, 2.0f, 1.0f);
        g.setColour (inactive);
        g.fillRoundedRectangle (sliderPos + r / 2.0f, iy, fw - (sliderPos - fx) + r / 2.0f, 2.0f, 1.0f);
    }
    else
    {
        // Centres a bar r wide: with x = 0, width = 20 and r = 6 it runs from 7 to 13.
        const float ix = fx + 0.5f * fw - 0.5f * r;
        g.setColour (active);
        g.fillRoundedRectangle (ix, fy - r / 2.0f, r, fh + r, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float,
                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Other styles that reach this point keep their track but get no knob.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const auto knob = sxKitArtwork (sx::kitart::sliderKnob);
    if (!knob.isValid())
        return;
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float cx = horizontal ? sliderPos : static_cast<float> (x) + 0.5f * static_cast<float> (width);
    const float cy = horizontal ? static_cast<float> (y) + 0.5f * static_cast<float> (height) : sliderPos;
    // A quarter of the picture's height, used as the offset on both axes, so the knob is centred
    // horizontally only if the picture is square. A height of 48 is drawn 24 high with q = 12.
    const float q = static_cast<float> (knob.getHeight() / 2) * 0.5f;
    // drawImage uses the context's current opacity, so it is set here rather than inherited from
    // the last track colour.
    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    g.drawImage (knob, static_cast<int> (cx - q), static_cast<int> (cy - q), knob.getWidth() / 2,
                 knob.getHeight() / 2, 0, 0, knob.getWidth(), knob.getHeight());
}

juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The caller takes ownership of the returned label; nothing here keeps a pointer to it.
    auto* label = new SxSliderLabelComp();
    const bool bar = isBarStyle (slider.getSliderStyle());
    label->setFont (juce::Font (11.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // A bar's text box stays transparent so that the fill behind the text shows through.
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack
                          : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // withAlpha replaces the colour's own alpha, so the editor is opaque for non-bar styles even
    // if the slider's background colour is translucent.
    label->setColour (
        juce::TextEditor::backgroundColourId,
        slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId,
                      slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId,
                      slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

int SxSliderLookAndFeel::getSliderPopupPlacement (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderPopupPlacement (slider);
}

// Callers share this object and must not delete it.
SxSliderLookAndFeel* getSliderLookAndFeel()
{
    static auto* instance = new SxSliderLookAndFeel(); // lives until the process ends
    return instance;
}
