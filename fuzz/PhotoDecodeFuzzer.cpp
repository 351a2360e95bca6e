// libFuzzer entry over the photo decoders and the photo properties reader.
#include "imaging/codecs/PhotoDecoder.h"
#include "imaging/codecs/PhotoProperties.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Small limits keep each run fast; the checks that guard them are the same at any size.
    sx::DecodeLimits limits;
    limits.maxPixels = uint64_t{1} << 22;
    limits.maxSide = 16384;

    auto bitmap = sx::decodePhotoData (data, size, limits);
    // Touch every pixel so that reads of memory the decoder never wrote show up.
    uint32_t sum = 0;
    for (size_t i = 0; i < bitmap.pixelCount(); ++i)
        sum += bitmap.pixels[i];

    // Camera raw files are TIFF-structured; give those to the raw decoder as well.
    if (sx::sniffPhotoFormat (data, size) == sx::PhotoFormat::tiff)
        sum += static_cast<uint32_t> (sx::decodeRawPhotoData (data, size, limits).pixelCount());

    const auto props = sx::readPhotoPropertiesFromData (data, size);
    sum += static_cast<uint32_t> (props.exif.size());
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
