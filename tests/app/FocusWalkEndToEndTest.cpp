// The keyboard alone through the product's panels and questions, by real X input (xdotool): every
// control of Preferences, Save Image's panel, Get Photo's panel and the naming dialog is reached by
// Tab with its focus drawn on the screen (a ring), Return presses what is drawn as chosen, the
// naming dialog's Ok stays a working button while Cancel has the focus, "Replace Preset?" shows the
// R that Alt takes underlined on Replace, and Save Image's Format box follows a typed extension.
// Screenshots of the steps go to SX_E2E_SCREENSHOTS when it names a folder.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/ImageSavePanel.h"
#include "frame/PhotoSaveQueue.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"
#include "support/TestTimeouts.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxPreferenceComponent.h"

#include <typeinfo>

#include <gtest/gtest.h>

namespace
{
class FocusWalkEndToEnd : public sxtest::RealInputFixture
{
protected:
    // The product over a photo, the keyboard in its window.
    void launch()
    {
        // A JPEG: Save Image proposes JPEG, with its quality slider.
        const auto photo =
            sxtest::writeCameraPhoto (folder.child ("walk.jpg"), 400, 300, "2018:05:04 03:02:01");
        main = startApplication();
        ASSERT_NE (main, nullptr);
        ASSERT_TRUE (openPhoto (*main, photo));
        effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (dismissTips());
        ASSERT_TRUE (
            clickUntil ([this] { return main->getDocument(); }, [this] { return keyboardInMainWindow(); }));
    }

    // The focus on the screen: the ring, bright pixels along the component's top edge a pixel or two
    // in (over its left part, where a check box's ring runs, clear of rounded corners), or a text
    // box's turquoise outline.
    static bool focusOnScreen (const juce::Image& screen, juce::Component& c)
    {
        const auto area = c.getScreenBounds();
        const int inset = std::min (16, area.getWidth() / 4);
        const int end = std::min (area.getRight() - inset, area.getX() + 60);
        const bool textBox = dynamic_cast<juce::TextEditor*> (&c) != nullptr;
        for (int y = area.getY(); y <= area.getY() + 2; ++y)
        {
            int marked = 0;
            for (int x = area.getX() + inset; x < end; ++x)
            {
                const auto p = screen.getPixelAt (x, y);
                marked += (textBox ? p.getRed() < 110 && p.getGreen() > 130 && p.getBlue() > 140
                                   : p.getBrightness() > 0.9f)
                              ? 1
                              : 0;
            }
            if (marked > (end - area.getX() - inset) * 3 / 4)
                return true;
        }
        return false;
    }

    static juce::String focusedName()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName() + " (" + typeid (*focused).name() + ")"
                                  : juce::String ("nothing");
    }

    // Tab typed, then the component that should have the focus has it (or a part of it, the text
    // box of an editable combo box) and shows it on the screen.
    void tabTo (juce::Component& expected, const juce::String& shot, const juce::String& keys = "Tab",
                juce::Component* drawnAround = nullptr)
    {
        SCOPED_TRACE ((keys + " to " + shot).toStdString());
        key (keys);
        ASSERT_TRUE (pumpUntil ([&] { return expected.hasKeyboardFocus (true); }))
            << "the focus is on " << focusedName();
        pump (150);
        auto* focused = juce::Component::getCurrentlyFocusedComponent(); // a box's own text box
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (focusOnScreen (grabScreen (shot), drawnAround != nullptr ? *drawnAround : *focused))
            << "the focus is not drawn";
    }

    SxNamingDialog* namingDialog() const
    {
        for (auto* child : main->getChildren())
            if (auto* dialog = dynamic_cast<SxNamingDialog*> (child))
                return dialog;
        return nullptr;
    }
    SxPreferenceComponent* preferences() const
    {
        for (auto* child : main->getChildren())
            if (auto* panel = dynamic_cast<SxPreferenceComponent*> (child))
                return panel;
        return nullptr;
    }

    // Ctrl+Shift+S, then the name typed into the naming dialog's box once it has the keys.
    bool openNamingDialogAndType (const juce::String& name)
    {
        key ("ctrl+shift+s");
        if (!pumpUntil (
                [&]
                {
                    auto* dialog = namingDialog();
                    return dialog != nullptr && !dialog->animator.isAnimating (dialog) &&
                           dialog->nameBox != nullptr && dialog->nameBox->hasKeyboardFocus (false);
                }))
            return false;
        typeText (name);
        return pumpUntil (
            [&]
            {
                auto* dialog = namingDialog();
                return dialog != nullptr && dialog->nameBox != nullptr && dialog->nameBox->getText() == name;
            });
    }

    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
};
} // namespace

