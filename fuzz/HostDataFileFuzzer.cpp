// libFuzzer entry over the plug-in hand-off's image file: the record reader (through HostDataFile,
// on the input in memory) and, for records it accepts, the pixel layouts and the selection block.
#include "FuzzInput.h"
#include "imaging/HostPixelLayouts.h"
#include "platform/HostDataFile.h"

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes (data, data + size);
    FILE* const opened = fmemopen (bytes.data(), bytes.size(), "rb");
    sxfuzz::require (opened != nullptr, "opening the input as a stream");
    HostDataFile file (opened);
    juce::String error;
    const auto record = readHostImageRecord (file, false, error);
    if (!record.has_value())
        return 0;
    // Small pictures only: the checks that guard larger ones are the same.
    const auto layout = sx::hostlayout::layoutOf (record->header);
    if (static_cast<int64_t> (layout.width) * layout.height > (int64_t{1} << 20))
        return 0;
    SxImageRgbaBytes image (layout.width, layout.height);
    SxImageAlphaByte mask (layout.width, layout.height);
    if (!sx::hostlayout::readPixels (layout, record->pixels.getData(), record->pixels.getSize(), image, mask))
        return 0;
    if (record->header.hasMask != 0 && !record->mask.isEmpty())
        sx::hostlayout::readMaskBlock (layout, record->mask.getData(), record->mask.getSize(),
                                       record->header.maskRowBytes, mask);
    const auto back = sx::hostlayout::writePixels (layout, image, &mask);
    volatile size_t sink = back.getSize();
    (void)sink;
    return 0;
}
