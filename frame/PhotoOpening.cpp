#include "frame/PhotoOpening.h"

#include "imaging/PhotoLoading.h"
#include "imaging/SxImageRgbaBytes.h"

#include <utility>

bool isPhotoDragAccepted (const juce::StringArray& files, bool workingForHost,
                          const juce::String& projectExtension)
{
    if (workingForHost)
        return false;
    juce::StringArray endings{"JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "jhp"};
    if (projectExtension.isNotEmpty())
        endings.add (projectExtension);
    for (const auto& file : files)
        for (const auto& ending : endings)
            if (file.endsWithIgnoreCase (ending))
                return true;
    return false;
}

OpenedPhoto::OpenedPhoto (OpenedPhoto&& other) noexcept
    : image (std::exchange (other.image, nullptr)), properties (std::move (other.properties)),
      errorTitle (std::move (other.errorTitle)), errorMessage (std::move (other.errorMessage))
{
}

OpenedPhoto& OpenedPhoto::operator= (OpenedPhoto&& other) noexcept
{
    if (this != &other)
    {
        if (image != nullptr)
            image->release();
        image = std::exchange (other.image, nullptr);
        properties = std::move (other.properties);
        errorTitle = std::move (other.errorTitle);
        errorMessage = std::move (other.errorMessage);
    }
    return *this;
}

OpenedPhoto::~OpenedPhoto()
{
    if (image != nullptr)
        image->release();
}

SxImageRgbaBytes* OpenedPhoto::take()
{
    return std::exchange (image, nullptr);
}

OpenedPhoto loadPhotoForOpening (const juce::File& file)
{
    OpenedPhoto photo;
    const auto name = file.getFileName().quoted();
    auto status = sx::FileReadStatus::missing;
    SxImageRgbaBytes* decoded = loadImageFromFile (file.getFullPathName(), &status);
    if (decoded == nullptr)
    {
        photo.errorTitle = "Cannot Open Photo";
        switch (status)
        {
        case sx::FileReadStatus::missing:
            photo.errorMessage = "The file " + name + " does not exist.";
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
    if (decoded->pixels == nullptr || decoded->pixelCount() == 0)
    {
        decoded->release();
        photo.errorTitle = "Cannot Open Photo";
        photo.errorMessage = "The file " + name +
                             " could not be opened as a photo. It may be damaged, too large, or in a format "
                             "this program does not read.";
        return photo;
    }
    photo.image = decoded;
    photo.properties = sx::readPhotoProperties (file);
    return photo;
}
