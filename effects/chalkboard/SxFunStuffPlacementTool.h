#pragma once
// SxFunStuffPlacementTool: the tool with which the user handles the objects placed on the board
// (clip art, photos, text bubbles). It keeps one object selected, moves it, turns and scales it
// about its centre from a corner, and offers small buttons around it: delete, edit or lock,
// duplicate and fit. It works on the live object list of its callback (the chalkboard effect),
// re-read at every event because the callback reorders it; it owns no object.
//
// A press on an unselected object only selects it; the next press drags. The photo object, which
// lies across the whole board, takes a press only where no other object lies under the pointer,
// even while it is selected (its corners and buttons excepted). A locked object keeps its
// buttons but cannot be moved, turned, scaled or fitted. Changes are reported at every drag step
// (not committed) and once at the release (committed: one undo snapshot). Message thread only.
//
// The effect's render passes read the objects on other threads while they run (ChalkboardEffect.h):
// the tool changes the list, an object's geometry or its selection only while it holds the
// callback's lockItemsAgainstRendering (lockPlacements), and what it paints or hit-tests it works
// out from copies of the objects' geometry (geometryCopy), writing nothing, so that painting never
// waits for a pass. A press or a key during a preview render is taken by the render's overlay, so
// only a release (of a press made before the render started) and painting meet a running pass
// today; every change takes the lock all the same.
#include "effects/chalkboard/EffectTools.h"
#include "tools/SxPlacementTool.h"

class SxFunItem;

class SxFunStuffPlacementTool : public SxPlacementTool
{
public:
    enum class Press
    {
        none,
        move,
        rotateAndScale,
        remove,
        edit,
        duplicate,
        fit,
        toggleLock
    };

    SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                             const juce::Image& selectedPicture);

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics&, const SxBounds& pictureRect) override;
    void canvasMouseUp (const juce::MouseEvent&) override;
    void canvasMouseMove (const juce::MouseEvent&) override;
    void canvasMouseDown (const juce::MouseEvent&) override;
    void canvasMouseDrag (const juce::MouseEvent&) override;
    void canvasMouseEnter (const juce::MouseEvent&) override {}
    void canvasMouseExit (const juce::MouseEvent&) override {}
    // Delete or Backspace deletes the selected object (through the callback, as its delete button
    // does); the arrow keys nudge an unlocked selected object, the nudge committed once, a second
    // after the last key is released.
    bool keyPressed (const juce::KeyPress&) override;

    // Moves the object at selectedIndex to the end (top) or the start of the list.
    virtual void bringToFront();
    virtual void sendToBack();
    // Makes item the only selected object (null: none) and tells the callback.
    virtual void selectItem (SxFunItem* item);
    using SxPlacementTool::selectItem;

    // Where the buttons of a selected object sit (canvas points), whether shown or not.
    struct ButtonLayout
    {
        SxPenPoint remove, editOrLock, duplicate, fit;
        bool longTopEdge = false;
    };
    ButtonLayout layoutButtons (const SxFunItem& item);

    Press getPress() const { return press; }
    SxFunItem* getHoverItem() const { return hoverItem; }

    // Selecting an object also puts it on top of the list. Off: the callback decides the order
    // (the effect moves the selected object itself).
    bool bringToFrontOnSelect = false;
    bool outlineHoverItem = true;
    bool outlineAllItems = true;
    SxFunStuffPlacementToolCallback* funStuffCallback = nullptr; // not owned

    static constexpr float kButtonSpacing = 34.0f;
    static constexpr float kLongEdge = 110.0f;

protected:
    // The callback's objects, for the base's key handling.
    std::vector<SxPlacement*> items() override;
    void reportNudge (SxPlacement* first, const SxPlacement& start, bool committed) override;
    // The callback's lockItemsAgainstRendering (an empty lock without a callback).
    std::unique_lock<std::recursive_mutex> lockPlacements() override;

private:
    std::vector<SxFunItem*> noItems;
    std::vector<SxFunItem*>& itemList();
    SxBounds pictureBounds() const;
    void renderWhole (bool flag);
    void duplicate (SxFunItem& original);
    void paintButtons (juce::Graphics&, const SxFunItem& item);

    Press press = Press::none;
    SxFunItem* activeItem = nullptr;
    SxFunItem* hoverItem = nullptr;
    SxPenPoint grabPoint;
    float lastDistance = 0.0f;
};
