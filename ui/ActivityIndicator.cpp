/*
 * Animates by replacing the component's transform on each timer tick, while painting always draws
 * the picture unrotated.
 */
#include "ui/ActivityIndicator.h"

#include "ui/KitArtwork.h"

ActivityIndicator::ActivityIndicator()
    : spinnerImage (sxKitArtwork (sx::kitart::spinner)), stillImage (sxKitArtwork (sx::kitart::spinnerStill))
{
}

ActivityIndicator::~ActivityIndicator()
{
    stopTimer();
}

void ActivityIndicator::start()
{
    step = 0;
    startTimer (tickMs);
}

void ActivityIndicator::stop()
{
    stopTimer();
}

void ActivityIndicator::timerCallback()
{
    if (still)
        return;
    // The transform acts in the parent's coordinates, hence getBounds: at (100, 50) and 40 x 40,
    // the pivot is (120, 70).
    const auto centre = getBounds().toFloat().getCentre();
    setTransform (
        juce::AffineTransform::rotation (static_cast<float> (step) * stepAngle, centre.x, centre.y));
    step = (step + 1) % 16;
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    g.drawImage (still ? stillImage : spinnerImage, getLocalBounds().toFloat(),
                 juce::RectanglePlacement::stretchToFit);
}
