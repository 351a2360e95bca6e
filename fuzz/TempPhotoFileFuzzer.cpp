// libFuzzer entry over the temporary photo file as the crop and the restart read it back.
#include "FuzzInput.h"
#include "imaging/SxImageRgbaBytes.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::String name ("fuzzBeforeEdit.tmp");
    const auto file = SxImageRgbaBytes::tempFile (name);
    sxfuzz::require (file != juce::File(), "finding the temporary photo file's place");
    sxfuzz::require (file.getParentDirectory().createDirectory().wasOk(),
                     "making the temporary photo file's folder");
    sxfuzz::writeInputFile (file, data, size);
    SxImageRgbaBytes image (2, 2);
    uint32_t sum = 0;
    if (image.loadFromTempFile (name, true))
        for (size_t i = 0; i < image.pixelCount(); ++i)
            sum += image.pixels[i];
    volatile uint32_t sink = sum;
    (void) sink;
    return 0;
}
