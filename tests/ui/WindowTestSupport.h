#pragma once
// A real window under the display (Xvfb in the test command) and synthesised mouse events and
// drops delivered through its peer, the way the window system delivers them.
#include "TestHost.h"
#include "support/DisplayLock.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sxtest
{
inline bool haveDisplay()
{
    return !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

// Counts what reaches it; accepts file drops.
struct EventTarget : juce::Component, juce::FileDragAndDropTarget
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray&, int, int) override { ++drops; }
    int downs = 0, ups = 0, drops = 0;
};

// A window of its own for one test. Window tests move the display's real pointer, which every
// test process on the display shares, so a window test holds a lock across processes while its
// window lives (ctest runs tests in parallel under one virtual display).
class TestWindow
{
public:
    explicit TestWindow (int width = 400, int height = 300)
    {
        pointerLock.enter();
        content.setBounds (50, 50, width, height);
        content.setOpaque (true);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    juce::ComponentPeer& peer() { return *content.getPeer(); }

    void mouse (juce::Point<float> at, bool buttonDown)
    {
        time += 16;
        // Components ask the window system where the pointer is (a button checks it during a
        // drag), so the real pointer goes along with the synthesised event.
        juce::Desktop::setMousePosition (content.localPointToGlobal (at).roundToInt());
        peer().handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, at,
            buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }
    void moveTo (juce::Point<float> at) { mouse (at, false); }
    void press (juce::Point<float> at) { mouse (at, true); }
    void release (juce::Point<float> at) { mouse (at, false); }
    void click (juce::Point<float> at)
    {
        moveTo (at);
        press (at);
        release (at);
    }

    // Delivers a file drop at a point; the framework hands it to the target asynchronously.
    void dropFile (juce::Point<int> at)
    {
        juce::ComponentPeer::DragInfo info;
        info.files.add ("/tmp/dropped.jpg");
        info.position = at;
        peer().handleDragDrop (info);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    juce::InterProcessLock pointerLock{displayLockName()};
    juce::Component content;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace sxtest
