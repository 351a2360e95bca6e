// What the program tells and shows a person after an action, in the product's own window driven by
// real X input (xdotool) and judged by the screen: the start-up tips fit a first-launch window; a
// damaged photo opens with one notice; the share menu has a picture of its own on each row; "Follow
// Us", "Email Support" and the products button say so, with the address, when no browser or mail
// program starts (xdg-open is a stub that fails); a preset saved with "+" is selected and in view,
// and the "Replace Preset?" alert draws its icon inside its box; a text bubble follows typing on
// the board, letters its font lacks give it a font that has them, and a new bubble never writes in
// a font without its letters or in a math or symbol font, which the font box's list shows marked,
// named in the interface font.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/MarkedFontRow.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/OrvixMainWindow.h"
#include "model/LayerManager.h"
#include "outreach/SxProShareController.h"
#include "panels/PresetImageList.h"
#include "panels/PresetManager.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/PhotoFixtures.h"
#include "support/SymbolFont.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxNamingDialog.h"
#include "ui/RenderSupport.h"
#include "ui/SxWizardController.h"
#include "ui/looks/SxKitPalette.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class FeedbackEndToEnd : public sxtest::RealInputFixture
{
protected:
    void SetUp() override
    {
        RealInputFixture::SetUp();
        if (IsSkipped())
            return;
        // A desktop without a browser or mail program: xdg-open is found first and fails.
        const auto stubs = folder.child ("stubs");
        stubs.createDirectory();
        const auto opener = stubs.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\necho 'xdg-open: no method available for opening '\"$1\" >&2\nexit 3\n", false,
                                false, "\n");
        opener.setExecutePermission (true);
        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
        ::setenv ("PATH", (stubs.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
        // A symbol font and the fonts-lyx math and symbol fonts among the installed ones, before
        // anything lists them.
        sxtest::writeSymbolFont (folder.child ("fonts/symbols.ttf"));
        juce::Typeface::scanFolderForFonts (folder.child ("fonts"));
        juce::Typeface::scanFolderForFonts (juce::File (sxtest::lyxFontFolder));
    }
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        RealInputFixture::TearDown();
        if (savedPath.isNotEmpty())
            ::setenv ("PATH", savedPath.toRawUTF8(), 1);
    }

    // Starts the product in a window of the first-launch size, with the tips counted as seen.
    GenericAppComponent* start()
    {
        auto* main = startApplication();
        if (main == nullptr)
            return nullptr;
        if (auto* window = app->getMainWindow())
            window->setSize (OrvixMainWindow::kMinimumWidth, OrvixMainWindow::kMinimumHeight);
        pump (300);
        return main;
    }

    // Opens the file with the top bar's Get Photo button (the open panel answers with the file).
    bool openWithGetPhoto (GenericAppComponent& main, const juce::File& photo,
                           const std::function<bool()>& opened)
    {
        sx::setOpenPanelRunner ([photo] (const sx::OpenPanelRequest&) { return photo; });
        return clickUntil ([&main] { return findShowingNamed (main, "getPhotoButton"); }, opened);
    }

    static SxAlertComponent* alertSheet()
    {
        return findAnywhere<SxAlertComponent> ([] (SxAlertComponent& a) { return !a.dismissed; });
    }
    static juce::String sheetTitle (SxAlertComponent& sheet)
    {
        auto* label = dynamic_cast<juce::Label*> (findShowingNamed (sheet, "SxAlertLabel"));
        return label != nullptr ? label->getText() : juce::String();
    }
    static juce::String sheetMessage (SxAlertComponent& sheet)
    {
        for (auto* child : sheet.getChildren())
            if (auto* text = dynamic_cast<SxAlertPaintComponent*> (child))
                return text->text;
        return {};
    }
    // Clicks the sheet's OK button until the sheet has gone.
    static bool dismissSheet()
    {
        return clickUntil ([] { auto* s = alertSheet(); return s != nullptr ? findShowingNamed (*s, "sxAlertDoneButton") : nullptr; },
                           [] { return findAnywhere<SxAlertComponent>() == nullptr; });
    }

    static juce::Button* shareRow (int id)
    {
        return findAnywhere<juce::Button> ([id] (juce::Button& b) {
            return b.getName() == juce::String (id) && b.findParentComponentOfClass<SxProShareController>() != nullptr;
        });
    }

    // The bubble's text editor once it shows (null when it never does), held so that an editor
    // deleted while messages are pumped reads as null rather than as freed memory.
    juce::Component::SafePointer<juce::TextEditor> shownBubbleEditor()
    {
        return shownNamed<juce::TextEditor> ("SxChalkboardBubbleItemTextEditor");
    }

    // The bubble's editor, scrolled into view and clicked until it has the keys (null when it
    // never does).
    juce::Component::SafePointer<juce::TextEditor> bubbleEditorWithTheKeys()
    {
        auto editor = shownBubbleEditor();
        if (editor == nullptr)
            return editor;
        scrollIntoView (*editor);
        if (!clickUntil ([&] { return editor.getComponent(); },
                         [&] { return editor != nullptr && editor->hasKeyboardFocus (true); }))
            return {};
        return editor;
    }

    // Starts the product (start) with a photo opened and rendered; the board's chalkboard effect,
    // or nullptr (the failure reported) when any step fails.
    ChalkboardEffect* startOnAPhoto (GenericAppComponent*& main)
    {
        main = start();
        if (main == nullptr)
            return nullptr;
        const auto photo =
            sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        if (!openWithGetPhoto (*main, photo, [&] { return main->getOriginalImage() != nullptr; }) ||
            !waitForRender (*main))
        {
            ADD_FAILURE() << "the photo did not open";
            return nullptr;
        }
        auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        EXPECT_NE (effect, nullptr) << "the board's effect is not the chalkboard";
        return effect;
    }

    // A new bubble made with the board's bubble button (by real clicks).
    static SxChalkboardBubbleItem* addBubble (ChalkboardEffect& effect)
    {
        const size_t before = effect.getItems().size();
        if (!clickUntil ([&] { return effect.addFunBubbleButton.getComponent(); },
                         [&] { return effect.getItems().size() > before; }))
            return nullptr;
        return dynamic_cast<SxChalkboardBubbleItem*> (effect.getItems().front());
    }

    juce::String savedPath;
};

