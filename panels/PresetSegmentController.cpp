/*
 * Marks the selected tab by swapping its pictures and label colour. Tabs are collected first;
 * buildButtons then positions them and hands them to the container. The selection moves in select
 * alone, whether the build, setSelectedSegment or a click asks for it. The strip stops listening
 * to the selected tab and listens again once another is chosen, so buttonClicked and the owner's
 * callback run only for a change made by a click.
 */
#include "panels/PresetSegmentController.h"

#include "ui/BoundsExpression.h"

namespace
{
constexpr const char* labelId = "SxTiledButtonsLabel";

juce::Colour toColour (SxPackedColor c)
{
    return juce::Colour (static_cast<juce::uint8> (sxRed (c)), static_cast<juce::uint8> (sxGreen (c)),
                         static_cast<juce::uint8> (sxBlue (c)), static_cast<juce::uint8> (sxAlpha (c)));
}
} // namespace

PresetSegmentController::PresetSegmentController (bool shouldCentre) : centred (shouldCentre) {}

PresetSegmentController::~PresetSegmentController()
{
    // The strip's array owns the labels and the container owns the built tabs. The container may
    // already have been deleted along with the strip's children; the safe pointer is then null and
    // the delete does nothing.
    labels.clear();
    delete container.getComponent();
}

void PresetSegmentController::setTabImages (juce::ImageButton& tab, const juce::Image& normal,
                                            const juce::Image& over, const juce::Image& down)
{
    // The button keeps its bounds and stretches the picture to fill them, which is how a
    // double-size picture fits its tab. Clicks where the picture is less than half opaque miss the
    // tab.
    tab.setImages (false, true, false, normal, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {}, 0.5f);
}

void PresetSegmentController::addSegment (const juce::Image& normal, const juce::Image& over,
                                          const juce::Image& down, const juce::String& text)
{
    auto* tab = unbuiltTabs.add (new juce::ImageButton ("newButton"));
    tabs.add (tab);
    setTabImages (*tab, normal, over, down);
    texts.add (text);
    // A first picture 240 pixels wide gives 120 pixel tabs, and later tabs take that width
    // whatever their own pictures measure.
    tabWidth = tabs.getFirst()->getNormalImage().getWidth() / 2;
    tabHeight = getHeight();
}

void PresetSegmentController::buildButtons()
{
    const int count = tabs.size();
    container = new ColorComponent();
    container->colour = juce::Colours::transparentBlack;
    addAndMakeVisible (*container);
    sxSetBounds (*container, "0, 0, left + " + juce::String (tabWidth * count) + ", top + parent.height");

    for (int i = 0; i < count; ++i)
    {
        juce::ImageButton* tab = tabs.getUnchecked (i);
        // The name carries the index that buttonClicked reads back.
        tab->setName (juce::String (i));
        tab->setBounds (i * tabWidth, 0, tabWidth, tabHeight);
        tab->addListener (this);
        // Gives up ownership without deleting, so that the tab is not deleted twice.
        unbuiltTabs.removeObject (tab, false);
        container->addAndMakeVisible (tab); // the kit container deletes its children
        tab->toFront (false);

        auto* label = labels.add (new juce::Label (labelId, texts[i]));
        label->setComponentID (labelId);
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, toColour (normalTextColour));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        label->setSize (190, 23);
        tab->addAndMakeVisible (label);
        label->setCentreRelative (0.5f, 0.5f);
    }
    if (centred)
        sxSetBounds (*container, "(parent.width / 2) - (width / 2), 0, left + " +
                                     juce::String (count * tabWidth) + ", top + parent.height");
    if (count > 0)
        select (tabs.getUnchecked (0));
}

void PresetSegmentController::select (juce::ImageButton* tab)
{
    if (tab == nullptr || tab == selectedTab)
        return;
    if (selectedTab != nullptr)
    {
        // Must come before the saved pictures are overwritten below, or the old tab could not get
        // its own pictures back.
        setTabImages (*selectedTab, savedNormal, savedOver, savedDown);
        selectedTab->addListener (this);
        if (auto* label = selectedTab->findChildWithID (labelId))
            label->setColour (juce::Label::textColourId, toColour (normalTextColour));
    }
    savedNormal = tab->getNormalImage();
    savedOver = tab->getOverImage().isValid() ? tab->getOverImage() : savedNormal;
    savedDown = tab->getDownImage().isValid() ? tab->getDownImage() : savedOver;
    // The same picture for all three states, so hovering does not change the selected tab.
    setTabImages (*tab, savedDown, savedDown, savedDown);
    if (auto* label = tab->findChildWithID (labelId))
        label->setColour (juce::Label::textColourId, toColour (selectedTextColour));
    tab->removeListener (this);
    selectedTab = tab;
}

void PresetSegmentController::setSelectedSegment (int index)
{
    if (juce::isPositiveAndBelow (index, tabs.size()))
        select (tabs.getUnchecked (index));
}

void PresetSegmentController::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
    enabled = shouldBeEnabled;
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    if (!enabled)
        return;
    const int index = button->getName().getIntValue();
    auto* tab = dynamic_cast<juce::ImageButton*> (button);
    // Comes before the callback, so the owner already finds the new tab in selectedTab.
    select (tab);
    if (callback != nullptr)
        callback->segmentSelected (index, this, button);
}
