#pragma once
// SxPlacementTool: selects, moves, turns, scales and stretches the placements its callback supplies,
// one at a time or several together through one box around them (the group box). Around a selected
// placement it draws the outline, corner and edge dots and up to three extra handles (delete, edit,
// duplicate); it can draw a rubber band for selecting by area and nudges the selection with the
// arrow keys, committing the nudge once, a second after the last key is released.
//
// Placements live in picture points; the pointer, handles and drawing are in canvas points (handles
// are grabbed within 15 canvas pixels). The tool owns none of the placements. The fun-stuff
// placement tool derives from it; the source wizard of the layered mode uses it directly.
// Message thread only.
#include "imaging/SxBounds.h"
#include "model/SxPlacement.h"
#include "ui/SxTool.h"

#include <mutex>
#include <vector>

class SxPlacementTool;

// Adjusts a placement the tool changed (nothing registers one in this program); each answer true
// when it adjusted and no further snapper is to be asked.
class SxPlacementSnapper
{
public:
    virtual ~SxPlacementSnapper() = default;
    virtual bool snapTransform (SxPlacement&, const SxPlacement& /*before*/) { return false; }
    virtual bool snapMove (SxPlacement&, const SxPlacement& /*before*/) { return false; }
    virtual bool snapGroupTransform (const std::vector<SxPlacement*>&, const std::vector<SxPlacement>&,
                                     SxPlacement& /*groupBox*/, const SxPlacement& /*groupBoxBefore*/)
    {
        return false;
    }
    virtual bool snapGroupMove (const std::vector<SxPlacement*>&, const std::vector<SxPlacement>&,
                                SxPlacement& /*groupBox*/, const SxPlacement& /*groupBoxBefore*/)
    {
        return false;
    }
    SxPlacementTool* tool = nullptr;
};

// What the placement tool works on and reports to.
class SxPlacementToolCallback
{
public:
    virtual ~SxPlacementToolCallback() = default;
    // A placement (the group box for a multiple selection) changed: at every drag step (not
    // committed, before = its state at the previous step) and once at the end (committed, before =
    // its state at the press).
    virtual void placementChanged (SxPlacementTool*, SxPlacement*, const SxPlacement& /*before*/, bool /*committed*/)
    {
    }
    // The placements, topmost last.
    virtual std::vector<SxPlacement*> getItems (SxPlacementTool*) = 0;
    // After every selection change: the selected placement, or null (none, all, several).
    virtual void selectionChanged (SxPlacementTool*, SxPlacement*) {}
    virtual bool isLiveRedrawAllowed (SxPlacementTool*) { return true; }
    virtual void paintOverlay (SxPlacementTool*, juce::Graphics&, SxToolCanvas*) {}
    virtual void deleteSelection (SxPlacementTool*) {}
    virtual void editHandleClicked (SxPlacementTool*, SxPlacement*) {}
    virtual void deleteHandleClicked (SxPlacementTool*, SxPlacement*) {}
    virtual void duplicateHandleClicked (SxPlacementTool*, SxPlacement*) {}
    // Smallest width and height an edge drag leaves.
    virtual SxPenPoint getMinimumSize() { return {50.0f, 50.0f}; }
};

class SxPlacementTool : public SxTool
{
public:
    // The states of a press.
    enum class Mode
    {
        idle,
        move,
        cornerTopLeft,
        cornerTopRight,
        cornerBottomLeft,
        cornerBottomRight,
        edgeTop,
        edgeBottom,
        edgeLeft,
        edgeRight,
        extraHandle0,
        extraHandle1,
        extraHandle2,
        rubberBand
    };

    SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& selectedPicture);
    ~SxPlacementTool() override;

    void buttonClicked (juce::Button* b) override { SxTool::buttonClicked (b); }
    void setSelected (bool shouldBeSelected) override;
    void timerCallback (int timerId) override;
    void paintOverlay (juce::Graphics&, const SxBounds& pictureRect) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void canvasMouseUp (const juce::MouseEvent&) override;
    void canvasMouseMove (const juce::MouseEvent&) override;
    void canvasMouseDown (const juce::MouseEvent&) override;
    void canvasMouseDrag (const juce::MouseEvent&) override;

    // Sets the group box around the selection and renders the whole working picture.
    virtual void repaintSelection();
    virtual void paintItemFrame (juce::Graphics&, const SxBounds& area, SxPlacement* p, bool withHandles, float opacity);
    virtual void paintEdgeHandles (juce::Graphics&, const SxBounds& area, SxPlacement* p);
    virtual void paintRotateHandle (juce::Graphics&, const SxBounds& area, SxPlacement* p);
    virtual void paintExtraHandles (juce::Graphics&, const SxBounds& area, SxPlacement* p);
    // Canvas position of extra handle 0 (delete), 1 (edit) or 2 (duplicate) of p.
    virtual SxPenPoint getExtraHandlePosition (SxPlacement* p, int index);
    // Selects p (deselecting the others unless toggle, which flips p); null deselects all. Reports
    // selectionChanged (this, p) in every case.
    virtual void selectItem (SxPlacement* p, bool toggle);
    virtual std::vector<SxPlacement*> getSelectedItems();
    // Union of the placements' bounding boxes; all zeros for an empty list.
    virtual SxBounds getItemsBounds (const std::vector<SxPlacement*>& list);
    // Whether a press at the picture point would grab something (set pointerPosition first).
    virtual bool isPointOverItem (const SxPenPoint& picturePoint);
    virtual void addSnapper (SxPlacementSnapper* snapper);

    Mode getMode() const { return mode; }
    const SxPlacement& getGroupBox() const { return groupBox; }
    bool isNudgePending() const { return nudgePending; }

    static constexpr int kNudgeCommitTimer = 10081;
    static constexpr float kGrab = 15.0f;

    bool rubberBandEnabled = false;
    bool multipleSelection = true;
    bool groupBoxEdgeHandles = false;
    bool edgeHandles = true;
    bool outlineHoverPlacement = false;
    bool outlineEachSelected = true;
    bool cycleSelectionOnEmptyPress = false;
    SxPlacementToolCallback* placementCallback = nullptr; // not owned
    int selectedIndex = 0;