bool near (juce::Colour c, juce::uint32 rgb, int tolerance)
{
    const auto e = juce::Colour (rgb);
    return std::abs (c.getRed() - e.getRed()) <= tolerance && std::abs (c.getGreen() - e.getGreen()) <= tolerance &&
           std::abs (c.getBlue() - e.getBlue()) <= tolerance;
}

// A row of a list as the screen shows it: its pixels that stand out from the row's ground (at its
// right end), how many are black and how many the marking grey, and the rightmost one's offset.
struct Ink
{
    int black = 0, grey = 0, right = -1;
};

Ink inkOf (const juce::Image& screen, const juce::Component& row)
{
    Ink ink;
    const auto area = row.getScreenBounds();
    const auto ground = screen.getPixelAt (area.getRight() - 2, area.getCentreY());
    for (int y = area.getY() + 1; y < area.getBottom() - 1; ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = screen.getPixelAt (x, y);
            if (std::abs (c.getBrightness() - ground.getBrightness()) < 0.1f)
                continue;
            ink.right = x - area.getX();
            ink.black += c.getBrightness() < 0.3f ? 1 : 0;
            ink.grey += near (c, 0xff808080, 16) ? 1 : 0;
        }
    return ink;
}
} // namespace

TEST_F (FeedbackEndToEnd, TipsFitTheWindowAndFailuresAreTold)
{
    auto* main = start();
    ASSERT_NE (main, nullptr);
    const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    ASSERT_TRUE (openWithGetPhoto (*main, photo, [&] { return main->getOriginalImage() != nullptr; }));
    ASSERT_TRUE (waitForRender (*main));

    // The tips from the top bar's info button: the whole picture, frame and all, inside a window of
    // the first-launch size.
    auto tips = [] { return findAnywhere<SxWizardController>(); };
    ASSERT_TRUE (clickUntil ([main] { return findShowingNamed (*main, "infoButton"); }, [&] { return tips() != nullptr; }));
    pump (400);
    auto* overlay = tips();
    ASSERT_NE (overlay, nullptr);
    ASSERT_LE (overlay->getHeight(), OrvixMainWindow::kMinimumHeight);
    const auto area = SxWizardController::pictureArea (overlay->getWidth(), overlay->getHeight(), overlay->image);
    EXPECT_TRUE (overlay->getLocalBounds().reduced (SxWizardController::kMargin - 1).contains (area)) << area.toString();
    const auto shown = overlay->localAreaToGlobal (area);
    auto screen = grabScreen ("feedback-1-tips");
    for (const auto& edge : {juce::Point<int> (shown.getCentreX(), shown.getY()), {shown.getCentreX(), shown.getBottom() - 1},
                             {shown.getX(), shown.getCentreY()}, {shown.getRight() - 1, shown.getCentreY()}})
        EXPECT_TRUE (near (screen.getPixelAt (edge.x, edge.y), sx::palette::tipsFrame, 40))
            << "the frame shows at " << edge.toString() << ": " << screen.getPixelAt (edge.x, edge.y).toDisplayString (false);
    ASSERT_TRUE (clickUntil ([&] { return tips(); }, [&] { return tips() == nullptr; }));

    // A JPEG cut short opens at its size, with one notice that part of it may be missing.
    auto whole = sxtest::makeJpeg (sxtest::gradientPicture (360, 240));
    const auto cut = folder.child ("cut short.jpg");
    sxtest::writeBytes (cut, sxtest::Bytes (whole.begin(), whole.begin() + static_cast<long> (whole.size() / 2)));
    ASSERT_TRUE (openWithGetPhoto (*main, cut, [&] { return alertSheet() != nullptr; }));
    EXPECT_EQ (main->getOriginalImage()->width, 360);
    EXPECT_EQ (main->getOriginalImage()->height, 240);
    pump (500);
    grabScreen ("feedback-2-damaged-photo");
    EXPECT_EQ (sheetTitle (*alertSheet()), "Damaged Photo");
    EXPECT_TRUE (sheetMessage (*alertSheet()).contains ("cut short.jpg")) << sheetMessage (*alertSheet());
    ASSERT_TRUE (dismissSheet());
    ASSERT_TRUE (waitForRender (*main));
    pump (500);
    EXPECT_EQ (findAnywhere<SxAlertComponent>(), nullptr) << "said once";

    // The share menu: a picture of its own on every row, drawn on the screen.
    ASSERT_TRUE (clickUntil ([main] { return findShowingNamed (*main, "savePhotoButton"); },
                             [] { return shareRow (GenericAppComponentLayers::kShareEmailSupport) != nullptr; }));
    pump (400);
    screen = grabScreen ("feedback-3-share-menu");
    std::vector<juce::Image> icons;
    for (const int id : {GenericAppComponentLayers::kShareSave, GenericAppComponentLayers::kShareSavePreset,
                         GenericAppComponentLayers::kShareFollowUs, GenericAppComponentLayers::kShareNewsletterPage,
                         GenericAppComponentLayers::kShareEmailSupport})
    {
        auto* row = shareRow (id);
        ASSERT_NE (row, nullptr) << id;
        juce::ImageComponent* icon = nullptr;
        for (auto* child : row->getChildren())
            if (auto* view = dynamic_cast<juce::ImageComponent*> (child))
                icon = view;
        ASSERT_NE (icon, nullptr) << id;
        icons.push_back (screen.getClippedImage (icon->getScreenBounds()));
    }
    auto lightPixels = [] (const juce::Image& image)
    {
        int light = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                light += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
        return light;
    };
    auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness()) > 0.3f ? 1 : 0;
        return count;
    };
    for (size_t i = 0; i < icons.size(); ++i)
    {
        EXPECT_GT (lightPixels (icons[i]), 40) << "row " << i << " shows a white line drawing";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT (differing (icons[i], icons[j]), 40) << "rows " << j << " and " << i << " show different pictures";
    }

    // Follow Us and Email Support with no browser or mail program: an alert with the address.
    struct Case
    {
        int row;
        const char* title;
        const char* address;
    };
    for (const auto& c : {Case{GenericAppComponentLayers::kShareFollowUs, "Cannot Open Web Page", "https://www.parlume.com/follow/"},
                          Case{GenericAppComponentLayers::kShareEmailSupport, "Cannot Start E-mail", "@"}})
    {
        SCOPED_TRACE (c.title);
        if (shareRow (c.row) == nullptr)
        {
            ASSERT_TRUE (clickUntil ([main] { return findShowingNamed (*main, "savePhotoButton"); },
                                     [&] { return shareRow (c.row) != nullptr; }));
        }
        pump (300);
        ASSERT_TRUE (clickUntil ([&] { return shareRow (c.row); }, [] { return alertSheet() != nullptr; }));
        pump (500);
        grabScreen (juce::String ("feedback-4-") + c.title);
        EXPECT_EQ (sheetTitle (*alertSheet()), c.title);
        EXPECT_TRUE (sheetMessage (*alertSheet()).contains (c.address)) << sheetMessage (*alertSheet());
        EXPECT_FALSE (sheetMessage (*alertSheet()).contains ("mailto:")) << "the address as a person writes it";
        ASSERT_TRUE (dismissSheet());
    }
    // The products button too.
    ASSERT_TRUE (clickUntil ([main] { return findShowingNamed (*main, "productsButton"); }, [] { return alertSheet() != nullptr; }));
    EXPECT_EQ (sheetTitle (*alertSheet()), "Cannot Open Web Page");
    EXPECT_TRUE (sheetMessage (*alertSheet()).contains ("https://")) << sheetMessage (*alertSheet());
    ASSERT_TRUE (dismissSheet());
}

