#pragma once
// Boards the program cannot make, written by hand on top of a board made through its roads
// (bench/BoardProjects.h): what a damaged or hostile file can hold. Each starts from the stored
// settings Save Project writes and changes the stored objects' keys, then writes the project as
// Save Project writes it. By name (hostileBoard):
//  - paint-layer-16384: one library star, painted, whose stored paint layer is 16384 x 16384 (the
//    program makes and stores 500 x 500);
//  - erase-mask-16384: one library star, erased, whose stored erase mask is 16384 x 16384;
//  - paint-layers-16384-x4: four such stars, each with a stored paint layer of 16384 x 16384;
//  - stars-100-scale-20000: 100 library stars, each stored at a scale of 20000 x 20000;
//  - photo-500-unstored: the photo object and 499 copies of it, stored without their pictures (as
//    only the photo object itself is stored), so that each shows the project's photo;
//  - bubbles-20000: one bubble's stored settings (neither painted nor erased) repeated 20,000
//    times, listing 20,000 objects.
// The large layers are written as PNG files a row at a time, mostly clear with a band of paint,
// so that none is ever held whole.
#include "BoardProjects.h"

#include "imaging/StoredPictureText.h"
#include "model/SubLayerStorage.h"

#include <zlib.h>

#include <functional>

namespace sxbench
{
namespace hostile
{
inline void appendChunk (juce::MemoryBlock& png, const char* type, const void* data, size_t size)
{
    auto bigEndian = [&png] (uint32_t v)
    {
        const uint8_t bytes[4] = {uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v)};
        png.append (bytes, 4);
    };
    bigEndian (static_cast<uint32_t> (size));
    png.append (type, 4);
    if (size > 0)
        png.append (data, size);
    uLong crc = crc32 (0L, reinterpret_cast<const Bytef*> (type), 4);
    if (size > 0)
        crc = crc32 (crc, static_cast<const Bytef*> (data), static_cast<uInt> (size));
    bigEndian (static_cast<uint32_t> (crc));
}

// A PNG of side x side pixels, RGBA (colour) or grey, clear (0) but for a band of rows in the
// middle whose pixels are value.
inline juce::MemoryBlock squareLayerPng (int side, bool colour, uint8_t value)
{
    juce::MemoryBlock png;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.append (signature, 8);
    const uint8_t header[13] = {uint8_t (side >> 24),
                                uint8_t (side >> 16),
                                uint8_t (side >> 8),
                                uint8_t (side),
                                uint8_t (side >> 24),
                                uint8_t (side >> 16),
                                uint8_t (side >> 8),
                                uint8_t (side),
                                8,
                                uint8_t (colour ? 6 : 0),
                                0,
                                0,
                                0};
    appendChunk (png, "IHDR", header, sizeof (header));

    const size_t rowBytes = 1 + static_cast<size_t> (side) * (colour ? 4 : 1);
    std::vector<uint8_t> clear (rowBytes, 0), painted (rowBytes, value);
    painted[0] = 0; // the row's filter: none
    z_stream z{};
    deflateInit (&z, 6);
    std::vector<uint8_t> out (1 << 20);
    juce::MemoryBlock idat;
    auto pump = [&] (const std::vector<uint8_t>* row, int flush)
    {
        z.next_in = row != nullptr ? const_cast<Bytef*> (row->data()) : nullptr;
        z.avail_in = row != nullptr ? static_cast<uInt> (row->size()) : 0;
        do
        {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt> (out.size());
            deflate (&z, flush);
            idat.append (out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    for (int y = 0; y < side; ++y)
        pump (std::abs (y - side / 2) < side / 64 ? &painted : &clear, Z_NO_FLUSH);
    pump (nullptr, Z_FINISH);
    deflateEnd (&z);
    appendChunk (png, "IDAT", idat.getData(), idat.getSize());
    appendChunk (png, "IEND", nullptr, 0);
    return png;
}

// The board's stored settings in the stack body, each stored object's set changed by edit, written
// back.
inline void editStoredObjects (SxPropertySet& body, const std::function<void (SxPropertySet&)>& edit)
{
    SxPropertySet settings;
    if (!readSettingsFromText (body, "EffectDictionary1", settings))
        return;
    const int count = settings.getIntValue ("placementPointsSize", 0);
    for (int i = 0; i < count; ++i)
    {
        const juce::String key = juce::String::formatted ("FunItemPreset_%d", i);
        SxPropertySet item;
        if (auto xml = settings.getXmlValue (key))
            item.restoreFromXml (*xml);
        edit (item);
        settings.setValue (key, item.createXml().get());
    }
    storeSettingsAsText (body, "EffectDictionary1", settings);
}

inline bool isLibraryArt (const SxPropertySet& item)
{
    return item.getValue ("className") == "ChalkboardFunItem";
}

// An edit that stores the picture bytes under key in every library object.
inline std::function<void (SxPropertySet&)> storedInLibraryArt (const juce::String& key,
                                                                juce::MemoryBlock bytes)
{
    return [key, bytes] (SxPropertySet& item)
    {
        if (isLibraryArt (item))
            sx::storePictureBytes (item, key, bytes);
    };
}
} // namespace hostile

inline bool isHostileBoard (const juce::String& name)
{
    return juce::StringArray{"paint-layer-16384",     "erase-mask-16384",   "paint-layers-16384-x4",
                             "stars-100-scale-20000", "photo-500-unstored", "bubbles-20000"}
        .contains (name);
}

// Writes the hostile board of that name; false with error set when it cannot be written.
inline bool writeHostileBoard (const juce::File& file, const juce::String& name, juce::String& error)
{
    using namespace hostile;
    BoardRecipe recipe;
    std::function<void (SxPropertySet&)> edit;
    int repeats = 0;
    const int side = 16384;
    if (name == "paint-layer-16384" || name == "paint-layers-16384-x4")
    {
        recipe = *namedBoard (name == "paint-layer-16384" ? "stars-1" : "stars-4");
        edit = storedInLibraryArt ("colorBrushImage", squareLayerPng (side, true, 200));
    }
    else if (name == "erase-mask-16384")
    {
        recipe = *namedBoard ("stars-1");
        recipe.paints = false;
        recipe.erases = true;
        edit = storedInLibraryArt ("chalkEraseImage", squareLayerPng (side, false, 255));
    }
    else if (name == "stars-100-scale-20000")
    {
        recipe = *namedBoard ("stars-100");
        edit = [] (SxPropertySet& item)
        {
            if (isLibraryArt (item))
            {
                item.setFloat ("scaleX", 20000.0f);
                item.setFloat ("scaleY", 20000.0f);
            }
        };
    }
    else if (name == "photo-500-unstored")
    {
        recipe = *namedBoard ("photo-500");
        edit = [] (SxPropertySet& item)
        {
            item.setBool ("savePlacementImageToPreset", false);
            item.removeValue ("placementImage");
            item.removeValue (sx::pictureChecksumKey ("placementImage"));
        };
    }
    else if (name == "bubbles-20000")
    {
        recipe = *namedBoard ("bubble-1");
        recipe.paints = recipe.erases = false; // a few hundred bytes each
        repeats = 20000;
    }
    else
    {
        error = "no hostile board is called " + name;
        return false;
    }

    BoardMaker maker (file.getSiblingFile (file.getFileNameWithoutExtension() + "-photo.jpg"));
    maker.make (recipe);
    SxPropertySet body = maker.storedStack();
    if (edit)
        editStoredObjects (body, edit);
    if (repeats > 0)
    {
        SxPropertySet settings;
        readSettingsFromText (body, "EffectDictionary1", settings);
        const juce::String bubble = settings.getValue ("FunItemPreset_0");
        for (int i = 1; i < repeats; ++i)
            settings.setValue (juce::String::formatted ("FunItemPreset_%d", i), bubble);
        settings.setInt ("placementPointsSize", repeats);
        storeSettingsAsText (body, "EffectDictionary1", settings);
    }
    return maker.writeProject (file, body, error);
}
} // namespace sxbench
