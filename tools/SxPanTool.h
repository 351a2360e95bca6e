#pragma once
// SxPanTool: moves the picture inside the canvas view by dragging, zooms it with a two-pointer
// pinch and toggles between the fit view and a closer one on a double click. A one-pointer drag
// pans only once the pointer is more than 8 pixels from where it was pressed; the picture then
// jumps the whole distance and follows. The pinch zoom is held to [0.125, 3]. The frame makes it
// the active tool at start-up and while the space bar is held. Where the frame shows its button (the
// top bar), a click on it makes the pan tool the active tool, also when it already is: it stays so
// until another tool is chosen. No cursor, overlay or keys of its own. Message thread only.
#include "ui/SxTool.h"

class SxPanTool : public SxTool
{
public:
    SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
               const juce::Image& selectedPicture);

    void canvasMouseDown (const juce::MouseEvent&) override;
    void canvasMouseDrag (const juce::MouseEvent&) override;
    void canvasMouseUp (const juce::MouseEvent&) override;
    void canvasMouseMove (const juce::MouseEvent&) override {}
    // Asks the main component for this tool (never for none).
    void buttonClicked (juce::Button*) override;

    // min (view width x 0.85 / picture width, view height x 0.85 / picture height).
    float toolFit() const { return fitScale (kFitShare); }
    bool isPanning() const { return panning; }

    static constexpr int kDragThreshold = 8;
    static constexpr float kMinZoom = 0.125f, kMaxZoom = 3.0f;
    static constexpr float kFitShare = 0.85f, kFitTolerance = 0.1f;

private:
    // Where the next movement is measured from (a press at the picture's edge, x or y 0, is an
    // anchor like any other).
    juce::Point<int> panAnchor;
    bool hasAnchor = false;
    bool panning = false;
    float pinchLastDistance = 0.0f;
};
