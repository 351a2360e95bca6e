// The chalkboard effect's two panels (the "Adjust" page and the tool panel), the one handler of
// their controls, the brush-size keys, the choices of its image lists and its timers.
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectArtwork.h"
#include "effects/chalkboard/ObjectControlsArea.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "ui/PhotoChoosing.h"
#include "model/LayerHost.h"
#include "ui/BoundsExpression.h"
#include "ui/GenericImageListInterface.h"
#include "ui/KitHost.h"
#include "ui/SxChipSliders.h"
#include "ui/SxColorPicker.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxSlider.h"

namespace
{
// Timer ids must differ, because timerCallback tells its timers apart by id alone.
constexpr int libraryTimer = 100;
constexpr int panelResizeTimer = 101;

// A strip button: artwork at double size shown at half size, listened to by the effect.
SxImageButton* addStripButton (juce::Component& strip, const char* name, const char* art, const char* layout,
                               const char* tooltip, juce::Button::Listener& listener)
{
    auto* button = new SxImageButton (name);
    const juce::Image normal = effectArtwork (art, false), down = effectArtwork (art, true);
    const juce::Colour none (0x00000000);
    // The first flag keeps the button from taking the size of the double-size artwork, so the
    // layout expression decides it. Hovering shows the normal picture, and the transparent overlay
    // colours leave the artwork untinted.
    button->setImages (false, true, true, normal, 1.0f, none, normal, 1.0f, none, down, 1.0f, none);
    button->setTooltip (tooltip);
    button->addListener (&listener);
    strip.addAndMakeVisible (button);
    // The expression gives left, top, right and bottom: "65, 0, left + 50, top + 27" spans x 65 to
    // 115 and y 0 to 27.
    sxSetBounds (*button, layout);
    return button;
}

void addStripLabel (juce::Component& strip, const char* name, const char* text, const char* layout)
{
    auto* label = new SxLabel (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    // Clicks must pass through, because labels overlap sliders: in the paint strip "Strength:"
    // starts at x 288 and is added after the size slider, which reaches to 293.
    label->setInterceptsMouseClicks (false, false);
    strip.addAndMakeVisible (label);
    sxSetBounds (*label, layout);
}

SxSlider* addBrushSlider (juce::Component& strip, const char* name, juce::Rectangle<int> bounds, double low,
                          double high, double step, double value, const char* tooltip,
                          juce::Slider::Listener& listener)
{
    auto* control = new SxSlider (name, &strip);
    strip.addAndMakeVisible (control);
    control->setBounds (bounds);
    // The range comes before the value, which would otherwise be limited to the slider's former
    // range. The listener is added last and the value set silently, so building the strip doesn't
    // run controlChanged.
    control->slider->setRange (low, high, step);
    control->slider->setValue (value, juce::dontSendNotification);
    control->slider->setTooltip (tooltip);
    control->addListener (&listener);
    control->setSliderEnabled (true);
    return control;
}

// Each of the four bytes moved 20 % towards 255: trunc (0.8 c + 0.2 x 255).
SxPackedColor paintColourOf (SxPackedColor chip)
{
    // For example 0 becomes 51, 100 becomes 131 and 255 stays 255. Alpha is treated alike, so even
    // a chip with alpha 0 gives a paint colour with alpha 51.
    auto towardsWhite = [] (int c) { return static_cast<int> (0.8f * static_cast<float> (c) + 0.2f * 255.0f); };
    return sxPackColor (towardsWhite (sxRed (chip)), towardsWhite (sxGreen (chip)), towardsWhite (sxBlue (chip)),
                        towardsWhite (sxAlpha (chip)));
}

SxPackedColor withoutAlpha (SxPackedColor c)
{
    return sxPackColor (sxRed (c), sxGreen (c), sxBlue (c), 0);
}
} // namespace

//==============================================================================
void ChalkboardEffect::buildAdjustPanel()
{
    // The base class goes first, since the page to fill is looked up in tabPages afterwards. With
    // no page of the expected type nothing below is made, and smudgePicker, itemControlsArea and
    // funStuffLibraryList stay as they were.
    Layer::buildAdjustPanel();
    auto* page = tabPages.empty() ? nullptr : dynamic_cast<SxMainTabComponent*> (tabPages.front());
    if (page == nullptr)
        return;
    page->createScroller (5, 3);
    page->setName ("Adjust");
    // The controls on the page write the parameters and the objects' values a pass reads.
    page->boundModelLock = this;
    const juce::Image tab = effectArtwork (effectart::adjustTab, false);
    const juce::Image tabDown = effectArtwork (effectart::adjustTab, true);
    page->setTabImages (tab, tabDown, tabDown);
    if (auto* button = page->tabButton.getComponent())
        button->setName ({});

    // The control receives the addresses of borderColor and borderColorStrength, so it works on
    // the effect's own members and must not be used once the effect is gone. The page's sliders
    // and chips have no branch in controlChanged and take the common path at its end.
    auto* border = new SxColorChipSelectionSlider ("borderWidthAndBorderColorSlider", nullptr, "Border",
                                                   &borderColor, false, false);
    border->bindValue (&borderColorStrength);
    border->addListener (this);
    border->changeCallback = this;
    border->slider->setTooltip ("Adjust the strength of the chalk for the border.");
    border->colorPicker->setTooltip ("Choose the color of your border.");
    page->addFullWidthItem (border, false);

    auto* shape = new SxLabelThreeSliders ("borderInsetAndRadiusSliders", nullptr, "Width", "Inset", "Corner");
    // The order of the three bindings must match the captions given above: width, inset, corner.
    shape->bindValue (&borderWidth);
    shape->bindSecondValue (&borderInset);
    shape->bindThirdValue (&borderRadius);
    shape->addListener (this);
    shape->slider->setTooltip ("Change the thickness of the Border around your image.");
    shape->secondSlider->setTooltip ("Changes how far off the edge the border is.");
    shape->thirdSlider->setTooltip ("Adjust the 'Roundness' of the border.");
    page->addItem (shape, false);
    page->setSpaceAbove (shape, -5);
    page->setSpaceBelow (shape, 5);

    auto* board = new SxColorChipSelectionSlider ("chalkboardColorSlider", nullptr, "Chalkboard Color",
                                                  &chalkboardColor, false, false);
    board->bindValue (&chalkboardColorStrength);
    board->addListener (this);
    board->changeCallback = this;
    board->colorPicker->setShowsAlpha (true);
    board->slider->setTooltip ("Adjusts how much color is applied to the chalkboard. Use this to create green, "
                               "gray, or red tinted chalkboards.");
    board->colorPicker->setTooltip ("Choose the color of your chalkboard.");
    page->addFullWidthItem (board, false);

    // The list shows a thumbnail group, but imageListItemChosen looks the chosen index up in
    // chalk::smudgesGroup. Both groups must therefore hold the same images in the same order.
    auto* smudge = new SxLabelImageListSlider ("smudgeStrengthAndImagePicker", nullptr, "Blackboard Strength",
                                               "Chalkboard-Thumbnail_Smudges", "Erased Board", false, false,
                                               "0, 0, left + parent.width, top + parent.height", true, true, false);
    smudge->bindValue (&smudgeStrength);
    smudge->addListener (this);
    smudge->boundItemName = &smudgeFileName;
    smudge->slider->setTooltip ("Adjust the strength of the 'Erased Board'. Move to the right for stronger.");
    if (smudge->imageList != nullptr)
    {
        // Picks in the list arrive in imageListItemChosen, while the strength slider reports
        // through the listener set above.
        smudge->imageList->callback = this;
        smudge->imageList->setButtonTooltip ("Choose your chalkboard.");
    }
    page->addFullWidthItem (smudge, false);
    // Kept so that updateControls can select the current image and imageListItemChosen can
    // recognise this list.
    smudgePicker = smudge;

    auto* separator = new SxImageComponent ({});
    separator->setImage (effectArtwork (effectart::separator, false), juce::RectanglePlacement::stretchToFit);
    separator->setSize (page->getWidth(), 4);
    page->addItem (separator, false);
    page->setSpaceAbove (separator, 10);
    page->setSpaceBelow (separator, 5);

    // As high as the selected object's controls: nothing until one is selected.
    auto* area = new ObjectControlsArea();
    page->addItem (area, true);
    sxSetBounds (*area, "0, 0, left + parent.width, top + 0");
    itemControlsArea = area;

    // The library list isn't added to the page: the effect owns it, and addPopoverContent puts it
    // into the call-out when that opens. Building the panel again replaces the former list.
    funStuffLibraryList.reset (createGenericImageList (false, false, "0, 0, left + parent.width, top + parent.height",
                                                      false));
    if (funStuffLibraryList != nullptr)
    {
        funStuffLibraryList->callback = this;
        funStuffLibraryList->setContent ("Chalkboard-Thumbnail_Fun Stuff", {});
        funStuffLibraryList->columns = 4;
        funStuffLibraryList->itemSize = 97;
        funStuffLibraryList->itemDisplay = false;
        funStuffLibraryList->panelDisplay = false;
        funStuffLibraryList->plainPanel = false;
        funStuffLibraryList->insetItems = true;
        funStuffLibraryList->title = "Fun Stuff";
        // Only a starting size, as addPopoverContent fits the list to its container.
        funStuffLibraryList->setSize (440, 200);
        funStuffLibraryList->rebuild();
    }

    // Layout waits until every item and its spacing are known. updateControls follows once
    // smudgePicker is set, so that the current smudge image is selected from the start.
    page->layoutItems();
    updateControls();
}

juce::Component* ChalkboardEffect::buildToolPanel()
{
    auto* top = new SxComponent ({});
    top->setComponentID ("toolComponent");
    top->setSize (768, 27);

    auto* placementStrip = new SxComponent ({});
    placementStrip->setSize (245, 27);
    // The buttons are kept in members because controlChanged recognises them by pointer. They
    // start 65 pixels apart and are 50 wide, so the fourth runs from 195 to 245, exactly the
    // strip's width.
    addImageItemButton = addStripButton (*placementStrip, "addImageItemButton", effectart::addImage,
                                         "0, 0, left + 50, top + 27", "Add an image from your computer.", *this);
    addFunStuffButton = addStripButton (*placementStrip, "addFunStuffButton", effectart::addFunStuff,
                                        "65, 0, left + 50, top + 27", "Add an object from the library.", *this);
    addFunBubbleButton = addStripButton (*placementStrip, "addFunBubbleButton", effectart::addBubble,
                                         "130, 0, left + 50, top + 27", "Add text.", *this);
    resetPlacementsButton = addStripButton (
        *placementStrip, "resetPlacementsButton", effectart::resetPlacements, "195, 0, left + 50, top + 27",
        "Clear all objects and reset the main photo back to it's original size.", *this);

    auto* paintStrip = new SxComponent ({});
    paintStrip->setSize (438, 27);
    // The chip is bound to the colour as chosen, not to the one painted with. controlChanged
    // derives brushPaintColour from it whenever the chip changes.
    auto* chip = new SxLabelColorPicker ("mainColorChip", {}, &brushChipColour, false, false);
    paintStrip->addAndMakeVisible (chip);
    sxSetBounds (*chip, "3, 2, left + 30, top + 35");
    if (chip->picker != nullptr)
    {
        sxSetBounds (*chip->picker, "(parent.width / 2) - (width / 2), 3, left + 17, top + 17");
        chip->picker->setColour (juce::TextButton::buttonColourId, juce::Colour::fromFloatRGBA (0.4f, 0.4f, 0.4f, 1.0f));
    }
    chip->changeCallback = this;
    boundControls.push_back (chip);
    mainColorChip = chip;

    // No member keeps this button, so controlChanged finds it by its name; the two strings must
    // stay the same.
    auto* transparency = new SxScaleToFillImageButton ("transparencyButton");
    const juce::Image clear = effectArtwork (effectart::transparency, false);
    transparency->setImages (true, true, true, clear, 0.9f, {}, clear, 1.0f, {},
                             effectArtwork (effectart::transparency, true), 1.0f, {});
    transparency->addListener (this);
    paintStrip->addAndMakeVisible (transparency);
    transparency->setBounds (43, 0, 31, 27);

    resetPaintButton = addStripButton (*paintStrip, "resetPaintButton", effectart::resetPaint,
                                       "82, 0, left + 50, top + 27", "Clear all color painted on the image.", *this);
    addStripLabel (*paintStrip, "brushSize", "Brush Size:", "138, 3, left + 60, top + 23");
    // The limits 15 and 320 are repeated in keyPressed as its fallback when this slider doesn't
    // exist.
    brushOnSizeSlider = addBrushSlider (*paintStrip, "brushOnSizeSlider", {193, 5, 100, 21}, 15.0, 320.0, 1.0,
                                        paintBrushSize, "Changes the diameter of the brush.", *this);
    addStripLabel (*paintStrip, "brushOpacityLabel", "Strength:", "288, 3, left + 55, top + 23");
    // The slider shows percent while the member holds a fraction: a strength of 0.8 appears as 80.
    // controlChanged converts back with 0.01.
    brushOnOpacitySlider = addBrushSlider (*paintStrip, "brushOnOpacitySlider", {340, 5, 100, 21}, 10.0, 100.0, 0.01,
                                           paintBrushStrength * 100.0f, "Changes the strength of the brush.", *this);

    auto* eraseStrip = new SxComponent ({});
    eraseStrip->setSize (367, 27);
    // The returned pointer is dropped, so this button too is recognised by name in controlChanged.
    addStripButton (*eraseStrip, "resetChalkErasePaintButton", effectart::resetPaint, "0, 0, left + 50, top + 27",
                    "Resets the erased chalk.", *this);
    addStripLabel (*eraseStrip, "brushSize", "Brush Size:", "55, 3, left + 60, top + 23");
    brushOffSizeSlider = addBrushSlider (*eraseStrip, "brushOffSizeSlider", {110, 5, 100, 21}, 15.0, 320.0, 1.0,
                                         eraseBrushSize, "Changes the diameter of the brush.", *this);
    addStripLabel (*eraseStrip, "brushOpacityLabel", "Strength:", "205, 3, left + 55, top + 23");
    brushOffOpacitySlider =
        addBrushSlider (*eraseStrip, "brushOffOpacitySlider", {255, 5, 100, 21}, 25.0, 100.0, 0.01,
                        eraseBrushStrength * 100.0f, "Changes the strength of the erase chalk brush.", *this);

    EffectToolKit* kit = getEffectToolKit();
    if (kit == nullptr)
    {
        // Without tools there is no palette: the strip that adds objects shows on its own, the
        // brush strips (of no use without their tools) stay with the panel, hidden.
        top->addAndMakeVisible (placementStrip);
        for (auto* strip : {paintStrip, eraseStrip})
            top->addChildComponent (strip);
        return top;
    }

    placementTool = kit->createPlacementTool ("placementTool", "Move, resize, and rotate selected images or objects.",
                                              *this);
    brushOnTool = kit->createBrushLineTool ("brushOnTool", "Brush color onto the image.", false, *this);
    brushOffTool = kit->createBrushLineTool ("brushOffTool", "Use this brush to remove chalk on the image.", true,
                                             *this);
    // The tool gets 35 % of the strength: full strength gives 0.35, the slider's minimum of 10 %
    // gives 0.035. controlChanged applies the same factor, so change both together, or the opacity
    // will jump at the first move of the slider.
    kit->setBrushOpacity (*brushOnTool, paintBrushStrength * 0.35f);
    kit->setBrushSize (*brushOnTool, paintBrushSize);
    // Erasing uses half the strength, from 0.125 at the slider's minimum of 25 % to 0.5 at 100 %;
    // controlChanged repeats this factor as well.
    kit->setBrushOpacity (*brushOffTool, eraseBrushStrength * 0.5f);
    kit->setBrushSize (*brushOffTool, eraseBrushSize);
    placementTool->setBounds (0, 0, 50, 27);

    juce::Component* palette = kit->createPalette();
    top->addAndMakeVisible (palette);
    sxSetBounds (*palette, "0, 0, left + parent.width, top + parent.height");
    toolLayout = palette;
    // The order of these calls sets the entry indices that selectPaletteTool takes: 0 for
    // placement, 1 for painting, 2 for erasing.
    kit->addPaletteTool (*palette, "Image Tool", placementStrip, placementTool);
    kit->addPaletteTool (*palette, "Brush Tool", paintStrip, brushOnTool);
    kit->addPaletteTool (*palette, "Erase Tool", eraseStrip, brushOffTool);
    getLayerHost().setActiveTool (placementTool);
    // Called once all three entries are in the palette.
    kit->buildPaletteLayout (*palette);
    return top;
}

//==============================================================================
bool ChalkboardEffect::isSliderOf (const SxSlider* control, const juce::Component* sender) const
{
    // The sender is the inner slider, not the SxSlider around it. A control that doesn't exist
    // matches nothing.
    return control != nullptr && sender == control->slider;
}

// Finds the sender by pointer or by name and returns from its branch. Brush settings and the chip
// thus leave without an undo step, while a sender that matches no branch is taken for a page
// control and reaches the three calls at the end.
void ChalkboardEffect::controlChanged (juce::Component* c)
{
    // Beyond avoiding a null call, this keeps a null sender from matching a button member that is
    // itself null.
    if (c == nullptr)
        return;
    // A full board says so before the library or the file chooser opens.
    const bool adds = c == addFunStuffButton.getComponent() || c == addFunBubbleButton.getComponent() ||
                      c == addImageItemButton.getComponent();
    // Testing adds first matters: refusesNewObject may tell the person that the board is full,
    // which must not happen for other controls.
    if (adds && refusesNewObject())
        return;
    if (c == addFunStuffButton.getComponent())
    {
        openLibraryCallOut();
        return;
    }
    if (c == addFunBubbleButton.getComponent())
    {
        addBubbleItem();
        return;
    }
    if (c == addImageItemButton.getComponent())
    {
        // Without a photo nothing is added.
        if (SxImageRgbaBytes* photo = chooseAndLoadImage())
            addImageItem (photo);
        return;
    }
    if (c == resetPlacementsButton.getComponent())
    {
        // The reset works by setting the host's working image as the source again, or null when
        // there is no callback. The undo step follows the change, as it does throughout this
        // handler.
        setSourceImage (callback != nullptr ? callback->getWorkingImage() : nullptr, false);
        updateControls();
        pushUndo();
        notifyChanged (nullptr);
        return;
    }
    const bool resetsPaint = c == resetPaintButton.getComponent();
    if (resetsPaint || c->getName() == "resetChalkErasePaintButton")
    {
        // Only an SxChalkboardFunItem has the two brush images cleared here. With no selection, or
        // an object of another type, the buttons do nothing.
        auto* item = dynamic_cast<SxChalkboardFunItem*> (currentItem);
        if (placedItems.empty() || item == nullptr)
            return;
        {
            // The render passes read these images, so the clearing needs the lock. The inner
            // braces release it before renderArea is called.
            auto guard = lockAgainstRendering();
            if (resetsPaint)
                item->clearColorBrushImage();
            else
                item->clearEraseImage();
        }
        // Only the box around the object's four corners is redrawn, which also covers an object
        // that has been turned.
        const SxBounds area = quadBoundingBox (*item);
        getLayerHost().renderArea (&area, false);
        return;
    }
    if (isSliderOf (brushOnSizeSlider, c))
    {
        // The member is set even without a kit or tool, so the next buildToolPanel starts from
        // this size.
        paintBrushSize = static_cast<float> (brushOnSizeSlider->slider->getValue());
        if (auto* kit = getEffectToolKit(); kit != nullptr && brushOnTool != nullptr)
            kit->setBrushSize (*brushOnTool, paintBrushSize);
        return;
    }
    if (isSliderOf (brushOffSizeSlider, c))
    {
        eraseBrushSize = static_cast<float> (brushOffSizeSlider->slider->getValue());
        if (auto* kit = getEffectToolKit(); kit != nullptr && brushOffTool != nullptr)
            kit->setBrushSize (*brushOffTool, eraseBrushSize);
        return;
    }
    if (isSliderOf (brushOnOpacitySlider, c))
    {
        // A slider value of 80 is stored as 0.8 and reaches the tool as 0.28.
        paintBrushStrength = static_cast<float> (brushOnOpacitySlider->slider->getValue()) * 0.01f;
        if (auto* kit = getEffectToolKit(); kit != nullptr && brushOnTool != nullptr)
            kit->setBrushOpacity (*brushOnTool, paintBrushStrength * 0.35f);
        return;
    }
    if (isSliderOf (brushOffOpacitySlider, c))
    {
        // Here 80 is stored as 0.8 and reaches the tool as 0.4.
        eraseBrushStrength = static_cast<float> (brushOffOpacitySlider->slider->getValue()) * 0.01f;
        if (auto* kit = getEffectToolKit(); kit != nullptr && brushOffTool != nullptr)
            kit->setBrushOpacity (*brushOffTool, eraseBrushStrength * 0.5f);
        return;
    }
    if (c == mainColorChip.getComponent())
    {
        brushPaintColour = paintColourOf (brushChipColour);
        return;
    }
    if (c->getName() == "transparencyButton")
    {
        brushChipColour = withoutAlpha (brushChipColour);
        // Alpha is cleared directly rather than through paintColourOf, which would raise 0 to 51
        // and leave the paint partly visible.
        brushPaintColour = withoutAlpha (brushPaintColour);
        if (mainColorChip != nullptr && mainColorChip->picker != nullptr)
            mainColorChip->picker->setPackedColor (brushChipColour);
        return;
    }
    updateControls();
    pushUndo();
    notifyChanged (nullptr);
}

// Brings the panel back in line with the parameters. The smudge image is selected by file name,
// not by index, and is skipped while the page hasn't been built.
void ChalkboardEffect::updateControls()
{
    Layer::updateControls();
    if (smudgePicker != nullptr)
        smudgePicker->selectImage (smudgeFileName);
}

//==============================================================================
void ChalkboardEffect::changeBrushSize (bool erase, float size)
{
    (erase ? eraseBrushSize : paintBrushSize) = size;
    SxSlider* control = erase ? brushOffSizeSlider.getComponent() : brushOnSizeSlider.getComponent();
    // Set silently, since a notification would run controlChanged and set the same size again. The
    // tool is therefore told separately below.
    if (control != nullptr)
        control->slider->setValue (size, juce::dontSendNotification);
    if (auto* kit = getEffectToolKit())
        if (SxTool* tool = erase ? brushOffTool : brushOnTool)
            kit->setBrushSize (*tool, size);
}

// Makes the active brush smaller with [ and larger with ]. Returning false leaves the key
// unhandled: for other keys, when neither brush is active, and when the size is already at its
// limit.
bool ChalkboardEffect::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != '[' && code != ']')
        return false;
    LayerTool* active = getLayerHost().getActiveTool();
    // The null test on active is needed because a brush tool that was never made is null too, and
    // two null pointers would compare equal.
    const bool paint = active != nullptr && active == static_cast<LayerTool*> (brushOnTool.getComponent());
    const bool erase = active != nullptr && active == static_cast<LayerTool*> (brushOffTool.getComponent());
    if (!paint && !erase)
        return false;
    const SxSlider* control = erase ? brushOffSizeSlider.getComponent() : brushOnSizeSlider.getComponent();
    const float minimum = control != nullptr ? static_cast<float> (control->slider->getMinimum()) : 15.0f;
    const float maximum = control != nullptr ? static_cast<float> (control->slider->getMaximum()) : 320.0f;
    // A tenth of the maximum, cut to a whole number: 320 gives steps of 32.
    const float step = static_cast<float> (static_cast<int> (maximum * 0.1f));
    const float size = erase ? eraseBrushSize : paintBrushSize;
    if (code == '[')
    {
        // The exact comparison works because the clamping below lands on the limit itself: from
        // 40, one step down would be 8 and becomes 15.
        if (size == minimum)
            return false;
        changeBrushSize (erase, std::max (minimum, size - step));
    }
    else
    {
        if (size == maximum)
            return false;
        changeBrushSize (erase, std::min (maximum, size + step));
    }
    return true;
}

