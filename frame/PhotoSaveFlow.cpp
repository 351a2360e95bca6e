/*
 * Answers Save Photo's questions from the arguments alone, keeping no state; the folder
 * lastDirectoryForSaveValue returns is what photoSaveStartFolder takes back.
 */
#include "frame/PhotoSaveFlow.h"

#include "platform/PathNames.h"

juce::File photoSaveStartFolder (const juce::String& lastDirectoryForSave, bool useImageLocation,
                                 const juce::File& photoFile)
{
    if (useImageLocation && photoFile != juce::File())
        return photoFile.getParentDirectory();
    return sx::fileFromKeptPathName (lastDirectoryForSave);
}

juce::String lastDirectoryForSaveValue (const juce::File& chosenFile)
{
    return chosenFile.getParentDirectory().getFullPathName();
}

bool savesOntoWhite (const juce::File& chosenFile)
{
    // The extension comes with its dot, hence the dots below; a name without one gives false.
    const auto extension = chosenFile.getFileExtension();
    return extension.equalsIgnoreCase (".jpg") || extension.equalsIgnoreCase (".jpeg");
}
