#pragma once
// The kit's picture widgets: a named image view, the image-button family (plain, check-box and
// scale-to-fill variants) and a component drawing a left cap, a stretched middle and a right cap.
// None is bound to a model (updateComponent does nothing). Like every kit component they take no
// pointer input while disabled or at alpha 0 (ui/PointerRules.h). Message thread only.
#include "ui/PointerRules.h"
#include "model/SxBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A framework image component with a component name; deletes its children.
class SxImageComponent : public SxPointerRules<juce::ImageComponent>, public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& componentName);
    ~SxImageComponent() override;
    void updateComponent() override {}
};

// A framework image button without button text; deletes its children. It keeps the settings given
// to setImages so that its subclasses can draw the pictures their own way.
class SxImageButton : public SxPointerRules<juce::ImageButton>, public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& componentName);
    ~SxImageButton() override;
    void updateComponent() override {}

    // The framework's setImages, remembering its settings.
    void setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                    bool preserveImageProportions, const juce::Image& normalImage,
                    float imageOpacityWhenNormal, juce::Colour overlayColourWhenNormal,
                    const juce::Image& overImage, float imageOpacityWhenOver,
                    juce::Colour overlayColourWhenOver, const juce::Image& downImage,
                    float imageOpacityWhenDown, juce::Colour overlayColourWhenDown,
                    float hitTestAlphaThreshold = 0.0f);

    // The picture the framework's button shows now: down (pressed or toggled on), over, or normal.
    juce::Image getCurrentImage() const;

    // Where the picture was last drawn.
    juce::Rectangle<int> imageBounds;

protected:
    // Hands the current picture to the look's drawImageButton in `area`, with the overlay colour and
    // opacity of the state; records the area.
    void drawCurrentImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    bool rescalesImages = false;
    bool preservesProportions = true;
    float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
    juce::Colour normalOverlay, overOverlay, downOverlay;
};

// The check box's button: the picture fitted into the button keeping its proportions, aligned to
// the left edge and centred vertically. With the keyboard focus, Space toggles it; Return is left to
// the panel's default button, as on the desktop, so that the default stays drawn as the one Return
// presses (ui/FocusDrawing.h).
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& componentName);
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;
    bool keyPressed (const juce::KeyPress& key) override;
};

// Receives the file dropped on a scale-to-fill button.
class SxFileDropReceiver
{
public:
    virtual ~SxFileDropReceiver() = default;
    virtual void fileDropped (const juce::String& fullPathName) = 0;
};

// A picture button whose picture covers the whole button, centred (the preset thumbnails). It can
// accept dropped image files (off by default).
class SxScaleToFillImageButton : public SxImageButton, public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton (const juce::String& componentName);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    // True when drops are accepted and some path ends, in any letter case, in JPG, PNG, JPEG, TIF,
    // TIFF, NEF, CR2, PSD or BMP (no dot needed).
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    // Hands the full path of the first accepted file to the receiver, if there is one.
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static bool isAcceptedImagePath (const juce::String& path);

    bool acceptsFileDrops = false;
    SxFileDropReceiver* fileDropReceiver = nullptr; // not owned
};

// A left cap, a middle stretched between the caps and a right cap, each drawn whole and stretched to
// the full height; caps at half their pixel width.
class HorizontalTileComponent : public SxPointerRules<juce::Component>
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right);
    void paint (juce::Graphics&) override;

    juce::Image leftImage, middleImage, rightImage;
};
