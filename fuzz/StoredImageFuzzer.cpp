// libFuzzer entry over stored images: the image decode entry (JRA, and PNG, JPEG, GIF through the
// photo decoders), the check of a stored picture that decodes it keeping no pixel (a JPEG's coded
// data at an eighth of its size), the JRA reader on its own, and the "IMAG" chunk / bare record of
// old projects.
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/SxImageRgbaBytes.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    const auto image = sx::loadImageFromMemory (data, size);
    if (image.isValid())
        sum += static_cast<uint32_t> (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getARGB());
    sum += static_cast<uint32_t> (sx::checkOwnImage (data, size));

    juce::MemoryInputStream jraStream (data, size, false);
    RAWJuceImageFormat jra;
    if (jra.canUnderstand (jraStream))
    {
        jraStream.setPosition (0);
        const auto raw = jra.decodeImage (jraStream);
        if (raw.isValid())
            sum += static_cast<uint32_t> (raw.getPixelAt (raw.getWidth() - 1, raw.getHeight() - 1).getARGB());
    }

    juce::MemoryInputStream chunk (data, size, false);
    if (auto* record = SxImageRgbaBytes::readFromStream (chunk))
    {
        for (size_t i = 0; i < record->pixelCount(); ++i)
            sum += record->pixels[i];
        record->release();
    }
    volatile uint32_t sink = sum;
    (void) sink;
    return 0;
}
