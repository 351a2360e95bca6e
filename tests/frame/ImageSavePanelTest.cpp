#include "frame/ImageSavePanel.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/FolderReadWatch.h"
#include "support/PhotoReadBack.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/looks/SxDialogLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

using sx::ImageSavePanel;
using sx::SavedPhotoFormat;

TEST (ImageSavePanel, TheProposedNamePicksTheFormatAndTheFormatTheExtension)
{
    const struct
    {
        const char* proposed;
        int index;
        const char* name;
        bool qualityShown;
        const char* best;
        const char* allowed;
    } cases[] = {
        {"IMG_0001.NEF", 0, "IMG_0001.jpg", true, "Best", "jpg"},
        {"scan.tif", 3, "scan.tiff", false, "Best", "tiff"},
        {"picture.jpeg", 0, "picture.jpg", true, "Best", "jpg"},
        {"Photo.PNG", 2, "Photo.png", false, "Best", "png"},
        {"art.JP2", 1, "art.jp2", true, "Lossless", "jp2"},
        {"untitled", 0, "untitled", true, "Best", "jpg"},
    };
    for (const auto& c : cases)
    {
        auto panel = ImageSavePanel::savePanel();
        EXPECT_EQ (panel->title, "Save Image");
        panel->setNameFieldStringValue (c.proposed);
        panel->configureSavePanel();
        EXPECT_EQ (panel->getSelectedIndex(), c.index) << c.proposed;
        EXPECT_EQ (panel->getNameField(), c.name) << c.proposed;
        EXPECT_EQ (panel->isQualityVisible(), c.qualityShown) << c.proposed;
        EXPECT_EQ (panel->getBestLabel(), c.best) << c.proposed;
        EXPECT_EQ (panel->getAllowedExtension(), c.allowed) << c.proposed;
    }
}

TEST (ImageSavePanel, ChoosingFormatsInTurn)
{
    auto panel = ImageSavePanel::savePanel();
    panel->setNameFieldStringValue ("holiday.jpg");
    panel->configureSavePanel();

    const struct
    {
        int index;
        SavedPhotoFormat format;
        const char* name;
        bool qualityShown;
        const char* best;
    } steps[] = {
        {1, SavedPhotoFormat::jpeg2000, "holiday.jp2", true, "Lossless"},
        {0, SavedPhotoFormat::jpeg, "holiday.jpg", true, "Best"},
        {3, SavedPhotoFormat::tiff, "holiday.tiff", false, "Best"},
        {2, SavedPhotoFormat::png, "holiday.png", false, "Best"},
        // No selection keeps the format but proposes the JPEG extension.
        {-1, SavedPhotoFormat::png, "holiday.jpg", true, "Best"},
    };
    for (const auto& s : steps)
    {
        panel->selectIndex (s.index);
        EXPECT_EQ (panel->imageType, s.format) << s.index;
        EXPECT_EQ (panel->getNameField(), s.name) << s.index;
        EXPECT_EQ (panel->isQualityVisible(), s.qualityShown) << s.index;
        EXPECT_EQ (panel->getBestLabel(), s.best) << s.index;
    }

    // A name without an extension stays as it is.
    panel->setNameField ("holiday");
    panel->selectIndex (3);
    EXPECT_EQ (panel->getNameField(), "holiday");
    EXPECT_EQ (panel->getAllowedExtension(), "tiff");
}

