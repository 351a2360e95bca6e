/*
 * Dresses the framework's colour selector for the kit and remembers its construction arguments.
 * Those arguments let the rebuild function make a replacement with more sections and put it into
 * the old one's place.
 */
#include "ui/SxColorSelector.h"

namespace
{
const char* const sliderNames[] = {"Red", "Green", "Blue", "Alpha"};
}

SxColorSelector::SxColorSelector (int sectionsToShow, int gap, int colourSpaceGap)
    : juce::ColourSelector (sectionsToShow, gap, colourSpaceGap), sections (sectionsToShow), edgeGap (gap),
      gapAroundColourSpace (colourSpaceGap)
{
    setColour (backgroundColourId, juce::Colour (52, 52, 52));
    for (int i = 0; i < 4; ++i)
    {
        // Null when the selector was made without sliders; the loop then does nothing.
        if (auto* slider = getComponentSlider (i))
        {
            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
            slider->setName (sliderNames[i]);
        }
    }
}

juce::Slider* SxColorSelector::getComponentSlider (int index) const
{
    // The framework adds its four component sliders in order, before the colour space.
    int found = 0;
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            if (found++ == index)
                return slider;
    return nullptr;
}

std::unique_ptr<SxColorSelector> sxRebuildColorSelector (SxColorSelector& old, int extraSections,
                                                         juce::ChangeListener* listener)
{
    // The sections are bit flags, so asking for one that is already there changes nothing.
    auto fresh = std::make_unique<SxColorSelector> (old.getSections() | extraSections, old.getEdgeGap(),
                                                    old.getGapAroundColourSpace());
    fresh->setCurrentColour (old.getCurrentColour(), juce::dontSendNotification);
    fresh->setName (old.getName());
    fresh->setBounds (old.getBounds());
    if (listener != nullptr)
    {
        old.removeChangeListener (listener);
        fresh->addChangeListener (listener);
    }
    if (auto* parent = old.getParentComponent())
    {
        // The index must be read before the removal, which would make it -1 and put the new
        // selector on top of its siblings.
        const int index = parent->getIndexOfChildComponent (&old);
        parent->removeChildComponent (&old);
        parent->addAndMakeVisible (fresh.get(), index);
    }
    // The old selector now has no parent, but deleting it is left to its owner.
    return fresh;
}
