#pragma once
// GenericAppComponentLayers: the frame's main component as the products derive from it. So far it
// carries the start-up step of finishing initialisation on frame timer 1000; the share menu, the
// project panels and drops join it with the top bar.
#include "frame/GenericAppComponent.h"

class GenericAppComponentLayers : public GenericAppComponent
{
public:
    // Starts frame timer 1000 (100 ms), whose handler is the frame's initialiseComplete.
    void initialiseComplete() override;
    // Stops the id first; 1000 finishes start-up; other ids go to the frame's timers.
    void timerCallback (int timerId) override;
    bool isLayeredMode() const override { return false; }
    int getMaxLayers() override { return 10; }
    virtual bool hasProjectToSave() const { return false; }
};
