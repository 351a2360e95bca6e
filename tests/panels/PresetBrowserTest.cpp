// The style browser: its orders and names, the preset list's thumbnails, favourites and delete
// mode, the category strip, and the browser's slides, buttons and tab timers.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/PresetContainer.h"
#include "panels/PresetManager.h"
#include "panels/PresetNames.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using presetnames::compareNaturalAscii;

// Runs the message loop for the given time. Timers, slides and posted clicks are delivered only
// while it runs, so code between two calls sees none of them happen.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Reduces a comparison result to -1, 0 or 1, so the table below tests the direction and not the
// size of the number returned.
int sign (int v)
{
    return (v > 0) - (v < 0);
}

juce::Image solid (juce::Colour colour, int w = 8, int h = 8)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Encodes in memory. JPEG is lossy, so the colour read back may be a little off, which is why
// thumbnails are compared with near() and not for equality.
juce::MemoryBlock jpegOf (juce::Colour colour)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (solid (colour), out);
    return out.getMemoryBlock();
}

void writeContainer (const juce::File& file, juce::Colour thumbnail)
{
    // The body holds one throwaway pair, since these tests look only at the thumbnail and the
    // file's name.
    SxPropertySet body;
    body.setValue ("k", "v");
    // A FileOutputStream on an existing file starts writing at its end, so an old container has to
    // go first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE (sx::writePresetContainer (out, body, jpegOf (thumbnail)));
}

// The centre colour of an image, to tell thumbnails apart.
juce::Colour centreOf (const juce::Image& image)
{
    // A missing thumbnail gives transparent black instead of a pixel read from a null image.
    // near() ignores alpha, so this value would also match plain black; the tests use other
    // colours or check isValid().
    return image.isValid() ? image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2)
                           : juce::Colours::transparentBlack;
}

bool near (juce::Colour a, juce::Colour b)
{
    // Each channel may differ by up to 11: 255 against 244 passes, 255 against 243 does not. Alpha
    // is not compared.
    return std::abs (a.getRed() - b.getRed()) < 12 && std::abs (a.getGreen() - b.getGreen()) < 12 &&
           std::abs (a.getBlue() - b.getBlue()) < 12;
}

// Plays the frame that owns the browser: it answers the questions from plain fields a test can set
// and records each request in a list or counter, so a test can check both that a call came and
// that none did.
struct FakeFrame : PresetManagerCallback
{
    bool hasWorkingImage() override { return photo; }
    void presetSelected (const juce::String& path) override { selected.add (path); }
    void presetsChanged (const juce::String& path) override { changed.add (path); }
    void switchEffect (int index) override { switches.push_back (index); }
    void selectCategory (int index, int, bool) override { categorySelections.push_back (index); }
    juce::StringArray getCategoryNames() override { return categories; }
    juce::StringArray getCurrentEffectTypeNames() override { return effects; }
    juce::StringArray getCurrentEffectFolderNames() override { return effects; }
    juce::String getStackEffectFolderName() override { return photo ? effects[0] : juce::String(); }
    void showSavePresetDialog() override { ++saveDialogs; }

    // Starts without a photo, so a test has to switch it on before deletes, thumbnail clicks and
    // the like are expected to work.
    bool photo = false;
    // The one default effect has the name of the folder made in SetUp, so the browser finds the
    // presets a test writes there.
    juce::StringArray selected, changed, categories{"Chalk"}, effects{"ChalkboardEffect"};
    std::vector<int> switches, categorySelections;
    int saveDialogs = 0;
};

// Gives each test its own config and data roots in a temporary folder. The folder is declared
// before the host and so is destroyed after it.
class PresetPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framework's timers run from here on; it stays up for the process (its static
        // caches stop their timers at exit).
        juce::initialiseJuce_GUI();
        // The roots are redirected before the preset folder is asked for, so that the path taken
        // on the next line lies in the temporary folder.
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        presets = getPresetRootFolder().getChildFile ("ChalkboardEffect");
        presets.createDirectory();
    }
    // The override is global, so it is undone here to keep it from reaching the next test.
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    juce::File preset (const juce::String& name) const { return presets.getChildFile (name); }

    // A built browser, closed below the bottom edge of a window-sized root.
    void build (PresetManager& browser, FakeFrame& frame, int width, int height)
    {
        // The callback and the size are in place before buildComponents, which needs the frame's
        // category and effect names. With the root 700 high, y = 700 is closed and 700 - height is
        // fully open.
        browser.callback = &frame;
        host.root.setSize (width, 700);
        host.root.addAndMakeVisible (browser);
        browser.setBounds (0, 700, width, height);
        browser.buildComponents();
    }

    sxtest::TempFolder folder;
    sxtest::TestKitHost host;
    juce::File presets;
};

