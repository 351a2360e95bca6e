/*
 * Floats a short title above a component, fades it in and out, and then deletes itself. The
 * picture and its label are children of the main component, not of this object, which holds the
 * picture through a pointer that can become null. The expected order is setText, placeNear,
 * fadeIn; from there the timers lead through fadeOut to the deletion. The object must be created
 * with new, and without fadeIn nothing starts that chain.
 */
#include "ui/SxTabTextAnimationComponent.h"

#include "ui/KitHost.h"
#include "ui/KitArtwork.h"

juce::Point<int> sxTabBubblePosition (juce::Rectangle<int> target, int bubbleWidth, int bubbleHeight,
                                      int mainWidth, int verticalOffset)
{
    // Centres the bubble, then pushes it back inside. For a target at x 300, 44 wide, and a bubble
    // of 100, x is 272; a main width of 360 leaves 12 too many, giving 260. The left limit comes
    // last, so a bubble that is too wide starts at 0.
    int x = target.getX() + target.getWidth() / 2 - bubbleWidth / 2;
    const int overflow = x + bubbleWidth - mainWidth;
    if (overflow > 0)
        x -= overflow;
    x = juce::jmax (x, 0);
    return {x, target.getY() + verticalOffset - bubbleHeight - 4};
}

SxImageComponent* sxCreateTabTitleBubble (const juce::String& text)
{
    auto* image = new SxImageComponent (juce::String());
    image->setImage (sxKitArtwork (sx::kitart::tabTitleBubble), juce::RectanglePlacement::stretchToFit);
    image->setSize (150, 20);
    image->setInterceptsMouseClicks (false, false);

    auto* label = new SxLabel ("SxTabControllerMessageLabel", text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    image->addAndMakeVisible (label);
    label->setSize (190, 40);
    label->setCentrePosition (image->getWidth() / 2, image->getHeight() / 2);
    label->setJustificationType (juce::Justification::centred);
    return image;
}

SxTabTextAnimationComponent::SxTabTextAnimationComponent() : SxComponent ({})
{
    auto* image = sxCreateTabTitleBubble ({});
    image->setAlpha (0.0f);
    if (auto* host = getMainComponent())
        host->asComponent().addAndMakeVisible (image);
    bubble = image;
    // Relies on sxCreateTabTitleBubble adding the label as the picture's first child.
    messageLabel = static_cast<SxLabel*> (image->getChildComponent (0));
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    stopTimer (fadeOutTimer);
    stopTimer (endTimer);
    fadeAnimator.cancelAllAnimations (false);
    // The bubble goes with the object (unless the main component took it down first).
    delete bubble.getComponent(); // with its label
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    messageLabel->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::placeNear (juce::Component* target, int verticalOffset)
{
    auto* image = bubble.getComponent();
    auto* host = getMainComponent();
    if (image == nullptr || target == nullptr || host == nullptr)
        return;
    auto& main = host->asComponent();
    // The target's bounds are relative to its parent, so they are converted to the main component
    // that holds the bubble.
    const auto area = main.getLocalArea (target->getParentComponent(), target->getBounds());
    // Measures the current text, which is why setText has to come first; 15 pixels stay free on
    // each side.
    const int width = messageLabel->getTextWidth() + 30;
    image->setSize (width, image->getHeight());
    image->setTopLeftPosition (
        sxTabBubblePosition (area, width, image->getHeight(), main.getWidth(), verticalOffset));
    messageLabel->setCentrePosition (image->getWidth() / 2, image->getHeight() / 2);
}

void SxTabTextAnimationComponent::fadeIn (int milliseconds)
{
    // Drops whatever stage was under way, so a second call starts the cycle anew instead of being
    // cut short by an old timer.
    fadeAnimator.cancelAllAnimations (false);
    stopTimer (100);
    stopTimer (fadeOutTimer);
    stopTimer (endTimer);
    fadingOut = false;
    fadeAnimator.fadeIn (bubble.getComponent(), milliseconds);
    startTimer (fadeOutTimer, milliseconds + displayTime);
}

void SxTabTextAnimationComponent::fadeOut (int milliseconds)
{
    fadingOut = true;
    fadeAnimator.fadeOut (bubble.getComponent(), milliseconds);
    // The extra 50 ms let the fade finish before the bubble is deleted.
    startTimer (endTimer, milliseconds + 50);
}

void SxTabTextAnimationComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == fadeOutTimer)
    {
        fadeOut (300);
    }
    else if (timerId == endTimer)
    {
        fadingOut = false;
        delete this; // the last step
    }
}
