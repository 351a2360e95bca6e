// The text bubble: its random start, the text picture (sizes, alignment, the single-line fit), its
// line and font rules, storage (the default font among them), copies, its handlers and the
// controls built from framework components. Needs installed fonts (the DejaVu families).
#include "MarkedFontRow.h"
#include "ObjectFixtures.h"
#include "effects/chalkboard/BubbleText.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxBubbleLookAndFeel.h"
#include "imaging/SxPropertySet.h"
#include "support/SymbolFont.h"
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"
#include "support/WaitUntil.h"
#include "tools/SxBrush.h"
#include "ui/RenderSupport.h"
#include "ui/SxComponent.h"

#include <map>

namespace
{
struct Ink
{
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Where a picture holds anything (alpha above 0).
Ink inkOf (const SxImageRgbaBytes& picture)
{
    Ink ink;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (sxAlpha (picture.getPixel (x, y)) != 0)
            {
                ++ink.count;
                ink.left = std::min (ink.left, x);
                ink.right = std::max (ink.right, x);
                ink.top = std::min (ink.top, y);
                ink.bottom = std::max (ink.bottom, y);
            }
    return ink;
}

juce::String installedName (const char* wanted)
{
    const int index = findInstalledFont (wanted);
    return index > 0 ? installedFonts()[static_cast<size_t> (index - 1)].getTypefaceName() : juce::String();
}

struct BubbleTest : ObjectTest
{
    BubbleTest()
    {
        if (findInstalledFont ("DejaVu Sans") == 0 || findInstalledFont ("DejaVu Serif") == 0)
            ADD_FAILURE() << "the tests need the DejaVu fonts (fonts-dejavu-core)";
    }

    // A bubble with a known text on the 1000 x 800 test board.
    SxChalkboardBubbleItem& bubble (SxChalkboardBubbleItem& item, const juce::String& text, int lineStyle = 0,
                                    int alignment = 0)
    {
        item.textEditorString = text;
        item.currentSelectedEditorStyle = lineStyle;
        item.alignmentMode = alignment;
        item.currentFont = findInstalledFont ("DejaVu Sans");
        item.delegate = &board;
        const SxPoint size = item.getSizeFromPicture();
        return place (item, {500.0f, 400.0f}, size);
    }
};
} // namespace

TEST_F (BubbleTest, ANewBubbleDrawsItsLookInOrder)
{
    const int n = static_cast<int> (installedFonts().size());
    ASSERT_GE (n, 2);
    // The fonts the font draw falls among: the installed fonts 1 .. n that write the text (every
    // preset text here is written by the same fonts).
    std::vector<int> writing;
    for (int font = 1; font <= n; ++font)
        if (fontShowsText (font, "Dinner Is In The Oven"))
            writing.push_back (font);
    ASSERT_GE (writing.size(), 2u);
    struct Case
    {
        float alignment, text, font, style;
        int alignmentMode;
        const char* expectedText;
        int expectedFont;
        int lineStyle;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0, "Menu", writing.front(), 0},
        {0.5f, 0.99f, 0.9999f, 0.6f, 1, "Back Soon", writing.back(), 1},
        {0.7f, 0.63f, 0.5f, 0.49f, 2, "Dinner Is In The Oven", writing[writing.size() / 2], 0},
    };
    for (const auto& c : cases)
    {
        // The chalk object's three draws and the image object's three come first.
        const ScopedEffectRandom draws (
            sequence ({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c.alignment, c.text, c.font, c.style}));
        SxChalkboardBubbleItem item;
        EXPECT_EQ (item.alignmentMode, c.alignmentMode);
        EXPECT_EQ (item.textEditorString, c.expectedText);
        EXPECT_EQ (item.currentFont, c.expectedFont);
        EXPECT_EQ (item.currentSelectedEditorStyle, c.lineStyle);
        EXPECT_FALSE (item.picture);
        EXPECT_FALSE (item.savePlacementImageToPreset);
        EXPECT_TRUE (item.showsEditMenuButton);
        EXPECT_EQ (item.getClassName(), "ChalkboardBubbleItem");
    }
    EXPECT_EQ (bubblePresetTexts().size(), 8);
}

TEST_F (BubbleTest, ItsShapeIsThatOfItsTextPicture)
{
    board.size = {2048.0f, 1024.0f};
    SxChalkboardBubbleItem item;
    item.delegate = &board;
    item.currentSelectedEditorStyle = 0;
    EXPECT_FLOAT_EQ (item.getSizeFromPicture().x, 1250.0f);
    EXPECT_FLOAT_EQ (item.getSizeFromPicture().y, 625.0f);
    item.currentSelectedEditorStyle = 1;
    EXPECT_FLOAT_EQ (item.getSizeFromPicture().y, 312.5f);
    EXPECT_EQ (item.getDefaultSize().x, 340.0f);
}

