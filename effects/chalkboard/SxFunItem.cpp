/*
 * Gives placed objects their common behaviour: copying, the edit pop-over, and storing and
 * restoring the placement. refresh builds a panel that the buildEditPopover override fills,
 * showEditPopover wraps that panel in a call-out, and controlChanged takes it out again when the
 * call-out is dismissed. hasEditPopover says that the panel was built here and is deleted here.
 * Loading refits a stored placement to the working image of the moment, whose size comes from the
 * delegate.
 */
#include "effects/chalkboard/SxFunItem.h"

#include "effects/chalkboard/FunStuffDelegate.h"
#include "imaging/SxPropertySet.h"
#include "imaging/SxRemakeablePicture.h"
#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxPanelComponent.h"

#include <algorithm>
#include <cmath>

SxFunItem::SxFunItem() = default;

SxFunItem::~SxFunItem()
{
    // The call-out was built around the panel by reference, so it goes before the panel does.
    popoverBox.reset();
    // The default pop-over is the base's own; a subclass's controls component is deleted by it.
    if (hasEditPopover)
        delete popoverPanel.getComponent();
}

void SxFunItem::copyFrom (const SxFunItem& other)
{
    // Assigns through the base class, which touches the placement alone; the object itself cannot
    // be assigned, so each further field has to be named here.
    static_cast<SxPlacement&> (*this) = static_cast<const SxPlacement&> (other);
    delegate = other.delegate;
    canvas = other.canvas;
    placementImageFileName = other.placementImageFileName;
    hasEditPopover = false;
    showsEditMenuButton = other.showsEditMenuButton;
    showsLockButton = other.showsLockButton;
    showsDeleteButton = other.showsDeleteButton;
    showsDuplicateButton = other.showsDuplicateButton;
    showsFitButton = other.showsFitButton;
    isCurrentlyLocked = other.isCurrentlyLocked;
    popoverHasTitleBar = other.popoverHasTitleBar;
    isFreeFormAspect = other.isFreeFormAspect;
    popoverPanel = nullptr;
    controls.clear();
    picture.reset (other.picture ? copyOfPicture (*other.picture) : nullptr);
    refresh();
}

SxFunItem* SxFunItem::clone() const
{
    return new SxFunItem();
}

void SxFunItem::refresh()
{
    update();
    // Each call builds the pop-over anew: the one built before goes.
    if (hasEditPopover)
        delete popoverPanel.getComponent();
    const SxPoint size = getDefaultSize();
    auto* panel = new SxPanelComponent (!popoverHasTitleBar, false);
    panel->setSize (static_cast<int> (size.x), static_cast<int> (size.y));
    if (popoverHasTitleBar)
    {
        panel->setTitle ({});
        panel->createBody();
    }
    auto* content = new SxComponent ({});
    panel->addAndMakeVisible (content);
    // With a title bar the content is inset: in a 320 x 320 panel the last two expressions come to
    // 310 and 306. Without one it fills the panel.
    sxSetBounds (*content, popoverHasTitleBar ? "10, 30, left + parent.width - 20, top + parent.height - top - 14"
                                              : "0, 0, left + parent.width, top + parent.height");
    // The panel is stored before the controls are built, so an override of buildEditPopover can
    // already reach it through popoverPanel.
    popoverPanel = panel;
    buildEditPopover (content);
    hasEditPopover = true;
    updateControls();
}

void SxFunItem::showEditPopover()
{
    SxKitHost* host = getMainComponent();
    SxKitCanvas* kitCanvas = host != nullptr ? host->getCanvas() : nullptr;
    if (!hasEditPopover || popoverPanel == nullptr || kitCanvas == nullptr)
        return;
    // A turned object is pointed at by its upright bounding box. The added 1 counts both edge
    // pixels: canvas edges at 10 and 20 give a width of 11.
    const SxBounds box = quadBoundingBox (*this);
    const juce::Point<float> a = kitCanvas->imageToCanvasPoint ({box.left, box.top});
    const juce::Point<float> b = kitCanvas->imageToCanvasPoint ({box.right, box.bottom});
    const juce::Rectangle<int> area (static_cast<int> (a.x), static_cast<int> (a.y), static_cast<int> (b.x - a.x + 1.0f),
                                     static_cast<int> (b.y - a.y + 1.0f));
    updateControls();
    auto* callOut = new SxCallOutBox (*popoverPanel, area, &kitCanvas->asComponent(), false);
    // Registering as listener is what brings the dismissal back to controlChanged; without it the
    // box would stay in popoverBox after closing.
    callOut->dismissListener = this;
    popoverBox.reset (callOut);
    host->showModalPanel (callOut, false);
}

