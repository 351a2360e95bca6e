// Camera raw files (NEF, CR2) through LibRaw: the camera's white balance, sRGB output at 8 bits,
// the camera's orientation applied. LibRaw's unpacking and processing run OpenMP teams on the
// calling thread, as many threads as the user may start and can be made, or on it alone.
#include "imaging/codecs/PhotoDecoder.h"
#include "platform/OpenMpTeam.h"

#include <libraw.h>

#include <memory>

namespace sx
{
namespace
{
// Raw data is stored uncompressed or losslessly compressed at a bit or more a pixel; 64 pixels
// a byte is far beyond any real file.
constexpr uint64_t kRawPixelsPerByte = 64;

struct ProcessedImageFree
{
    void operator() (libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem (p); }
};
} // namespace

PhotoBitmap decodeRawPhotoData (const void* data, size_t size, const DecodeLimits& limits)
{
    PhotoBitmap result;
    if (data == nullptr || size == 0)
        return result;
    try
    {
        auto raw = std::make_unique<LibRaw> (LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        auto& params = raw->imgdata.params;
        params.use_camera_wb = 1;
        params.output_color = 1; // sRGB
        params.output_bps = 8;
        params.user_flip = -1; // the file's orientation
        const uint64_t budgetMb = (limits.maxPixels * 8) >> 20;
        params.max_raw_memory_mb =
            static_cast<unsigned> (budgetMb < 2048 ? (budgetMb > 0 ? budgetMb : 1) : 2048);

        if (raw->open_buffer (const_cast<void*> (data), size) != LIBRAW_SUCCESS)
            return result;
        const auto& s = raw->imgdata.sizes;
        if (!isPlausiblePhotoSize (s.raw_width, s.raw_height, size, kRawPixelsPerByte, limits) ||
            !isPlausiblePhotoSize (s.width, s.height, size, kRawPixelsPerByte, limits))
            return result;
        const OpenMpTeamWithinRoom team;
        if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
            return result;

        int error = 0;
        std::unique_ptr<libraw_processed_image_t, ProcessedImageFree> image (
            raw->dcraw_make_mem_image (&error));
        if (image == nullptr || error != LIBRAW_SUCCESS || image->type != LIBRAW_IMAGE_BITMAP ||
            image->bits != 8 || (image->colors != 3 && image->colors != 1))
            return result;

        const int w = image->width, h = image->height;
        const size_t colours = image->colors;
        if (w <= 0 || h <= 0 ||
            static_cast<uint64_t> (image->data_size) <
                static_cast<uint64_t> (w) * static_cast<uint64_t> (h) * colours)
            return result;
        auto bitmap = PhotoBitmap::allocate (w, h);
        if (bitmap.isEmpty())
            return result;

        const uint8_t* src = image->data;
        auto* dst = reinterpret_cast<uint8_t*> (bitmap.pixels.get());
        const size_t n = bitmap.pixelCount();
        for (size_t i = 0; i < n; ++i, src += colours, dst += 4)
        {
            dst[0] = 255;
            dst[1] = src[0];
            dst[2] = src[colours == 3 ? 1 : 0];
            dst[3] = src[colours == 3 ? 2 : 0];
        }
        return bitmap;
    }
    catch (...)
    {
        return {};
    }
}

bool isRawPhotoPath (const juce::String& path)
{
    const auto ext = juce::File (path).getFileExtension();
    return ext.equalsIgnoreCase (".nef") || ext.equalsIgnoreCase (".cr2");
}
} // namespace sx
