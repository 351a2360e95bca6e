#pragma once
// The state of a plug-in hand-off run (the main component keeps one while it works for a host):
// the four hand-off files, what the image file said, the host's selection and the block written
// back on Apply.
#include "imaging/SxImageAlphaByte.h"
#include "platform/HostDataFile.h"

#include <juce_core/juce_core.h>

#include <memory>

struct HostHandOffState
{
    // In the shared hand-off folder: the image the host hands over (and gets back), the flag the
    // host sets, the completion marker the program writes last, the recorded edit for a replay.
    juce::File imageFile, flagFile, dataFile, actionDataFile;
    juce::String category;
    int32_t actionLength = 0;
    HostImageHeader header;
    juce::MemoryBlock profile;
    // 255 minus the host's selection, at the photo's size and at the working size.
    std::unique_ptr<SxImageAlphaByte> selection, workingSelection;
    bool imageRead = false;
};

// The shared folder of the hand-off files: "ParlumeCommon" in the user's data folder.
juce::File handOffFolder();
// The image file and the flag file a host leaves there before it starts the program.
inline constexpr const char* kHandOffImageName = ".OrvixImg.dat";
inline constexpr const char* kHandOffFlagName = ".OrvixFlag.dat";

// The exit status that tells the host the hand-off files were missing.
inline constexpr int kHandOffMissingStatus = 174;
// The value of the completion marker.
inline constexpr int32_t kHandOffCompleteMarker = 32;
