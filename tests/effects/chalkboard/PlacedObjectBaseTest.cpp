// The placed-object base: its stored keys, the refit of a stored placement into another working
// image (zero and broken sizes included), copies, the natural size and the posted edit request.
#include "../../ui/TestHost.h"
#include "ObjectFixtures.h"
#include "ui/SxCallOutBox.h"
#include "effects/chalkboard/SxFunItem.h"
#include "imaging/SxPropertySet.h"

#include <cmath>

namespace
{
// An object saved on a 1000 x 800 working image: centre (500, 400), size (200, 100).
SxPropertySet storedObject()
{
    // The board lives only for this call and the item keeps a bare pointer to it, so the set alone
    // is returned: its values don't depend on either object.
    TestBoard board;
    SxFunItem item;
    item.delegate = &board;
    item.center = {500.0f, 400.0f};
    item.scale = {200.0f, 100.0f};
    // More digits than the set keeps, so the load test can see the rounding to 1.23457.
    item.orientation = 1.2345678901;
    SxPropertySet set;
    item.saveToPropertySet (set, {});
    return set;
}

// Counts the calls of showEditPopover() in place of opening anything, so the posted edit request
// can be tested without a host or a canvas.
struct Popover : SxFunItem
{
    int shown = 0;
    void showEditPopover() override { ++shown; }
};
} // namespace

// The name is written only when there is one, and then comes before the other keys. The exact list
// and order are compared, so a key added, dropped or moved in the stored form fails here.
TEST (PlacedObjectBase, SavesTheCommonKeysInOrder)
{
    TestBoard board;
    SxFunItem item;
    item.delegate = &board;
    item.isCurrentlyLocked = true;
    item.isFreeFormAspect = true;

    SxPropertySet set;
    item.saveToPropertySet (set, {});
    const juce::StringArray withoutName = {"imageSize.x", "imageSize.y",       "scaleX",
                                           "scaleY",      "centerX",           "centerY",
                                           "orientation", "isCurrentlyLocked", "isFreeFormAspect"};
    EXPECT_EQ (keysOf (set), withoutName);
    // The working size comes from the delegate's board and is stored with the placement; loading
    // needs it to refit the object to another image.
    EXPECT_EQ (set.getValue ("imageSize.x"), "1000");
    EXPECT_EQ (set.getValue ("isCurrentlyLocked"), "1");
    EXPECT_EQ (set.getValue ("isFreeFormAspect"), "1");

    item.placementImageFileName = "owl";
    SxPropertySet named;
    item.saveToPropertySet (named, {});
    EXPECT_EQ (keysOf (named)[0], "placementImageFileName");
    EXPECT_EQ (named.getValue ("placementImageFileName"), "owl");

    // Loads the first set, saved before the name was given: a missing name key has to read as an
    // empty name.
    SxFunItem loaded;
    loaded.delegate = &board;
    loaded.loadFromPropertySet (set, {});
    EXPECT_TRUE (loaded.placementImageFileName.isEmpty());
    EXPECT_TRUE (loaded.isCurrentlyLocked);
}

// The size is multiplied by the smaller of the two side ratios, which keeps the object's shape,
// while each centre coordinate follows its own side. From 1000 x 800 to 2000 x 800 the ratios are
// 2 and 1: the size stays 200 x 100 and the centre goes from (500, 400) to (1000, 400).
TEST (PlacedObjectBase, LoadFitsTheStoredPlacementIntoTheWorkingImage)
{
    struct Case
    {
        SxPoint working;
        SxPoint scale;
        SxPoint centre;
    };
    const Case cases[] = {
        {{1000.0f, 800.0f}, {200.0f, 100.0f}, {500.0f, 400.0f}},
        {{2000.0f, 800.0f}, {200.0f, 100.0f}, {1000.0f, 400.0f}},
        {{500.0f, 400.0f}, {100.0f, 50.0f}, {250.0f, 200.0f}},
        {{1000.0f, 1600.0f}, {200.0f, 100.0f}, {500.0f, 800.0f}},
    };
    const SxPropertySet set = storedObject();
    for (const auto& c : cases)
    {
        TestBoard board;
        board.size = c.working;
        SxFunItem item;
        item.delegate = &board;
        item.loadFromPropertySet (set, {});
        EXPECT_FLOAT_EQ (item.scale.x, c.scale.x) << c.working.x << " x " << c.working.y;
        EXPECT_FLOAT_EQ (item.scale.y, c.scale.y) << c.working.x << " x " << c.working.y;
        EXPECT_FLOAT_EQ (item.center.x, c.centre.x) << c.working.x << " x " << c.working.y;
        EXPECT_FLOAT_EQ (item.center.y, c.centre.y) << c.working.x << " x " << c.working.y;
        // The orientation went through the float setter: six significant digits.
        EXPECT_DOUBLE_EQ (item.orientation, 1.23457);
    }
}

