// Save Photo and Print: both start from the full-resolution render. Saving asks for a place,
// format and quality, then the picture is written in the background with the photo's resolution
// and camera data; a failure is told to the user. Printing fits the picture to the page.
#include "frame/GenericAppComponent.h"
#include "frame/PhotoSaveFlow.h"
#include "frame/PhotoSaveQueue.h"
#include "platform/SavesUnderWay.h"
#include "imaging/SxImageRgbaBytes.h"
#include "frame/ImageSavePanel.h"
#include "frame/PhotoPrinting.h"
#include "ui/SxAlertComponent.h"

void GenericAppComponent::savePhoto()
{
    if (isHost (kAnyHost))
    {
        applyForHost();
        return;
    }
    // Under way from here until the picture is written or its failure told, or the panel is
    // cancelled.
    auto saving = std::make_shared<sx::SaveUnderWay>();
    SxImageRgbaBytes* result = renderHiRes();
    if (result == nullptr)
    {
        // A render that failed has said why: a quit kept meanwhile is let go, as for any save
        // that could not be written.
        if (hiResFailureTold())
            saving->fail();
        return;
    }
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
        [self, panel = panel.get(), result, saving] (int response)
        {
            if (self == nullptr || response != sx::ImageSavePanel::okResponse)
            {
                result->release();
                if (self != nullptr)
                    self->enableToolTips();
                saving->end();
                return;
            }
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
            photoSaveQueue().save (result, target, encode,
                                   [self, saving] (const juce::File& written, const juce::String& error)
                                   {
                                       if (error.isEmpty())
                                       {
                                           saving->end();
                                           return;
                                       }
                                       if (self != nullptr)
                                           self->showErrorAlert ("Cannot Save Photo",
                                                                 "The photo could not be saved as " +
                                                                     written.getFileName().quoted() + ". " +
                                                                     error);
                                       saving->fail();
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
