/*
 * Lays a chosen picture over the canvas, to be moved with a placement tool. buildComponents
 * registers the wizard as the frame's canvas painter, builds the image well and the tool, then
 * opens the slide-in panel. A picture from the well arrives in imageChosen, which copies it, fits
 * it to the working image and tells the delegate; paintOverCanvas draws it at the current
 * placement. closeHandling takes painter and tool back out of the frame, and the destructor does
 * so if they are still set.
 */
#include "panels/SelectSourceWizard.h"

#include "panels/LayerArtwork.h"
#include "imaging/SxImageRgbaBytes.h"
#include "ui/SxLabel.h"
#include "ui/SxLayoutComponent.h"

// Calculates with sizes less one and adds the one back at the end. The width is filled first; if
// the height then comes out too large, the height is filled instead. For a 201 x 201 picture on a
// 101 x 51 image, W is 100 and H is 50; fittedH of 100 is too tall, so both fitted sizes become
// 50, offsetX is 25, and the result is 51 x 51 centred at (50.5, 25.5). The returned scale is
// therefore a size in pixels, not a factor.
SourcePictureFit fitSourcePicture (int workingWidth, int workingHeight, int pictureWidth, int pictureHeight)
{
    const int W = workingWidth - 1, H = workingHeight - 1;
    const int w = pictureWidth - 1, h = pictureHeight - 1;
    int fittedW = w, fittedH = h, offsetX = 0, offsetY = 0;
    // A picture one pixel wide or high keeps its own size at the top left, because the divisions
    // below could be by zero.
    if (w != 0 && h != 0)
    {
        fittedW = W;
        fittedH = W * h / w;
        if (fittedH > H)
        {
            fittedH = H;
            fittedW = H * w / h;
        }
        offsetX = (W - fittedW) / 2;
        offsetY = (H - fittedH) / 2;
    }
    const float sx = static_cast<float> (fittedW + 1), sy = static_cast<float> (fittedH + 1);
    return {sx, sy, static_cast<float> (offsetX) + sx * 0.5f, static_cast<float> (offsetY) + sy * 0.5f};
}

SelectSourceWizard::SelectSourceWizard (SelectSourceDelegate* d, LayerControllerDelegate& f)
    : SxComponent ({}), delegate (d), frame (f)
{
    placement.center = {0.0f, 0.0f};
    placement.orientation = 0.0f;
    placement.scale = {1.0f, 1.0f};
    placement.isSelected = false;
    placement.update();
    setWantsKeyboardFocus (true);
}

SelectSourceWizard::~SelectSourceWizard()
{
    // Still true when closeHandling has not run; the frame must not keep a pointer to a painter
    // that is gone.
    if (painting)
        frame.setCanvasPainter (nullptr);
    if (placementTool != nullptr)
    {
        if (placementTool->isSelected())
            frame.setActiveTool (nullptr);
        placementTool->placementCallback = nullptr;
    }
    sourceImageView = {};
}

void SelectSourceWizard::buildComponents (juce::Component* referencePanel, SxImageRgbaBytes* initialSourceImage)
{
    // Takes ownership of the picture passed in, which may be null.
    sourceImage.reset (initialSourceImage);
    if (sourceImage != nullptr)
        sourceImageView = sourceImage->wrapAsJuceImage();
    frame.setCanvasPainter (this);
    painting = true;
    const int width = referencePanel != nullptr ? referencePanel->getWidth() : 256;
    setBounds ("0, 0, " + juce::String (width) + ", parent.height");
    buildSourceImageSection();
    buildPlacementTool();

    auto* panel = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn = panel;
    panel->open ("Source Wizard", this, "Apply", true);
}

