/*
 * Runs the photo open panel, then hands back the chosen file either decoded or as a path; an empty
 * File from the panel means cancelled.
 */
#include "ui/PhotoChoosing.h"

#include "imaging/PhotoLoading.h"
#include "platform/PhotoOpenPanel.h"
#include "ui/SxOpenDialog.h"

SxImageRgbaBytes* chooseAndLoadImage (juce::Component*, const SxBounds&)
{
    const auto file = sx::runPhotoOpenPanel (sxRunOpenDialog);
    if (file == juce::File())
        return nullptr;
    return decodePhotoFile (file);
}

juce::String chooseImageFile()
{
    const auto file = sx::runPhotoOpenPanel (sxRunOpenDialog);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}
