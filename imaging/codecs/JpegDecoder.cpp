// JPEG decoding with libjpeg (Debian's libjpeg-turbo).
//
// libjpeg reports fatal errors through a callback that must not return, so decoding runs inside
// a plain C-style function that longjmps back out; nothing in that function has a destructor.
#include "imaging/codecs/ColorManagement.h"
#include "imaging/codecs/DecodedPicture.h"
#include "platform/LargePages.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace sx
{
namespace
{
// Densest legitimate packing: an 8 x 8 block of one grey component costs at least one bit in
// a progressive DC scan, so 512 pixels a byte; twice that leaves room for odd files.
constexpr uint64_t kJpegPixelsPerByte = 1024;
// Progressive files use about ten scans; hostile ones can repeat scans to burn time.
constexpr int kMaxScans = 100;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool damaged;
    bool corrupt;
    bool outOfMemory;
};

void onFatalError (j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*> (cinfo->err);
    err->outOfMemory = err->outOfMemory || cinfo->err->msg_code == JERR_OUT_OF_MEMORY;
    std::longjmp (err->jump, 1);
}

// The warnings by which libjpeg says it made up pixels: the data ended early (it fills the rest of
// the picture in grey) or was corrupt and it skipped ahead. Warnings about harmless oddities (stray
// bytes between segments, unusual markers) are not among them.
bool isLossWarning (int code)
{
    switch (code)
    {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_ARITH_BAD_CODE:
        return true;
    default:
        return false;
    }
}

// The "Corrupt JPEG data" warnings: the losses above, and bytes skipped before a marker, which a
// camera's stray padding also causes but a file written by a codec never does.
bool isCorruptDataWarning (int code)
{
    return isLossWarning (code) || code == JWRN_EXTRANEOUS_DATA;
}

void onMessage (j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto* err = reinterpret_cast<ErrorManager*> (cinfo->err);
    err->damaged = err->damaged || isLossWarning (cinfo->err->msg_code);
    err->corrupt = err->corrupt || isCorruptDataWarning (cinfo->err->msg_code);
}
void onOutput (j_common_ptr) {}

void onProgress (j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr> (cinfo);
    if (d->input_scan_number > kMaxScans)
        onFatalError (cinfo);
}

// Plain data shared with the setjmp frame.
struct JpegRun
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    const DecodeLimits* limits = nullptr;

    uint32_t* pixels = nullptr; // new[]; taken over by the caller
    int width = 0;
    int height = 0;
    JOCTET* icc = nullptr; // malloc'd by libjpeg
    unsigned int iccSize = 0;
    bool cmyk = false;
    bool adobeInverted = false;
    bool damaged = false;     // libjpeg filled in pixels the file did not hold
    bool corrupt = false;     // libjpeg reported corrupt data (damaged, or skipped bytes)
    bool outOfMemory = false; // the memory for decoding could not be had
    // Only whether the coded data decodes: read whole at an eighth of the size, into one row.
    bool checkOnly = false;
};

// Reads the rest of a decoded file up to its end marker, where damage behind the last row shows:
// coded data that a changed byte made end early or late leaves bytes before the marker, or runs
// into it. The pixels are whole by then, so an error here only counts as corrupt data.
void finishJpeg (jpeg_decompress_struct& cinfo, ErrorManager& err)
{
    if (setjmp (err.jump) == 0)
        jpeg_finish_decompress (&cinfo);
    else
        err.corrupt = true;
}