TEST_F (FeedbackEndToEnd, ASavedPresetIsShownAndReplacingItAsksWithItsIconInside)
{
    auto* main = start();
    ASSERT_NE (main, nullptr);
    const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    ASSERT_TRUE (openWithGetPhoto (*main, photo, [&] { return main->getOriginalImage() != nullptr; }));
    ASSERT_TRUE (waitForRender (*main));
    auto* browser = main->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return browser->isOpen() && !browser->isSliding(); }));
    auto& list = *browser->imageList;
    ASSERT_GT (list.presetButtons.size(), 10);

    // "+" and a name that sorts last: far off the list's first view.
    auto namingDialog = [main]() -> SxNamingDialog* {
        for (auto* child : main->getChildren())
            if (auto* d = dynamic_cast<SxNamingDialog*> (child))
                return d;
        return nullptr;
    };
    auto saveAs = [&] (const juce::String& name, const std::function<bool()>& done)
    {
        ASSERT_TRUE (clickUntil ([&] { return browser->saveButton; }, [&] { return namingDialog() != nullptr; }));
        auto* dialog = namingDialog();
        ASSERT_TRUE (pumpUntil ([&] { return !dialog->animator.isAnimating (dialog); }));
        EXPECT_TRUE (tryUntil (
            [&]
            {
                clickAt (dialog->nameBox->getScreenBounds().getCentre());
                xdo ({"key", "ctrl+a", "BackSpace"});
                xdo ({"type", "--delay", "30", name});
            },
            [&] { return dialog->nameBox->getText() == name; }));
        ASSERT_EQ (dialog->nameBox->getText(), name);
        ASSERT_TRUE (tryUntil (
            [&]
            {
                if (auto* open = namingDialog())
                {
                    raise (*open);
                    xdo ({"key", "Return"});
                }
            },
            done));
    };
    const auto saved = main->getPresetFolder().getChildFile ("Zz Kept Look.pre");
    auto shownAsSelected = [&]
    {
        PresetImageListButton* button = nullptr;
        for (auto* b : list.presetButtons)
            if (juce::File (b->presetPath) == saved)
                button = b;
        return button != nullptr && list.selectionFrame != nullptr && list.selectionFrame->isVisible() &&
               list.selectionFrame->getAlpha() == 1.0f && list.selectionFrame->getPosition() == button->getPosition() &&
               list.scroller->getViewArea().contains (button->getBounds());
    };
    ASSERT_NO_FATAL_FAILURE (saveAs ("Zz Kept Look", [&] { return saved.existsAsFile(); }));
    ASSERT_TRUE (pumpUntil (shownAsSelected)) << "the new preset is selected and scrolled into view";
    pump (300);
    auto screen = grabScreen ("feedback-5-preset-saved");
    const auto frame = list.selectionFrame->getScreenBounds();
    int turquoise = 0;
    for (int x = frame.getX(); x < frame.getRight(); ++x)
        for (int y = frame.getY(); y < frame.getY() + 4; ++y)
        {
            const auto c = screen.getPixelAt (x, y);
            turquoise += c.getBlue() > 150 && c.getGreen() > 150 && c.getRed() < 140 ? 1 : 0;
        }
    EXPECT_GT (turquoise, frame.getWidth()) << "the selection frame shows on the screen";

    // The same name again: the question, with its icon wholly inside the alert's box.
    auto question = [] { return findAnywhere<juce::AlertWindow>(); };
    ASSERT_NO_FATAL_FAILURE (saveAs ("Zz Kept Look", [&] { return question() != nullptr; }));
    pump (400);
    auto* alert = question();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Replace Preset?");
    screen = grabScreen ("feedback-6-replace-preset");
    const auto box = alert->getScreenBounds();
    const auto background = screen.getPixelAt (box.getX() + box.getWidth() / 2, box.getBottom() - 4);
    auto isBackground = [&] (int x, int y) { return near (screen.getPixelAt (box.getX() + x, box.getY() + y), background.getARGB(), 6); };
    int iconPixels = 0;
    for (int y = 14; y < 70; ++y)
        for (int x = 14; x < 70; ++x)
            iconPixels += isBackground (x, y) ? 0 : 1;
    EXPECT_GT (iconPixels, 300) << "the icon is drawn";
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 88; ++x)
            ASSERT_TRUE (isBackground (x, y)) << "icon paint at the box's top edge, at " << x << ", " << y;
    for (int y = 8; y < 70; ++y)
        for (int x = 1; x < 8; ++x)
            ASSERT_TRUE (isBackground (x, y)) << "icon paint at the box's left edge, at " << x << ", " << y;
    xdo ({"key", "Escape"});
    pumpUntil ([&] { return question() == nullptr; });
    EXPECT_TRUE (saved.existsAsFile());
}

