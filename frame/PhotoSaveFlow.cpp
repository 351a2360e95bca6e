#include "frame/PhotoSaveFlow.h"

juce::File photoSaveStartFolder (const juce::String& lastDirectoryForSave, bool useImageLocation,
                                 const juce::File& photoFile)
{
    if (useImageLocation && photoFile != juce::File())
        return photoFile.getParentDirectory();
    if (lastDirectoryForSave.isNotEmpty() && juce::File::isAbsolutePath (lastDirectoryForSave))
        return juce::File (lastDirectoryForSave);
    return {};
}

juce::String lastDirectoryForSaveValue (const juce::File& chosenFile)
{
    return chosenFile.getParentDirectory().getFullPathName();
}

bool savesOntoWhite (const juce::File& chosenFile)
{
    const auto extension = chosenFile.getFileExtension();
    return extension.equalsIgnoreCase (".jpg") || extension.equalsIgnoreCase (".jpeg");
}