TEST_F (BubbleTest, RenderingMakesTheMasksOfTheTextPictureAndLetsThePictureGo)
{
    SxChalkboardBubbleItem item;
    bubble (item, "Call Me");
    item.renderMask (1.0f);
    EXPECT_FALSE (item.picture) << "the masks are all the board draws of the text";
    EXPECT_FALSE (item.chalkEraseImage);
    EXPECT_FALSE (item.colorBrushImage);
    ASSERT_TRUE (item.chalkMask && item.edgeMask);
    // The chalk object's masks follow the bubble's size on the board (625 and 312.5 image-scale
    // units on a 1000-pixel image: 610.35 x 305.18) at three pixels a unit, plus the borders.
    EXPECT_EQ (item.chalkMask->width, 1841);
    EXPECT_EQ (item.chalkMask->height, 925);
    EXPECT_GT (
        *std::max_element (item.chalkMask->pixels, item.chalkMask->pixels + item.chalkMask->pixelCount()), 0);

    // The text picture, 2500 x 1250: white text (straight alpha, so every inked pixel is white at
    // its own alpha). The masks are the chalk object's of that picture.
    SxChalkboardFunItem ofPicture;
    ofPicture.picture.reset (item.makeTextPicture());
    const SxImageRgbaBytes& text = *ofPicture.picture;
    EXPECT_EQ (text.width, 2500);
    EXPECT_EQ (text.height, 1250);
    EXPECT_GT (inkOf (text).count, 1000);
    for (size_t k = 0; k < text.pixelCount(); ++k)
    {
        if (sxAlpha (text.pixels[k]) != 0)
        {
            ASSERT_EQ (text.pixels[k] | 0xffu, sxPackColor (255, 255, 255, 255)) << k;
        }
    }
    ofPicture.scale = item.scale;
    ofPicture.renderMask (1.0f);
    for (auto [mask, same] : {std::pair{item.chalkMask.get(), ofPicture.chalkMask.get()},
                              std::pair{item.edgeMask.get(), ofPicture.edgeMask.get()}})
    {
        ASSERT_EQ (mask->pixelCount(), same->pixelCount());
        EXPECT_TRUE (std::equal (mask->pixels, mask->pixels + mask->pixelCount(), same->pixels));
    }

    SxBrush brush (20.0f, 0.0f, 1.0f);
    item.eraseStroke (item.center, brush, 255, false);
    ASSERT_TRUE (item.chalkEraseImage);
    EXPECT_EQ (item.chalkEraseImage->width, 500);
    EXPECT_EQ (item.chalkEraseImage->height, 500);
}

TEST_F (BubbleTest, AlignmentPlacesTheText)
{
    const struct
    {
        int mode, flags;
    } flagCases[] = {{0, 1}, {1, 36}, {2, 2}, {3, 12}, {-1, 12}, {7, 12}};
    for (const auto& c : flagCases)
        EXPECT_EQ (bubble::justificationFlags (c.mode), c.flags) << c.mode;

    // A short paragraph: left starts at the margin of 125, right ends at 2375, centred sits in
    // the middle both ways, and a stored alignment of 3 is centred at the top.
    struct Placement
    {
        int mode;
        Ink ink;
    };
    std::vector<Placement> placements;
    for (int mode : {0, 1, 2, 3})
    {
        SxChalkboardBubbleItem item;
        bubble (item, "Menu", 0, mode);
        const SxImageRef<SxImageRgbaBytes> text (item.makeTextPicture());
        placements.push_back ({mode, inkOf (*text)});
    }
    const Ink& left = placements[0].ink;
    const Ink& centred = placements[1].ink;
    const Ink& right = placements[2].ink;
    const Ink& top = placements[3].ink;
    EXPECT_NEAR (left.left, 125, 80);
    EXPECT_NEAR (right.right, 2375, 80);
    EXPECT_NEAR ((centred.left + centred.right) / 2, 1250, 40);
    EXPECT_NEAR ((centred.top + centred.bottom) / 2, 625, 120);
    EXPECT_NEAR ((top.left + top.right) / 2, 1250, 40);
    EXPECT_LT (top.top, 62 + 200) << "centred at the top";
    EXPECT_LT (top.bottom, centred.bottom - 200);
    EXPECT_EQ (left.top, centred.top) << "left and right without a vertical flag are centred vertically";
    EXPECT_EQ (right.top, centred.top);
}

