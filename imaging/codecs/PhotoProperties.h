#pragma once
// The properties of an opened photo that the program keeps for saving: its resolution and its
// camera data (the EXIF dictionary), read from the file's first picture.
//
// Resolution: JPEG from the JFIF density (dots per inch or per centimetre), else from the EXIF
// resolution tags; PNG from the pHYs chunk (pixels per metre); TIFF and camera raw files from
// XResolution / YResolution with their unit; BMP from the pixels-per-metre header fields; PSD from
// its resolution resource. Each of the two values becomes 72 when it is missing or not positive.
//
// EXIF dictionary: the entries of the Exif sub-IFD (exposure, lens, dates, ...; "Exif.Photo.*" in
// exiv2's naming), without the maker note. Unreadable or hostile metadata gives an empty dictionary.
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace sx
{
struct PhotoExifEntry
{
    juce::String key;       // exiv2 key, for example "Exif.Photo.ExposureTime"
    int typeId = 0;         // TIFF field type (1 byte, 2 ASCII, 3 short, 4 long, 5 rational, ...)
    int count = 0;          // number of components
    juce::MemoryBlock data; // the components, little-endian
    juce::String text;      // the value as exiv2 writes it ("1/125", "2024:05:01 10:00:00")
};

class PhotoExif
{
public:
    bool isEmpty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    const std::vector<PhotoExifEntry>& getEntries() const { return entries; }

    const PhotoExifEntry* find (const juce::String& key) const;
    juce::String getText (const juce::String& key) const; // empty when absent

    // Adds the entry, replacing one with the same key.
    void set (PhotoExifEntry entry);

private:
    std::vector<PhotoExifEntry> entries;
};

// An entry for a known EXIF key from its text form, typed as the EXIF standard types that tag
// ("1/125" for ExposureTime). An entry with an empty key when the key or the text is not valid.
PhotoExifEntry makeExifEntry (const juce::String& key, const juce::String& text);

struct PhotoProperties
{
    float dpiX = 72.0f;
    float dpiY = 72.0f;
    PhotoExif exif;
};

// Properties of the file's first picture; the defaults (72 x 72, no EXIF) when the file cannot be
// read or holds none.
PhotoProperties readPhotoProperties (const juce::File& file);
PhotoProperties readPhotoPropertiesFromData (const void* data, size_t size);

// Writes the entries into the EXIF of an existing JPEG, TIFF, PNG or JPEG 2000 file, keeping its
// other metadata; the file is replaced whole, safely. False when the file cannot be opened or
// written.
bool writePhotoExif (const juce::File& file, const PhotoExif& exif);

// The same for a whole file in memory, whose bytes are replaced. False (bytes unchanged) when they
// hold no file exiv2 can write; throws std::bad_alloc (bytes unchanged) without memory for it.
bool addPhotoExif (juce::MemoryBlock& bytes, const PhotoExif& exif);

// Runs a step of exiv2's over camera data: its answer, or false when exiv2 fails; throws
// std::bad_alloc when memory ran short (a save tells that as memory, not as the camera data).
bool cameraDataStep (const std::function<bool()>& step);
} // namespace sx
