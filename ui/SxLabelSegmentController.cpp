/*
 * Joins a caption to a segment bar and keeps the bar's selection in step with an int owned
 * elsewhere. Choices arrive from the bar through segmentSelected, while updateComponent carries
 * the value the other way. The constructor does not read the bound int, so the model's value is
 * first taken over by updateComponent.
 */
#include "ui/SxLabelSegmentController.h"

SxLabelSegmentController::SxLabelSegmentController (const juce::String& componentName,
                                                    const juce::String& caption, int* bound,
                                                    juce::uint8 captionLayout, bool compact)
    : SxComponent (componentName), layout (captionLayout), boundValue (bound)
{
    captionLabel = new SxLabel ("SxLabelSegmentControllerLabel", caption);
    captionLabel->setFont (juce::Font (12.0f));
    captionLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (captionLabel);
    captionLabel->setBounds (0, 0, 190, 20);
    captionLabel->setJustificationType (juce::Justification::centredLeft);
    captionLabel->setInterceptsMouseClicks (false, false);

    segmentBar = new SegmentController (1);
    addAndMakeVisible (segmentBar);
    segmentBar->setName ("presetSegmentController");
    const int barHeight = compact ? 22 : 27;
    sxSetBounds (*segmentBar, "8, 20, left + parent.width - 8, top + " + juce::String (barHeight));
    segmentBar->callback = this;

    if (layout == 1)
    {
        captionLabel->setTopLeftPosition (0, 3);
        // The measurement depends on the font set above, so it has to come after setFont. For a
        // text width of 60 in a parent 300 wide, the bar starts at 65 and its right edge is 65 +
        // 300 - 60 - 5 = 300.
        const int t = captionLabel->getTextWidth();
        sxSetBounds (*segmentBar, juce::String::formatted (
                                      "%d + 5, 0, left + parent.width - %d - 5, top + %d", t, t, barHeight));
    }
}

void SxLabelSegmentController::setSize (int newWidth, int newHeight)
{
    juce::Component::setSize (newWidth, newHeight);
}

void SxLabelSegmentController::updateComponent()
{
    if (boundValue == nullptr)
    {
        // With nothing bound only the index is reset; the bar keeps the selection it shows.
        currentIndex = 0;
        return;
    }
    currentIndex = *boundValue;
    segmentBar->setSelectedSegment (currentIndex);
}

void SxLabelSegmentController::segmentSelected (int index, juce::Component*)
{
    currentIndex = index;
    if (boundValue != nullptr)
    {
        // The guard's scope covers just the write and ends before changeCallback runs, which by
        // then finds both currentIndex and the bound int updated.
        auto guard = sxLockBoundModel (*this);
        *boundValue = index;
    }
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
}

void SxLabelSegmentController::addSegment (const juce::String& title, int count)
{
    segmentBar->addSegments (title, count);
}

void SxLabelSegmentController::setSegmentTooltip (const juce::String& text)
{
    segmentBar->defaultTooltip = text;
}

void SxLabelSegmentController::rebuildSegments()
{
    segmentBar->buildButtons();
}