// Preferences (Ctrl+,): it takes the keys; Tab goes round the three check boxes, the colour chip, the
// rebuild button and Done, each ringed on the screen, and back; Return with the focus on a check box
// presses Done (drawn filled as the one Return presses), leaving the box as it was. The naming
// dialog: Tab to Cancel rings it while Ok keeps its turquoise, a button that works; Return there
// cancels. "Replace Preset?": the R of Replace underlined on the screen, and Alt+R replaces.
TEST_F (FocusWalkEndToEnd, PreferencesTheNamingDialogAndTheReplaceQuestionByTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE (launch());

    key ("ctrl+comma");
    SxPreferenceComponent* panel = nullptr;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            panel = preferences();
            return panel != nullptr && panel->hasKeyboardFocus (false) && !main->isBusy();
        }))
        << "Preferences did not take the keys; the focus is on " << focusedName();
    pump (600); // its slide
    const bool usedImageLocation = panel->imageLocationBox->isChecked();
    juce::Component* rebuild = findShowingNamed (*panel, "rebuildButton");
    ASSERT_NE (rebuild, nullptr);
    const std::vector<std::pair<juce::Component*, const char*>> walk{
        {panel->imageLocationBox->imageButton, "prefs-image-location"},
        {panel->saveLocationBox->imageButton, "prefs-save-location"},
        {panel->toolTipsBox->imageButton, "prefs-tooltips"},
        {panel->colourChip->picker, "prefs-colour"},
        {rebuild, "prefs-rebuild"},
        {panel->doneButton, "prefs-done"},
    };
    for (const auto& [control, shot] : walk) // the chip's ring goes round it and its caption
        ASSERT_NO_FATAL_FAILURE (tabTo (*control, shot, "Tab",
                                        control == panel->colourChip->picker ? panel->colourChip : nullptr));
    ASSERT_NO_FATAL_FAILURE (tabTo (*panel->imageLocationBox->imageButton, "prefs-round-again"));
    ASSERT_NO_FATAL_FAILURE (tabTo (*panel->doneButton, "prefs-shift-tab", "shift+Tab"));
    ASSERT_NO_FATAL_FAILURE (tabTo (*panel->imageLocationBox->imageButton, "prefs-first-again"));
    ASSERT_TRUE (dynamic_cast<SxThreeImageButton&> (*panel->doneButton).isDrawnAsDefault());
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return preferences() == nullptr; })) << "Return did not press Done";
    EXPECT_EQ (main->useImageLocation, usedImageLocation) << "Return toggled the focused check box";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "Preferences' Return"));

    // The naming dialog: Cancel ringed, Ok still in its turquoise; Return there cancels.
    const auto preset = main->getPresetFolder().getChildFile ("Walked.pre");
    ASSERT_TRUE (openNamingDialogAndType ("Walked"));
    auto* dialog = namingDialog();
    ASSERT_NO_FATAL_FAILURE (tabTo (*dialog->cancelButton, "naming-cancel"));
    {
        const auto screen = grabScreen();
        const auto ok = dialog->okButton->getScreenBounds();
        EXPECT_TRUE (
            colourNear (screen.getPixelAt (ok.getX() + 6, ok.getCentreY()), sx::palette::buttonTurquoise, 12))
            << "Ok looks disabled while Cancel has the focus";
    }
    ASSERT_NO_FATAL_FAILURE (tabTo (*dialog->okButton, "naming-ok"));
    ASSERT_NO_FATAL_FAILURE (tabTo (*dialog->cancelButton, "naming-cancel-again", "shift+Tab"));
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return namingDialog() == nullptr; })) << "Return on Cancel did nothing";
    pump (300);
    EXPECT_FALSE (preset.existsAsFile()) << "Return on the focused Cancel saved the preset";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "the naming dialog's Cancel"));

    // "Replace Preset?": Replace shows the R that Alt takes, underlined; Alt+R replaces.
    ASSERT_TRUE (openNamingDialogAndType ("Walked"));
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return preset.existsAsFile() && namingDialog() == nullptr; }));
    ASSERT_TRUE (preset.replaceWithText ("the earlier look")); // what a replacement writes over
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Replace Preset?"; });
    };
    ASSERT_TRUE (openNamingDialogAndType ("Walked"));
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }));
    pump (300);
    {
        const auto screen = grabScreen ("replace-preset-mnemonic");
        auto* replace = buttonIn (*question(), "Replace");
        ASSERT_NE (replace, nullptr);
        // A bright line below the text's baseline in the button's left half (under the R): none of
        // the letters draws one there.
        const auto area = replace->getScreenBounds();
        int longestRun = 0;
        for (int y = area.getCentreY() + 5; y < area.getBottom() - 2; ++y)
            for (int x = area.getX() + 4, run = 0; x < area.getCentreX(); ++x)
            {
                run = screen.getPixelAt (x, y).getBrightness() > 0.8f ? run + 1 : 0;
                longestRun = std::max (longestRun, run);
            }
        EXPECT_GE (longestRun, 5) << "no underlined R on Replace";
    }
    EXPECT_EQ (preset.loadFileAsString(), "the earlier look");
    key ("alt+r");
    ASSERT_TRUE (
        pumpUntil ([&] { return question() == nullptr && preset.loadFileAsString().startsWith ("VER3"); }))
        << "Alt+R did not replace the preset";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "the \"Replace Preset?\" question's Alt+R"));
}

