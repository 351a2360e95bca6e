// The temporary photo file: the unedited photo kept beside the document while it is open.
//
// Layout (little-endian, uncompressed, private to the running program): int32 width, int32 height,
// then width x height x 4 bytes of SxPackedColor pixels. 32-bit sizes, so photos of any size fit.
#include "platform/HostNames.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/KeptPixelBlocks.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
constexpr int kHeaderBytes = 8;
} // namespace

juce::File SxImageRgbaBytes::tempFile (const juce::String& fileName)
{
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.containsAnyOf ("/\\") ||
        fileName.containsChar (0))
        return {};
    return sx::paths::dataFolder (sx::hostNames().applicationFolderName).getChildFile (fileName);
}

bool SxImageRgbaBytes::saveToTempFile (const juce::String& fileName) const
{
    const auto file = tempFile (fileName);
    if (file == juce::File() || width < 0 || height < 0 || (pixelCount() > 0 && pixels == nullptr))
        return false;
    // Written beside the file and renamed over it: a write that fails leaves nothing partial, and
    // every byte is counted (a full disk or a file-size limit is a failure, not a shorter file).
    juce::String error;
    const bool ok = sx::writeFileReplacing (
        file,
        [this] (const juce::File& temporary, juce::String& message)
        {
            return sx::writeFileContents (
                temporary,
                [this] (juce::OutputStream& out)
                {
                    const auto bytes = pixelCount() * sizeof (SxPackedColor);
                    return out.writeInt (width) && out.writeInt (height) && (bytes == 0 || out.write (pixels, bytes));
                },
                message);
        },
        error);
    if (!ok)
        juce::Logger::writeToLog ("The temporary photo file \"" + fileName + "\" could not be written: " + error);
    return ok;
}

bool SxImageRgbaBytes::loadFromTempFile (const juce::String& fileName, bool deleteAfterwards)
{
    const auto file = tempFile (fileName);
    if (file == juce::File())
        return false;
    juce::FileInputStream in (file);
    if (!in.openedOk() || in.getTotalLength() < kHeaderBytes)
        return false;

    const int w = in.readInt();
    const int h = in.readInt();
    if (w <= 0 || h <= 0)
        return false;
    // The header must describe exactly the pixels the file holds: a truncated or padded file is
    // refused before anything is allocated.
    // Unsigned 64-bit: two sides below 2^31 times 4 bytes stay below 2^64.
    const uint64_t size = static_cast<uint64_t> (w) * static_cast<uint64_t> (h) * sizeof (SxPackedColor);
    if (size != static_cast<uint64_t> (in.getTotalLength() - kHeaderBytes))
        return false;
    const auto bytes = static_cast<juce::int64> (size); // equals the file's length less its header

    const auto count = static_cast<size_t> (w) * static_cast<size_t> (h);
    std::unique_ptr<SxPackedColor[]> loaded (new (std::nothrow) SxPackedColor[count]);
    if (loaded == nullptr)
        return false;
    auto* dest = reinterpret_cast<char*> (loaded.get());
    juce::int64 done = 0;
    while (done < bytes)
    {
        const int got =
            in.read (dest + done, static_cast<int> (std::min<juce::int64> (bytes - done, 1 << 30)));
        if (got <= 0)
            return false;
        done += got;
    }

    // Only now, with the new pixels complete, does the old buffer go.
    if (ownsPixels)
        sx::givePixelBlock (pixels);
    pixels = loaded.release();
    width = w;
    height = h;
    ownsPixels = true;
    identifier = {};
    swapFile = false;
    if (deleteAfterwards)
        file.deleteFile();
    return true;
}

void SxImageRgbaBytes::deleteTempFile (const juce::String& fileName)
{
    const auto file = tempFile (fileName);
    if (file != juce::File())
        file.deleteFile();
}