// With an unusable stored frame nothing is refitted and the stored numbers stand. One bad part
// replaces the whole pair: scaleX 0 drops the good scaleY too, giving 1 x 1 times 2, and centerX
// nan also sends centerY to 0.
TEST (PlacedObjectBase, BrokenStoredSizesNeverGiveNonFinitePlacements)
{
    struct Case
    {
        const char* key;
        const char* value; // nullptr: the key is removed
        SxPoint scale;
        SxPoint centre;
    };
    // Stored on 1000 x 800, read on 2000 x 1600 (m = 2) unless the stored frame is unusable; a
    // size that is not positive falls back to 1 x 1 and a centre that is not finite to (0, 0).
    const Case cases[] = {
        {"imageSize.x", "0", {200.0f, 100.0f}, {500.0f, 400.0f}},
        {"imageSize.y", nullptr, {200.0f, 100.0f}, {500.0f, 400.0f}},
        {"imageSize.x", "-1000", {200.0f, 100.0f}, {500.0f, 400.0f}},
        {"imageSize.y", "inf", {200.0f, 100.0f}, {500.0f, 400.0f}},
        {"imageSize.x", "nan", {200.0f, 100.0f}, {500.0f, 400.0f}},
        {"scaleX", "0", {2.0f, 2.0f}, {1000.0f, 800.0f}},
        {"scaleY", "-5", {2.0f, 2.0f}, {1000.0f, 800.0f}},
        {"centerX", "nan", {400.0f, 200.0f}, {0.0f, 0.0f}},
        {"orientation", "inf", {400.0f, 200.0f}, {1000.0f, 800.0f}},
    };
    for (const auto& c : cases)
    {
        // A fresh set for each case, so that one broken key never adds to the next.
        SxPropertySet set = storedObject();
        if (c.value != nullptr)
            set.setValue (c.key, c.value);
        else
            set.removeValue (c.key);
        TestBoard board;
        board.size = {2000.0f, 1600.0f};
        SxFunItem item;
        item.delegate = &board;
        item.loadFromPropertySet (set, {});
        // The corners are checked as well as the stored fields, so they are brought up to date
        // with the loaded placement first.
        item.refresh();
        // Exact comparison also catches a NaN, which equals nothing.
        EXPECT_EQ (item.scale.x, c.scale.x) << c.key << " " << (c.value ? c.value : "(none)");
        EXPECT_EQ (item.scale.y, c.scale.y) << c.key;
        EXPECT_EQ (item.center.x, c.centre.x) << c.key;
        EXPECT_EQ (item.center.y, c.centre.y) << c.key;
        EXPECT_TRUE (std::isfinite (item.orientation)) << c.key;
        for (const auto& corner : item.corners)
            EXPECT_TRUE (std::isfinite (corner.x) && std::isfinite (corner.y)) << c.key;
    }
}

TEST (PlacedObjectBase, MissingKeysTakeTheirDefaults)
{
    TestBoard board;
    SxFunItem item;
    item.delegate = &board;
    // Set against the default on purpose: the load has to overwrite it, not merely leave it alone.
    item.isCurrentlyLocked = true;
    item.loadFromPropertySet (SxPropertySet(), {});
    EXPECT_FALSE (item.isCurrentlyLocked);
    // A stored object without the key is free-form; a new one is not.
    EXPECT_TRUE (item.isFreeFormAspect);
    EXPECT_FALSE (SxFunItem().isFreeFormAspect);
}

// Two steps make a full copy: clone() gives a new object with default values, and copyFrom() then
// fills it. Calling clone() alone loses the placement, the name and the picture.
TEST (PlacedObjectBase, CloneGivesDefaultsAndCopyFromAnEqualObjectWithItsOwnPicture)
{
    TestBoard board;
    SxFunItem item;
    item.delegate = &board;
    item.center = {30.0f, 40.0f};
    item.scale = {50.0f, 20.0f};
    item.orientation = 0.5;
    item.placementImageFileName = "kite";
    item.showsFitButton = true;
    item.isCurrentlyLocked = true;
    item.picture.reset (flatPicture (4, 3, sxPackColor (1, 2, 3, 255)));
    item.refresh();
    // Two toggles end where they began, so the lock is still on when the copy is taken.
    item.toggleLock();
    item.toggleLock();

    // The caller owns what clone() returns.
    std::unique_ptr<SxFunItem> copy (item.clone());
    EXPECT_EQ (copy->center.x, 0.0f);
    EXPECT_EQ (copy->scale.x, 1.0f);
    EXPECT_FALSE (copy->picture);
    EXPECT_TRUE (copy->placementImageFileName.isEmpty());

    copy->copyFrom (item);
    EXPECT_EQ (copy->center.x, 30.0f);
    EXPECT_EQ (copy->scale.y, 20.0f);
    EXPECT_EQ (copy->orientation, 0.5);
    // The corners come over with the copy, as refresh() is not called on it here.
    EXPECT_EQ (copy->corners[3].x, item.corners[3].x);
    EXPECT_EQ (copy->placementImageFileName, "kite");
    EXPECT_TRUE (copy->showsFitButton);
    EXPECT_TRUE (copy->isCurrentlyLocked) << "the lock survives copies (and a double toggle)";
    EXPECT_EQ (copy->delegate, &board);
    ASSERT_TRUE (copy->picture);
    // Another image with the same pixels: painting into one object's picture can't change the
    // other's. The count of 1 below confirms that the copy holds no reference to the original.
    EXPECT_NE (copy->picture.get(), item.picture.get());
    EXPECT_EQ (copy->picture->getPixel (3, 2), sxPackColor (1, 2, 3, 255));
    EXPECT_EQ (item.picture->getRefCount(), 1);

    // Without a picture the copy has none either.
    SxFunItem bare, bareCopy;
    // Starts with a picture so that copyFrom() has something to clear; a copy that skipped the
    // empty case would keep the old one.
    bareCopy.picture.reset (flatPicture (1, 1, 0));
    bareCopy.copyFrom (bare);
    EXPECT_FALSE (bareCopy.picture);
}

