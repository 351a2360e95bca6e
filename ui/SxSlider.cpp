/*
 * Wraps one or three SxSliderBase children in controls that share the same settings, captions and
 * model binding. The SxSlider constructor builds the first slider for each variant; the derived
 * constructors then give it new bounds and add captions or further sliders. Model values enter
 * through updateComponent, while changes by the user are written by the sliders themselves through
 * the bound pointers. The three-slider control overrides the refresh, listener and enabling calls
 * so that they reach all its sliders.
 */
#include "ui/SxSlider.h"

#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxLabel.h"

void sxConfigureKitSlider (SxSliderBase& slider, juce::Component* popupParent)
{
    slider.setRange (0.0, 1.0, 0.01);
    // Set without notification, so this starting value never lands in a bound model value and no
    // listener hears of it.
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, false, popupParent);
    slider.setChangeNotificationOnlyOnRelease (true);
    slider.setScrollWheelEnabled (false);
}

juce::Label* sxAddSliderCaption (juce::Component& parent, juce::Label* label)
{
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (label);
    return label;
}

//==============================================================================
SxSlider::SxSlider (const juce::String& name, juce::Component* popupParent) : SxComponent (name)
{
    slider = new SxSliderBase (name);
    addAndMakeVisible (slider);
    sxSetBounds (*slider, "0, 0, left + parent.width - 5, top + 20");
    // The replacement changes only this constructor's own copy of the pointer. A derived
    // constructor still sees the null it was given, and without a main component the null stays
    // here too.
    if (popupParent == nullptr)
        if (auto* host = getMainComponent())
            popupParent = &host->asComponent();
    sxConfigureKitSlider (*slider, popupParent);
    slider->addListener (this);
}

void SxSlider::updateComponent()
{
    slider->updateFromModel();
}

void SxSlider::addListener (juce::Slider::Listener* listener)
{
    slider->addListener (listener);
}

void SxSlider::setSliderEnabled (bool shouldBeEnabled)
{
    slider->setEnabledKeepingLook (shouldBeEnabled);
}

// Keeps only the pointer, so the float must outlive the binding. Null unbinds the slider, because
// both reading and writing check for it.
void SxSlider::bindValue (float* value)
{
    slider->boundFloat = value;
}

//==============================================================================
SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupParent,
                              const juce::String& caption, bool compactLayout)
    : SxSlider (name, popupParent), compact (compactLayout)
{
    setBounds (compact ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");
    captionLabel = new SxLabel ("SxLabelSliderLabel", caption);
    sxAddSliderCaption (*this, captionLabel);
    captionLabel->setBounds (0, compact ? 5 : 0, 190, 23);
    // The slider begins where the caption text ends: a text 60 pixels wide gives a slider from x
    // 60 to the parent's right edge. The width is read once, after the caption has its font, so a
    // later change of text does not move the slider.
    if (compact)
        sxSetBounds (*slider, juce::String (captionLabel->getTextWidth()) +
                                  ", 2, left + parent.width - left, top + 34");
    else
        sxSetBounds (*slider, "5, 10, left + parent.width - 5, top + 34");
}

//==============================================================================
SxLabelThreeSliders::SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent,
                                          const juce::String& firstCaption, const juce::String& secondCaption,
                                          const juce::String& thirdCaption)
    : SxSlider (name, popupParent)
{
    setBounds ("0, 0, left + parent.width, top + 44");
    slider->setComponentID ("firstSlider");
    // Each slider gets about a third of the row. With a parent 300 pixels wide, the first runs
    // from 5 to 105, the second from 105 to 200 and the third from 200 to 300.
    sxSetBounds (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    const auto makeSlider = [&] (const char* id, const juce::String& layout)
    {
        auto* s = new SxSliderBase (name);
        s->setComponentID (id);
        addAndMakeVisible (s);
        sxSetBounds (*s, layout);
        sxConfigureKitSlider (*s, popupParent);
        return s;
    };
    secondSlider = makeSlider (
        "secondSlider",
        "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    thirdSlider = makeSlider (
        "thirdSlider", "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    const auto makeLabel =
        [&] (const char* labelName, const juce::String& caption, int width, const char* sliderId)
    {
        auto* label = sxAddSliderCaption (*this, new juce::Label (labelName, caption));
        label->setSize (width, 23);
        // The bounds refer to the slider by its component ID, so the IDs set above and the names
        // passed below must stay the same. For a second slider at x 105 the caption starts at 100.
        sxSetBounds (*label, juce::String (sliderId) + ".left-5, 0, left + 190, top + 23");
        return label;
    };
    firstLabel = makeLabel ("buttonLabel", firstCaption, 80, "firstSlider");
    secondLabel = makeLabel ("secondaryButtonLabel", secondCaption, 190, "secondSlider");
    thirdLabel = makeLabel ("thirdButtonLabel", thirdCaption, 190, "thirdSlider");
}

void SxLabelThreeSliders::updateComponent()
{
    slider->updateFromModel();
    secondSlider->updateFromModel();
    thirdSlider->updateFromModel();
}

void SxLabelThreeSliders::addListener (juce::Slider::Listener* owner)
{
    // Null is turned away once here, before any of the three sliders is touched.
    if (owner == nullptr)
        return;
    slider->addListener (owner);
    secondSlider->addListener (owner);
    thirdSlider->addListener (owner);
}

void SxLabelThreeSliders::setSliderEnabled (bool shouldBeEnabled)
{
    slider->setEnabledKeepingLook (shouldBeEnabled);
    secondSlider->setEnabledKeepingLook (shouldBeEnabled);
    thirdSlider->setEnabledKeepingLook (shouldBeEnabled);
}

// The first slider has no counterpart here; it is bound with the inherited bindValue.
void SxLabelThreeSliders::bindSecondValue (float* value)
{
    secondSlider->boundFloat = value;
}

void SxLabelThreeSliders::bindThirdValue (float* value)
{
    thirdSlider->boundFloat = value;
}