TEST (ImageSavePanel, QualityAndTheFileForATypedName)
{
    auto panel = ImageSavePanel::savePanel();
    EXPECT_FLOAT_EQ (panel->getImageProperties().quality, 0.8f);
    panel->setQuality (0);
    EXPECT_FLOAT_EQ (panel->getImageProperties().quality, 0.0f);
    panel->setQuality (150);
    EXPECT_FLOAT_EQ (panel->getImageProperties().quality, 1.0f);

    // The typed name's extension, when it is one of the four formats', chooses the format; any
    // other name gets the chosen format's extension.
    panel->setDirectoryURL (juce::File ("/photos"));
    const struct
    {
        int index;
        const char* typed;
        const char* file;
        SavedPhotoFormat format;
        int indexAfter;
    } cases[] = {
        {0, "a.jpg", "/photos/a.jpg", SavedPhotoFormat::jpeg, 0},
        {0, "a.JPEG", "/photos/a.JPEG", SavedPhotoFormat::jpeg, 0},
        {0, "a", "/photos/a.jpg", SavedPhotoFormat::jpeg, 0},
        {0, "my.photo", "/photos/my.photo.jpg", SavedPhotoFormat::jpeg, 0},
        {0, "a.png", "/photos/a.png", SavedPhotoFormat::png, 2},
        {0, "a.Tiff", "/photos/a.Tiff", SavedPhotoFormat::tiff, 3},
        {2, "a.JP2", "/photos/a.JP2", SavedPhotoFormat::jpeg2000, 1},
        {3, "b.TIF", "/photos/b.TIF", SavedPhotoFormat::tiff, 3},
        {3, "b.jpeg", "/photos/b.jpeg", SavedPhotoFormat::jpeg, 0},
        {1, "c.jp2", "/photos/c.jp2", SavedPhotoFormat::jpeg2000, 1},
        {1, "c.png.txt", "/photos/c.png.txt.jp2", SavedPhotoFormat::jpeg2000, 1},
        {2, "png", "/photos/png.png", SavedPhotoFormat::png, 2},
    };
    for (const auto& c : cases)
    {
        panel->selectIndex (c.index);
        EXPECT_EQ (panel->fileForName (c.typed).getFullPathName(), c.file) << c.typed;
        EXPECT_EQ (panel->getImageProperties().format, c.format) << c.typed;
        EXPECT_EQ (panel->getSelectedIndex(), c.indexAfter) << c.typed;
        EXPECT_EQ (panel->isQualityVisible(), c.indexAfter < 2) << c.typed;
    }
}

namespace
{
struct ImageSavePanelDialog : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    std::shared_ptr<ImageSavePanel> panel = ImageSavePanel::savePanel();
    std::vector<int> responses;

    std::unique_ptr<sx::ImageSavePanelComponent> open (const juce::String& proposed)
    {
        panel->setDirectoryURL (folder.get());
        panel->setNameFieldStringValue (proposed);
        panel->configureSavePanel();
        return std::make_unique<sx::ImageSavePanelComponent> (panel,
                                                              [this] (int r) { responses.push_back (r); });
    }
};

juce::TextButton* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return b;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}
} // namespace

TEST_F (ImageSavePanelDialog, TheAccessoryFollowsThePopUpAndANewFileIsChosenAtOnce)
{
    auto dialog = open ("scan.tif");
    EXPECT_EQ (dialog->getBrowser().getSelectedFile (0).getFileName(), "scan.tiff");
    EXPECT_FALSE (dialog->getQualitySlider().isVisible());
    EXPECT_EQ (dialog->getQualitySlider().getValue(), 80.0);

    dialog->getFormatBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (dialog->getBrowser().getSelectedFile (0).getFileName(), "scan.jp2");
    EXPECT_TRUE (dialog->getQualitySlider().isVisible());
    EXPECT_EQ (dialog->getBestLabel().getText(), "Lossless");
    dialog->getQualitySlider().setValue (100.0, juce::sendNotificationSync);

    dialog->typeName ("board");
    dialog->save();
    ASSERT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
    EXPECT_EQ (panel->URL(), folder.child ("board.jp2"));
    EXPECT_EQ (panel->getImageProperties().format, SavedPhotoFormat::jpeg2000);
    EXPECT_FLOAT_EQ (panel->getImageProperties().quality, 1.0f);

    // Answered once: closing afterwards sends nothing more.
    dialog.reset();
    EXPECT_EQ (responses.size(), 1u);
}