TEST_F (BubbleTest, ASingleLineShrinksUntilItFits)
{
    const juce::Font font = installedFontOrDefault (findInstalledFont ("DejaVu Sans"));
    // A short text fits at the starting height.
    std::vector<float> tried;
    EXPECT_EQ (bubble::fitSingleLineHeight (font, "Menu", 625, &tried), 550.0f);
    EXPECT_EQ (tried.size(), 1u);

    // A long one shrinks by at least 5 % a step and stops at the first height that fits.
    tried.clear();
    const juce::String longLine = "Dinner Is In The Oven, Back In A Bit, Went Shopping";
    const float height = bubble::fitSingleLineHeight (font, longLine, 625, &tried);
    ASSERT_GE (tried.size(), 2u);
    for (size_t i = 1; i < tried.size(); ++i)
        EXPECT_LE (tried[i], std::floor (tried[i - 1] * 0.95f)) << i;
    auto lineBox = [&] (float h)
    {
        juce::GlyphArrangement line;
        line.addLineOfText (font.withHeight (h), longLine, 0.0f, 0.0f);
        return line.getBoundingBox (0, -1, true);
    };
    EXPECT_LE (lineBox (height).getWidth(), 2250.0f);
    EXPECT_LE (lineBox (height).getHeight(), 0.9f * 625.0f);
    EXPECT_GT (lineBox (tried[tried.size() - 2]).getWidth(), 2250.0f);

    // A line that cannot fit stops at the last height tried before the next would be 7 or less.
    tried.clear();
    const juce::String endless = juce::String::repeatedString ("W", 3000);
    const float tiny = bubble::fitSingleLineHeight (font, endless, 625, &tried);
    EXPECT_EQ (tried.back(), tiny);
    EXPECT_GT (tiny, 7.0f);
    juce::GlyphArrangement line;
    line.addLineOfText (font.withHeight (tiny), endless, 0.0f, 0.0f);
    const float w = line.getBoundingBox (0, -1, true).getWidth();
    EXPECT_GT (w, 2250.0f);
    EXPECT_LE (static_cast<int> (tiny * std::min (2250.0f / w, 0.95f)), 7);
}

TEST_F (BubbleTest, SwitchingToASingleLineHalvesTheBubbleAndRendersBothBoxes)
{
    SxChalkboardBubbleItem item;
    bubble (item, "Back Soon", 0);
    const SxBounds before = quadBoundingBox (item);
    board.zoom = 2.0f;
    item.setLineStyle (1);
    EXPECT_EQ (item.currentSelectedEditorStyle, 1);
    EXPECT_FLOAT_EQ (item.scale.y, item.scale.x * 0.25f);
    ASSERT_TRUE (item.chalkMask) << "rendered again";
    const SxImageRef<SxImageRgbaBytes> text (item.makeTextPicture());
    EXPECT_EQ (text->width, 2500);
    EXPECT_EQ (text->height, 625);

    // The union of both boxes, each grown by 30 screen pixels (15 image pixels at zoom 2).
    const SxBounds after = quadBoundingBox (item);
    ASSERT_EQ (host.areas.size(), 1u);
    const SxBounds& area = host.areas[0];
    EXPECT_EQ (area.left, std::min (before.left, after.left) - 15.0f);
    EXPECT_EQ (area.top, std::min (before.top, after.top) - 15.0f);
    EXPECT_EQ (area.right, std::max (before.right, after.right) + 15.0f);
    EXPECT_EQ (area.bottom, std::max (before.bottom, after.bottom) + 15.0f);
    EXPECT_EQ (undo.undoPushes, 0);

    item.setAlignment (2);
    EXPECT_EQ (item.alignmentMode, 2);
    EXPECT_EQ (host.areas.size(), 2u);
    EXPECT_EQ (host.areas[1], after);
    // A bar that is not one of the bubble's is ignored.
    item.segmentChosen (0, nullptr);
    EXPECT_EQ (item.alignmentMode, 2);
}

TEST_F (BubbleTest, StoresTheFontByNameAndBringsTheDefaultFontBack)
{
    const juce::String serif = installedName ("DejaVu Serif");
    const juce::String first = installedFonts()[0].getTypefaceName();
    struct Case
    {
        juce::String stored; // the empty string: no key
        int font;            // 0 the default font, else the installed number
        juce::String savedAgain;
    };
    const Case cases[] = {
        {serif, findInstalledFont (serif), serif},
        {serif.toUpperCase(), findInstalledFont (serif), serif},
        {"No Such Typeface", 1, first},
        {{}, 1, first},
        {defaultFontStoredName(), 0, defaultFontStoredName()},
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        if (c.stored.isNotEmpty())
            set.setString ("currentFontName", c.stored);
        SxChalkboardBubbleItem item;
        place (item, {}, {1.0f, 1.0f});
        item.loadFromPropertySet (set, {});
        EXPECT_EQ (item.currentFont, c.font) << c.stored;
        SxPropertySet saved;
        item.saveToPropertySet (saved, {});
        EXPECT_EQ (saved.getValue ("currentFontName"), c.savedAgain) << c.stored;
    }

    // Any number outside the installed fonts is the default font and is stored as such.
    SxChalkboardBubbleItem item;
    place (item, {}, {1.0f, 1.0f});
    item.currentFont = static_cast<int> (installedFonts().size()) + 1;
    SxPropertySet saved;
    item.saveToPropertySet (saved, {});
    EXPECT_EQ (saved.getValue ("currentFontName"), defaultFontStoredName());
}

