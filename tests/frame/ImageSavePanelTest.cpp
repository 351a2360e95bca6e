#include "frame/ImageSavePanel.h"
#include "support/TempFolder.h"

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

    panel->setDirectoryURL (juce::File ("/photos"));
    const struct
    {
        int index;
        const char* typed;
        const char* file;
    } cases[] = {{0, "a.jpg", "/photos/a.jpg"}, {0, "a.JPEG", "/photos/a.JPEG"},
                 {0, "a", "/photos/a.jpg"},     {0, "a.png", "/photos/a.png.jpg"},
                 {3, "b.TIF", "/photos/b.TIF"}, {1, "c.jp2", "/photos/c.jp2"}};
    for (const auto& c : cases)
    {
        panel->selectIndex (c.index);
        EXPECT_EQ (panel->fileForName (c.typed).getFullPathName(), c.file) << c.typed;
        EXPECT_EQ (panel->getImageProperties().format, panel->imageType);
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
        auto* button = findButton (*alert, answer);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        if (answer == "Replace")
        {
            EXPECT_EQ (responses, std::vector<int> ({ImageSavePanel::okResponse}));
            EXPECT_EQ (panel->URL(), folder.child ("photo.jpg"));
        }
        else
            EXPECT_TRUE (responses.empty());
    }
}