void SelectSourceWizard::buildSourceImageSection()
{
    auto* layout = new SxLayoutComponent (1, 0);
    layout->createScroller (-2, 3);
    layout->setBounds ("0, 0, left + parent.width, top + parent.height");
    addAndMakeVisible (layout);

    auto* section = new SxComponent ({});
    section->setBounds ("0, 0, left + parent.width, top + 60");

    customImageComponent = new SxCustomImageComponent ("customImageComponent", "Source Image");
    customImageComponent->imageCallbacks.push_back (this);
    if (customImageComponent->captionLabel != nullptr)
        customImageComponent->captionLabel->setVisible (true);
    if (customImageComponent->wellButton != nullptr)
        sxSetBounds (*customImageComponent->wellButton, "0, 0, left + parent.width, top + parent.height");
    customImageComponent->setBounds ("parent.width - 60, 0, left + 50, top + 49");
    section->addAndMakeVisible (customImageComponent);

    auto* label = new SxLabel ("imageLabel", "Load Custom Image");
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    section->addAndMakeVisible (label);
    // The right-aligned text ends at 190; in a section 256 wide the image well starts at 196,
    // which leaves six pixels between them.
    sxSetBounds (*label, "0, 15, left + 190, top + 20");
    label->setJustificationType (juce::Justification::right);

    layout->addItem (section, false);
    layout->layoutItems(); // places the section in the layout, which owns it from then on
}

void SelectSourceWizard::buildPlacementTool()
{
    using sx::layerart::Picture;
    frame.setActiveTool (nullptr);
    const auto& normal = sx::layerart::picture (Picture::placementTool);
    placementTool = std::make_unique<SxPlacementTool> ("placementTool", normal, normal,
                                                       sx::layerart::picture (Picture::placementToolDown));
    placementTool->setBounds (0, 0, 50, 27);
    placementTool->placementCallback = this;
    placementTool->setTooltip ("Use this to move around your source image.");
    placementTool->cycleSelectionOnEmptyPress = true;
    placementTool->setDocument (frame.getToolCanvas());
    frame.setActiveTool (placementTool.get());
}

void SelectSourceWizard::dropSourceImage()
{
    // The view made from the pixels is let go before the pixels themselves.
    sourceImageView = {};
    sourceImage.reset();
}

void SelectSourceWizard::imageChosen (SxImageRgbaBytes* image, const juce::String&)
{
    if (image == nullptr)
    {
        dropSourceImage();
        frame.repaintCanvas();
        return;
    }
    // The wizard keeps a copy of its own, made before the old picture is dropped, and leaves the
    // caller's picture as it is.
    auto copy = std::make_unique<SxImageRgbaBytes> (image->width, image->height);
    copy->copyPixelsFrom (*image);
    dropSourceImage();

    // Without a working image there is nothing to fit to, and the previous placement stays.
    if (const SxImageRgbaBytes* working = frame.getWorkingImage())
    {
        const auto fit = fitSourcePicture (working->width, working->height, copy->width, copy->height);
        placement.scale = {fit.scaleX, fit.scaleY};
        placement.center = {fit.centreX, fit.centreY};
        placement.orientation = 0.0f;
        placement.update();
        placement.isSelected = true;
    }
    sourceImage = std::move (copy);
    sourceImageView = sourceImage->wrapAsJuceImage();
    if (delegate != nullptr)
        delegate->sourceImageChanged();
    frame.repaintCanvas();
}

void SelectSourceWizard::chooserCancelled()
{
    dropSourceImage();
}

void SelectSourceWizard::paintOverCanvas (juce::Graphics& g)
{
    if (sourceImage == nullptr || !sourceImageView.isValid())
        return;
    g.setOpacity (0.75f);
    g.drawImageTransformed (sourceImageView,
                            frame.getItemTransform (placement, sourceImage->width, sourceImage->height));
}

void SelectSourceWizard::closeHandling()
{
    frame.setActiveTool (nullptr);
    frame.setCanvasPainter (nullptr);
    // Tells the destructor that the painter is already cleared, so it does not remove one that was
    // set since.
    painting = false;
    frame.repaintCanvasLater();
}

bool SelectSourceWizard::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape is taken; with a modifier key held it is left for others to handle.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (slideIn != nullptr)
        slideIn->close();
    return true;
}
