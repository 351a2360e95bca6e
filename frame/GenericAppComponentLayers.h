#pragma once
// GenericAppComponentLayers: the frame's main component as the products derive from it. It
// finishes start-up on frame timer 1000 and owns the save button's road in an ordinary run; the
// share menu, the project panels and drops fill in its hooks.
#include "frame/GenericAppComponent.h"

class GenericAppComponentLayers : public GenericAppComponent
{
public:
    // Starts frame timer 1000 (100 ms), whose handler is the frame's initialiseComplete.
    void initialiseComplete() override;
    // Stops the id first; 1000 finishes start-up, 303 saves the project; other ids (and 303
    // afterwards) go to the frame's timers.
    void timerCallback (int timerId) override;
    // "savePhotoButton" in an ordinary run opens the share menu; everything else goes to the frame.
    void controlChanged (juce::Component* control) override;
    bool isLayeredMode() const override { return false; }
    int getMaxLayers() override { return 10; }
    virtual bool hasProjectToSave() const { return false; }

    // The save button's menu (save, save preset, follow, newsletter, support, send to); until it
    // exists the button saves the photo.
    virtual void openShareMenu() { savePhoto(); }
    // The project save that timer 303 runs under its activity window.
    virtual void saveProjectNow() {}
};
