// Changing a board of many objects, as the adding roads, the controls and undo change it: each
// change makes again the masks of the objects it changes only, the other objects keep theirs (the
// same images), an undo brings the board back as it was drawn, and what is drawn is what a board
// made from scratch in the same state draws, however many masks are built side by side.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/EffectRandom.h"
#include "imaging/SxRemakeablePicture.h"
#include "imaging/kernels/ParallelFor.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace
{
struct BoardChanges : BoardRenders
{
    juce::Random draws{17};
    ScopedEffectRandom random{[this] { return draws.nextFloat(); }};

    // A board as a person makes one: the photo object, three text bubbles, two library objects
    // ("moon" of a width that six significant digits do not keep: 98.9583435 is written as 98.9583,
    // a mask one pixel narrower) and an image object, added through the effect's roads (each new
    // object goes first in the list). The same board for every call.
    void makeBoard (ChalkboardEffect& effect)
    {
        draws.setSeed (17);
        setUpEffect (effect);
        effect.setSourceImage (photos.working.get(), false);
        // The photo object takes its picture's shape once an undo brings it back: an undo from then
        // on gives back the board as it was.
        effect.loadSettings (undoSnapshot (effect), undoOptions());
        for (int i = 0; i < 3; ++i)
            effect.addBubbleItem();
        effect.addLibraryItem (drawingPicture (150, 110), "star");
        effect.addLibraryItem (drawingPicture (90, 120), "moon");
        effect.addImageItem (drawingPicture (160, 120));
        auto& narrow = libraryObject (effect, "moon");
        narrow.scale = {98.9583435f, 80.0f};
        narrow.maskDirty = true;
    }

    static SxChalkboardFunItem& object (ChalkboardEffect& effect, size_t i)
    {
        return dynamic_cast<SxChalkboardFunItem&> (*effect.getItems()[i]);
    }

    static SxChalkboardFunItem& libraryObject (ChalkboardEffect& effect, const juce::String& name)
    {
        for (auto* item : effect.getItems())
            if (item->placementImageFileName == name)
                return dynamic_cast<SxChalkboardFunItem&> (*item);
        throw std::runtime_error ("no such object");
    }

    // The image object added from a picture (not the photo object).
    static SxChalkboardImageItem& imageObject (ChalkboardEffect& effect)
    {
        for (auto* item : effect.getItems())
            if (isImageObject (*item) && !item->isBoardPhoto())
                return dynamic_cast<SxChalkboardImageItem&> (*item);
        throw std::runtime_error ("no image object");
    }

    static SxPropertySet undoSnapshot (ChalkboardEffect& effect)
    {
        SxPropertySet snapshot;
        effect.saveSettings (snapshot, undoOptions());
        return snapshot;
    }

    static LayerSettingsOptions undoOptions()
    {
        LayerSettingsOptions options;
        options.undoSnapshot = true;
        return options;
    }

    // The objects' chalk masks, held: while they are, no mask made since can take the place of one.
    static std::vector<SxImageRef<SxImageAlphaByte>> masksOf (ChalkboardEffect& effect)
    {
        std::vector<SxImageRef<SxImageAlphaByte>> masks;
        for (size_t i = 0; i < effect.getItems().size(); ++i)
            masks.push_back (object (effect, i).chalkMask);
        return masks;
    }

    // How many of the objects' masks are among those held before.
    static size_t masksKept (ChalkboardEffect& effect,
                             const std::vector<SxImageRef<SxImageAlphaByte>>& before)
    {
        size_t kept = 0;
        for (const auto& mask : masksOf (effect))
            kept += std::any_of (before.begin(), before.end(),
                                 [&mask] (const SxImageRef<SxImageAlphaByte>& held)
                                 { return held.get() == mask.get(); })
                        ? 1
                        : 0;
        return kept;
    }

    // A preview render as a change asks for one: the pass (the layer marked dirty), then the pass
    // that finishes it.
    uint64_t renderChange (ChalkboardEffect& effect)
    {
        renderPreview (effect);
        return renderArea (effect, SxBounds());
    }
};
} // namespace