bool runJpeg (JpegRun& run)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;

    cinfo.err = jpeg_std_error (&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = onOutput;
    err.damaged = false;
    err.corrupt = false;
    err.outOfMemory = false;

    if (setjmp (err.jump) != 0)
    {
        run.outOfMemory = err.outOfMemory;
        jpeg_destroy_decompress (&cinfo);
        return false;
    }

    jpeg_create_decompress (&cinfo);
    progress.progress_monitor = onProgress;
    cinfo.progress = &progress;
    jpeg_mem_src (&cinfo, run.data, static_cast<unsigned long> (run.size));
    jpeg_save_markers (&cinfo, JPEG_APP0 + 2, 0xffff);

    if (jpeg_read_header (&cinfo, TRUE) != JPEG_HEADER_OK ||
        !isPlausiblePhotoSize (cinfo.image_width, cinfo.image_height, run.size, kJpegPixelsPerByte,
                               *run.limits))
    {
        jpeg_destroy_decompress (&cinfo);
        return false;
    }

    // Coefficient buffers of progressive files take about 2 bytes a sample; refuse more than the
    // limits allow instead of growing without bound.
    cinfo.mem->max_memory_to_use = static_cast<long> (
        run.limits->maxPixels * 16 < 0x7fffffffULL ? run.limits->maxPixels * 16 : 0x7fffffffL);

    run.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    run.adobeInverted = run.cmyk && cinfo.saw_Adobe_marker;
    cinfo.out_color_space = run.cmyk ? JCS_CMYK : JCS_EXT_ARGB;
    jpeg_read_icc_profile (&cinfo, &run.icc, &run.iccSize);

    if (run.checkOnly)
    {
        // Every block's coefficients are decoded at any scale (that is where damage shows); at an
        // eighth of the size few of them become pixels.
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
    }
    jpeg_start_decompress (&cinfo);
    const bool fullSize =
        cinfo.output_width == cinfo.image_width && cinfo.output_height == cinfo.image_height;
    if (cinfo.output_components != 4 || cinfo.output_width == 0 || (!fullSize && !run.checkOnly))
    {
        jpeg_destroy_decompress (&cinfo);
        return false;
    }

    run.width = static_cast<int> (cinfo.output_width);
    run.height = static_cast<int> (cinfo.output_height);
    const size_t count =
        static_cast<size_t> (run.width) * (run.checkOnly ? 1 : static_cast<size_t> (run.height));
    run.pixels = new (std::nothrow) uint32_t[count];
    if (run.pixels == nullptr)
    {
        run.outOfMemory = true;
        jpeg_destroy_decompress (&cinfo);
        return false;
    }
    if (!run.checkOnly)
        sx::adviseLargePages (run.pixels, count * sizeof (uint32_t));

    // Rows go straight into the pixel buffer: A, R, G, B, or C, M, Y, K converted afterwards (a
    // check puts every row in the first).
    while (cinfo.output_scanline < cinfo.output_height)
    {
        const size_t row0 = run.checkOnly ? 0 : static_cast<size_t> (cinfo.output_scanline);
        JSAMPROW row = reinterpret_cast<JSAMPROW> (run.pixels + row0 * static_cast<size_t> (run.width));
        if (jpeg_read_scanlines (&cinfo, &row, 1) != 1)
            break;
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    run.damaged = err.damaged; // what finishing finds leaves the pixels as they are
    if (complete)
        finishJpeg (cinfo, err);
    run.corrupt = err.corrupt;
    jpeg_destroy_decompress (&cinfo);
    return complete;
}
} // namespace

JpegDataCheck checkJpegData (const uint8_t* data, size_t size, const DecodeLimits& limits)
{
    JpegRun run;
    run.data = data;
    run.size = size;
    run.limits = &limits;
    run.checkOnly = true;
    const bool complete = runJpeg (run);
    delete[] run.pixels;
    std::free (run.icc);
    if (run.outOfMemory)
        return JpegDataCheck::notKnown;
    return complete && !run.corrupt ? JpegDataCheck::whole : JpegDataCheck::damaged;
}

DecodedPicture decodeJpegPicture (const uint8_t* data, size_t size, const DecodeLimits& limits)
{
    DecodedPicture result;
    JpegRun run;
    run.data = data;
    run.size = size;
    run.limits = &limits;

    const bool ok = runJpeg (run);
    std::unique_ptr<uint32_t[]> pixels (run.pixels);
    if (run.icc != nullptr)
    {
        if (ok)
            result.iccProfile.replaceAll (run.icc, run.iccSize);
        std::free (run.icc);
    }
    if (!ok)
    {
        result.bitmap.outOfMemory = run.outOfMemory;
        return result;
    }

    result.bitmap.width = run.width;
    result.bitmap.height = run.height;
    result.bitmap.pixels = std::move (pixels);
    result.bitmap.damaged = run.damaged;
    result.bitmap.corruptData = run.corrupt;

    if (run.cmyk)
    {
        const CmykConverter converter (result.iccProfile.getData(), result.iccProfile.getSize(),
                                       run.adobeInverted);
        for (int y = 0; y < run.height; ++y)
            converter.convertRow (result.bitmap.row (y), result.bitmap.row (y), run.width);
        result.iccProfile.reset(); // already sRGB (or as near as the plain formula gets)
    }
    return result;
}
} // namespace sx
