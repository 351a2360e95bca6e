// Writes the board fuzzer's seed corpus into the folder named on the command line: boards saved by
// a real board (ChalkboardEffect::saveSettings) holding each kind of object the program writes (the
// photo object, clip art, a text bubble, an image object keeping its own picture), painted and
// erased; then a board of two pictured objects with a picture whose checksum fails, with pictures
// whose checksums hold but whose image data does not decode, with an object of a kind the program
// does not make, as boards were written before the pictures carried checksums, and with sizes the
// program never writes. Some boards are written as an effect
// preset's property list ("<name>.pre"), the others as a short container's key/value stream
// ("<name>.ver2"), which holds each object's property list unescaped. The seeds are few and small:
// a board with an image object or a bubble takes a second or more to load and render in the
// sanitizer build, and the bounded run reads every seed first.
#include "BoardHost.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "helpers/DamagedPictures.h"
#include "imaging/PresetContainer.h"
#include "imaging/StoredPictureText.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "tools/SxBrush.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iostream>

namespace
{
// The kinds of object the program writes.
enum class ObjectKind
{
    photoObject,
    clipArt,
    bubble,
    imageObject
};

juce::String objectKey (int index)
{
    return "FunItemPreset_" + juce::String (index);
}

// A dab of paint and a rub of the eraser across the middle of the object, as the brushes leave them.
void paintAndErase (SxChalkboardFunItem& item)
{
    item.ensureWorkImages();
    SxBrush brush (6.0f, 0.5f, 1.0f);
    brush.rebuildMask();
    item.paintStroke (item.center, brush, sxPackColor (255, 102, 102, 255), false);
    item.eraseStroke ({item.center.x + 2.0f, item.center.y}, brush, 255, false);
}

template <typename Item> Item& placed (ChalkboardEffect& board, Item* item, SxPoint centre, SxPoint size)
{
    board.addItem (item);
    item->center = centre;
    item->scale = size;
    item->orientation = 0.3;
    item->refresh();
    return *item;
}

// The settings of a board over the host's photo that holds an object of each kind asked for, in
// the order of ObjectKind.
SxPropertySet savedBoard (sxfuzz::BoardHost& host, std::initializer_list<ObjectKind> kinds)
{
    const auto holds = [&] (ObjectKind kind)
    { return std::find (kinds.begin(), kinds.end(), kind) != kinds.end(); };
    ChalkboardEffect board;
    board.setCallback (&host.photos);
    // A new photo gives the board its photo object, which takes its picture from the photo.
    board.setSourceImage (host.photo.get(), false);
    if (holds (ObjectKind::photoObject))
        static_cast<SxChalkboardImageItem*> (board.getItems().front())->edgeStyle = 1;
    else
        board.deleteAllItems();

    if (holds (ObjectKind::clipArt))
    {
        auto* art = new SxChalkboardFunItem();
        art->picture = sxtest::noisePhoto (12, 8, 4);
        art->savePlacementImageToPreset = true;
        art->placementImageFileName = "star";
        paintAndErase (placed (board, art, {16.0f, 12.0f}, {15.0f, 10.0f}));
    }
    if (holds (ObjectKind::bubble))
    {
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Back Soon";
        bubble->alignmentMode = 1;
        bubble->currentSelectedEditorStyle = 1;
        bubble->currentFont = 1;
        placed (board, bubble, {24.0f, 9.0f}, {28.0f, 7.0f});
    }
    if (holds (ObjectKind::imageObject))
    {
        auto* image = new SxChalkboardImageItem();
        image->picture = sxtest::noisePhoto (10, 8, 5);
        image->savePlacementImageToPreset = true;
        image->edgeStyle = 2;
        image->shadingStyle = 1;
        image->outlineDetail = 0.5f;
        image->outlineAccuracy = 0.4f;
        image->shadeStrength = 0.6f;
        paintAndErase (placed (board, image, {34.0f, 26.0f}, {12.0f, 9.6f}));
    }
    SxPropertySet settings;
    board.saveSettings (settings, {});
    return settings;
}

// Rewrites the stored set of object index with edit.
void editObject (SxPropertySet& settings, int index, const std::function<void (SxPropertySet&)>& edit)
{
    SxPropertySet object;
    if (auto xml = settings.getXmlValue (objectKey (index)))
        object.restoreFromXml (*xml);
    edit (object);
    settings.setValue (objectKey (index), object.createXml().get());
}

// Writes the settings as an effect preset's property list (a name ending ".pre") or as a short
// container's key/value stream.
void write (const juce::File& folder, const juce::String& name, const SxPropertySet& settings)
{
    if (name.endsWith (".pre"))
    {
        folder.getChildFile (name).replaceWithText (settings.createXml()->toString());
        return;
    }
    juce::MemoryOutputStream stream;
    stream.writeInt (sx::kShortContainerMagic);
    settings.writeToStream (stream);
    folder.getChildFile (name).replaceWithData (stream.getData(), stream.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: board_seed_writer <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    sxfuzz::BoardHost host;

    // Each kind alone: the photo object, whose picture the board takes from the photo; clip art,
    // painted and erased; a text bubble; an image object that keeps its own picture, painted and
    // erased.
    write (folder, "photo-object.pre", savedBoard (host, {ObjectKind::photoObject}));
    write (folder, "clip-art.ver2", savedBoard (host, {ObjectKind::clipArt}));
    write (folder, "bubble.pre", savedBoard (host, {ObjectKind::bubble}));
    write (folder, "image-object.ver2", savedBoard (host, {ObjectKind::imageObject}));

    // Two pictured objects (clip art, then the image object) with: the clip art's picture failing
    // its checksum; a third object of a kind the program does not make; no checksums at all.
    const SxPropertySet pictured = savedBoard (host, {ObjectKind::clipArt, ObjectKind::imageObject});
    SxPropertySet damaged (pictured);
    editObject (damaged, 0,
                [] (SxPropertySet& art)
                { art.setString (sx::pictureChecksumKey ("placementImage"), "0badf00d"); });
    write (folder, "damaged-checksum.pre", damaged);

    // Damage only decoding shows, each checksum holding: the clip art's paint layer whose image
    // data does not inflate, the image object's picture whose coded data is noise.
    SxPropertySet undecodable (pictured);
    const auto storedBytes = [] (const SxPropertySet& object, const char* key)
    {
        std::shared_ptr<const juce::MemoryBlock> bytes;
        sx::readPictureBytes (object, key, bytes);
        return bytes != nullptr ? *bytes : juce::MemoryBlock();
    };
    editObject (undecodable, 0,
                [&] (SxPropertySet& art)
                {
                    sx::storePictureBytes (
                        art, "colorBrushImage",
                        sxtest::pngWhoseDataDoesNotInflate (storedBytes (art, "colorBrushImage")));
                });
    editObject (undecodable, 1,
                [&] (SxPropertySet& image)
                {
                    sx::storePictureBytes (
                        image, "placementImage",
                        sxtest::jpegWithGarbageData (storedBytes (image, "placementImage")));
                });
    write (folder, "undecodable.pre", undecodable);

    SxPropertySet unknown (pictured);
    unknown.setValue (objectKey (2), unknown.getValue (objectKey (0)));
    editObject (unknown, 2,
                [] (SxPropertySet& object) { object.setString ("className", "ChalkboardSprayItem"); });
    unknown.setInt ("placementPointsSize", 3);
    write (folder, "unknown-class.ver2", unknown);

    SxPropertySet unchecked (pictured);
    for (int i = 0; i < 2; ++i)
        editObject (unchecked, i,
                    [] (SxPropertySet& object)
                    {
                        for (const char* picture : {"placementImage", "colorBrushImage", "chalkEraseImage"})
                            object.removeValue (sx::pictureChecksumKey (picture));
                    });
    write (folder, "before-checksums.pre", unchecked);

    // Sizes the program never writes: the clip art's paint layer 12 x 12 (its checksum holding),
    // and the image object nine times as wide as its board.
    SxPropertySet otherSizes (pictured);
    editObject (otherSizes, 0,
                [] (SxPropertySet& art)
                {
                    const SxImageRef<SxImageRgbaBytes> layer (sxtest::noisePhoto (12, 12, 6));
                    juce::MemoryOutputStream png;
                    SxPNGImageFormat().writeImageToStream (layer->toJuceImage(), png);
                    sx::storePictureBytes (art, "colorBrushImage", png.getMemoryBlock());
                });
    editObject (otherSizes, 1,
                [] (SxPropertySet& image)
                { image.setFloat ("scaleX", 9.0f * image.getFloatValue ("imageSize.x")); });
    write (folder, "other-sizes.ver2", otherSizes);
    return 0;
}