TEST_F (BubbleTest, StoredSetsHoldTheTextButNeitherPictureNorTheImageSettings)
{
    SxChalkboardBubbleItem item;
    bubble (item, "Things To Do:", 1, 2);
    item.renderMask (1.0f);
    SxBrush brush (20.0f, 0.0f, 1.0f);
    item.paintStroke (item.center, brush, sxPackColor (200, 10, 10, 255), false);
    item.eraseStroke (item.center, brush, 255, false);
    SxPropertySet set;
    item.saveToPropertySet (set, {});
    for (const char* key :
         {"placementImage", "outlineDetail", "outlineAccuracy", "shadeStrength", "edgeStyle", "shadingStyle"})
        EXPECT_FALSE (set.containsKey (key)) << key;
    EXPECT_EQ (set.getValue ("textEditorString"), "Things To Do:");
    EXPECT_EQ (set.getValue ("alignmentMode"), "2");
    EXPECT_EQ (set.getValue ("currentSelectedEditorStyle"), "1");
    EXPECT_TRUE (set.containsKey ("colorBrushImage")) << "strokes are kept";
    EXPECT_TRUE (set.containsKey ("chalkEraseImage")) << "strokes are kept";

    // Read back, the bubble renders its text again.
    SxChalkboardBubbleItem loaded;
    place (loaded, {}, {1.0f, 1.0f});
    loaded.loadFromPropertySet (set, {});
    EXPECT_EQ (loaded.textEditorString, "Things To Do:");
    EXPECT_EQ (loaded.alignmentMode, 2);
    EXPECT_EQ (loaded.currentSelectedEditorStyle, 1);
    EXPECT_EQ (loaded.currentFont, item.currentFont);
    EXPECT_TRUE (loaded.maskDirty);
    EXPECT_FALSE (loaded.picture);
    loaded.decodeStoredLayers();
    ASSERT_TRUE (loaded.chalkEraseImage);
    EXPECT_EQ (loaded.chalkEraseImage->width, 500);

    // Missing keys: empty text, alignment and line style 0.
    loaded.loadFromPropertySet (SxPropertySet(), {});
    EXPECT_TRUE (loaded.textEditorString.isEmpty());
    EXPECT_EQ (loaded.alignmentMode, 0);
    EXPECT_EQ (loaded.currentSelectedEditorStyle, 0);
}

TEST_F (BubbleTest, ADuplicateCarriesTheTextFontAndStylesOnly)
{
    SxChalkboardBubbleItem item;
    bubble (item, "Went Shopping", 1, 2);
    item.currentFont = findInstalledFont ("DejaVu Serif");
    item.chalkColor = sxPackColor (3, 4, 5, 255);
    item.outlineDetail = 0.123f;
    item.edgeStyle = 2;

    std::unique_ptr<SxFunItem> copy (item.clone());
    auto* dup = dynamic_cast<SxChalkboardBubbleItem*> (copy.get());
    ASSERT_NE (dup, nullptr);
    const float ownDetail = dup->outlineDetail;
    dup->copyFrom (item);
    EXPECT_EQ (dup->textEditorString, "Went Shopping");
    EXPECT_EQ (dup->currentFont, item.currentFont);
    EXPECT_EQ (dup->alignmentMode, 2);
    EXPECT_EQ (dup->currentSelectedEditorStyle, 1);
    EXPECT_EQ (dup->chalkColor, sxPackColor (3, 4, 5, 255));
    EXPECT_EQ (dup->outlineDetail, ownDetail);
    EXPECT_EQ (dup->edgeStyle, 0);
    EXPECT_FALSE (dup->savePlacementImageToPreset) << "a duplicate never stores its text picture";
}

TEST_F (BubbleTest, ControlChangesAndACommittedTextPushUndo)
{
    SxChalkboardBubbleItem item;
    bubble (item, "Menu");
    item.maskDirty = false;
    juce::Component chip ("chalkColorPicker"), slider ("strength");
    item.controlChanged (&chip);
    item.controlChanged (&slider);
    EXPECT_EQ (undo.undoPushes, 2);
    EXPECT_EQ (host.areas.size(), 2u);
    EXPECT_FALSE (item.maskDirty) << "the bubble's strength slider does not mark its masks";

    // A text no new bubble starts with: a new bubble's undo snapshot holds its drawn preset text,
    // and committing that same text is rightly no step.
    juce::TextEditor editor;
    editor.setText ("Out Until Six", false);
    item.textCommitted (editor);
    EXPECT_EQ (item.textEditorString, "Out Until Six");
    ASSERT_TRUE (item.chalkMask) << "rendered";
    EXPECT_EQ (host.areas.size(), 3u);
    EXPECT_EQ (host.areas.back(), quadBoundingBox (item));
    EXPECT_EQ (undo.undoPushes, 3);
}