TEST_F (BoardChanges, AChangeMakesTheMasksOfTheObjectsItChangesOnly)
{
    ChalkboardEffect effect;
    makeBoard (effect);
    ASSERT_EQ (effect.getItems().size(), 7u);
    renderChange (effect);

    struct Change
    {
        const char* name;
        std::function<void()> make;
        int masksMade, masksMadeByUndo; // the objects whose masks the change and its undo make
    };
    // (An undo replaces every object: each change finds its object anew.)
    const Change changes[] = {
        {"a bubble added", [&] { effect.addBubbleItem(); }, 1, 0},
        {"the chalk strength slider of a library object",
         [&]
         {
             auto& star = libraryObject (effect, "star");
             star.chalkColorStrength = 0.9f;
             star.controlChanged (nullptr);
         },
         0, 0},
        {"the outline detail of the image object",
         [&]
         {
             auto& image = imageObject (effect);
             image.outlineDetail = 0.85f;
             image.controlChanged (nullptr);
         },
         1, 1},
        {"a library object resized",
         [&]
         {
             auto& star = libraryObject (effect, "star");
             const SxPlacement before = star;
             star.scale = {star.scale.x * 1.25f, star.scale.y * 1.25f};
             star.update();
             effect.placementChanged (nullptr, &star, before, SxBounds(), true);
             effect.invalidate (true);
         },
         1, 1},
        {"the board's colour strength",
         [&]
         {
             effect.chalkboardColorStrength = 0.6f;
             effect.invalidate (true);
         },
         0, 0},
    };

    // Each change, then each undone, the last first.
    std::vector<std::pair<SxPropertySet, uint64_t>> before;
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        before.emplace_back (undoSnapshot (effect), renderChange (effect));
        const auto masks = masksOf (effect);
        const int builds = effect.getMaskBuilds();
        change.make();
        const uint64_t drawn = renderChange (effect);
        EXPECT_EQ (effect.getMaskBuilds() - builds, change.masksMade);
        EXPECT_EQ (masksKept (effect, masks),
                   effect.getItems().size() - static_cast<size_t> (change.masksMade))
            << "the other objects keep their masks";
        EXPECT_NE (drawn, before.back().second) << "the change shows";
    }
    for (size_t i = std::size (changes); i-- > 0;)
    {
        SCOPED_TRACE (juce::String ("undo: ") + changes[i].name);
        const auto masks = masksOf (effect);
        const int builds = effect.getMaskBuilds();
        effect.loadSettings (before[i].first, undoOptions());
        EXPECT_EQ (renderChange (effect), before[i].second) << "drawn as before the change";
        EXPECT_EQ (effect.getMaskBuilds() - builds, changes[i].masksMadeByUndo);
        EXPECT_EQ (masksKept (effect, masks),
                   effect.getItems().size() - static_cast<size_t> (changes[i].masksMadeByUndo))
            << "the objects brought back take over the masks of those they replace";
    }

    // Every change made again, and the board drawn by one made from scratch in that state.
    for (const auto& change : changes)
        change.make();
    const uint64_t changed = renderChange (effect);
    ChalkboardEffect fresh;
    setUpEffect (fresh);
    fresh.loadSettings (undoSnapshot (effect), undoOptions());
    EXPECT_EQ (renderChange (fresh), changed);
}

TEST_F (BoardChanges, MasksBuiltSideBySideDrawAsMasksBuiltOneAfterAnother)
{
    // The first render of a board builds every object's masks: on two threads at once (as many as
    // there are cores, when there are more objects than cores), or one after another. Two more
    // objects share a picture that is made when a build asks for its pixels.
    pack.parallel = true;
    std::vector<std::pair<uint64_t, uint64_t>> drawn;
    for (int threads : {1, 2})
    {
        SCOPED_TRACE (threads);
        sx::setParallelThreadLimit (threads);
        ChalkboardEffect effect;
        makeBoard (effect);
        SxImageRef<SxImageRgbaBytes> shared (
            SxRemakeablePicture::make ([] { return drawingPicture (70, 50); }));
        dynamic_cast<SxRemakeablePicture&> (*shared).letGoOfPixels();
        for (float x : {60.0f, 330.0f})
        {
            auto* twin = new SxChalkboardFunItem();
            twin->picture = shared;
            twin->delegate = &board;
            twin->center = {x, 250.0f};
            twin->scale = {70.0f, 50.0f};
            effect.addItem (twin);
            twin->refresh();
        }
        const int builds = effect.getMaskBuilds();
        const uint64_t preview = renderChange (effect);
        EXPECT_EQ (effect.getMaskBuilds() - builds, 9);
        drawn.emplace_back (preview, renderFullResolution (effect));
    }
    sx::setParallelThreadLimit (0);
    EXPECT_EQ (drawn[1], drawn[0]);
}
