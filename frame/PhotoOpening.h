#pragma once
// The parts of opening a photo that need no window: which dragged files the frame takes, and
// loading a file as a photo with its resolution and camera data, refusing (with a message for the
// user) what cannot be decoded, so that the current document is only replaced by a good photo.
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoProperties.h"

#include <juce_core/juce_core.h>

// True when any of the files ends, ignoring case, with JPG, PNG, JPEG, TIF, TIFF, NEF, CR2, PSD,
// BMP, jhp or the project extension (tested without the dot); always false in a host application.
bool isPhotoDragAccepted (const juce::StringArray& files, bool workingForHost,
                          const juce::String& projectExtension);

// What the document keeps of the photo it shows besides its pixels: the file it came from, and its
// resolution (72 where the file gives none) and EXIF dictionary, written back when saving.
struct PhotoOrigin
{
    juce::String path;
    sx::PhotoProperties properties;
};

// A photo as the open road carries it: its pixels at full size and its origin.
struct OpenedPhoto
{
    // The photo at its full size; null on failure.
    SxImageRef<SxImageRgbaBytes> image;
    PhotoOrigin origin;
    // Why it failed, as an alert's title and message.
    juce::String errorTitle, errorMessage;
    // A photo that opened with a fault the person is told of once (a damaged or truncated file
    // whose readable part is shown): an alert's title and message; empty otherwise.
    juce::String noticeTitle, noticeMessage;

    bool ok() const { return static_cast<bool> (image); }
};

// Loads the file, checked and read once: the pixels (NEF and CR2 through the camera raw road, every
// other file by its contents) and the properties come from the same bytes. A missing file, a folder,
// one that is no regular file or cannot be read, or one that decodes to no pixels, gives a failure
// with a message. A damaged or truncated file whose decoder still gives pixels opens, with a notice.
OpenedPhoto loadPhotoForOpening (const juce::File& file);

// The message of a photo that could not be opened for want of memory (its title: "Not Enough
// Memory").
juce::String notEnoughMemoryToOpen (const juce::File& file);
