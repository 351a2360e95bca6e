#pragma once
// The crop panel: a title "Crop", the interactive crop view, a "Custom" / "Square" segment bar and
// the "Apply" button, shown by the frame in a call-out at its crop button.
//
// The frame creates the panel, sets sourcePicture (the photo as it was opened; not owned) and
// owner, sizes it square, calls buildContent and, when it remembers one, setSelection. Apply is
// handed to owner->controlChanged with the apply button; Escape takes the panel out of its
// call-out and posts a CancelCropDialogMessage, whose delivery renames the apply button
// "cropCancel" and hands it to the owner the same way, so the owner closes the crop without
// changing the photo. The panel only reads the picture to show a scaled copy. Message thread only.
#include "panels/CropGeometry.h"
#include "ui/SegmentController.h"
#include "model/SxBinding.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageRgbaBytes;
class CropController;

class CropInsideComponent : public SxComponent
{
public:
    // The view reads the owner's sourcePicture; it must be set before the first fitImage.
    explicit CropInsideComponent (CropController& owner);

    // Places the picture in the view at its present size and selects all of it; the first call
    // that succeeds also makes the scaled copy the view paints. Later calls change nothing.
    void fitImage();
    // The selection as proportions of the picture (see CropGeometry.h); setting fits the picture
    // first and repaints.
    virtual void setCropProportions (const sx::crop::Proportions& proportions);
    virtual sx::crop::Proportions getCropProportions() const { return geometry.getCropProportions(); }
    // Square replaces the selection by a centred square; custom keeps it. Repaints.
    virtual void setAspectMode (sx::crop::AspectMode mode);
    virtual sx::crop::AspectMode getAspectMode() const { return geometry.aspectMode; }

    // A press grabs a corner or the inside of the selection; a drag moves or resizes it.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    // The picture darkened outside the selection, the selection bright with its frame and handles.
    void paint (juce::Graphics&) override;
    void resized() override {}

    // For tests: the view's geometry in view coordinates.
    const sx::crop::CropGeometry& getGeometry() const { return geometry; }

private:
    CropController& owner;
    juce::Image displayImage;
    sx::crop::CropGeometry geometry;
};

class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    // Builds the title, the view, the segment bar and the apply button for the panel's present
    // size; once, after sourcePicture and owner are set.
    void buildContent();
    // Shows a remembered selection (the bar's segment, the mode, then the proportions); reads the
    // one shown into the arguments, which stay as they are before buildContent.
    virtual void setSelection (const sx::crop::Proportions& proportions, sx::crop::AspectMode mode);
    virtual void getSelection (sx::crop::Proportions& proportions, sx::crop::AspectMode& mode) const;

    // The apply button goes to owner->controlChanged.
    void buttonClicked (juce::Button* button) override;
    // Segment 1 is "Square", anything else "Custom".
    void segmentSelected (int index, juce::Component* segmentControl) override;
    // Escape without modifiers cancels (see the header comment); other keys are not taken.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}

    // Delivery of the posted cancel: the apply button becomes "cropCancel" and goes to the owner.
    void deliverCancel();

    SxControlChangedCallback* owner = nullptr;
    SxImageRgbaBytes* sourcePicture = nullptr;

    CropInsideComponent* view = nullptr;
    juce::ImageButton* applyButton = nullptr;
    SxScrollingSegmentController* aspectControl = nullptr;
};

// Posted by Escape; delivers the cancel once the key handler has returned. Holds the panel safely:
// a panel deleted meanwhile gets nothing.
class CancelCropDialogMessage : public juce::CallbackMessage
{
public:
    CancelCropDialogMessage (SxControlChangedCallback* owner, CropController* panel);
    void messageCallback() override;

    SxControlChangedCallback* owner;
    juce::Component::SafePointer<CropController> panel;
};
