#pragma once
// The layered mode's ties between the main component and the layer panel: the panel's delegate
// (selection, the add-layer list, layer presets and the frame services the panel, its rows and the
// source wizard use), the canvas painter of the source wizard, and the splitter between the layer
// panel and the effect area. Built only when the frame's layered-mode switch is on.
#include "frame/GenericAppDocument.h"
#include "panels/LayerControllerDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

class FrameLayerPanelLink : public LayerControllerDelegate, public GenericAppDocumentPaintCallback
{
public:
    explicit FrameLayerPanelLink (GenericAppComponent& owner) : main (owner) {}

    void layerSelected (Layer* layer) override;
    void fillAddLayerList (SxPopoverComboBox& list) override;
    void addLayerChosen (SxPopoverComboBox& list, int index) override;
    void saveSelectedLayersAsPreset() override;
    SxImageRgbaBytes* getWorkingImage() override;
    void pushUndoState() override;
    void setActiveTool (LayerTool* tool) override;
    void setQuietNextRender() override;
    int getMaxLayerCount() override;
    bool hasDefaultSettingsCommands() override;
    void setupLayersForNewImage (bool reset) override;
    void saveStartupSettings() override;
    void focusCanvas() override;
    SxToolCanvas* getToolCanvas() override;
    void setCanvasPainter (LayerPanelCanvasPainter* painter) override;
    void repaintCanvas() override;
    void repaintCanvasLater() override;
    juce::AffineTransform getItemTransform (const SxTransform& t, int w, int h) override;
    juce::Component* getEffectControlPanel() override;

    void paintOverDocument (GenericAppDocument&, juce::Graphics& g) override;

private:
    GenericAppComponent& main;
    LayerPanelCanvasPainter* painter = nullptr;
};

// The bar between the layer panel and the effect area; a move lays the column out again.
class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, GenericAppComponent& owner);
    void hasBeenMoved() override;
    void paint (juce::Graphics& g) override;

private:
    GenericAppComponent& owner;
};
