#pragma once
// Walkers over the container structure of photo files (segment and chunk headers only; the
// picture data itself is left to the format libraries). Every length is checked against the
// bytes that are there, so truncated or lying files end the walk.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace sx
{
// JPEG marker segments from the start of the file up to the first scan (SOS) or the end of the
// data. The visitor gets the marker byte (0xE0 for APP0, ...) and the segment body; returning
// false ends the walk.
void forEachJpegSegment (const uint8_t* data, size_t size,
                         const std::function<bool (int marker, const uint8_t* body, size_t length)>& visit);

// PNG chunks after the signature up to IEND or the end of the data; the visitor gets the four
// type letters and the chunk body; returning false ends the walk.
void forEachPngChunk (
    const uint8_t* data, size_t size,
    const std::function<bool (const char* type, const uint8_t* body, size_t length)>& visit);

// Photoshop image resources (the section after the colour mode data); the visitor gets the
// resource id and its body; returning false ends the walk.
void forEachPsdResource (const uint8_t* data, size_t size,
                         const std::function<bool (int id, const uint8_t* body, size_t length)>& visit);

inline uint32_t readBigEndian32 (const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline uint32_t readBigEndian16 (const uint8_t* p)
{
    return (uint32_t{p[0]} << 8) | p[1];
}
inline uint32_t readLittleEndian32 (const uint8_t* p)
{
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}
inline uint32_t readLittleEndian16 (const uint8_t* p)
{
    return (uint32_t{p[1]} << 8) | p[0];
}
} // namespace sx