TEST_F (FeedbackEndToEnd, ABubbleFollowsTypingInAFontWithItsLetters)
{
    const int symbols = findInstalledFont (sxtest::symbolFontFamily);
    ASSERT_NE (symbols, 0) << "the symbol font is among the installed fonts";
    GenericAppComponent* main = nullptr;
    auto* effect = startOnAPhoto (main);
    ASSERT_NE (effect, nullptr);

    // Every random draw of the new bubble falls on the symbol font's number.
    const int n = static_cast<int> (installedFonts().size());
    const float onSymbols = (static_cast<float> (symbols) + 0.5f) / static_cast<float> (n - 1);
    SxChalkboardBubbleItem* bubble = nullptr;
    {
        const ScopedEffectRandom draws ([onSymbols] { return onSymbols; });
        bubble = addBubble (*effect);
    }
    ASSERT_NE (bubble, nullptr);
    EXPECT_NE (bubble->currentFont, symbols) << "a font without the text's letters is left out";
    EXPECT_TRUE (fontShowsText (bubble->currentFont, bubble->textEditorString)) << bubble->textEditorString;
    ASSERT_TRUE (waitForRender (*main));

    // Typing without Return or leaving the editor: the board follows.
    const auto editor = bubbleEditorWithTheKeys();
    ASSERT_NE (editor, nullptr) << "the bubble's editor did not take the keys";
    const auto textBefore = bubble->textEditorString;
    const auto boardBefore = canvasPixels (*main);
    xdo ({"key", "End"});
    xdo ({"type", "--delay", "40", " now"});
    ASSERT_TRUE (pumpUntil ([&] { return bubble->textEditorString == textBefore + " now"; }))
        << bubble->textEditorString;
    EXPECT_TRUE (pumpUntil ([&] { return !main->isBusy() && canvasPixels (*main) != boardBefore; }))
        << "the board shows the typed text while the editor has the keys";
    EXPECT_TRUE (editor->hasKeyboardFocus (true));
    grabScreen ("feedback-7-typing");

    // The font box's list, as the screen shows it: the symbol font's row is marked (its name and
    // "(cannot write this text)" in grey, nothing black), a font that writes the text is not (black).
    juce::ComboBox* fontBox = bubble->fontBox.getComponent();
    ASSERT_NE (fontBox, nullptr);
    scrollIntoView (*fontBox);
    const auto fontList = [&] { return openListOf (*fontBox); };
    ASSERT_TRUE (
        clickUntil ([&]() -> juce::Component* { return fontBox; }, [&] { return fontList() != nullptr; }));
    pump (300);
    auto* symbolRow = fontList()->getChildComponent (symbols - 1);
    // A font that writes the text, other than the bubble's own (its row is highlighted).
    int writing = findInstalledFont ("DejaVu Sans");
    if (writing == bubble->currentFont)
        writing = findInstalledFont ("DejaVu Serif");
    ASSERT_GT (writing, 0);
    auto* textRow = fontList()->getChildComponent (writing - 1);
    ASSERT_TRUE (symbolRow->isShowing() && textRow->isShowing()) << "the rows are in the list's window";
    const auto screen = grabScreen ("feedback-7-font-list");
    const auto marked = inkOf (screen, *symbolRow), plain = inkOf (screen, *textRow);
    EXPECT_EQ (marked.black, 0) << "the symbol font's row has black text";
    EXPECT_GT (marked.grey, 30) << "the symbol font's row is not grey";
    const auto nameWidth =
        juce::roundToInt (juce::Font (15.0f).getStringWidthFloat (sxtest::symbolFontFamily));
    EXPECT_GT (marked.right, nameWidth + 60) << "no note after the symbol font's name";
    EXPECT_GT (plain.black, 20) << "a font that writes the text is drawn marked";
    key ("Escape");
    EXPECT_TRUE (pumpUntil ([&] { return fontList() == nullptr; }));
}

