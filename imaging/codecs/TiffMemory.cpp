/*
 * Lets libtiff read a TIFF straight from a block of memory. The open hands libtiff a set of
 * callbacks that share one TiffMemoryFile, which holds the bytes, the read position and a count of
 * errors. libtiff can take data through the mapping or by seeking and reading; both see the same
 * bytes, which are not copied on opening and must stay in place until the handle is closed.
 */
#include "imaging/codecs/TiffMemory.h"

#include <cstring>

namespace sx
{
namespace
{
tmsize_t readProc (thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<TiffMemoryFile*> (h);
    // A seek may leave the position past the end; stopping here keeps the subtraction below from
    // wrapping.
    if (n <= 0 || f->position >= f->size)
        return 0;
    const uint64_t available = f->size - f->position;
    const uint64_t count = static_cast<uint64_t> (n) < available ? static_cast<uint64_t> (n) : available;
    std::memcpy (buf, f->data + f->position, static_cast<size_t> (count));
    f->position += count;
    return static_cast<tmsize_t> (count);
}

tmsize_t writeProc (thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekProc (thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<TiffMemoryFile*> (h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = f->size;
    else if (whence != SEEK_SET)
        return static_cast<toff_t> (-1);
    // offset is unsigned; a "negative" relative seek wraps, which the sum below undoes.
    f->position = base + offset;
    // With a size of 1000, seeking -8 from the end gives 992.
    return f->position;
}

int closeProc (thandle_t)
{
    return 0;
}
toff_t sizeProc (thandle_t h)
{
    return static_cast<TiffMemoryFile*> (h)->size;
}

int mapProc (thandle_t h, void** base, toff_t* size)
{
    auto* f = static_cast<TiffMemoryFile*> (h);
    *base = const_cast<uint8_t*> (f->data);
    *size = f->size;
    return 1;
}

void unmapProc (thandle_t, void*, toff_t) {}

int silentHandler (TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Counts instead of printing, so a caller can compare the count before and after a read to learn
// whether it met errors.
int countingHandler (TIFF*, void* file, const char*, const char*, va_list)
{
    ++static_cast<TiffMemoryFile*> (file)->errors;
    return 1;
}
} // namespace

std::unique_ptr<TIFF, TiffCloser> openTiffInMemory (TiffMemoryFile& file)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR (options, countingHandler, &file);
    TIFFOpenOptionsSetWarningHandlerExtR (options, silentHandler, nullptr);
    // Strip and tile buffers beyond this are not part of any photo this program opens.
    TIFFOpenOptionsSetMaxSingleMemAlloc (options, tmsize_t{512} << 20);
    // Reset before the open, which already reads the header and can count errors of its own.
    file.position = 0;
    file.errors = 0;
    TIFF* tif = TIFFClientOpenExt ("memory", "r", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                   mapProc, unmapProc, options);
    TIFFOpenOptionsFree (options);
    return std::unique_ptr<TIFF, TiffCloser> (tif);
}
} // namespace sx
