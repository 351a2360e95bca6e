#pragma once
// ObjectControlsArea: the place on the Adjust page where the selected object shows its edit
// controls (each object builds one panel into it and keeps it). It is as high as the controls of
// the panels it shows, nothing when none is shown, and when that height changes it has the page
// lay its column out again. So the page scrolls no further than its last control: when a preset
// or a new photo takes the objects and their controls away, the page's view comes back up to the
// controls above instead of staying on the emptied space.
//
// The page's column must keep the area's layout expression (it is added with keepExpression), so
// that the area keeps the height it gives itself. fitToControls does this at once; a panel added
// or taken away (deleted with its object, for instance) schedules it for the next message.
// Message thread only.
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ObjectControlsArea : public SxComponent, private juce::AsyncUpdater
{
public:
    ObjectControlsArea();
    ~ObjectControlsArea() override;

    // The height the visible panels' controls reach: the lowest bottom of their visible children,
    // a column counting with the height of what it holds rather than its own.
    int neededHeight() const;
    // Makes the area and its panels that high, and has the page re-lay its column when the area's
    // height changed.
    void fitToControls();

    void childrenChanged() override;

private:
    void handleAsyncUpdate() override { fitToControls(); }
};
