#pragma once
// The brush tools. SxBrushTool holds the brush settings (size, softness, opacity, paint or erase),
// the footprint (SxBrush) and the ring cursor, and has a stroke mode of its own that stamps dabs
// into a mask its SxBrushToolCallback supplies (no tool of this program uses that mode).
// SxBrushLineTool turns a pointer drag into a stroke: points one dab spacing apart along the
// pointer's path, each handed to its SxBrushLineToolCallback as one step, and the whole list at the
// end; after each event it asks the main component to render the touched area at once.
//
// A stroke's first point is drawn once the pointer has moved one spacing from the press, or at the
// release (a click paints one dab there, with the highest pressure seen since the press). With two
// pointers down at the press nothing is painted until every pointer is up. Message thread only.
#include "imaging/SxBounds.h"
#include "model/ToolCallbacks.h"
#include "tools/SxBrush.h"
#include "ui/SxTool.h"

#include <memory>
#include <vector>

class SxBrushTool : public SxTool
{
public:
    SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& selectedPicture, bool erase);
    ~SxBrushTool() override;

    // A new brush from trunc(size), softness and opacity; the cursor follows when selected.
    void setBrushOpacity (float newOpacity);
    void setBrushSize (float newSize);
    float getBrushSize() const { return size; }
    float getBrushOpacity() const { return opacity; }
    SxBrush* getBrush() const { return brush.get(); }
    bool isEraser() const { return erase; }

    // The ring (or footprint) cursor at the canvas zoom; nothing without a canvas or unselected.
    void updateMouseCursor() override;
    void setSelected (bool shouldBeSelected) override;
    // The base stroke mode.
    void canvasMouseDown (const juce::MouseEvent&) override;
    void canvasMouseDrag (const juce::MouseEvent&) override;
    void canvasMouseUp (const juce::MouseEvent&) override;
    void paintOverlay (juce::Graphics&, const SxBounds& pictureRect) override;
    virtual void paintExtraOverlay (juce::Graphics&, const SxBounds&) {}

    // The ring cursor's picture side: 2 x trunc(f x size x zoom), f = 1 - min(0.15 x softness, 0.15)
    // (1 when that share is negative). The picture is drawn at twice the screen resolution.
    static int ringCursorDiameter (float size, float softness, float zoom);

    SxBrushToolCallback* brushCallback = nullptr; // not owned; the base stroke mode only
    // Size counts in canvas pixels (each press rebuilds the brush for the zoom); nothing sets it.
    bool viewConstantSize = false;
    // A ring cursor (true) or a picture of the footprint; nothing clears it.
    bool ringCursor = true;

protected:
    // The footprint width at scale 1.
    int footprintWidth() const;
    // trunc(w / 2) + extra around p, in picture pixels.
    SxBounds areaAround (const SxPenPoint& p, int extra) const;
    // The spacing the callback gives for the footprint (w / 5 without a callback).
    float spacingFor (SxBrushToolCallback* callback) const;
    // A new brush of the given size and opacity with the tool's softness, mask built.
    void rebuildBrush (float brushSize, float brushOpacity);
    // The view-constant rebuild at a press.
    void fitBrushToZoom (float pressure);
    // Picture point of an event, carrying its pen values.
    SxPenPoint picturePoint (const juce::MouseEvent& e) const;
    int pointerCount() const;
    static void requestRender (const SxBounds& area);

    std::unique_ptr<SxBrush> brush;
    SxPenPoint lastPoint;
    bool twoPointerGesture = false;
    float opacity = 0.5f;
    float size = 40.0f;
    float softness = 1.0f;
    bool erase = false;
    bool strokePressed = false, dabbedSincePress = false;

private:
    void baseDab (const SxPenPoint& p, float pressure);
};

class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& selectedPicture, bool erase);

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics&, const SxBounds& pictureRect) override;
    void beginStrokeAt (int x, int y) override;
    void continueStrokeTo (int x, int y) override;
    void endStrokeAt (int x, int y) override;
    void canvasMouseDown (const juce::MouseEvent&) override;
    void canvasMouseDrag (const juce::MouseEvent&) override;
    void canvasMouseUp (const juce::MouseEvent&) override;
    void canvasMouseMove (const juce::MouseEvent&) override {}

    const std::vector<SxPenPoint>& getStrokePoints() const { return strokePoints; }

    // Set by the creator before the tool can receive events; without it the tool draws nothing.
    SxBrushLineToolCallback* lineCallback = nullptr; // not owned

private:
    float spacing() const { return spacingFor (lineCallback); }
    bool rendersDuringStroke() const;
    // Draws points one spacing apart from lastPoint toward target (carrying pen's values), adding
    // their areas to area; a spacing that is not positive draws target itself.
    void stepToward (const SxPenPoint& target, const SxPenPoint& pen, SxBounds& area);
    void drawPoint (const SxPenPoint& to, const SxPenPoint& from);

    std::vector<SxPenPoint> strokePoints;
    bool strokeActive = false;
    bool strokeStarted = false;
};