// Serves both lists. A library pick is only noted here and added later, while a smudge pick takes
// effect at once.
void ChalkboardEffect::imageListItemChosen (GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    if (list == funStuffLibraryList.get())
    {
        closeLibraryCallOut();
        pickedLibraryIndex = index;
        // The object is added about 50 ms later by timerCallback, after the list has returned from
        // this call and its call-out has been told to close. A second pick within that time
        // restarts the timer and replaces the index.
        startTimer (libraryTimer, 50);
        return;
    }
    if (smudgePicker != nullptr && list == smudgePicker->imageList)
    {
        // The thumbnail index must name an entry of the full group.
        const juce::StringArray names = getChalkResources().getGroupNames (chalk::smudgesGroup, false);
        if (index < 0 || index >= names.size())
            return;
        {
            // Image and name change under one lock, so a render pass holding it can't meet the new
            // name with the old image. The lock ends before the undo step and the notification.
            auto guard = lockAgainstRendering();
            smudgeImage.reset();
            smudgeFileName = names[index];
        }
        pushUndo();
        notifyChanged (nullptr);
    }
}

void ChalkboardEffect::timerCallback (int timerId)
{
    // Timers repeat until stopped, so this makes each start good for one tick. Stopping before the
    // work also keeps a restart made during that work alive.
    stopTimer (timerId);
    if (timerId == panelResizeTimer)
        notifyChanged (nullptr);
    else if (timerId == libraryTimer)
        addLibraryPick();
}

// Lends the library list to the call-out's component, which must not delete it, as the effect
// remains the owner. Adding it takes it out of any earlier parent.
void ChalkboardEffect::addPopoverContent (juce::Component& component)
{
    if (funStuffLibraryList == nullptr)
        return;
    component.addAndMakeVisible (*funStuffLibraryList);
    // Fitted once to the component's present size, so the component must already have its size.
    funStuffLibraryList->setBounds (0, 0, component.getWidth(), component.getHeight());
}
