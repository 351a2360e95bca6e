#pragma once
// What the layer panel, its rows and the source wizard need of the application frame: the frame's
// hooks of the layer panel (selection, the add-layer list, layer presets) and the few services of
// the main component and its canvas they use. The frame's main component implements it; every
// operation has a harmless default so that tests implement only what they watch.
#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerTool;
class SxImageRgbaBytes;
class SxPopoverComboBox;
class SxToolCanvas;
class SxTransform;

// Paints over the canvas after the picture and the active tool's overlay (the source wizard).
class LayerPanelCanvasPainter
{
public:
    virtual ~LayerPanelCanvasPainter() = default;
    // Called from the canvas's paint, in canvas coordinates, on the message thread.
    virtual void paintOverCanvas (juce::Graphics& g) = 0;
};

class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    // The single selected layer, or null for none or several: the frame shows its controls.
    virtual void layerSelected (Layer*) {}
    // Fills the add-layer list with the layer styles.
    virtual void fillAddLayerList (SxPopoverComboBox&) {}
    // A style was chosen: the frame makes the layer and hands it to LayerController::addLayerItem.
    virtual void addLayerChosen (SxPopoverComboBox&, int /*index*/) {}
    // Asks for a name and saves the selected layers as a layer preset.
    virtual void saveSelectedLayersAsPreset() {}

    // Services of the main component.
    // The photo being edited; null before one is open (the panel then ignores input).
    virtual SxImageRgbaBytes* getWorkingImage() { return nullptr; }
    // One undo snapshot of the whole document.
    virtual void pushUndoState() {}
    // Makes the tool the canvas's active tool (null: none).
    virtual void setActiveTool (LayerTool*) {}
    // The next preview render shows no status overlay.
    virtual void setQuietNextRender() {}
    // The layer limit; negative for none.
    virtual int getMaxLayerCount() { return 10; }
    // Whether the layer menu offers "Save Layers as Defaults" (saveStartupSettings).
    virtual bool hasDefaultSettingsCommands() { return false; }
    // Builds the stack anew for the current photo (reset: the layers' settings start over); the
    // "Reset Layers" answer uses it.
    virtual void setupLayersForNewImage (bool /*reset*/) {}
    // Stores the current layers as the stack a new photo starts with.
    virtual void saveStartupSettings() {}
    // Gives the canvas the keyboard focus.
    virtual void focusCanvas() {}

    // The canvas, for the source wizard.
    virtual SxToolCanvas* getToolCanvas() { return nullptr; }
    // One painter at a time; null removes it. The canvas repaints.
    virtual void setCanvasPainter (LayerPanelCanvasPainter*) {}
    // Repaints the whole canvas now.
    virtual void repaintCanvas() {}
    // The same, once the message loop has finished what it is doing (safe when the canvas goes
    // before then).
    virtual void repaintCanvasLater() { repaintCanvas(); }
    // Picture pixels of a picture of that size placed by the transform, to canvas coordinates.
    virtual juce::AffineTransform getItemTransform (const SxTransform&, int /*pictureWidth*/, int /*pictureHeight*/)
    {
        return {};
    }
    // The effect control panel (the source wizard takes its width).
    virtual juce::Component* getEffectControlPanel() { return nullptr; }
};