protected:
    // The placements the tool works on: the placement callback's (none without one).
    virtual std::vector<SxPlacement*> items();
    // The group box around the selected placements (centre shifted by half a pixel for select-all).
    void rebuildGroupBox (bool forSelectAll = false);
    SxPenPoint canvasPoint (const SxPenPoint& picturePoint) const;
    SxPenPoint picturePointOf (const juce::MouseEvent& e) const;
    float canvasDistance (const SxPenPoint& canvasPointA, const SxPenPoint& canvasPointB) const;
    float zoom() const;
    int pointerCount() const;
    void repaintCanvas();
    void repaintPictureArea (const SxBounds& area);
    // Repaints around the hover outline that went and the one that came (nothing when the same).
    void repaintHoverChange (const SxTransform* previous, const SxTransform* now);
    static SxBounds widened (const SxBounds& area, float by);
    static SxBounds unite (const SxBounds& a, const SxBounds& b);
    // Corner dots, outline pieces and the extra-handle pictures.
    void paintDot (juce::Graphics&, const SxPenPoint& at, float outer, float inner, juce::Colour innerColour);
    void paintOutline (juce::Graphics&, const SxPlacement& p, juce::Colour colour, float width);
    static const juce::Image& extraHandlePicture (int index);

    Mode mode = Mode::idle;
    SxPenPoint rubberBandEnd, rubberBandAnchor;
    SxPlacement groupBox, previousGroupBox, groupBoxAtPress;
    SxPlacement* hoverPlacement = nullptr;
    SxPenPoint pressImagePoint, pointerPosition, pressOffset;
    float pressDistance = 0.0f, pressOrientation = 0.0f, pressAngle = 0.0f;
    bool twoPointerGesture = false;
    SxPlacement pressPlacement, previousPlacement;
    std::vector<SxPlacement> selectionAtPress;
    // A press on nothing alternately clears and restores the selection through this index (one
    // per tool); -2 until the first such press takes it from selectedIndex.
    int emptyPressIndex = -2;

    // A nudge moved the first of its placements from start (committed: once, when the commit
    // timer fires). Tells the placement callback.
    virtual void reportNudge (SxPlacement* first, const SxPlacement& start, bool committed);
    // The lock of the render passes that read the placements on other threads, held while a nudge
    // moves them (a tool whose placements a pass reads returns it, and takes it wherever else it
    // changes them); an empty lock here. The drags of this class take none: the tool that works
    // on placements a pass reads (the fun-stuff placement tool) handles the pointer itself.
    virtual std::unique_lock<std::recursive_mutex> lockPlacements() { return {}; }
    // Drops the pending nudge (its placements may be gone).
    void cancelNudge();

private:
    void pressGroup (const juce::MouseEvent& e, const SxPenPoint& q, bool& clickSelect);
    void pressSingle (const SxPenPoint& q);
    void clickSelect (const SxPenPoint& q, bool toggling);
    void dragGroup (const juce::MouseEvent& e, const SxPenPoint& q, const std::vector<SxPlacement*>& sel);
    void dragSingle (const juce::MouseEvent& e, const SxPenPoint& q, const std::vector<SxPlacement*>& sel);
    void releaseRubberBand (const juce::MouseEvent& e);
    SxBounds rubberBandRect() const;
    void commitNudge();

    bool nudgePending = false;
    int nudgeRepeatCount = 0;
    std::vector<SxPlacement> nudgeStartPlacements;
    std::vector<SxPlacement*> nudgeItems;
    std::vector<SxPlacementSnapper*> snappers;
};

// The shrink limit of corner drags: 3 x trunc(15 / zoom) picture pixels on the larger side.
float smallestScaledSide (float zoom);
// Turn-and-scale ratio of a corner step: d / lastDistance, 1 when the step would shrink the larger
// side below the limit, and 1 when lastDistance is not positive (a press on the centre itself).
float cornerStepRatio (float d, float lastDistance, float largerSide, float zoom);
