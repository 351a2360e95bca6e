// The tool base: selection with its listeners, pictures and cursor, and selection by code.
#include "ToolTestSupport.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace
{
// One flat colour per picture lets a single pixel tell which picture a button shows.
juce::Image protocolPlate (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 20, 12, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Both listeners append to one shared log, so it records the order between them as well as the
// calls. The log is held by reference and must outlive them.
struct Listener : SxToolCallback
{
    Listener (std::vector<juce::String>& log, const char* name) : calls (log), label (name) {}
    void toolSelectionChanged (SxTool*, bool s) override { calls.push_back (label + (s ? " on" : " off")); }
    std::vector<juce::String>& calls;
    juce::String label;
};

// The colours stand for the normal, over and down pictures, in that order.
struct PlainTool : SxTool
{
    PlainTool()
        : SxTool ("plainTool", protocolPlate (juce::Colours::grey), protocolPlate (juce::Colours::white),
                  protocolPlate (juce::Colours::red))
    {
    }
};
} // namespace

TEST (ToolProtocol, SelectionTellsBothListenersAndSetsPicturesAndCursor)
{
    // Declared first so that it is destroyed last: JUCE must be running for as long as components
    // exist.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::FakeToolCanvas canvas;
    PlainTool tool;
    EXPECT_EQ (tool.getName(), "plainTool");
    // Both flags start as true, so the false values must come from the tool.
    bool clicks = true, childClicks = true;
    tool.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "the tool's own button ignores clicks";
    std::vector<juce::String> calls;
    Listener first (calls, "first"), second (calls, "second");
    tool.primaryToolCallback = &first;
    tool.secondaryToolCallback = &second;
    const auto shown = [&tool]
    {
        auto& button = static_cast<juce::ImageButton&> (tool);
        return std::vector<juce::Colour>{button.getNormalImage().getPixelAt (0, 0),
                                         button.getOverImage().getPixelAt (0, 0),
                                         button.getDownImage().getPixelAt (0, 0)};
    };
    EXPECT_EQ (shown(), (std::vector<juce::Colour>{juce::Colours::grey, juce::Colours::white, juce::Colours::red}));

    // The canvas is attached before selecting, because deselecting has to reach it to reset the
    // cursor and be forgotten.
    tool.setDocument (&canvas);
    // The crosshair is a marker: selecting must leave it in place, and deselecting must replace it
    // with the normal cursor.
    canvas.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    tool.setSelected (true);
    EXPECT_TRUE (tool.isSelected());
    // While selected, all three states show the down picture, so hovering changes nothing.
    EXPECT_EQ (shown(), (std::vector<juce::Colour> (3, juce::Colours::red)));
    EXPECT_EQ (canvas.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    EXPECT_TRUE (canvas.forgotten.empty());

    tool.setSelected (false);
    EXPECT_EQ (shown(), (std::vector<juce::Colour>{juce::Colours::grey, juce::Colours::white, juce::Colours::red}));
    EXPECT_EQ (canvas.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (canvas.forgotten, (std::vector<SxTool*>{&tool}));
    // The primary listener hears each change before the secondary one, and each is told once per
    // change.
    EXPECT_EQ (calls, (std::vector<juce::String>{"first on", "second on", "first off", "second off"}));
}

// Triggering the button by code asks the main component for this tool, or for none when it is on.
TEST (ToolProtocol, TriggeringTheButtonAsksForTheToolOrForNone)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    PlainTool tool;
    tool.triggerClick();
    // triggerClick only posts a message, so the loop has to run briefly before the host sees the
    // request.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (host.activeTool, &tool);
    // The test switches the tool on itself, so that the second trigger meets a selected tool and
    // asks for none.
    tool.setSelected (true);
    tool.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (host.activeTool, nullptr);
}
