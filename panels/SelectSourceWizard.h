#pragma once
// SelectSourceWizard: picks a picture of the user's as the source picture of a layer and places it
// over the photo. It is the content of a slide-in titled "Source Wizard" with an image well
// ("Load Custom Image") and the closing button "Apply"; while it is open the chosen picture is drawn
// over the canvas at 75 % opacity and a placement tool moves, scales and turns it.
//
// The slide-in owns the wizard (and the wizard its placement tool and picture). Closing the
// slide-in in any way (Apply, a release outside, Escape) clears the canvas's painter and the
// active tool before the wizard goes, and a layer row that opened it sees it go (SafePointer).
// Message thread only.
#include "panels/LayerControllerDelegate.h"
#include "panels/LayerItem.h"
#include "model/SxPlacement.h"
#include "tools/SxPlacementTool.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxCustomImageComponent.h"
#include "ui/SxSlideInComponent.h"

#include <memory>

class SxImageRgbaBytes;

// Where a picture of pictureWidth x pictureHeight lands when fitted into the working picture
// (integer arithmetic on sizes less one, centred): the placement's scale and centre.
struct SourcePictureFit
{
    float scaleX, scaleY, centreX, centreY;
};
SourcePictureFit fitSourcePicture (int workingWidth, int workingHeight, int pictureWidth, int pictureHeight);

class SelectSourceWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public SxSlideInComponentCallback,
                           public LayerPanelCanvasPainter,
                           public juce::MultiTimer,
                           public SxCustomImageComponentCallback,
                           public SxPlacementToolCallback
{
public:
    // delegate (the row that opened it, may be null) hears of each new picture; frame gives the
    // canvas, the working picture and the tools. Neither is owned.
    SelectSourceWizard (SelectSourceDelegate* delegate, LayerControllerDelegate& frame);
    ~SelectSourceWizard() override;

    // Opens the wizard in a slide-in as wide as the reference panel; an initial picture is owned
    // from then on.
    void buildComponents (juce::Component* referencePanel, SxImageRgbaBytes* initialSourceImage);

    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    void controlChanged (juce::Component*) override {}
    void timerCallback (int timerId) override { stopTimer (timerId); }

    // The well.
    bool wantsImage() override { return true; }
    // Keeps a copy of the chosen picture, fitted into the working picture, tells the delegate and
    // repaints the canvas; null drops the picture shown.
    void imageChosen (SxImageRgbaBytes* image, const juce::String& path) override;
    // A cancelled choice drops the picture shown.
    void chooserCancelled() override;

    // The placement tool.
    std::vector<SxPlacement*> getItems (SxPlacementTool*) override { return {&placement}; }
    bool isLiveRedrawAllowed (SxPlacementTool*) override { return true; }
    SxPenPoint getMinimumSize() override { return {50.0f, 50.0f}; }

    // The slide-in: both ways of closing end the same.
    void slideInClosed (SxSlideInComponent*) override { closeHandling(); }
    void slideInDismissed (SxSlideInComponent*) override { closeHandling(); }

    // The picture where the placement puts it, at 75 % opacity; nothing without a picture.
    void paintOverCanvas (juce::Graphics& g) override;
    // Escape closes the slide-in as "Apply" does.
    bool keyPressed (const juce::KeyPress& key) override;

    EaseComponentAnimator animator;
    SelectSourceDelegate* delegate;
    std::unique_ptr<SxImageRgbaBytes> sourceImage;
    juce::Image sourceImageView;
    std::unique_ptr<SxPlacementTool> placementTool;
    SxPlacement placement;
    SxCustomImageComponent* customImageComponent = nullptr; // a child of the section
    juce::Component::SafePointer<SxSlideInComponent> slideIn;

private:
    void buildSourceImageSection();
    void buildPlacementTool();
    void dropSourceImage();
    void closeHandling();

    LayerControllerDelegate& frame;
    bool painting = false;
};
