#pragma once
// A main component over a temporary settings folder with a photo stack: the photo layer over a
// working image and a counting effect layer above it. The effect can hold its render on the
// render thread until the test lets it go, so that the test can act while a render runs.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/StaticImageLayer.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerManager.h"
#include "model/TestLayers.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"
#include "ui/SxAlertComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace sxtest
{
// What an alert sheet shows, as "title: message".
inline juce::String alertText (const juce::Component& alert)
{
    juce::String title, message;
    for (auto* part : alert.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (part); label != nullptr && label->getName() == "SxAlertLabel")
            title = label->getText();
        if (auto* text = dynamic_cast<SxAlertPaintComponent*> (part))
            message = text->text;
    }
    return title + ": " + message;
}

// An effect layer whose renders on a worker thread wait at a gate the test opens, or until their
// pass is asked to stop (the layer then leaves its render undone, as layers do at a checkpoint).
class GatedLayer : public CountingLayer
{
public:
    GatedLayer() : CountingLayer ("GatedLayer")
    {
        duringRender = [this]
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            {
                ++messageThreadRenders;
                return;
            }
            entered = true;
            while (!open && !lastContext.stopRequested())
                juce::Thread::sleep (1);
        };
    }

    // Areas of the passes run on the message thread (area renders and completion passes), whether
    // or not the layer had to render, and the passes run on other threads.
    SxImageRgbaBytes* applyEffect (LayerRenderContext& context) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            messageThreadPasses.push_back (context.area);
        else
            ++threadPasses;
        return CountingLayer::applyEffect (context);
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> open{true};
    std::vector<SxBounds> messageThreadPasses;
    std::atomic<int> threadPasses{0};
    int messageThreadRenders = 0; // renders (not passes) on the message thread
};

class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        main.reset (createComponent());
        main->startUp();
        main->setSize (1000, 700);
        main->getDocument()->setSize (800, 600);
    }

    void TearDown() override
    {
        main.reset();
        sx::paths::clearOverrideRoots();
    }

    // Puts a photo of the given sizes (full size and working image) under an effect layer (the
    // gated one unless another is given; the stack takes it over).
    void loadPhoto (int originalWidth, int originalHeight, int workingWidth, int workingHeight,
                    Layer* effectLayer = nullptr)
    {
        SxImageRef<SxImageRgbaBytes> working (new SxImageRgbaBytes (workingWidth, workingHeight));
        main->setPhotoImages (
            SxImageRef<SxImageRgbaBytes> (new SxImageRgbaBytes (originalWidth, originalHeight)), working);
        photo = new StaticImageLayer();
        photo->setImage (working.get());
        manager().appendLayer (photo);
        if (effectLayer == nullptr)
            effectLayer = effect = new GatedLayer();
        manager().appendLayer (effectLayer);
    }

    // The main component under test (a subclass may return a probe).
    virtual GenericAppComponent* createComponent() { return new GenericAppComponent(); }

    LayerManager& manager() { return *main->getLayerManager(); }

    // Runs the message loop until the condition holds (false after the time-out, scaled for the
    // sanitizer runs; by default the shared hang limit, for anything that will happen).
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = hangLimitMs)
    {
        return waitUntil (condition, timeoutMs, 5);
    }

    // Waits (without running the message loop) until the gated effect renders on the thread.
    void waitUntilRenderHeld()
    {
        const auto end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (scaledTimeout (hangLimitMs));
        while (!effect->entered && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
        ASSERT_TRUE (effect->entered.load());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder folder;
    std::unique_ptr<GenericAppComponent> main;
    StaticImageLayer* photo = nullptr;
    GatedLayer* effect = nullptr;
};
} // namespace sxtest
