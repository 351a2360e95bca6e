// Application entry: a window titled after the product until the application frame replaces it.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class PlaceholderWindow final : public juce::DocumentWindow
{
public:
    PlaceholderWindow()
        : juce::DocumentWindow ("Slatecraft", juce::Colour (0xff2b2b2b), juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (false);
        setResizable (true, true);
        setResizeLimits (1024, 660, 15000, 15000);
        centreWithSize (1024, 660);
        setVisible (true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class SlatecraftApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Slatecraft"; }
    const juce::String getApplicationVersion() override { return "1.14.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }
    void initialise (const juce::String&) override { window = std::make_unique<PlaceholderWindow>(); }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<PlaceholderWindow> window;
};
} // namespace

START_JUCE_APPLICATION (SlatecraftApplication)