TEST_F (ImageSavePanelDialog, ATypedExtensionChoosesTheFormatWritten)
{
    // Typed into the name box with a format chosen (by the proposed name), saved: the file that is
    // written, in the format its first bytes announce, and the pop-up and quality controls
    // following a format that the typed extension chose.
    const struct
    {
        const char* proposed;
        const char* typed;
        const char* written;
        const char* format;
        int indexAfter;
    } cases[] = {
        {"photo.jpg", "drawing.png", "drawing.png", "PNG", 2},
        {"photo.jpg", "Drawing.PNG", "Drawing.PNG", "PNG", 2},
        {"photo.jpg", "my.photo", "my.photo.jpg", "JPEG", 0},
        {"photo.jpg", "scan.tif", "scan.tif", "TIFF", 3},
        {"photo.jpg", "art.jp2", "art.jp2", "JPEG2000", 1},
        {"photo.png", "shot.jpeg", "shot.jpeg", "JPEG", 0},
        {"photo.png", "shot", "shot.png", "PNG", 2},
        {"photo.tif", "board.JPG", "board.JPG", "JPEG", 0},
        {"photo.jp2", "board.tiff", "board.tiff", "TIFF", 3},
    };
    auto* picture = new SxImageRgbaBytes (16, 12);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            picture->setPixel (sxPackColor (x * 15, y * 20, 90, 255), x, y);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.proposed) + " / " + c.typed);
        responses.clear();
        auto dialog = open (c.proposed);
        dialog->typeName (c.typed);
        dialog->save();
        ASSERT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
        EXPECT_EQ (panel->URL(), folder.child (c.written));
        EXPECT_EQ (dialog->getFormatBox().getSelectedItemIndex(), c.indexAfter);
        EXPECT_EQ (dialog->getQualitySlider().isVisible(), c.indexAfter < 2);

        juce::String error;
        ASSERT_TRUE (sx::savePhotoFile (*picture, panel->URL(), panel->getImageProperties(), error)) << error;
        EXPECT_EQ (sxtest::photoFormatByMagic (folder.child (c.written)), c.format);
        if (juce::String (c.typed) + ".jpg" != c.written)
        {
            EXPECT_FALSE (folder.child (juce::String (c.typed) + ".jpg").existsAsFile());
        }
    }
    picture->release();
}

// Offered the name of a picture that exists in its folder: a name typed at once, while the panel
// still reads the folder, stays in the name box once the folder has been read, and is the file
// chosen; the picture of the offered name is not what the panel names.
TEST_F (ImageSavePanelDialog, ANameTypedWhileTheFolderIsReadIsKept)
{
    ASSERT_TRUE (folder.child ("photo.jpg").replaceWithText ("the person's picture"));
    // Enough other pictures that the folder is still being read when the panel has opened.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (folder.child ("Trip " + juce::String (i) + ".jpg").create());
    auto dialog = open ("photo.jpg");
    auto* list = sxtest::firstPartOfType<juce::FileListComponent> (dialog->getBrowser());
    auto* box = sx::fileNameBox (dialog->getBrowser());
    ASSERT_NE (list, nullptr);
    ASSERT_NE (box, nullptr);
    ASSERT_EQ (box->getText(), "photo.jpg");
    {
        sxtest::FolderReadWatch watch (list->directoryContentsList);
        box->setText ("mended", true); // before the message loop has come round once
        ASSERT_TRUE (sxtest::waitUntil ([&] { return watch.folderRead(); }));
    }
    ASSERT_EQ (box->getText(), "mended") << "the file found in the folder took the name box";
    dialog->save();
    ASSERT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
    EXPECT_EQ (panel->URL(), folder.child ("mended.jpg"));
}

TEST_F (ImageSavePanelDialog, ClosingTheWindowCancels)
{
    auto dialog = open ("a.jpg");
    dialog.reset();
    EXPECT_EQ (responses, std::vector<int> ({ImageSavePanel::cancelResponse}));
}

TEST_F (ImageSavePanelDialog, ReplacingAnExistingFileIsAskedFirst)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    ASSERT_TRUE (folder.child ("photo.jpg").replaceWithText ("the user's photo"));

    for (const auto& answer : {juce::String ("Cancel"), juce::String ("Replace")})
    {
        responses.clear();
        auto dialog = open ("photo.jpg");
        dialog->addToDesktop (0);
        dialog->setVisible (true);
        dialog->save();
        EXPECT_TRUE (responses.empty());
        auto* alert = dynamic_cast<juce::AlertWindow*> (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Replace File?");
        // In the kit's dark dialog look, not the framework's light one.
        EXPECT_EQ (&alert->getLookAndFeel(), &sxDialogLookAndFeel());
        const auto snapshot = alert->createComponentSnapshot (alert->getLocalBounds());
        const juce::Colour body (sx::palette::panelBody);
        const auto corner = snapshot.getPixelAt (4, alert->getHeight() - 4);
        EXPECT_EQ (corner.getRed(), body.getRed());
        EXPECT_EQ (corner.getGreen(), body.getGreen());
        EXPECT_EQ (corner.getBlue(), body.getBlue());
        auto* button = findButton (*alert, answer);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        ASSERT_TRUE (
            sxtest::waitUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));

        if (answer == "Replace")
        {
            sxtest::waitUntil ([&] { return !responses.empty(); }); // later on a busy machine
            EXPECT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
            EXPECT_EQ (panel->URL(), folder.child ("photo.jpg"));
        }
        else
            EXPECT_TRUE (responses.empty());
    }
}