// Cyrillic and Greek pasted into a bubble whose font writes Latin only: on Return the bubble takes
// a font that writes them, the font box names it and the editor writes in it.
TEST_F (FeedbackEndToEnd, PastedLettersTheBubblesFontLacksTakeAFontThatWritesThem)
{
    const int latinOnly = findInstalledFont ("DejaVu Math TeX Gyre");
    ASSERT_NE (latinOnly, 0) << "the test needs fonts-dejavu-extra";
    GenericAppComponent* main = nullptr;
    auto* effect = startOnAPhoto (main);
    ASSERT_NE (effect, nullptr);
    SxChalkboardBubbleItem* bubble = addBubble (*effect);
    ASSERT_NE (bubble, nullptr);
    bubble->currentFont = latinOnly;
    bubble->updateControls();
    ASSERT_TRUE (waitForRender (*main));

    const auto editor = bubbleEditorWithTheKeys();
    ASSERT_NE (editor, nullptr) << "the bubble's editor did not take the keys";
    ASSERT_TRUE (pumpUntil (
        [&] { return bubble->fontBox != nullptr && bubble->fontBox->getSelectedId() == latinOnly; }));
    const auto text = juce::String::fromUTF8 ("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 "
                                              "\xce\x93\xce\xb5\xce\xb9\xce\xac");
    // Pasted: xdotool's typing of letters outside the keyboard map drops some of them.
    const auto boardBefore = canvasPixels (*main);
    juce::SystemClipboard::copyTextToClipboard (text);
    key ("ctrl+a ctrl+v");
    ASSERT_TRUE (pumpUntil ([&] { return bubble->textEditorString == text; }))
        << bubble->textEditorString;
    // The board follows the typing in the bubble's font, which lacks the letters.
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy() && canvasPixels (*main) != boardBefore; }));
    const auto boardWithoutLetters = canvasPixels (*main);
    grabScreen ("feedback-7-cyrillic-and-greek-typed");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return bubble->currentFont != latinOnly; }))
        << "the bubble keeps a font without Cyrillic and Greek letters";
    EXPECT_TRUE (fontShowsText (bubble->currentFont, text))
        << installedFontOrDefault (bubble->currentFont).getTypefaceName();
    EXPECT_EQ (bubble->fontBox->getText(), installedFontOrDefault (bubble->currentFont).getTypefaceName());
    EXPECT_EQ (editor->getFont().getTypefaceName(),
               installedFontOrDefault (bubble->currentFont).getTypefaceName());
    EXPECT_TRUE (
        pumpUntil ([&] { return !main->isBusy() && canvasPixels (*main) != boardWithoutLetters; }))
        << "the board does not follow the new font";
    scrollIntoView (*bubble->fontBox);
    grabScreen ("feedback-7-cyrillic-and-greek");
}

