/*
 * Screens dragged files by the ends of their names and turns a file into an OpenedPhoto.
 * loadPhotoForOpening wraps readAndDecode, which reads the bytes, decodes them and then takes the
 * properties. The image is set only once the checks have passed, so on a refusal ok() stays false
 * and an error title and message are filled in instead. Lack of memory gets the same message
 * whether the decoder flags it or an allocation throws.
 */
#include "frame/PhotoOpening.h"
#include "platform/LaunchTrace.h"

#include "imaging/PhotoLoading.h"

#include <new>
#include <utility>

bool isPhotoDragAccepted (const juce::StringArray& files, bool workingForHost,
                          const juce::String& projectExtension)
{
    if (workingForHost)
        return false;
    juce::StringArray endings{"JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "jhp"};
    // An empty ending would match every name, so an unset extension is left out.
    if (projectExtension.isNotEmpty())
        endings.add (projectExtension);
    // One match is enough: notes.txt dragged together with a.tiff is accepted. TIFF needs its own
    // entry, as a.tiff does not end in TIF.
    for (const auto& file : files)
        for (const auto& ending : endings)
            if (file.endsWithIgnoreCase (ending))
                return true;
    return false;
}

juce::String notEnoughMemoryToOpen (const juce::File& file)
{
    return "The photo " + file.getFileName().quoted() +
           " could not be opened: there is not enough memory for a photo of its size. Nothing was changed.";
}

namespace
{
OpenedPhoto readAndDecode (const juce::File& file)
{
    OpenedPhoto photo;
    photo.origin.path = file.getFullPathName();
    const auto name = file.getFileName().quoted();
    juce::MemoryBlock data;
    const auto read = readPhotoFile (file, data);
    // tooLarge is not refused here but goes on to the decoder, whose flags and pixels then choose
    // the message.
    if (read != sx::FileReadStatus::ok && read != sx::FileReadStatus::tooLarge)
    {
        photo.errorTitle = "Cannot Open Photo";
        switch (read)
        {
        case sx::FileReadStatus::missing:
            photo.errorMessage = "The file " + name + " does not exist.";
            break;
        case sx::FileReadStatus::nameTooLong:
            photo.errorMessage = "The file name " + name + " " + sx::describeFileReadStatus (read) +
                                 ", so it cannot be opened.";
            break;
        case sx::FileReadStatus::linkLoop:
            photo.errorMessage = "The file " + name + " is a loop of symbolic links that leads to no file.";
            break;
        case sx::FileReadStatus::folder:
            photo.errorMessage = name + " is a folder, not a photo.";
            break;
        case sx::FileReadStatus::notRegular:
            photo.errorMessage = name + " is not a regular file (it is a device, a pipe or a socket).";
            break;
        default:
            photo.errorMessage = "The file " + name + " could not be read.";
            break;
        }
        return photo;
    }
    sx::launchMark ("open: file read");
    bool damaged = false, shortOfMemory = false;
    SxImageRef<SxImageRgbaBytes> decoded (decodePhotoBytes (data, photo.origin.path, &damaged, &shortOfMemory));
    sx::launchMark ("open: pixels decoded");
    // Tested before the pixels, so that a photo that did not fit in memory is not reported as
    // damaged.
    if (shortOfMemory)
    {
        photo.errorTitle = "Not Enough Memory";
        photo.errorMessage = notEnoughMemoryToOpen (file);
        return photo;
    }
    if (decoded->pixels == nullptr || decoded->pixelCount() == 0)
    {
        photo.errorTitle = "Cannot Open Photo";
        photo.errorMessage = "The file " + name +
                             " could not be opened as a photo. It may be damaged, too large, or in a format "
                             "this program does not read.";
        return photo;
    }
    if (damaged)
    {
        photo.noticeTitle = "Damaged Photo";
        photo.noticeMessage = "The file " + name +
                              " is damaged or incomplete. It was opened as far as it could be read; part of the "
                              "photo may be missing.";
    }
    // From here on ok() is true; the returns above leave the image null.
    photo.image = std::move (decoded);
    photo.origin.properties = sx::readPhotoPropertiesFromData (data.getData(), data.getSize());
    return photo;
}
} // namespace

OpenedPhoto loadPhotoForOpening (const juce::File& file)
{
    try
    {
        return readAndDecode (file);
    }
    catch (const std::bad_alloc&)
    {
        // The photo readAndDecode was filling is gone once the exception leaves it, so the path is
        // set again here. The prefetch thread calls this function too, and an exception escaping
        // there would end the program.
        OpenedPhoto photo;
        photo.origin.path = file.getFullPathName();
        photo.errorTitle = "Not Enough Memory";
        photo.errorMessage = notEnoughMemoryToOpen (file);
        return photo;
    }
}
