// The real-input fixture itself: a component found for a click may be deleted while the click
// raises its window and runs the message loop (a dialog that an earlier, late click closes), and
// the click must then leave it alone rather than read it.
#include "RealInputFixture.h"

#include <gtest/gtest.h>

namespace
{
using RealInputFixtureSelf = sxtest::RealInputFixture;

// A window of this process with one button in it.
struct WindowWithButton
{
    WindowWithButton()
    {
        window.setBounds (120, 120, 300, 200);
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);
        button->setBounds (50, 50, 200, 100);
        button->onClick = [this] { ++clicks; };
        window.addAndMakeVisible (button);
    }
    ~WindowWithButton() { delete buttonWhileAlive.getComponent(); }

    juce::Component window;
    juce::TextButton* button = new juce::TextButton ("target"); // the window's child until deleted
    juce::Component::SafePointer<juce::Component> buttonWhileAlive{button};
    int clicks = 0;
};
} // namespace

TEST_F (RealInputFixtureSelf, ATargetDeletedWhileItsWindowIsRaisedIsNeitherClickedNorRead)
{
    for (const bool hold : {false, true})
    {
        SCOPED_TRACE (hold ? "long press" : "click");
        WindowWithButton shown;
        pump (100);
        juce::Component::SafePointer<juce::Component> target (shown.button);
        // The first look-up hands out the button and has it deleted by the next message the loop
        // delivers: while the click raises the window.
        bool deletionPosted = false;
        const auto lookUp = [&]() -> juce::Component*
        {
            if (!deletionPosted)
            {
                deletionPosted = true;
                juce::MessageManager::callAsync ([target] { delete target.getComponent(); });
            }
            return target.getComponent();
        };
        EXPECT_TRUE (clickUntil (
            lookUp, [&] { return target == nullptr; }, hold));
        EXPECT_EQ (shown.clicks, 0);
    }
}
