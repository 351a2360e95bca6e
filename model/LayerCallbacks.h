#pragma once
// The two interfaces through which layers and their manager reach the main component. Every
// operation has the default that a callback implementing only some of them gets.
#include "imaging/SxBounds.h"

class SxImageRgbaBytes;
class LayerTool;

class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    virtual SxImageRgbaBytes* getWorkingImage() { return nullptr; }  // the preview-size photo
    virtual SxImageRgbaBytes* getOriginalImage() { return nullptr; } // the full-resolution photo
    virtual void repaintDocument() {}
    virtual void pushUndoState() {}
    virtual void setActiveTool (LayerTool*) {}
};

class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    // Start a preview render of the area (the whole picture for null).
    virtual void startPreviewRender (bool /*showStatus*/, const SxBounds* /*area*/) {}
    // The same request, subject to the main component's manual-redraw setting.
    virtual void renderRequested (bool /*showStatus*/, const SxBounds* /*area*/) {}
    virtual float getPreviewScale() { return 1.0f; }
    virtual void selectionChanged() {}
};