void SxFunItem::controlChanged (juce::Component* component)
{
    // The null test matters: with no box open, popoverBox.get() is null too and a null component
    // would pass for it.
    if (component == nullptr || component != popoverBox.get())
        return;
    // The box has finished telling: it may go now. The panel stays for the next opening.
    if (popoverPanel != nullptr)
        if (auto* parent = popoverPanel->getParentComponent())
            parent->removeChildComponent (popoverPanel);
    // Freed only after the panel has left its parent, and before popoverClosed, so an override of
    // that finds no box open.
    popoverBox.reset();
    popoverClosed();
}

SxPoint SxFunItem::getSizeFromPicture()
{
    // With a working image 2048 on its larger side the scale is 2 and the height 300; a 400 x 200
    // picture is then 600 wide.
    const float height = 150.0f * getImageScale();
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return {height, height};
    return {height * static_cast<float> (picture->width) / static_cast<float> (picture->height), height};
}

void SxFunItem::openEditMenu()
{
    (new OpenEditMenuMessage (this))->post();
}

void SxFunItem::updateControls()
{
    for (auto* control : controls)
        control->updateComponent();
    if (canvas == nullptr)
        if (SxKitHost* host = getMainComponent())
            if (SxKitCanvas* kitCanvas = host->getCanvas())
                canvas = kitCanvas->asDocument();
}

float SxFunItem::getImageScale() const
{
    const SxPoint size = getWorkingSize();
    const float side = std::max (size.x, size.y);
    // Without a delegate the size is (0, 0), and the fallback of 1 keeps callers from multiplying
    // by zero.
    return std::isfinite (side) && side > 0.0f ? side / 1024.0f : 1.0f;
}

SxPoint SxFunItem::getWorkingSize() const
{
    return delegate != nullptr ? delegate->getWorkingSize() : SxPoint();
}

void SxFunItem::saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions&)
{
    if (placementImageFileName.isNotEmpty())
        set.setString ("placementImageFileName", placementImageFileName);
    // The working size is stored with the placement because scale and centre are in its pixels;
    // loading needs it to refit them to an image of another size.
    const SxPoint size = getWorkingSize();
    set.setFloat ("imageSize.x", size.x);
    set.setFloat ("imageSize.y", size.y);
    set.setFloat ("scaleX", scale.x);
    set.setFloat ("scaleY", scale.y);
    set.setFloat ("centerX", center.x);
    set.setFloat ("centerY", center.y);
    set.setFloat ("orientation", static_cast<float> (orientation));
    set.setBool ("isCurrentlyLocked", isCurrentlyLocked);
    set.setInt ("isFreeFormAspect", isFreeFormAspect ? 1 : 0);
}

namespace
{
bool usableSize (float v)
{
    return std::isfinite (v) && v > 0.0f;
}
} // namespace

void SxFunItem::loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions&)
{
    placementImageFileName = set.getValue ("placementImageFileName", {});
    const SxPoint stored (set.getFloatValue ("imageSize.x"), set.getFloatValue ("imageSize.y"));
    const SxPoint current = getWorkingSize();

    SxPoint s (set.getFloatValue ("scaleX"), set.getFloatValue ("scaleY"));
    // One bad side resets both, so a half-valid pair cannot leave a distorted object.
    if (!usableSize (s.x) || !usableSize (s.y))
        s = {1.0f, 1.0f};
    SxPoint c (set.getFloatValue ("centerX"), set.getFloatValue ("centerY"));
    if (!std::isfinite (c.x) || !std::isfinite (c.y))
        c = {0.0f, 0.0f};
    if (usableSize (stored.x) && usableSize (stored.y) && usableSize (current.x) && usableSize (current.y))
    {
        // Stored on 1000 x 500 and loaded on 2000 x 2000, the smaller ratio is 2: sizes double,
        // and a centre at (500, 250) goes to (1000, 1000), the last 500 of its y being the
        // centring offset.
        scaleToFit (s, current, stored, SxScaleFit::fit);
        scaleToFit (c, current, stored, SxScaleFit::fitCentred);
    }
    scale = {s.x, s.y};
    center = {c.x, c.y};

    const double o = set.getDoubleValue ("orientation", 0.0);
    orientation = std::isfinite (o) ? o : 0.0;
    isCurrentlyLocked = set.getBoolValue ("isCurrentlyLocked", false);
    // A set without this key loads as true, although a newly made object starts with false.
    isFreeFormAspect = set.getIntValue ("isFreeFormAspect", 1) != 0;
}

void selectOnly (const std::vector<SxFunItem*>& list, SxFunItem* item)
{
    for (auto* each : list)
    {
        each->update();
        each->isSelected = false;
    }
    // Set after the loop, which has just cleared the flag on every listed object, this one
    // included.
    if (item != nullptr)
        item->isSelected = true;
}
