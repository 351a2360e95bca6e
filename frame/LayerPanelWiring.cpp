// The layered mode's wiring of the main component: the layer panel's delegate, the add-layer list,
// the source wizard's canvas painter and the column of layer panel, splitter and effect area.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/LayerPanelLink.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/LayerArtwork.h"
#include "panels/LayerController.h"
#include "ui/SxMainTabController.h"
#include "ui/SxPopoverComboBox.h"

//--------------------------------------------------------------------------------------------------
// The main component's layered operations

void GenericAppComponent::showLayerControls (Layer* layer)
{
    // With no layer selected the pages are removed, so the controls of the earlier selection do
    // not stay on screen.
    if (layer != nullptr)
        showEffectControls (*layer);
    else if (mainTabController != nullptr)
        mainTabController->removeAllPages();
}

// Builds newLayerChoices in step with the list, one entry per row with headings counted, so that
// newLayerChosen can use the row index directly. Two categories of 2 and 3 effects give 7 entries,
// with null at 0 and 3. Anything added to the list here needs its entry in newLayerChoices too, or
// later rows would create the wrong layer.
void GenericAppComponent::fillNewLayerMenu (SxPopoverComboBox& list)
{
    newLayerChoices.clear();
    // A single category gets no heading, and its effects then start at index 0.
    const bool headings = categories.size() > 1;
    for (const auto& category : categories)
    {
        if (headings)
        {
            list.addHeading (category.name, 18.0f, juce::Colour (0, 237, 255));
            newLayerChoices.push_back (nullptr);
        }
        for (Layer* prototype : category.effects)
        {
            list.addItem (prototype->getTypeName(), 14.0f, juce::Colour (250, 250, 250));
            newLayerChoices.push_back (prototype);
        }
    }
}

void GenericAppComponent::newLayerChosen (SxPopoverComboBox&, int index)
{
    if (layerPanel == nullptr || index < 0 || index >= static_cast<int> (newLayerChoices.size()))
        return;
    // A heading's entry is null, so choosing one adds nothing.
    if (Layer* prototype = newLayerChoices[static_cast<size_t> (index)])
        if (Layer* layer = createLayerFromPrototype (*prototype))
            layerPanel->addLayerItem (layer, -1);
}

// Makes a new instance, so the prototype stays in the menu and can be chosen again. The caller
// gets a raw pointer that nothing here keeps or frees.
Layer* GenericAppComponent::createLayerFromPrototype (const Layer& prototype)
{
    Layer* layer = prototype.createInstance();
    layer->setCallback (this);
    if (workingImage != nullptr)
        layer->setSourceImage (workingImage.get(), true);
    return layer;
}

// Lays out the column from the current size of effectControlComponent. storeSizes is true after
// the bar is dragged and false after a plain resize, so resizing does not overwrite the
// proportions in the user settings.
void GenericAppComponent::layoutLayerColumn (bool storeSizes)
{
    if (!isLayeredMode() || effectControlComponent == nullptr || effectArea == nullptr || layerPanel == nullptr ||
        layerSplitter == nullptr)
        return;
    // The splitter places these three from now on.
    sxClearPositioner (*layerSplitter);
    sxClearPositioner (*effectArea);
    sxClearPositioner (*layerPanel);
    // The order fixes the item indexes in splitterLayout: 0 the panel, 1 the bar, 2 the effect
    // area. The bar is constructed with item 1 and the sizes below are read from 0 and 2, so these
    // must change together.
    juce::Component* column[] = {layerPanel, layerSplitter, effectArea};
    // The items are stacked from top to bottom; the final false leaves their x positions and
    // widths as they are.
    splitterLayout.layOutComponents (column, 3, 0, 0, effectControlComponent->getWidth(),
                                     effectControlComponent->getHeight(), true, false);
    if (!storeSizes)
        return;
    if (auto* values = getUserSettings())
    {
        // JUCE gives the size from the last layout as a negative proportion, so this must follow
        // layOutComponents. A panel 300 high in a column of 1000 is stored as -0.3.
        values->setValue ("layerSplitterBarSize", splitterLayout.getItemCurrentRelativeSize (0));
        values->setValue ("controlSplitterBarSize", splitterLayout.getItemCurrentRelativeSize (2));
    }
}

void GenericAppComponent::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves without a size change are ignored, since the layout depends on width and height alone.
    if (wasResized && component.getComponentID() == "effectControlComponent" && isLayeredMode())
        layoutLayerColumn (false);
}