// The result keeps the picture's shape: 300 x 200 and 450 x 300 are both 3 to 2. With no picture
// there is still a usable size.
TEST (PlacedObjectBase, NaturalSizeFollowsThePictureAndTheWorkingImage)
{
    TestBoard board;
    board.size = {2048.0f, 1024.0f};
    SxFunItem item;
    item.delegate = &board;
    item.picture.reset (flatPicture (300, 200, 0));
    const SxPoint size = item.getSizeFromPicture();
    EXPECT_FLOAT_EQ (size.x, 450.0f);
    EXPECT_FLOAT_EQ (size.y, 300.0f);

    item.picture.reset();
    EXPECT_FLOAT_EQ (item.getSizeFromPicture().x, 300.0f);
}

// openEditMenu() only posts the request, and showEditPopover() runs later from the message loop.
// An object deleted in between must not be called, or the late message would touch freed memory.
TEST (PlacedObjectBase, TheEditRequestReachesOnlyALiveObject)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Popover kept;
    // On the heap, so it can be deleted while its request is still waiting.
    auto* gone = new Popover();
    kept.openEditMenu();
    gone->openEditMenu();
    delete gone;
    // Nothing is delivered until the loop runs; 50 is the time in milliseconds it is given.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (kept.shown, 1);
}

namespace
{
// A base object with one edit control, counting its pop-over's closings.
struct PopoverItem : SxFunItem
{
    void buildEditPopover (SxComponent* container) override
    {
        ++builds;
        auto* control = new juce::Label ("popoverControl");
        container->addAndMakeVisible (control);
    }
    void popoverClosed() override { ++closings; }
    int builds = 0, closings = 0;
};
} // namespace

TEST (PlacedObjectPopover, RefreshBuildsOneDefaultPanelAndTheCallOutComesAndGoes)
{
    // Declared first so that it is destroyed last, after the components that need JUCE running.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    sxtest::TestCanvas canvas;
    canvas.setSize (800, 600);
    host.root.addAndMakeVisible (canvas);
    host.canvas = &canvas;

    PopoverItem item;
    item.showEditPopover();
    EXPECT_EQ (item.popoverBox, nullptr) << "nothing opens before the pop-over is built";

    item.center = {200.0f, 150.0f};
    item.scale = {100.0f, 60.0f};
    item.refresh();
    ASSERT_TRUE (item.hasEditPopover);
    // A SafePointer turns null when its component is deleted, which is how the check after the
    // second refresh sees that the old panel is gone.
    juce::Component::SafePointer<SxComponent> first = item.popoverPanel;
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds().getWidth(), 320);
    EXPECT_EQ (first->getBounds().getHeight(), 320);
    EXPECT_NE (findNamed<juce::Label> (*first, "popoverControl"), nullptr);
    EXPECT_EQ (item.builds, 1);
    item.refresh();
    EXPECT_EQ (first, nullptr) << "a second refresh replaces the panel instead of leaking it";
    EXPECT_NE (item.popoverPanel, nullptr);

    item.showEditPopover();
    ASSERT_NE (item.popoverBox, nullptr);
    auto* box = dynamic_cast<SxCallOutBox*> (item.popoverBox.get());
    ASSERT_NE (box, nullptr);
    // The target is the object's rectangle around its centre: 200 - 100 / 2 = 150 and 150 - 60 / 2
    // = 120, with the size 100 x 60.
    EXPECT_EQ (box->getTargetArea(), juce::Rectangle<int> (150, 120, 100, 60));
    // False asks whether the box is modal at all, not whether it is the foremost modal component.
    EXPECT_TRUE (box->isCurrentlyModal (false));
    // No message loop runs before the checks, so the box must be freed and popoverClosed() called
    // within dismiss().
    box->dismiss();
    EXPECT_EQ (item.popoverBox, nullptr) << "the dismissed box is freed";
    EXPECT_EQ (item.closings, 1);
    EXPECT_NE (item.popoverPanel, nullptr) << "the panel stays for the next opening";
}
