#pragma once
// What the placed-object tests share: a board the objects are placed on (working size and canvas
// zoom), a host that records the areas rendered at once, and an effect whose undo snapshots are
// counted.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/FunStuffDelegate.h"
#include "imaging/SxPropertySet.h"
#include "model/LayerHost.h"

#include <gtest/gtest.h>

#include <vector>

// The first component below root (depth first) of that name and class.
template <class C> C* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            if (auto* found = dynamic_cast<C*> (child))
                return found;
        if (auto* found = findNamed<C> (*child, name))
            return found;
    }
    return nullptr;
}

// The working image's size and the canvas zoom, as the effect would report them.
struct TestBoard : FunStuffDelegate
{
    SxPoint size{1000.0f, 800.0f};
    float zoom = 1.0f;
    SxPoint getWorkingSize() override { return size; }
    float getCanvasZoom() override { return zoom; }
};

// Records every area rendered at once; installed for the life of the object.
struct RecordingHost : LayerHost
{
    RecordingHost() { setLayerHost (this); }
    ~RecordingHost() override { setLayerHost (nullptr); }
    void renderArea (const SxBounds* area, bool flag) override
    {
        areas.push_back (area != nullptr ? *area : SxBounds());
        flags.push_back (flag);
    }
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }
    std::vector<SxBounds> areas;
    std::vector<bool> flags;
    juce::StringArray alerts;
};

struct UndoCounter : PhotoCallback
{
    int undoPushes = 0;
    void pushUndoState() override { ++undoPushes; }
};

// The keys a stored settings set holds, in their order.
inline juce::StringArray keysOf (const SxPropertySet& set)
{
    return const_cast<SxPropertySet&> (set).getAllProperties().getAllKeys();
}

inline SxImageRgbaBytes* flatPicture (int w, int h, SxPackedColor colour)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    picture->fill (colour);
    return picture;
}

// A picture whose every pixel differs from its mirror images: (x, y) holds red x, green y.
inline SxImageRgbaBytes* coordinatePicture (int w, int h)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->setPixel (sxPackColor (x & 0xff, y & 0xff, 7, 255), x, y);
    return picture;
}

// Objects placed on a test board, with an effect that counts undo snapshots and a host that
// records renders; the synthetic pack supplies textures "chalk-a" and "chalk-b".
struct ObjectTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    RecordingHost host;
    UndoCounter undo;
    TestBoard board;
    ChalkboardEffect effect;

    ObjectTest() { effect.setCallback (&undo); }

    // Attaches the object to the board and the effect, placed at centre c with size s.
    template <typename Item> Item& place (Item& item, SxPoint c, SxPoint s, double orientation = 0.0)
    {
        item.delegate = &board;
        item.effect = &effect;
        item.center = c;
        item.scale = s;
        item.orientation = orientation;
        item.refresh();
        return item;
    }
};
