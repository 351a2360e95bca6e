// The top bar of the product as a person meets it: every button carries its final tool-tip once
// the window is built, the tip shows when the pointer rests on a button (real pointer input), and
// the Info button does what its tip says: it opens the Product Tips.
#include "RealInputFixture.h"
#include "ui/SxWizardController.h"

namespace
{
juce::Component* tipsFindNamed (juce::Component& parent, const juce::String& name)
{
    if (parent.getName() == name)
        return &parent;
    for (auto* child : parent.getChildren())
        if (auto* found = tipsFindNamed (*child, name))
            return found;
    return nullptr;
}

juce::String tooltipOf (juce::Component* c)
{
    auto* tipped = dynamic_cast<juce::SettableTooltipClient*> (c);
    return tipped != nullptr ? tipped->getTooltip() : juce::String ("<no tool-tip>");
}

// The tool-tip window on the screen, when one shows.
juce::TooltipWindow* shownTooltip()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)); tip != nullptr && tip->isVisible())
            return tip;
    return nullptr;
}

int topBarTipsOverlays (juce::Component& parent)
{
    int n = 0;
    for (auto* child : parent.getChildren())
        n += dynamic_cast<SxWizardController*> (child) != nullptr ? 1 : 0;
    return n;
}

using TopBarTips = sxtest::RealInputFixture;
} // namespace

TEST_F (TopBarTips, EveryButtonShowsItsFinalTipAndInfoOpensTheProductTips)
{
    app = std::make_unique<sxtest::ApplyRecordingApp>();
    app->initialise ({});
    auto* main = app->getMainComponent();
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([main] { return main->isShowing(); }));

    const struct
    {
        const char* name;
        const char* tip;
    } expected[] = {
        {"getPhotoButton", "Load a photo or project"},
        {"savePhotoButton", "Save your image or project"},
        {"cropButton", "Cut out an area of your image hiding the rest"},
        {"undoButton", "Undo the last edit"},
        {"zoomInButton", "Zoom in to examine small details : keyboard (+)"},
        {"panTool", "Move your image within the app (spacebar)"},
        {"zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)"},
        {"redoButton", "Redo the last edit that was undone"},
        {"originalButton", "Hold down to view the original image for a quick comparison"},
        {"infoButton", "Opens up the Product Tips dialog"},
        {"productsButton", "Takes you to our website"},
        {"leftArrowButton", "Click to hide/show layers and settings"},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        auto* control = tipsFindNamed (*main, e.name);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (tooltipOf (control), e.tip);
    }

    // The start-up tips cover the window at the first launch: a click anywhere takes them away.
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; }));
    ASSERT_TRUE (tryUntil ([main] { clickAt (main->getScreenBounds().getCentre(), 150); },
                           [] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));

    // The pointer resting on the Info button brings its tip up.
    auto* info = tipsFindNamed (*main, "infoButton");
    ASSERT_NE (info, nullptr);
    ASSERT_TRUE (info->isShowing());
    const auto centre = info->getScreenBounds().getCentre();
    ASSERT_TRUE (moveTo (centre + juce::Point<int> (-3, 0), 150));
    ASSERT_TRUE (moveTo (centre, 150));
    ASSERT_TRUE (pumpUntil ([] { return shownTooltip() != nullptr; })) << "no tool-tip came up";
    auto* tip = shownTooltip();
    // Below the pointer, inside the window's screen.
    EXPECT_GT (tip->getScreenY(), centre.y);
    EXPECT_GT (tip->getWidth(), 100);
    screenshot ("top-bar-info-tip");

    // A click does what the tip says.
    const int before = topBarTipsOverlays (*main);
    ASSERT_TRUE (xdo ({"click", "1"}, 150));
    ASSERT_TRUE (pumpUntil ([main, before] { return topBarTipsOverlays (*main) == before + 1; }));
    for (auto* child : main->getChildren())
        if (auto* tips = dynamic_cast<SxWizardController*> (child))
            tips->exitModalState (0);
}
