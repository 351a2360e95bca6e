#pragma once
// Photo files into colour images (the open panel that picks them is ui/PhotoChoosing.h).
//
// Camera raw files (extension NEF or CR2 in any letter case) go through the raw decoder; every
// other file is read whole and decoded by its contents. The decoded pixels are adopted as the
// decoders draw them: premultiplied by alpha (the same as straight alpha for opaque photos).
#include "imaging/codecs/PhotoBitmap.h"
#include "platform/RegularFileRead.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

// A new colour image that takes over the bitmap's pixel buffer (no copy; the image owns it).
// An empty bitmap gives a 0 x 0 image.
SxImageRgbaBytes* adoptPhotoBitmap (sx::PhotoBitmap&& bitmap);

// A new image owned by the caller; null when the file is missing, is no regular file (a folder, a
// FIFO, a device) or cannot be read; a 0 x 0 image when its contents cannot be decoded or it is
// larger than 2 GiB. status, when given, receives what reading the file gave.
SxImageRgbaBytes* loadImageFromFile (const juce::String& path, sx::FileReadStatus* status = nullptr);

// A new image owned by the caller, never null: a 0 x 0 image when the file cannot be read or its
// contents cannot be decoded.
SxImageRgbaBytes* decodePhotoFile (const juce::File& file);

// Reads a photo file whole into data and says what reading it gave. A file larger than 2 GiB is not
// read (tooLarge, no data: it decodes to nothing).
sx::FileReadStatus readPhotoFile (const juce::File& file, juce::MemoryBlock& data);

// A new image owned by the caller, never null, of a photo file's contents: through the raw decoder
// when path names a camera raw file, by the contents otherwise; 0 x 0 when they do not decode.
// damaged, when given, says whether the decoder found the file damaged or cut short and filled in
// the pixels it could not read; shortOfMemory, when given, whether nothing was decoded for want of
// memory (the file itself may be whole).
SxImageRgbaBytes* decodePhotoBytes (const juce::MemoryBlock& data, const juce::String& path,
                                    bool* damaged = nullptr, bool* shortOfMemory = nullptr);
