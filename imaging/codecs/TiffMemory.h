#pragma once
// Opening a TIFF held in memory with libtiff, quietly (no messages on the console) and with
// libtiff's own allocations capped.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <tiffio.h>

namespace sx
{
struct TiffCloser
{
    void operator() (TIFF* t) const
    {
        if (t != nullptr)
            TIFFClose (t);
    }
};

struct TiffMemoryFile
{
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    // The errors libtiff met reading it (a strip or tile the data ends before, a damaged one): a
    // picture read all the same is damaged.
    int errors = 0;
};

// The file object must outlive the returned handle. Null when libtiff cannot read the header.
std::unique_ptr<TIFF, TiffCloser> openTiffInMemory (TiffMemoryFile& file);
} // namespace sx
