// Writes the seed corpus of the project reader: a small project in each layout it reads.
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxImageBlob.h"

// Builds one property set and one 12 by 9 photo, then stores both in three layouts in the folder
// named by the first argument. Returns 2 without that argument and 1 when the container cannot be
// written.
int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    folder.createDirectory();
    SxImageRgbaBytes photo (12, 9);
    // The product is taken before the mask, so each channel wraps at 256: pixel 100 gets 300 & 255
    // = 44, 188 and 76.
    for (int i = 0; i < 12 * 9; ++i)
        photo.pixels[i] = sxPackColor (i * 3 & 255, i * 7 & 255, i * 11 & 255, 255);
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    body.setInt ("totalColors", 2);
    body.setInt ("ColorRed1", 300);
    // The board's settings nested as text, holding an object whose text needs the data form.
    SxPropertySet bubble, board;
    bubble.setString ("className", "ChalkboardBubbleItem");
    // XML 1.0 allows neither 0x0b nor 0x01, not even as character references.
    bubble.setString ("textEditorString", juce::String ("Hi") + juce::String::charToString (0x0b) + "there" +
                                              juce::String::charToString (0x01) + "!");
    board.setInt ("placementPointsSize", 1);
    board.setValue ("FunItemPreset_0", bubble.createXml().get());
    body.setValue ("EffectDictionary1", board.createXml().get());
    juce::String error;
    if (! sx::project::writeProjectFile (folder.getChildFile ("container.jhp"), body, photo, 300.0f, 240.0f, &photo, error))
        return 1;

    // A copy, because the legacy layout below writes body without the keys added here.
    SxPropertySet withPhoto = body;
    sx::project::writeDocumentKeys (withPhoto, photo, 72.0f, 72.0f);
    juce::MemoryOutputStream shortForm;
    shortForm.writeInt (sx::kShortContainerMagic);
    withPhoto.writeToStream (shortForm);
    folder.getChildFile ("short.jhp").replaceWithData (shortForm.getData(), shortForm.getDataSize());

    juce::MemoryOutputStream legacy;
    legacy.writeInt (1);
    const auto text = body.createXml()->toString();
    legacy.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The byte count above leaves out the terminator, so the zero that ends the text is written
    // separately.
    legacy.writeByte (0);
    const auto record = SxImageBlob::compress (photo.width, photo.height, photo.pixels, 4);
    legacy.write ("IMAG", 4);
    // The record's length goes before its bytes.
    legacy.writeInt ((int)record.getSize());
    legacy << record;
    folder.getChildFile ("legacy.jhp").replaceWithData (legacy.getData(), legacy.getDataSize());
    return 0;
}
