// Writes the preset fuzzer's seed corpus into the folder named on the command line: one file of
// each layout the readers know.
#include "imaging/PresetContainer.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: preset_seed_writer <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    SxPropertySet settings;
    settings.setValue ("smudgeFileName", "smudge 1");
    settings.setFloat ("borderWidth", 12.5f);
    settings.setValue ("chalkboardColor.red", 40);

    juce::Image picture (juce::Image::RGB, 16, 12, true);
    picture.clear ({0, 0, 8, 12}, juce::Colours::darkgreen);
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream (picture, jpeg);

    juce::MemoryOutputStream container;
    sx::writePresetContainer (container, settings, jpeg.getMemoryBlock());
    folder.getChildFile ("container.pre").replaceWithData (container.getData(), container.getDataSize());

    juce::MemoryOutputStream shortContainer;
    shortContainer.writeInt (sx::kShortContainerMagic);
    settings.writeToStream (shortContainer);
    folder.getChildFile ("short.pre")
        .replaceWithData (shortContainer.getData(), shortContainer.getDataSize());

    folder.getChildFile ("list.pre").replaceWithText (settings.createXml()->toString());
    // A board whose object holds a typed text of control characters (the data form, nested), and
    // the usual prolog of a property list.
    SxPropertySet bubble;
    bubble.setString ("className", "ChalkboardBubbleItem");
    bubble.setString ("textEditorString", juce::String ("Hi") + juce::String::charToString (0x0b) + "there\r\n" +
                                              juce::String::charToString (0x01));
    SxPropertySet board = settings;
    board.setInt ("placementPointsSize", 1);
    board.setValue ("FunItemPreset_0", bubble.createXml().get());
    folder.getChildFile ("typed.pre").replaceWithText (board.createXml()->toString());
    folder.getChildFile ("prolog.pre")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST "
                          "1.0//EN\" \"http://example.com/plist.dtd\">\n<plist version=\"1.0\"><dict><key>smudgeFileName"
                          "</key><string>smudge 1</string></dict></plist>\n");
    folder.getChildFile ("text.pre").replaceWithText ("line one\nline two\n");

    // A property list with an overlong NUL (C0 80) in a key: such bytes once became a string that
    // overran its buffer when the preset was applied.
    auto list = settings.createXml()->toString().toStdString();
    const std::string key = "smudgeFileName";
    list.replace (list.find (key), key.size(),
                  "smudge\xc0\x80"
                  "FileName");
    folder.getChildFile ("overlong.pre").replaceWithData (list.data(), list.size());
    return 0;
}
