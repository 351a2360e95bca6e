#pragma once
// SxColorSelector: the framework's colour selector as the kit shows it: an opaque 52, 52, 52
// background, and when it has sliders, each with an editable 40 x 20 text box on its left and the
// names "Red", "Green", "Blue" and "Alpha" (drawn as the sliders' captions).
//
// The framework fixes a selector's sections at construction, so showing the alpha slider later
// means a new selector: sxRebuildColorSelector makes one with the extra sections, the same colour,
// look and change listeners, in the old one's place.
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class SxColorSelector : public juce::ColourSelector
{
public:
    SxColorSelector (int sectionsToShow, int edgeGap, int gapAroundColourSpace);

    int getSections() const { return sections; }
    int getEdgeGap() const { return edgeGap; }
    int getGapAroundColourSpace() const { return gapAroundColourSpace; }
    // The slider of a colour component (0 red, 1 green, 2 blue, 3 alpha); null without sliders.
    juce::Slider* getComponentSlider (int index) const;

    // The options every kit selector starts with.
    static constexpr int kitSections = juce::ColourSelector::showColourAtTop |
                                       juce::ColourSelector::showSliders |
                                       juce::ColourSelector::showColourspace;

private:
    int sections, edgeGap, gapAroundColourSpace;
};

// A new selector with the old one's sections plus extraSections, its name, bounds, colour (no
// notification) and the given change listener, and, when the old one had a parent, its place there.
// The caller sets the look-and-feel again.
std::unique_ptr<SxColorSelector> sxRebuildColorSelector (SxColorSelector& old, int extraSections,
                                                         juce::ChangeListener* listener);