// The question before a file is replaced is a destructive one: Cancel is the default (it has the
// focus, Return and Escape press it, it is drawn blue) and Replace takes no keyboard focus; Return
// and Escape, delivered through the question's window to its focused component as the window
// system delivers keys, keep the file and the save dialog; Alt+R, Replace's own key, replaces.
TEST_F (ImageSavePanelDialog, ReturnAndEscapeInTheReplaceQuestionKeepTheFile)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    ASSERT_TRUE (folder.child ("photo.jpg").replaceWithText ("the user's photo"));

    enum class Outcome
    {
        keeps,      // answers Cancel
        unanswered, // leaves the question up
        replaces
    };
    const struct
    {
        const char* name;
        juce::KeyPress key;
        Outcome outcome;
    } presses[] = {
        {"Return", juce::KeyPress (juce::KeyPress::returnKey), Outcome::keeps},
        {"Escape", juce::KeyPress (juce::KeyPress::escapeKey), Outcome::keeps},
        {"r", juce::KeyPress ('r'), Outcome::unanswered},
        {"Alt+R", juce::KeyPress ('r', juce::ModifierKeys::altModifier, 0), Outcome::replaces},
    };
    const auto questionGone = [] { return juce::Component::getNumCurrentlyModalComponents() == 0; };
    for (const auto& press : presses)
    {
        SCOPED_TRACE (press.name);
        responses.clear();
        auto dialog = open ("photo.jpg");
        dialog->addToDesktop (0);
        dialog->setVisible (true);
        dialog->save();
        auto* alert = dynamic_cast<juce::AlertWindow*> (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (alert, nullptr);
        ASSERT_EQ (alert->getName(), "Replace File?");
        EXPECT_EQ (&alert->getLookAndFeel(), &sxDialogLookAndFeel());
        auto* replace = findButton (*alert, "Replace");
        auto* cancel = findButton (*alert, "Cancel");
        ASSERT_NE (replace, nullptr);
        ASSERT_NE (cancel, nullptr);
        EXPECT_TRUE (sxDrawsAsReturnButton (*cancel));
        EXPECT_FALSE (sxDrawsAsReturnButton (*replace));
        EXPECT_FALSE (replace->getWantsKeyboardFocus());
        // The question takes the keyboard as it opens; its focus goes to Cancel.
        EXPECT_TRUE (sxtest::waitUntil ([&] { return cancel->hasKeyboardFocus (false); }));

        alert->getPeer()->handleKeyPress (press.key);
        switch (press.outcome)
        {
        case Outcome::replaces:
            ASSERT_TRUE (sxtest::waitUntil ([&] { return !responses.empty(); })) << "Alt+R did not replace";
            EXPECT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
            EXPECT_EQ (panel->URL(), folder.child ("photo.jpg"));
            EXPECT_TRUE (questionGone());
            continue;
        case Outcome::unanswered:
            // A plain letter is no answer (a shortcut clicks its button through a posted message: the
            // loop runs a moment for it).
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            ASSERT_FALSE (questionGone()) << press.name << " answered the question";
            EXPECT_TRUE (responses.empty()) << press.name << " replaced the file";
            alert->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            break;
        case Outcome::keeps:
            break;
        }
        ASSERT_TRUE (sxtest::waitUntil (questionGone)) << press.name << " did not answer the question";
        // The answer reaches the dialog asynchronously; the dialog then still shows, unanswered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_TRUE (responses.empty()) << press.name << " replaced the file";
        EXPECT_EQ (folder.child ("photo.jpg").loadFileAsString(), "the user's photo");
    }
}

