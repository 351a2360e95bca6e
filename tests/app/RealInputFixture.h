#pragma once
// The product's window driven by real X input (xdotool) under the virtual display: clicks and
// drags at components' places, retried until what they should do has happened (windows of other
// tests share the display and may catch an event), and screenshots when SX_SCREENSHOT_DIR names a
// folder. One test at a time holds the pointer.
#include "ProductWindowFixture.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "imaging/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace sxtest
{
class RealInputFixture : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        pointerLock.enter();
        ProductWindowFixture::SetUp();
        if (IsSkipped())
            return;
        if (!juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool";
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Runs a program to its end while this process keeps handling its events; its exit code.
    static int runPumping (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (!process.start (command, 0))
            return -1;
        while (process.isRunning())
            pump (10);
        return static_cast<int> (process.getExitCode());
    }

    static void xdo (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        EXPECT_EQ (runPumping (command), 0) << command.joinIntoString (" ");
    }

    // Our window comes to the front first.
    static void raise (juce::Component& c)
    {
        if (auto* window = c.getTopLevelComponent(); window != nullptr)
            if (auto* peer = window->getPeer())
                peer->toFront (true);
        pump (50);
    }

    static void clickAt (juce::Point<int> p)
    {
        xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1"});
        pump (100);
    }

    // A press at from, a move to to in steps, a release.
    static void dragAt (juce::Point<int> from, juce::Point<int> to, int steps = 8)
    {
        xdo ({"mousemove", "--sync", juce::String (from.x), juce::String (from.y), "mousedown", "1"});
        pump (60);
        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * i / steps;
            xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)});
            pump (30);
        }
        xdo ({"mouseup", "1"});
        pump (150);
    }

    // Does the action until the condition holds; false when four tries did nothing.
    static bool tryUntil (const std::function<void()>& action, const std::function<bool()>& condition,
                          int waitMs = 3000)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            if (condition())
                return true;
            action();
            if (pumpUntil (condition, waitMs))
                return true;
        }
        return condition();
    }

    // Clicks the component's centre until the condition holds.
    static bool clickUntil (const std::function<juce::Component*()>& target, const std::function<bool()>& condition)
    {
        return tryUntil (
            [&]
            {
                if (auto* c = target())
                {
                    raise (*c);
                    clickAt (c->getScreenBounds().getCentre());
                }
            },
            condition);
    }

    void screenshot (const juce::String& name)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("SX_SCREENSHOT_DIR", {});
        if (dir.isNotEmpty())
            runPumping ({"import", "-window", "root", juce::File (dir).getChildFile (name + ".png").getFullPathName()});
    }

    static bool waitForRender (GenericAppComponent& main)
    {
        pump (50);
        return pumpUntil ([&] { return !main.isBusy() && main.getDocument()->getImage() != nullptr; });
    }

    // The canvas's picture, byte for byte.
    static std::string canvasPixels (GenericAppComponent& main)
    {
        const auto* image = main.getDocument()->getImage();
        if (image == nullptr)
            return {};
        return std::string (reinterpret_cast<const char*> (image->pixels), image->pixelCount() * 4);
    }

    // The first component of type T in any window of this process (call-outs and dialogs are
    // windows of their own or children of the main one).
    template <typename T>
    static T* findAnywhere (const std::function<bool (T&)>& accept = nullptr)
    {
        std::function<T*(juce::Component&)> search = [&] (juce::Component& c) -> T*
        {
            if (auto* t = dynamic_cast<T*> (&c); t != nullptr && c.isShowing() && (accept == nullptr || accept (*t)))
                return t;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = search (*desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    // The showing component of that name at or under root.
    static juce::Component* findShowingNamed (juce::Component& root, const juce::String& name)
    {
        if (root.getName() == name && root.isShowing())
            return &root;
        for (auto* child : root.getChildren())
            if (auto* found = findShowingNamed (*child, name))
                return found;
        return nullptr;
    }

    juce::InterProcessLock pointerLock{"slatecraft-window-tests"};
};
} // namespace sxtest
