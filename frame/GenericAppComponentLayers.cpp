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
    GenericAppComponent::timerCallback (timerId);
}
