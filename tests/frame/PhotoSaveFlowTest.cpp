/*
 * Checks the small rules behind saving a photo: where the save panel starts, which folder is
 * remembered, and which file names are saved onto white.
 */
#include "frame/PhotoSaveFlow.h"

#include <gtest/gtest.h>

TEST (PhotoSaveFlow, WhereTheSavePanelStarts)
{
    const juce::File photo ("/home/ann/Pictures/beach.jpg");
    // The photo's folder wins if it is asked for and there is a photo; otherwise the last folder
    // counts, provided it is an absolute path. Failing both, the result is an empty File.
    const struct
    {
        const char* lastSaved;
        bool useImageLocation;
        juce::File photo;
        juce::File expected;
    } cases[] = {
        {"/home/ann/Boards", true, photo, juce::File ("/home/ann/Pictures")},
        {"/home/ann/Boards", false, photo, juce::File ("/home/ann/Boards")},
        {"", false, photo, juce::File()},
        {"relative/folder", false, photo, juce::File()},
        {"/home/ann/Boards", true, juce::File(), juce::File ("/home/ann/Boards")},
    };
    for (const auto& c : cases)
        EXPECT_EQ (photoSaveStartFolder (c.lastSaved, c.useImageLocation, c.photo), c.expected)
            << c.lastSaved << " " << c.useImageLocation;
}

TEST (PhotoSaveFlow, StoredFolderAndWhiteBackground)
{
    EXPECT_EQ (lastDirectoryForSaveValue (juce::File ("/home/ann/Boards/board.png")), "/home/ann/Boards");
    for (const char* name : {"a.jpg", "a.JPEG", "a.Jpg"})
        EXPECT_TRUE (savesOntoWhite (juce::File ("/x").getChildFile (name))) << name;
    // The last name, "jpg", has no dot and so no extension.
    for (const char* name : {"a.png", "a.tiff", "a.jp2", "jpg"})
        EXPECT_FALSE (savesOntoWhite (juce::File ("/x").getChildFile (name))) << name;
}
