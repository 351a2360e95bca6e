// Save Photo and Print: both start from the full-resolution render. Saving asks for a place,
// format and quality, then the picture is written in the background with the photo's resolution
// and camera data; a failure is told to the user. Printing fits the picture to the page.
#include "frame/GenericAppComponent.h"
#include "frame/PhotoSaveFlow.h"
#include "frame/PhotoSaveQueue.h"
#include "frame/PhotoWriteShown.h"
#include "platform/SavesUnderWay.h"
#include "imaging/SxImageRgbaBytes.h"
#include "frame/ImageSavePanel.h"
#include "frame/PhotoPrinting.h"
#include "ui/SxAlertComponent.h"

namespace
{
// A saved photo's failure is told until the person has closed its message: the save is under way
// until then, so that a quit made meanwhile, before the message could be read (typed right after
// Save, the window closed, a signal), waits, and is let go once the person has answered it. The
// program stays with the work that was not saved; a quit made once the person has answered (the
// message still sliding away) is theirs, and is carried out.
class SaveFailureAlert : public SxAlertComponent
{
public:
    SaveFailureAlert (const juce::String& message, std::shared_ptr<sx::SaveUnderWay> held)
        : SxAlertComponent ("errorAlert", "Cannot Save Photo", message, nullptr), saving (std::move (held))
    {
    }

    void buttonClicked (juce::Button* button) override
    {
        // Taken as the sheet takes it: once, and not while it still moves.
        if (!dismissed && !animator.isAnimating (this))
            saving->fail();
        SxAlertComponent::buttonClicked (button);
    }

private:
    ~SaveFailureAlert() override { saving->fail(); }

    std::shared_ptr<sx::SaveUnderWay> saving;
};
} // namespace

void GenericAppComponent::savePhoto()
{
    if (isHost (kAnyHost))
    {
        applyForHost();
        return;
    }
    // No save is on its way until the person's Save in the panel: a quit made during the render or
    // in the panel is carried out at once, as from any dialog (keys typed ahead of the panel, a
    // Return and a quit among them, are carried out in their order: ui/TypedAhead.h).
    SxImageRgbaBytes* result = renderHiRes();
    if (result == nullptr)
        return;
    disableToolTips();

    auto* values = getUserSettings();
    const juce::File photoFile =
        juce::File::isAbsolutePath (photoOrigin.path) ? juce::File (photoOrigin.path) : juce::File();
    const auto startFolder = photoSaveStartFolder (
        values != nullptr ? values->getValue (kLastDirectoryForSaveKey) : juce::String(), useImageLocation,
        photoFile);

    auto panel = sx::ImageSavePanel::savePanel();
    if (startFolder != juce::File())
        panel->setDirectoryURL (startFolder);
    panel->setNameFieldStringValue (photoFile.getFileName());

    juce::Component::SafePointer<GenericAppComponent> self (this);
    panel->beginSheetModalForWindow (
        mainWindow,
        [self, panel = panel.get(), result] (int response)
        {
            if (self == nullptr || response != sx::ImageSavePanel::okResponse)
            {
                result->release();
                if (self != nullptr)
                    self->enableToolTips();
                return;
            }
            // Under way from the person's Save until the picture is written or its failure told.
            auto saving = std::make_shared<sx::SaveUnderWay>();
            auto shown = std::make_shared<sx::PhotoWriteShown>();
            const juce::File target = panel->URL();
            if (auto* settings = self->getUserSettings())
                settings->setValue (kLastDirectoryForSaveKey, lastDirectoryForSaveValue (target));
            if (savesOntoWhite (target))
                result->flattenOnto (kSxOpaqueWhite);

            auto encode = panel->getImageProperties();
            encode.dpiX = self->photoOrigin.properties.dpiX;
            encode.dpiY = self->photoOrigin.properties.dpiY;
            encode.exif = self->photoOrigin.properties.exif;
            // The queue takes the picture over; the component keeps nothing of it. The save is under
            // way until the file is written, or its failure told: a quit made meanwhile waits for
            // that, and a failure keeps the program open with its message.
            photoSaveQueue().save (
                result, target, encode,
                [self, saving, shown] (const juce::File& written, const juce::String& error)
                {
                    shown->end();
                    if (error.isEmpty())
                    {
                        saving->end();
                        return;
                    }
                    if (self == nullptr)
                    {
                        saving->fail();
                        return;
                    }
                    const auto message =
                        "The photo could not be saved as " + written.getFileName().quoted() + ". " + error;
                    juce::Logger::writeToLog ("Cannot Save Photo: " + message);
                    // Adds itself to the window and deletes itself when closed.
                    new SaveFailureAlert (message, std::move (saving));
                });
            self->enableToolTips();
        });
}

void GenericAppComponent::print()
{
    SxImageRgbaBytes* result = renderHiRes();
    if (result == nullptr)
        return;
    auto& settings = sx::sharedPrintSettings();
    sx::preparePrintSettings (settings, result->width, result->height);

    juce::Component::SafePointer<GenericAppComponent> self (this);
    sx::showPrintPanel (mainWindow, settings,
                        [self, result, &settings] (bool print)
                        {
                            if (print && self != nullptr)
                            {
                                juce::String error;
                                if (!sx::printPicture (*result, self->photoOrigin.properties.dpiX,
                                                       self->photoOrigin.properties.dpiY, settings,
                                                       self->getApplicationName(), error))
                                    self->showErrorAlert ("Cannot Print", error);
                            }
                            result->release();
                        });
}

void GenericAppComponent::showErrorAlert (const juce::String& title, const juce::String& message)
{
    juce::Logger::writeToLog (title + ": " + message);
    // The sheet adds itself to this component and deletes itself when dismissed.
    new SxAlertComponent ("errorAlert", title, message, nullptr);
}
