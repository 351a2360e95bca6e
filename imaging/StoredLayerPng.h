#pragma once
// A colour layer (a paint layer: straight alpha) stored as a PNG that reads back as it was.
//
// Stored images are read through the framework's premultiplied images (sx::loadOwnImageFromMemory,
// then SxImageRgbaBytes (const juce::Image&)): a colour channel c of alpha a from 1 to 254 reads as
// unpremultipliedChannel (premultipliedChannel (c, a), a) (PixelMath.h), alpha 0 as all 0, alpha
// 255 as stored. That reading gives fewer colours than a byte holds (at alpha a about a + 1 of
// them), so a layer written as it is held reads back a little darker, and darker again each time it
// is read and stored again. The writer here stores, for each channel, a value that reads back as
// that channel: every colour the reader gives (every pixel of a layer read from a file) reads back
// exactly, however often it is stored again; a colour the reader cannot give (fresh paint at a
// partial alpha) reads back as the nearest one it gives at that alpha. The file is an ordinary 8-bit
// RGBA PNG with the chunks SxPNGImageFormat writes, read alike by every build that reads layers.
#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

namespace sx
{
// The channel a stored channel of that alpha reads back as (0..255 each).
int channelAsStoredLayerReads (int stored, int alpha);

// The value stored for a channel of that alpha (0..255 each): one that reads back as the channel
// when the reader gives that colour; else one that reads back as the nearest colour it gives (of
// two as near, the lower); of the values that do, the one nearest the channel. The channel itself
// wherever it reads back as itself; 0 at alpha 0, the channel at alpha 255.
int storedLayerChannel (int channel, int alpha);

// The layer as PNG bytes, each channel stored as storedLayerChannel gives it; empty for an image
// without pixels, or when the codec fails.
juce::MemoryBlock encodeLayerPng (const SxImageRgbaBytes& layer);
} // namespace sx