TEST_F (FeedbackEndToEnd, NewBubblesLeaveOutTheMathAndSymbolFontsWhichTheFontBoxMarks)
{
    std::vector<int> lyxSymbols;
    for (const char* family : sxtest::lyxSymbolFamilies)
    {
        lyxSymbols.push_back (findInstalledFont (family));
        ASSERT_NE (lyxSymbols.back(), 0) << family << ": the test needs fonts-lyx";
    }
    const auto isLyxSymbolFont = [&] (int font)
    { return std::find (lyxSymbols.begin(), lyxSymbols.end(), font) != lyxSymbols.end(); };
    GenericAppComponent* main = nullptr;
    auto* effect = startOnAPhoto (main);
    ASSERT_NE (effect, nullptr);

    // New bubbles whose draws fall on each of the symbol fonts, then some with the usual draws.
    const int n = static_cast<int> (installedFonts().size());
    SxChalkboardBubbleItem* bubble = nullptr;
    for (size_t i = 0; i < lyxSymbols.size() + 6; ++i)
    {
        if (i < lyxSymbols.size())
        {
            const float onFont = (static_cast<float> (lyxSymbols[i]) + 0.5f) / static_cast<float> (n - 1);
            const ScopedEffectRandom draws ([onFont] { return onFont; });
            bubble = addBubble (*effect);
        }
        else
            bubble = addBubble (*effect);
        ASSERT_NE (bubble, nullptr);
        EXPECT_FALSE (isLyxSymbolFont (bubble->currentFont))
            << installedFontOrDefault (bubble->currentFont).getTypefaceName() << " for "
            << bubble->textEditorString;
        EXPECT_TRUE (fontShowsText (bubble->currentFont, bubble->textEditorString))
            << bubble->textEditorString;
    }
    ASSERT_TRUE (waitForRender (*main));

    // The last bubble's font box: each symbol font's row is its name and the note in the interface
    // font, grey, on the screen as in the row's own drawing.
    juce::ComboBox* fontBox = bubble->fontBox.getComponent();
    ASSERT_NE (fontBox, nullptr);
    scrollIntoView (*fontBox);
    ASSERT_TRUE (clickUntil ([&]() -> juce::Component* { return fontBox; },
                             [&] { return openListOf (*fontBox) != nullptr; }));
    pump (300);
    const auto screen = grabScreen ("feedback-8-math-fonts");
    for (size_t i = 0; i < lyxSymbols.size(); ++i)
    {
        const juce::String name = sxtest::lyxSymbolFamilies[i];
        auto* row = openListOf (*fontBox)->getChildComponent (lyxSymbols[i] - 1);
        ASSERT_NE (row, nullptr);
        const auto drawn = row->createComponentSnapshot (row->getLocalBounds());
        // The pointer may rest on a row: it is drawn highlighted then.
        EXPECT_TRUE (
            sxtest::sameImages (drawn,
                                sxtest::markedFontRow (name, row->getWidth(), row->getHeight(), false)) ||
            sxtest::sameImages (drawn, sxtest::markedFontRow (name, row->getWidth(), row->getHeight(), true)))
            << name << " is not drawn as a marked row in the interface font";
        if (!row->isShowing())
            continue;
        const auto ink = inkOf (screen, *row);
        EXPECT_EQ (ink.black, 0) << name << "'s row has black text";
        EXPECT_GT (ink.grey, 30) << name << "'s row is not grey";
    }
    key ("Escape");
    EXPECT_TRUE (pumpUntil ([&] { return openListOf (*fontBox) == nullptr; }));
}