TEST_F (BubbleTest, TheEditorDropsLineBreaksAndTheFontBoxChoosesTheFont)
{
    SxComponent container ({});
    container.setSize (340, 320);
    SxChalkboardBubbleItem item;
    bubble (item, "Call Me");
    item.currentFont = findInstalledFont ("DejaVu Serif");
    item.buildEditPopover (&container);
    ASSERT_NE (item.textEditor, nullptr);
    ASSERT_NE (item.fontBox, nullptr);
    EXPECT_EQ (item.textEditor->getName(), "SxChalkboardBubbleItemTextEditor");
    EXPECT_EQ (item.textEditor->getBounds(), juce::Rectangle<int> (0, 38, 339, 86));
    EXPECT_EQ (item.fontBox->getBounds(), juce::Rectangle<int> (185, 137, 150, 26));
    EXPECT_EQ (item.fontBox->getNumItems(), static_cast<int> (installedFonts().size()));
    EXPECT_EQ (item.textEditor->getText(), "Call Me");
    EXPECT_EQ (item.textEditor->getFont().getTypefaceName(), installedName ("DejaVu Serif"));
    EXPECT_EQ (item.textEditor->getFont().getHeight(), 25.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (item.currentFont, findInstalledFont ("DejaVu Serif")) << "building the box keeps the font";

    // Typing a line break: the editor and the bubble keep the text without it.
    item.textEditor->setCaretPosition (4);
    item.textEditor->insertTextAtCaret ("\r\n");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (item.textEditor->getText(), "Call Me");
    EXPECT_EQ (item.textEditorString, "Call Me");
    EXPECT_EQ (withoutLineBreaks ("a\rb\nc\r\n"), "abc");

    // Choosing a font renders the bubble at once, then pushes its undo snapshot.
    host.areas.clear();
    item.chalkMask.reset();
    item.fontBox->setSelectedId (findInstalledFont ("DejaVu Sans"), juce::sendNotificationSync);
    EXPECT_EQ (item.currentFont, findInstalledFont ("DejaVu Sans"));
    EXPECT_EQ (item.textEditor->getFont().getTypefaceName(), installedName ("DejaVu Sans"));
    ASSERT_TRUE (item.chalkMask) << "rendered again";
    EXPECT_EQ (host.areas.size(), 1u);
    EXPECT_EQ (undo.undoPushes, 1);

    // A second build shows the same controls again.
    juce::TextEditor* editor = item.textEditor;
    SxComponent other ({});
    other.setSize (340, 320);
    item.buildEditPopover (&other);
    EXPECT_EQ (item.textEditor, editor);
    EXPECT_EQ (item.popoverPanel->getParentComponent(), &other);
}

// Wherever the random draws of a new bubble fall, its font is one that the font box lists, and
// the box built for it names that font. The lowest draw used to give the framework's default
// font, which the box does not list: the box stayed blank while the board wrote the text.
TEST_F (BubbleTest, ANewBubblesFontBoxNamesItsFontWhereverTheDrawFalls)
{
    const int n = static_cast<int> (installedFonts().size());
    for (int step = 0; step <= 2 * n; ++step)
    {
        const float value = static_cast<float> (step) / static_cast<float> (2 * n + 1);
        SCOPED_TRACE (value);
        const ScopedEffectRandom draws ([value] { return value; });
        SxComponent container ({});
        container.setSize (340, 320);
        SxChalkboardBubbleItem item;
        item.delegate = &board;
        place (item, {500.0f, 400.0f}, item.getSizeFromPicture());
        item.buildEditPopover (&container);
        ASSERT_NE (item.fontBox, nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_TRUE (item.currentFont >= 1 && item.currentFont <= n) << item.currentFont;
        EXPECT_EQ (item.fontBox->getSelectedId(), item.currentFont);
        EXPECT_EQ (item.fontBox->getText(), item.getFont().getTypefaceName());
        EXPECT_TRUE (fontShowsText (item.currentFont, item.textEditorString)) << item.textEditorString;
    }
}

// Typing follows on the board: the bubble is rendered a moment after the first key, once for all
// the keys typed meanwhile, without waiting for the editor to lose the focus.
TEST_F (BubbleTest, TypingRendersTheBubbleOnceAMomentLater)
{
    SxComponent container ({});
    container.setSize (340, 320);
    SxChalkboardBubbleItem item;
    bubble (item, "Menu");
    item.buildEditPopover (&container);
    ASSERT_NE (item.textEditor, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    item.chalkMask.reset();
    host.areas.clear();

    item.textEditor->setCaretPosition (4);
    for (const char* key : {" ", "f", "o", "r"})
        item.textEditor->insertTextAtCaret (key);
    auto* messages = juce::MessageManager::getInstance();
    // The editor reports each change by message; a busy machine may take a while to deliver all four.
    // When the render comes is not looked at: the framework's timer thread counts a timer started
    // while it slept from before the start, so the delay may be cut short by up to that sleep.
    EXPECT_TRUE (sxtest::waitUntil ([&] { return item.textEditorString == "Menu for"; }, 5000, 2))
        << item.textEditorString;
    const auto deadline = juce::Time::getMillisecondCounter() + sxtest::scaledTimeout (5000);
    while (host.areas.empty() && juce::Time::getMillisecondCounter() < deadline)
        messages->runDispatchLoopUntil (10);
    messages->runDispatchLoopUntil (SxChalkboardBubbleItem::kTypingRenderDelayMs * 2); // nothing more comes
    ASSERT_EQ (host.areas.size(), 1u) << "one render for the four keys";
    EXPECT_EQ (host.areas.back(), quadBoundingBox (item));
    ASSERT_TRUE (item.chalkMask) << "rendered";
    EXPECT_GT (
        *std::max_element (item.chalkMask->pixels, item.chalkMask->pixels + item.chalkMask->pixelCount()), 0);
    EXPECT_EQ (undo.undoPushes, 0);
}

namespace
{
// The installed fonts with a symbol font among them (first, by its name) and the math and symbol
// fonts of fonts-lyx, added before the list is first read.
struct SymbolFontTest : ObjectTest
{
    SymbolFontTest()
    {
        sxtest::writeSymbolFont (folder.child ("fonts/symbols.ttf"));
        juce::Typeface::scanFolderForFonts (folder.child ("fonts"));
        juce::Typeface::scanFolderForFonts (juce::File (sxtest::lyxFontFolder));
        symbols = findInstalledFont (sxtest::symbolFontFamily);
        sans = findInstalledFont ("DejaVu Sans");
        for (const char* family : sxtest::lyxSymbolFamilies)
            lyxSymbols.push_back (findInstalledFont (family));
    }
    void SetUp() override
    {
        if (symbols == 0)
            GTEST_SKIP() << "the font list was made before the test font was added (run this test alone)";
        ASSERT_NE (sans, 0) << "the test needs fonts-dejavu-core";
        for (size_t i = 0; i < lyxSymbols.size(); ++i)
            ASSERT_NE (lyxSymbols[i], 0) << sxtest::lyxSymbolFamilies[i] << ": the test needs fonts-lyx";
    }
    bool isLyxSymbolFont (int font) const
    {
        return std::find (lyxSymbols.begin(), lyxSymbols.end(), font) != lyxSymbols.end();
    }
    sxtest::TempFolder folder;
    int symbols = 0, sans = 0;
    std::vector<int> lyxSymbols;
};
} // namespace

TEST_F (SymbolFontTest, AFontWithoutTheTextsGlyphsIsNotPickedAndIsMarked)
{
    struct Case
    {
        const char* text;
        bool symbolsShow, sansShows;
    };
    // The symbol font has a glyph for alpha but writes no language, and its space is a box.
    for (const auto& c : {Case{"Menu", false, true}, Case{"\xce\xb1 \xce\xb1\n", false, true},
                          Case{" \t", false, true}, Case{"Back \xce\xb1", false, true}})
    {
        const auto text = juce::String::fromUTF8 (c.text);
        EXPECT_EQ (fontShowsText (symbols, text), c.symbolsShow) << c.text;
        EXPECT_EQ (fontShowsText (sans, text), c.sansShows) << c.text;
    }

    // A new bubble whose draw falls where the symbol font would be writes in another font.
    const int n = static_cast<int> (installedFonts().size());
    const float onSymbols = (static_cast<float> (symbols) + 0.5f) / static_cast<float> (n - 1);
    {
        const ScopedEffectRandom draws (sequence ({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, onSymbols, 0.0f}));
        SxChalkboardBubbleItem item;
        EXPECT_EQ (item.textEditorString, "Menu");
        EXPECT_NE (item.currentFont, symbols);
        EXPECT_TRUE (fontShowsText (item.currentFont, "Menu")) << item.currentFont;
    }

    // In the font box, a symbol font is named in the default font, grey, with a note, and its row
    // is wide enough for the note; a font that writes the text is a plain item.
    SxBubbleLookAndFeel look;
    look.bubbleText = "Menu";
    auto idealWidth = [] (juce::LookAndFeel& l, const juce::String& item)
    {
        int w = 0, h = 0;
        l.getIdealPopupMenuItemSize (item, false, 24, w, h);
        return w;
    };
    juce::LookAndFeel_V2 plain;
    juce::StringArray marked{sxtest::symbolFontFamily};
    for (const char* family : sxtest::lyxSymbolFamilies)
        marked.add (family);
    for (const auto& name : marked)
    {
        EXPECT_EQ (idealWidth (look, name),
                   idealWidth (plain, name + "  " + SxBubbleLookAndFeel::lacksGlyphsNote))
            << name;
        for (bool highlighted : {false, true})
        {
            juce::Image drawn (juce::Image::ARGB, 400, 24, true);
            juce::Graphics g (drawn);
            look.drawPopupMenuItem (g, {0, 0, 400, 24}, false, true, highlighted, false, false, name, {},
                                    nullptr, nullptr);
            EXPECT_TRUE (sxtest::sameImages (drawn, sxtest::markedFontRow (name, 400, 24, highlighted)))
                << name;
        }
    }
    EXPECT_EQ (idealWidth (look, "DejaVu Sans"), idealWidth (plain, "DejaVu Sans"));
}

// The math and symbol fonts of fonts-lyx have a glyph on every letter's code point; wherever a new
// bubble's random draws fall, it writes its text in a font that writes it, never in one of them.
TEST_F (SymbolFontTest, ANewBubbleNeverWritesInAMathOrSymbolFont)
{
    for (const auto& text : bubblePresetTexts())
        for (const int font : lyxSymbols)
            EXPECT_FALSE (fontShowsText (font, text))
                << installedFontOrDefault (font).getTypefaceName() << ": " << text;

    // One bubble for every font a draw can fall on (every draw the same number, so the texts vary too).
    const int n = static_cast<int> (installedFonts().size());
    for (int draw = 0; draw < n - 1; ++draw)
    {
        const float value = (static_cast<float> (draw) + 0.5f) / static_cast<float> (n - 1);
        const ScopedEffectRandom draws ([value] { return value; });
        SxChalkboardBubbleItem item;
        EXPECT_FALSE (isLyxSymbolFont (item.currentFont))
            << installedFontOrDefault (item.currentFont).getTypefaceName() << " for "
            << item.textEditorString;
        EXPECT_TRUE (fontShowsText (item.currentFont, item.textEditorString)) << item.currentFont;
    }
}

// Each number that is taken is drawn alike, however many refused numbers lie before it; the draw
// finds nothing only when nothing is taken.
TEST (FontDraw, EveryTakenNumberIsDrawnAlike)
{
    // Runs of refused numbers at the start, between the taken ones and at the end.
    const std::vector<bool> taken = {false, false, false, true,  false, false, false, false,
                                     false, true,  true,  false, true,  false, false};
    const auto isTaken = [&taken] (int number) { return taken[static_cast<size_t> (number)]; };
    const int count = static_cast<int> (taken.size());
    juce::Random seeded (52);
    std::map<int, int> drawn;
    constexpr int draws = 8000;
    for (int i = 0; i < draws; ++i)
    {
        const auto number = drawAccepted (seeded.nextFloat(), count, isTaken);
        ASSERT_TRUE (number.has_value());
        ++drawn[*number];
    }
    ASSERT_EQ (drawn.size(), 4u);
    for (const auto& [number, times] : drawn)
    {
        EXPECT_TRUE (isTaken (number)) << number;
        EXPECT_NEAR (times, draws / 4, draws / 20) << number;
    }

    const auto all = [] (int) { return true; };
    EXPECT_EQ (drawAccepted (0.0f, 5, all), 0);
    EXPECT_EQ (drawAccepted (0.99999f, 5, all), 4);
    EXPECT_EQ (drawAccepted (0.99999f, count, isTaken), 12);
    EXPECT_FALSE (drawAccepted (0.5f, 5, [] (int) { return false; }).has_value());
    EXPECT_FALSE (drawAccepted (0.5f, 0, all).has_value());
}

// The installed fonts hold runs of math and symbol fonts; new bubbles, drawn from a seeded source,
// write in every font that writes their text about as often as in any other.
TEST_F (SymbolFontTest, NewBubblesDrawEveryFontThatWritesTheirTextAlike)
{
    const int n = static_cast<int> (installedFonts().size());
    // Each bubble's share for each font: one over the number of fonts the draw may fall on
    // (the installed fonts 1 .. n) that write the bubble's text.
    std::map<juce::String, std::vector<int>> writers;
    for (const auto& text : bubblePresetTexts())
        for (int font = 1; font <= n; ++font)
            if (fontShowsText (font, text))
                writers[text].push_back (font);
    std::map<int, double> expected;
    std::map<int, int> drawn;
    constexpr int bubbles = 1200;
    juce::Random seeded (52);
    const ScopedEffectRandom draws ([&seeded] { return seeded.nextFloat(); });
    for (int i = 0; i < bubbles; ++i)
    {
        SxChalkboardBubbleItem item;
        ++drawn[item.currentFont];
        const auto& fonts = writers[item.textEditorString];
        ASSERT_GE (fonts.size(), 2u) << item.textEditorString;
        for (const int font : fonts)
            expected[font] += 1.0 / static_cast<double> (fonts.size());
    }
    for (const auto& [font, times] : drawn)
        EXPECT_TRUE (expected.count (font) != 0)
            << installedFontOrDefault (font).getTypefaceName() << " cannot write the texts";
    for (const auto& [font, share] : expected)
    {
        EXPECT_GT (drawn[font], share / 2.0) << installedFontOrDefault (font).getTypefaceName();
        EXPECT_LT (drawn[font], share * 2.0) << installedFontOrDefault (font).getTypefaceName();
    }
}

// A committed text the bubble's font cannot write takes a font that writes it, and the font box
// and the editor show that font; a text the font writes keeps it, and so does a text no font
// writes. "DejaVu Math TeX Gyre" writes Latin only.
TEST_F (BubbleTest, ACommittedTextTheFontCannotWriteTakesAFontThatWritesIt)
{
    const int latinOnly = findInstalledFont ("DejaVu Math TeX Gyre");
    const int sans = findInstalledFont ("DejaVu Sans");
    ASSERT_NE (latinOnly, 0) << "the test needs fonts-dejavu-extra";
    const auto cyrillicAndGreek = juce::String::fromUTF8 ("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 "
                                                          "\xce\x93\xce\xb5\xce\xb9\xce\xac");
    const auto chinese = juce::String::fromUTF8 ("\xe4\xbd\xa0\xe5\xa5\xbd");
    ASSERT_TRUE (fontShowsText (latinOnly, "Menu"));
    ASSERT_FALSE (fontShowsText (latinOnly, cyrillicAndGreek));
    ASSERT_TRUE (fontShowsText (sans, cyrillicAndGreek));

    struct Case
    {
        int font;
        juce::String text;
        bool keepsFont;
        float draw; // every random draw, the font's among them
    };
    const Case cases[] = {
        {latinOnly, cyrillicAndGreek, false, 0.0f},   // the first font that writes it
        {latinOnly, cyrillicAndGreek, false, 0.999f}, // the last
        {latinOnly, "Back Soon", true, 0.0f},
        {sans, cyrillicAndGreek, true, 0.0f},
        {latinOnly, chinese, true, 0.0f}, // no installed font writes it
    };
    for (const auto& c : cases)
    {
        const float draw = c.draw;
        const ScopedEffectRandom draws ([draw] { return draw; });
        SxComponent container ({});
        container.setSize (340, 320);
        SxChalkboardBubbleItem item;
        bubble (item, "Menu");
        item.currentFont = c.font;
        item.buildEditPopover (&container);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_EQ (item.currentFont, c.font);

        item.textEditor->setText (c.text, false);
        item.textEditorReturnKeyPressed (*item.textEditor);
        ASSERT_EQ (item.textEditorString, c.text);
        if (c.keepsFont)
        {
            EXPECT_EQ (item.currentFont, c.font) << c.text;
            continue;
        }
        EXPECT_TRUE (fontShowsText (item.currentFont, c.text))
            << installedFontOrDefault (item.currentFont).getTypefaceName() << ": " << c.text;
        EXPECT_EQ (item.fontBox->getSelectedId(), item.currentFont);
        EXPECT_EQ (item.fontBox->getText(), item.getFont().getTypefaceName())
            << "the font box names the font";
        EXPECT_EQ (item.textEditor->getFont().getTypefaceName(), item.getFont().getTypefaceName());
        // The board shows the text in the new font: the masks are those of its picture.
        ASSERT_TRUE (item.chalkMask);
        SxChalkboardFunItem inNewFont;
        inNewFont.picture.reset (new SxImageRgbaBytes (
            bubble::renderText (c.text, item.getFont(), 0, false, bubble::paragraphHeight)));
        inNewFont.scale = item.scale;
        inNewFont.renderMask (item.lastRenderScale());
        ASSERT_EQ (item.chalkMask->pixelCount(), inNewFont.chalkMask->pixelCount());
        EXPECT_TRUE (std::equal (item.chalkMask->pixels,
                                 item.chalkMask->pixels + item.chalkMask->pixelCount(),
                                 inNewFont.chalkMask->pixels));
    }
}

// A font chosen by hand stays while the text stays, even one that cannot write it (the font box
// marks it); a new text it cannot write takes a font that writes it again.
TEST_F (BubbleTest, AFontChosenByHandStaysWhileTheTextStays)
{
    const int latinOnly = findInstalledFont ("DejaVu Math TeX Gyre");
    ASSERT_NE (latinOnly, 0) << "the test needs fonts-dejavu-extra";
    const auto greek = juce::String::fromUTF8 ("\xce\x93\xce\xb5\xce\xb9\xce\xac");
    SxComponent container ({});
    container.setSize (340, 320);
    SxChalkboardBubbleItem item;
    bubble (item, "Menu");
    item.currentFont = latinOnly;
    item.buildEditPopover (&container);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    item.textEditor->setText (greek, false);
    item.textEditorReturnKeyPressed (*item.textEditor);
    ASSERT_NE (item.currentFont, latinOnly);
    const int serif = findInstalledFont ("DejaVu Serif");
    for (const int chosen : {serif, latinOnly})
    {
        item.fontBox->setSelectedId (chosen, juce::sendNotificationSync);
        EXPECT_EQ (item.currentFont, chosen);
        // The editor loses the focus with the text unchanged.
        item.textEditorFocusLost (*item.textEditor);
        EXPECT_EQ (item.currentFont, chosen);
        EXPECT_EQ (item.fontBox->getSelectedId(), chosen);
    }
    item.textEditor->setText (greek + " " + greek, false);
    item.textEditorFocusLost (*item.textEditor);
    EXPECT_NE (item.currentFont, latinOnly);
    EXPECT_TRUE (fontShowsText (item.currentFont, item.textEditorString));
}
