/*
 * Puts a LayerController over a LayerManager so that a test can work the panel and compare its
 * rows with the stack. The fixture registers a row factory and makes one counting frame both the
 * panel's delegate and the manager's callback, so undo snapshots and render requests end up as
 * numbers to check. Layers added through addStackLayer() go to the manager alone;
 * panel.updateComponent() has to follow before the rows match them.
 */
#pragma once
// A layer panel over a stack of test layers: the photo layer and layers carrying every flag the
// rows read (pinned, opacity, source picture, blend mode), a sub-layer class, a frame that counts
// undo snapshots and render requests, and pointer events made by hand for the reorder drag.
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerManager.h"
#include "model/TestLayers.h"
#include "panels/LayerController.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace sxtest
{
// Tests fill these by position, so the order matters: {true} is a pinned layer with the other
// three controls left on, and four times false is a layer with none.
struct LayerFlags
{
    bool pinned = false, opacity = true, source = true, composite = true;
};

class FlagLayer : public CountingLayer
{
public:
    explicit FlagLayer (LayerFlags f = {}) : CountingLayer ("FlagLayer"), flags (f) {}
    // The flags are passed on, so an instance made from this layer declares the same controls.
    Layer* createInstance() const override { return new FlagLayer (flags); }
    bool isPinned() const override { return flags.pinned; }
    bool hasOpacityControl() const override { return flags.opacity; }
    bool hasSourceImageControl() const override { return flags.source; }
    bool usesCompositeModes() const override { return flags.composite; }
    void setMode (int mode) { compositeMode = mode; }
    LayerFlags flags;
};

class TestSubLayer : public Layer
{
public:
    Layer* createInstance() const override { return new TestSubLayer(); }
    juce::String getTypeName() const override { return "TestSubLayer"; }
    void subLayerVisibilityChanged() override { ++visibilityReports; }
    int visibilityReports = 0;
};

// The frame as the panel sees it.
struct CountingFrame : LayerControllerDelegate, LayerManagerCallback
{
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    void pushUndoState() override { ++undoPushes; }
    // Nothing here lowers the flag again, so it tells only that a quiet render was asked for at
    // some time.
    void setQuietNextRender() override { quiet = true; }
    void layerSelected (Layer* layer) override { lastSelected = layer; }
    void startPreviewRender (bool, const SxBounds*) override { ++renderRequests; }
    float getPreviewScale() override { return 1.0f; }

    std::unique_ptr<SxImageRgbaBytes> working = std::make_unique<SxImageRgbaBytes> (64, 48);
    int undoPushes = 0;
    std::atomic<int> renderRequests{0};
    bool quiet = false;
    Layer* lastSelected = nullptr;
};

// Rows as the frame makes them.
struct RowFactory : LayerUiFactory
{
    juce::Component* createTabPage (bool) override { return nullptr; }
    void updateTabPage (juce::Component&) override {}
    juce::Component* createLayerRow (Layer& layer, int* mode, bool hide) override
    {
        // The rows come from the program's own maker, so the tests work real controls.
        return sxMakeLayerRow (layer, mode, hide);
    }
};

class LayerPanelFixture : public ::testing::Test
{
protected:
    LayerPanelFixture()
    {
        // The factory has to be registered before the panel builds its first row.
        setLayerUiFactory (&rows);
        manager.setCallback (&frame);
        // The photo takes stack index 0, which the row arithmetic below relies on.
        manager.appendLayer (new PhotoTestLayer (64, 48));
        panel.delegate = &frame;
        panel.layerManager = &manager;
        panel.setSize (256, 400);
    }

    ~LayerPanelFixture() override
    {
        // A finished drag leaves this timer running; stopping it keeps a late commit out of the
        // teardown.
        panel.stopTimer (LayerController::kCommitTimer);
        // The factory is a member of this fixture, so the global pointer to it must be cleared
        // before it is destroyed.
        setLayerUiFactory (nullptr);
    }

    FlagLayer* addStackLayer (LayerFlags flags = {}, const juce::String& name = {})
    {
        auto* layer = new FlagLayer (flags);
        layer->setName (name);
        manager.appendLayer (layer);
        return layer;
    }

    // Row i shows stack layer i + 1, one row per layer above the photo.
    ::testing::AssertionResult rowsFollowStack() const
    {
        const auto layers = manager.getLayers();
        // Comparing the sizes first keeps layers[i + 1] in range below: three rows need exactly
        // four layers.
        if (panel.layerItems.size() + 1 != layers.size())
            return ::testing::AssertionFailure()
                   << panel.layerItems.size() << " rows for " << layers.size() << " stack layers";
        for (size_t i = 0; i < panel.layerItems.size(); ++i)
            if (&panel.layerItems[i]->layer != layers[i + 1])
                return ::testing::AssertionFailure() << "row " << i << " shows another layer";
        return ::testing::AssertionSuccess();
    }

    // The names run from the bottom of the stack upwards, without the photo.
    std::vector<juce::String> stackNames() const
    {
        std::vector<juce::String> names;
        const auto layers = manager.getLayers();
        for (size_t i = 1; i < layers.size(); ++i)
            names.push_back (layers[i]->getName());
        return names;
    }

    // Both points are relative to the target component.
    static juce::MouseEvent pointer (juce::Component& target, juce::Point<float> at, juce::Point<float> down,
                                     bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &target, &target, now, down, now, 1, dragged);
    }

    // The panel is declared last and so destroyed first, while the manager, frame and factory it
    // uses still exist.
    juce::ScopedJuceInitialiser_GUI gui;
    RowFactory rows;
    CountingFrame frame;
    LayerManager manager;
    LayerController panel;
};
} // namespace sxtest