//--------------------------------------------------------------------------------------------------
// The splitter

GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
    juce::StretchableLayoutManager* layout, GenericAppComponent& o)
    : juce::StretchableLayoutResizerBar (layout, 1, false), owner (o)
{
}

void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    // Replaces the base class behaviour, which calls resized on the parent, with a direct layout
    // that also stores the new sizes.
    owner.layoutLayerColumn (true);
}

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    using sx::layerart::Picture;
    g.drawImage (sx::layerart::picture (Picture::splitterBar), getLocalBounds().toFloat(),
                 juce::RectanglePlacement::stretchToFit);
    const auto& grip = sx::layerart::picture (Picture::splitterGrip);
    // Centres the grip at its own size: one 40 wide on a bar 200 wide is drawn at x = 80.
    g.drawImageAt (grip, (getWidth() - grip.getWidth()) / 2, (getHeight() - grip.getHeight()) / 2);
}

//--------------------------------------------------------------------------------------------------
// The panel's delegate

void FrameLayerPanelLink::layerSelected (Layer* layer)
{
    main.showLayerControls (layer);
}

void FrameLayerPanelLink::fillAddLayerList (SxPopoverComboBox& list)
{
    main.fillNewLayerMenu (list);
}

void FrameLayerPanelLink::addLayerChosen (SxPopoverComboBox& list, int index)
{
    main.newLayerChosen (list, index);
}

void FrameLayerPanelLink::saveSelectedLayersAsPreset()
{
    main.showSaveLayerPresetDialog();
}

SxImageRgbaBytes* FrameLayerPanelLink::getWorkingImage()
{
    return main.getWorkingImage();
}

void FrameLayerPanelLink::pushUndoState()
{
    main.pushUndoState();
}

void FrameLayerPanelLink::setActiveTool (LayerTool* tool)
{
    main.setActiveTool (tool);
}

void FrameLayerPanelLink::setQuietNextRender()
{
    // Only sets the flag; no render is started from here.
    main.quietRender = true;
}

int FrameLayerPanelLink::getMaxLayerCount()
{
    return main.getMaxLayerCount();
}

bool FrameLayerPanelLink::hasDefaultSettingsCommands()
{
    return main.hasDefaultSettingsMenu();
}

void FrameLayerPanelLink::setupLayersForNewImage (bool reset)
{
    main.setupLayersForNewImage (reset);
}

void FrameLayerPanelLink::saveStartupSettings()
{
    main.saveStartupSettings();
}

void FrameLayerPanelLink::focusCanvas()
{
    // JUCE asserts when a component that is not showing asks for the keyboard focus, hence the
    // test.
    if (auto* canvas = main.getDocument(); canvas != nullptr && canvas->isShowing())
        canvas->grabKeyboardFocus();
}

SxToolCanvas* FrameLayerPanelLink::getToolCanvas()
{
    return main.getDocument();
}

void FrameLayerPanelLink::setCanvasPainter (LayerPanelCanvasPainter* newPainter)
{
    // The painter is not owned, so its user must pass null here before deleting it.
    painter = newPainter;
    if (auto* canvas = main.getDocument())
    {
        // The canvas calls back only while there is a painter. The repaint that follows draws the
        // new painter's work or clears away the old one's.
        canvas->paintCallback = painter != nullptr ? this : nullptr;
        canvas->repaint();
    }
}

void FrameLayerPanelLink::repaintCanvas()
{
    if (auto* canvas = main.getDocument())
        canvas->repaint();
}

void FrameLayerPanelLink::repaintCanvasLater()
{
    // The document can be deleted before the posted message runs; the safe pointer then reads null
    // and the repaint is dropped.
    juce::Component::SafePointer<juce::Component> canvas (main.getDocument());
    juce::MessageManager::callAsync ([canvas]
                                     {
                                         if (canvas != nullptr)
                                             canvas->repaint();
                                     });
}

juce::AffineTransform FrameLayerPanelLink::getItemTransform (const SxTransform& t, int w, int h)
{
    auto* canvas = main.getDocument();
    // Without a document the result is the identity transform, so callers need no null check.
    return canvas != nullptr ? canvas->getItemTransform (t, w, h) : juce::AffineTransform();
}

juce::Component* FrameLayerPanelLink::getEffectControlPanel()
{
    return main.getEffectControlComponent();
}

void FrameLayerPanelLink::paintOverDocument (GenericAppDocument&, juce::Graphics& g)
{
    if (painter != nullptr)
        painter->paintOverCanvas (g);
}