// Save Image's panel: Tab from the name box reaches the Format box, the Quality slider, Cancel, Save,
// the folder box, the up button and the file list, each ringed on the screen, and comes back to the
// name box. A name typed with another extension ("crop1.png" while Format shows JPEG) turns the
// Format box to PNG and hides the quality; Return writes a PNG. Get Photo's panel: Shift+Tab from
// its name box puts the focus on the file list, ringed; Escape closes it.
TEST_F (FocusWalkEndToEnd, SaveImageAndGetPhotoPanelsByTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    key ("ctrl+s");
    sx::ImageSavePanelComponent* save = nullptr;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            save = findAnywhere<sx::ImageSavePanelComponent>();
            return save != nullptr && nameBoxReady (*save);
        }));
    pump (300);
    auto& browser = save->getBrowser();
    auto* list = dynamic_cast<juce::Component*> (browser.getDisplayComponent());
    auto* folderBox = findIn<juce::ComboBox> (browser, [] (auto&) { return true; });
    auto* up = findIn<juce::Button> (browser, [] (auto&) { return true; });
    ASSERT_TRUE (list != nullptr && folderBox != nullptr && up != nullptr);
    const std::vector<std::pair<juce::Component*, const char*>> walk{
        {&save->getFormatBox(), "save-format"},
        {&save->getQualitySlider(), "save-quality"},
        {buttonIn (*save, "Cancel"), "save-cancel"},
        {buttonIn (*save, "Save"), "save-save"},
        {folderBox, "save-folder"},
        {up, "save-up"},
        {list, "save-list"},
    };
    for (const auto& [control, shot] : walk)
        ASSERT_NO_FATAL_FAILURE (tabTo (*control, shot));
    key ("Tab");
    auto* box = nameBoxOf (*save);
    ASSERT_TRUE (pumpUntil ([&] { return box->hasKeyboardFocus (false); }))
        << "the focus is on " << focusedName();

    ASSERT_EQ (save->getFormatBox().getText(), "JPEG");
    key ("ctrl+a");
    typeText ("crop1.png");
    ASSERT_TRUE (pumpUntil ([&] { return box->getText() == "crop1.png"; })) << box->getText();
    EXPECT_TRUE (pumpUntil ([&] { return save->getFormatBox().getText() == "PNG"; }))
        << "the Format box shows " << save->getFormatBox().getText();
    EXPECT_FALSE (save->getQualitySlider().isShowing());
    screenshot ("save-typed-png");
    const auto written = browser.getRoot().getChildFile ("crop1.png");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }));
    ASSERT_TRUE (pumpUntil ([&] { return sxtest::photoFormatByMagic (written) == "PNG"; }))
        << written.getFullPathName() << " was not written as a PNG";
    photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "Save Image's panel"));

    // Get Photo's panel runs a modal loop of its own: its steps are scripted. The ring is looked for
    // in the window's own picture as the loop runs.
    bool listRinged = false;
    const auto openDialog = [] { return dialogNamed ("Open"); };
    sxtest::ScriptedInput script ({
        {[&]
         {
             auto* dialog = openDialog();
             auto* nameBox = dialog != nullptr ? nameBoxOf (*dialog) : nullptr;
             return nameBox != nullptr && nameBox->hasKeyboardFocus (false);
         },
         [] {
             return juce::StringArray{"key", "shift+Tab"};
         }},
        {[&]
         {
             auto* dialog = openDialog();
             auto* browserShown =
                 dialog != nullptr ? findIn<juce::FileBrowserComponent> (*dialog, [] (auto&) { return true; })
                                   : nullptr;
             auto* openList = browserShown != nullptr
                                  ? dynamic_cast<juce::Component*> (browserShown->getDisplayComponent())
                                  : nullptr;
             if (openList == nullptr || !openList->hasKeyboardFocus (true))
                 return false;
             const auto picture = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
             const auto area = dialog->getLocalArea (openList, openList->getLocalBounds());
             int bright = 0;
             for (int x = area.getX() + 16; x < area.getRight() - 16; ++x)
                 bright += picture.getPixelAt (x, area.getY() + 1).getBrightness() > 0.9f ? 1 : 0;
             listRinged = bright > (area.getWidth() - 32) * 3 / 4;
             return true;
         },
         [] {
             return juce::StringArray{"key", "Escape"};
         }},
    });
    key ("ctrl+o");
    ASSERT_TRUE (pumpUntil ([&] { return script.finished() && openDialog() == nullptr; }))
        << "Get Photo's panel's script stopped after step " << script.stepsDone();
    EXPECT_TRUE (listRinged) << "Get Photo's file list took the focus with no ring drawn";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "Get Photo's panel"));
}
