#include "frame/GenericAppComponentLayers.h"

void GenericAppComponentLayers::initialiseComplete()
{
    startTimer (kTimerInitialiseComplete, 100);
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == kTimerInitialiseComplete)
    {
        GenericAppComponent::initialiseComplete();
        return;
    }
    if (timerId == kTimerProjectSave)
        saveProjectNow();
    GenericAppComponent::timerCallback (timerId);
}

void GenericAppComponentLayers::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "savePhotoButton" && isHost (0))
    {
        openShareMenu();
        return;
    }
    GenericAppComponent::controlChanged (control);
}