// A name typed with one of the formats' extensions shows that format in the pop-up as it is typed,
// with the quality controls that go with it, as the pop-up already changes the name's extension;
// the typed name stays as typed. A name without such an extension leaves the format alone.
TEST_F (ImageSavePanelDialog, TheFormatBoxFollowsTheTypedName)
{
    auto dialog = open ("photo.jpg");
    auto* box = sx::fileNameBox (dialog->getBrowser());
    ASSERT_NE (box, nullptr);
    const struct
    {
        const char* typed;
        int index;
    } steps[] = {
        {"crop1.png", 2}, {"crop1.pn", 2},  {"crop1", 2},     {"crop1.JPEG", 0}, {"crop1.tif", 3},
        {"crop1.gif", 3}, {"sub/x.jp2", 1}, {"sub.png/x", 1}, {"x.jpg", 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.typed);
        box->setText (step.typed, true); // as typed: the box tells its listeners
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the box tells of it in a message
        EXPECT_EQ (box->getText(), step.typed);
        EXPECT_EQ (dialog->getFormatBox().getSelectedItemIndex(), step.index);
        EXPECT_EQ (dialog->getFormatBox().getText(), ImageSavePanel::formatNames()[step.index]);
        EXPECT_EQ (dialog->getQualitySlider().isVisible(), step.index < 2);
        EXPECT_EQ (panel->getImageProperties().format,
                   (std::array{SavedPhotoFormat::jpeg, SavedPhotoFormat::jpeg2000, SavedPhotoFormat::png,
                               SavedPhotoFormat::tiff}[size_t (step.index)]));
    }
}

// By the keyboard alone, keys through the dialog's window: Tab from the name box reaches every
// control in turn, the Quality slider and the file list among them, and comes back to the name box;
// each shows that it has the focus: a ring along its top edge (the slider and the file list, which
// draw none of their own, get it too), or a text box's turquoise outline (the folder box's text).
// The focused slider takes the arrows.
TEST_F (ImageSavePanelDialog, TabReachesEveryControlWithItsFocusDrawn)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    ASSERT_TRUE (folder.child ("old.jpg").replaceWithText ("a picture"));
    auto dialog = open ("photo.jpg");
    dialog->addToDesktop (0);
    dialog->setVisible (true);
    auto* box = sx::fileNameBox (dialog->getBrowser());
    ASSERT_TRUE (sxtest::waitUntil ([&] { return box->hasKeyboardFocus (false); }));
    auto* list = dynamic_cast<juce::Component*> (dialog->getBrowser().getDisplayComponent());
    ASSERT_NE (list, nullptr);
    const auto ringShows = [&] (juce::Component& c)
    {
        const auto picture = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
        const auto area = dialog->getLocalArea (&c, c.getLocalBounds());
        const int inset = std::min (16, area.getWidth() / 4);
        const auto turquoise = [] (juce::Colour p) // the outline, smoothed over two rows
        { return p.getRed() < 110 && p.getGreen() > 130 && p.getBlue() > 140; };
        const bool textBox = dynamic_cast<juce::TextEditor*> (&c) != nullptr;
        for (int y = area.getY(); y <= area.getY() + 2; ++y)
        {
            int marked = 0;
            for (int x = area.getX() + inset; x < area.getRight() - inset; ++x)
                marked += (textBox ? turquoise (picture.getPixelAt (x, y))
                                   : picture.getPixelAt (x, y).getBrightness() > 0.9f)
                              ? 1
                              : 0;
            if (marked > (area.getWidth() - 2 * inset) * 3 / 4)
                return true;
        }
        return false;
    };
    std::vector<juce::Component*> reached;
    for (int i = 0; i < 12 && (reached.empty() || reached.back() != box); ++i)
    {
        dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        reached.push_back (focused);
        if (focused != box)
            EXPECT_TRUE (ringShows (*focused))
                << "the focus on " << focused->getName() << " (Tab " << reached.size() << ") is not drawn";
    }
    ASSERT_EQ (reached.back(), box) << "Tab did not come back round to the name box";
    const auto position = [&] (juce::Component* c)
    { return std::find (reached.begin(), reached.end(), c) - reached.begin(); };
    EXPECT_EQ (position (&dialog->getFormatBox()), 0);
    EXPECT_EQ (position (&dialog->getQualitySlider()), 1) << "Tab skipped the Quality slider";
    EXPECT_LT (position (list), static_cast<long> (reached.size())) << "Tab never reached the file list";
    EXPECT_EQ (reached.size(), 8u); // Format, Quality, Cancel, Save, folder box, up, list, name

    // On the slider, the arrows move the quality.
    dialog->getQualitySlider().grabKeyboardFocus();
    ASSERT_TRUE (dialog->getQualitySlider().hasKeyboardFocus (false));
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (panel->getQuality(), 79);
}