// The names follow the order of presetButtons, so a joined string checks both the content and the
// order of the list.
juce::StringArray shownNames (const PresetImageList& list)
{
    juce::StringArray names;
    for (auto* button : list.presetButtons)
        names.add (juce::File (button->presetPath).getFileNameWithoutExtension());
    return names;
}
} // namespace

TEST (PresetNames, NaturalOrder)
{
    struct Case
    {
        const char *l, *r;
        int expected;
    };
    // Digit runs compare as numbers and leading zeros do not count, so "a01" equals "a1". A name
    // starting with a non-ASCII letter sorts after digits but before ASCII letters. The long run
    // of nines does not fit a 64-bit integer and must still come out greater than 1.
    const Case cases[] = {
        {"style 2.pre", "style 10.pre", -1},
        {"style 3.pre", "style 10.pre", -1},
        {"style 2.pre", "style 3.pre", -1},
        {"9 lives.pre", "a.pre", -1},
        {"a01.pre", "a1.pre", 0},
        {"a007b", "a7b", 0},
        {"\xc3\xa9t\xc3\xa9", "1abc", 1},
        {"\xc3\xa9t\xc3\xa9", "abc", -1},
        {"abc", "ab", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"x99999999999999999999999", "x1", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sign (compareNaturalAscii (c.l, c.r)), c.expected) << c.l << " vs " << c.r;

    juce::Array<juce::File> files;
    // Mixed capitals show that case is ignored: "style 3" lands between "Style 2" and "Style 10".
    // The files need not exist, as only their names are sorted.
    for (auto* name : {"Style 10.pre", "A.pre", "style 3.pre", "9 lives.pre", "Style 2.pre"})
        files.add (juce::File ("/p").getChildFile (name));
    presetnames::sortNaturally (files);
    juce::StringArray order;
    for (auto& f : files)
        order.add (f.getFileName());
    EXPECT_EQ (order.joinIntoString ("|"), "9 lives.pre|A.pre|Style 2.pre|style 3.pre|Style 10.pre");
}

TEST (PresetNames, FavouritesTextAndRefusedNames)
{
    // A name counts only once its semicolon is reached: "A;B" yields just A, and "A" yields
    // nothing. Empty entries are skipped and a repeated name keeps its first place.
    const std::pair<const char*, const char*> favourites[] = {{"Chalk;Chalk Dust;", "Chalk|Chalk Dust"},
                                                              {"A;B;A;", "A|B"},
                                                              {"A;B", "A"},
                                                              {"A", ""},
                                                              {"A;;B;; ", "A|B"},
                                                              {"", ""}};
    for (auto [stored, expected] : favourites)
        EXPECT_EQ (presetnames::parseFavourites (stored).names().joinIntoString ("|"),
                   juce::String (expected))
            << stored;
    // The last name gets a semicolon too; without it the parser would drop that name.
    EXPECT_EQ (presetnames::formatFavourites ({"Blue Board", "Chalk Dust"}), "Blue Board;Chalk Dust;");

    // Every list of names a preset can have reads back as it was written: a name that begins or
    // ends with a space, and two that differ only in letter case (presets in two folders). The
    // first came back without its space, and the second was dropped.
    const juce::StringArray named{" Sunset", "Chalk", "chalk", juce::CharPointer_UTF8 ("\xc3\x89t\xc3\xa9 "),
                                  "a.b"};
    // Checks first that each name is allowed, so the round trip below covers only names a preset
    // can really have.
    for (const auto& name : named)
        EXPECT_TRUE (presetnames::presetNameProblem (name).isEmpty()) << name;
    EXPECT_EQ (
        presetnames::parseFavourites (presetnames::formatFavourites (named)).names().joinIntoString ("|"),
        named.joinIntoString ("|"));

    // The semicolon is refused because it ends a name in the stored favourites; slashes and dot
    // names would point to another folder.
    for (auto* bad : {"", "  ", ".", "..", "../x", "a/b", "a\\b", "tab\there", "A;B"})
        EXPECT_TRUE (presetnames::presetNameProblem (bad).isNotEmpty()) << bad;
    // The text goes through CharPointer_UTF8 because a juce::String built from a plain char
    // pointer expects ASCII.
    for (auto* good : {"Sunset", "My look 2", "a.b", "Été"})
        EXPECT_TRUE (presetnames::presetNameProblem (juce::CharPointer_UTF8 (good)).isEmpty()) << good;
}

TEST_F (PresetPanels, ListOrdersFavouritesFirstAndPicksThumbnails)
{
    // Thumbnail preference: a same-named .jpg beats the embedded one; an embedded one is read;
    // a short container shows nothing; a rendered preview beats both.
    writeContainer (preset ("Style 2.pre"), juce::Colours::red);
    preset ("Style 2.jpg")
        .replaceWithData (jpegOf (juce::Colours::blue).getData(), jpegOf (juce::Colours::blue).getSize());
    writeContainer (preset ("Style 10.pre"), juce::Colours::lime);
    preset ("style 3.pre").replaceWithText ("VER2");
    preset ("9 lives.pre").replaceWithText ("<plist/>");
    // Favourites are stored without the file extension, and are written before the list is created
    // so that its first layout already sees them.
    host.getApplicationProperties().getUserSettings()->setValue ("presetFavString", "Style 10;");

    FakeFrame frame;
    PresetImageList list ("ChalkboardEffect", false);
    list.services = &frame;
    list.setSize (800, 128);
    list.layoutButtons();
    // The favourite "Style 10" leads although it would come last by name; the other three follow
    // in natural order.
    EXPECT_EQ (shownNames (list).joinIntoString ("|"), "Style 10|9 lives|Style 2|style 3");
    EXPECT_EQ (list.thumbnailSize, 76.0f);

    EXPECT_TRUE (near (centreOf (list.thumbnailFor (preset ("Style 2.pre"))), juce::Colours::blue));
    EXPECT_TRUE (near (centreOf (list.thumbnailFor (preset ("Style 10.pre"))), juce::Colours::lime));
    EXPECT_FALSE (list.thumbnailFor (preset ("style 3.pre")).isValid());
    SxImageRgbaBytes rendered (8, 8);
    rendered.fill (sxPackColor (255, 255, 0, 255));
    // The preview is filed under the preset's full path, the same file thumbnailFor is asked about
    // next.
    list.setRenderedImage (preset ("Style 10.pre").getFullPathName(), rendered);
    EXPECT_TRUE (near (centreOf (list.thumbnailFor (preset ("Style 10.pre"))), juce::Colours::yellow));

    // A rebuild replaces every per-preset component (and keeps the rendered preview).
    list.layoutButtons();
    // Four and not eight: the buttons of the first layout are gone.
    EXPECT_EQ (list.presetButtons.size(), 4);
    EXPECT_TRUE (near (centreOf (list.thumbnailFor (preset ("Style 10.pre"))), juce::Colours::yellow));
}

TEST_F (PresetPanels, DeletingAFavouriteForgetsItAndAnEmptyListLeavesDeleteMode)
{
    writeContainer (preset ("Sunset.pre"), juce::Colours::red);
    preset ("Sunset.jpg").replaceWithText ("not a picture");
    auto* settings = host.getApplicationProperties().getUserSettings();
    // "Other" has no file here. It has to stay in the setting, which shows that a delete takes out
    // only its own name.
    settings->setValue ("presetFavString", "Sunset;Other;");

    FakeFrame frame;
    PresetImageList list ("ChalkboardEffect", false);
    struct Deleted : PresetImageListCallback
    {
        void presetDeleted (const juce::String& path) override { paths.add (path); }
        juce::StringArray paths;
    } deleted;
    list.services = &frame;
    list.callback = &deleted;
    list.setSize (800, 128);
    list.layoutButtons();
    ASSERT_EQ (list.deleteButtons.size(), 1);

    // Without a photo nothing is deleted.
    list.toggleDeleteMode();
    // Cleared by hand so that the missing photo is the only reason left for the click to be
    // ignored.
    list.suppressClick = false;
    list.buttonClicked (list.deleteButtons[0]);
    EXPECT_TRUE (preset ("Sunset.pre").exists());

    frame.photo = true;
    list.buttonClicked (list.deleteButtons[0]);
    EXPECT_FALSE (preset ("Sunset.pre").exists());
    EXPECT_FALSE (preset ("Sunset.jpg").exists());
    // One entry only: the refused click above reported nothing, and removing the .jpg is not
    // reported as a second preset.
    EXPECT_EQ (deleted.paths, juce::StringArray (preset ("Sunset.pre").getFullPathName()));
    // The stored favourites lose the name at once: a later "Sunset" is no favourite.
    EXPECT_EQ (settings->getValue ("presetFavString"), "Other;");
    EXPECT_TRUE (list.presetButtons.isEmpty());
    EXPECT_FALSE (juce::Component::getCurrentlyModalComponent() == &list);
}

TEST_F (PresetPanels, HeartsMarkFavouritesOnlyInDeleteModeAndMoveThemAfterwards)
{
    for (auto* name : {"A.pre", "B.pre", "C.pre"})
        writeContainer (preset (name), juce::Colours::grey);
    FakeFrame frame;
    frame.photo = true;
    PresetImageList list ("ChalkboardEffect", false);
    list.services = &frame;
    list.setSize (800, 128);
    list.layoutButtons();

    // With no favourites yet the order is A, B, C, so index 2 is the heart of C.
    list.buttonClicked (list.favouriteButtons[2]); // not in delete mode: ignored
    EXPECT_TRUE (list.favourites.isEmpty());

    list.toggleDeleteMode();
    // Delete mode does not start within toggleDeleteMode itself; the message loop has to run
    // before isInDeleteMode turns true.
    pump (400);
    sxtest::waitUntil ([&] { return list.isInDeleteMode(); }); // later on a busy machine
    ASSERT_TRUE (list.isInDeleteMode());
    list.suppressClick = false;
    list.buttonClicked (list.favouriteButtons[2]);
    EXPECT_EQ (host.getApplicationProperties().getUserSettings()->getValue ("presetFavString"), "C;");
    EXPECT_EQ (shownNames (list).joinIntoString ("|"), "A|B|C") << "no move while in delete mode";

    list.suppressClick = false;
    list.toggleDeleteMode();
    pump (800);
    EXPECT_FALSE (list.isInDeleteMode());
    EXPECT_EQ (shownNames (list).joinIntoString ("|"), "C|A|B");
}

TEST (PresetSegmentController, TabsTakeHalfTheFirstPictureAndTheSelectedOneIsSilent)
{
    struct Counter : PresetSegmentControllerCallback
    {
        void segmentSelected (int index, PresetSegmentController*, juce::Button*) override
        {
            clicks.push_back (index);
        }
        std::vector<int> clicks;
    } counter;

    // A tab is half as wide as its picture: 214 gives 107 and 202 gives 101.
    for (auto [pictureWidth, expected] : {std::pair{214, 107}, {202, 101}})
    {
        PresetSegmentController strip (false);
        strip.setSize (600, 28);
        strip.callback = &counter;
        const auto normal = solid (juce::Colours::grey, pictureWidth, 56),
                   down = solid (juce::Colours::cyan, pictureWidth, 56);
        for (auto* text : {"One", "Two", "Three"})
            strip.addSegment (normal, normal, down, text);
        strip.setSize (600, 40); // later resizes leave the tabs' height alone
        strip.buildButtons();
        EXPECT_EQ (strip.tabWidth, expected);
        // The third tab starts two widths in, at 214 for tabs of 107, and keeps the height of 28
        // the strip had when the segments were added, not the later 40.
        EXPECT_EQ (strip.tabs[2]->getBounds(), juce::Rectangle<int> (2 * expected, 0, expected, 28));
        EXPECT_EQ (strip.selectedTab, strip.tabs[0]);

        counter.clicks.clear();
        // triggerClick only posts the click, so both wait until pump. The first selects the tab;
        // the second finds it selected already and adds nothing to the counter.
        strip.tabs[2]->triggerClick();
        strip.tabs[2]->triggerClick();
        pump (50);
        EXPECT_EQ (counter.clicks, std::vector<int> ({2})) << "a selected tab reports nothing";
        strip.setSelectedSegment (0);
        EXPECT_EQ (strip.tabs[2]->getNormalImage().getPixelAt (0, 0), normal.getPixelAt (0, 0));
        EXPECT_EQ (
            strip.tabs[2]->findChildWithID ("SxTiledButtonsLabel")->findColour (juce::Label::textColourId),
            juce::Colours::black);

        strip.setEnabled (false);
        // Called directly, because a disabled button would not pass on a triggered click and the
        // strip's own check would go untested.
        strip.buttonClicked (strip.tabs[1]);
        // Still the one click from before, so setSelectedSegment (0) did not report to the
        // callback either.
        EXPECT_EQ (counter.clicks.size(), 1u);
        EXPECT_EQ (strip.selectedTab, strip.tabs[0]);
    }
}

TEST_F (PresetPanels, BrowserSlidesStoresItsStateAndObeysButtonsByName)
{
    writeContainer (preset ("Sunset.pre"), juce::Colours::red);
    FakeFrame frame;
    PresetManager browser;
    build (browser, frame, 1000, 155);
    ASSERT_NE (browser.imageList, nullptr);
    EXPECT_EQ (browser.imageList->presetButtons.size(), 1);
    EXPECT_EQ (browser.effectStrip->tabs.size(), 1);
    EXPECT_FALSE (browser.randomizeButton->isVisible());

    // These buttons are never added to the browser; buttonClicked tells them apart by component
    // name alone.
    juce::TextButton up ("upArrowButton"), down ("presetArrowDownButton");
    browser.buttonClicked (&up);
    browser.buttonClicked (&down); // ignored: the browser is still sliding
    pump (400);
    sxtest::waitUntil ([&] { return browser.getY() == 700 - 155; }); // later on a busy machine
    EXPECT_EQ (browser.getY(), 700 - 155);
    auto* settings = host.getApplicationProperties().getUserSettings();
    // The default is the opposite of the expected value, here and after closing, so a setting that
    // was never written fails the check.
    EXPECT_TRUE (settings->getBoolValue ("PresetManagerOpened", false));

    browser.buttonClicked (&down);
    pump (400);
    sxtest::waitUntil ([&] { return browser.getY() == 700; });
    EXPECT_EQ (browser.getY(), 700);
    EXPECT_FALSE (settings->getBoolValue ("PresetManagerOpened", true));

    juce::TextButton add ("addPresetButton");
    browser.buttonClicked (&add);
    EXPECT_EQ (frame.saveDialogs, 1);

    // A thumbnail click is dropped without a photo.
    browser.imageList->presetButtons[0]->triggerClick();
    // A fixed wait, since there is no event to wait for when the click is expected to do nothing.
    pump (50);
    EXPECT_TRUE (frame.selected.isEmpty());
    frame.photo = true;
    browser.imageList->presetButtons[0]->triggerClick();
    sxtest::waitUntil ([&] { return !frame.selected.isEmpty(); });
    // Exactly one path: the click made without a photo was dropped, not kept for later.
    EXPECT_EQ (frame.selected, juce::StringArray (preset ("Sunset.pre").getFullPathName()));
}

TEST_F (PresetPanels, EachStripsPendingTabIsItsOwn)
{
    // Two categories of three effects each, in strips narrower than their tabs, so that a click
    // scrolls and waits.
    FakeFrame frame;
    frame.categories = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    frame.effects = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    PresetManager browser;
    build (browser, frame, 500, 185);
    ASSERT_NE (browser.appStrip, nullptr);

    // Both selections are made before the message loop runs, so they are pending together. The
    // indexes 9 and 11 differ, so a value that reached the wrong strip would show up in the lists
    // below.
    browser.segmentSelected (9, browser.appStrip, browser.appStrip->tabs[9]);
    browser.segmentSelected (11, browser.effectStrip, browser.effectStrip->tabs[11]);
    pump (700);
    EXPECT_EQ (frame.categorySelections, std::vector<int> ({9}))
        << "an effect-tab click must not drop the category";
    EXPECT_EQ (frame.switches, std::vector<int> ({11}));

    browser.setEnabled (false);
    // Called directly again, so it is the disabled browser that has to drop the selection; the
    // count of switches stays at one.
    browser.segmentSelected (0, browser.effectStrip, browser.effectStrip->tabs[0]);
    pump (500);
    EXPECT_EQ (frame.switches.size(), 1u);
}

TEST (PresetBrowserBuild, SetEnabledBeforeBuildingIsHarmless)
{
    // buildComponents has not run, so the strips and the list it makes are not there yet and
    // setEnabled has to manage with the flag alone.
    PresetManager browser;
    browser.setEnabled (false);
    EXPECT_FALSE (browser.enabled);
}
