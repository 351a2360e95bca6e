/*
 * Draws a translucent box with a turning arc above a status line. A 50 ms timer advances a step
 * counter, which paint turns into the arc's start angle. Starting resets the counter, while
 * stopping leaves the arc where it was.
 */
#include "frame/ActivityOverlay.h"

#if !__has_include("ui/SxActivityContainer.h")
SxActivityContainer::SxActivityContainer()
{
    setSize (236, 169);
    setInterceptsMouseClicks (true, true);
}

SxActivityContainer::~SxActivityContainer()
{
    stopTimer();
}

void SxActivityContainer::setTitle (const juce::String& text)
{
    title = text;
    repaint();
}

void SxActivityContainer::startActivity()
{
    step = 0;
    startTimer (50);
}

void SxActivityContainer::stopActivity()
{
    stopTimer();
}

// True freezes the arc but leaves the timer running, so a later false carries on from the same
// step.
void SxActivityContainer::setIndicatorValue (bool shouldBeStill)
{
    still = shouldBeStill;
    repaint();
}

void SxActivityContainer::timerCallback()
{
    if (!still)
    {
        // The wrap keeps step in 0 to 15, so one turn takes 16 ticks of 50 ms, about 0.8 s.
        step = (step + 1) % 16;
        repaint();
    }
}

void SxActivityContainer::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (0xc0202020));
    g.fillRoundedRectangle (bounds, 10.0f);

    const auto centre = juce::Point<float> (bounds.getCentreX(), bounds.getY() + 65.0f);
    juce::Path arc;
    const float start = juce::MathConstants<float>::twoPi * static_cast<float> (step) / 16.0f;
    arc.addCentredArc (centre.x, centre.y, 30.0f, 30.0f, start, 0.0f, juce::MathConstants<float>::pi * 1.5f,
                       true);
    g.setColour (juce::Colour (0xffe0e0e0));
    g.strokePath (arc,
                  juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (250, 250, 250));
    // At the height of 169 set above, the line's top is 135 - 12 = 123 and its bottom 146.
    g.drawFittedText (title,
                      getLocalBounds().withTop (static_cast<int> (getHeight() * 0.8f) - 12).withHeight (23),
                      juce::Justification::centred, 1);
}
#endif
