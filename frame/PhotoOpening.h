#pragma once
// The parts of opening a photo that need no window: which dragged files the frame takes, and
// loading a file as a photo with its resolution and camera data, refusing (with a message for the
// user) what cannot be decoded, so that the current document is only replaced by a good photo.
#include "imaging/codecs/PhotoProperties.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

// True when any of the files ends, ignoring case, with JPG, PNG, JPEG, TIF, TIFF, NEF, CR2, PSD,
// BMP, jhp or the project extension (tested without the dot); always false in a host application.
bool isPhotoDragAccepted (const juce::StringArray& files, bool workingForHost,
                          const juce::String& projectExtension);

struct OpenedPhoto
{
    OpenedPhoto() = default;
    OpenedPhoto (OpenedPhoto&& other) noexcept;
    OpenedPhoto& operator= (OpenedPhoto&& other) noexcept;
    ~OpenedPhoto();

    // The photo at its full size (this object holds one reference until take); null on failure.
    SxImageRgbaBytes* image = nullptr;
    // Resolution (72 where the file gives none) and the EXIF dictionary kept for saving.
    sx::PhotoProperties properties;
    // Why it failed, as an alert's title and message.
    juce::String errorTitle, errorMessage;

    bool ok() const { return image != nullptr; }
    // Hands the reference to the caller.
    SxImageRgbaBytes* take();
};

// Loads the file: NEF and CR2 through the camera raw road, every other file by its contents. A
// missing or unreadable file, or one that decodes to no pixels, gives a failure with a message.
OpenedPhoto loadPhotoForOpening (const juce::File& file);
