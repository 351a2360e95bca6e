#include "imaging/PresetContainer.h"

#include "imaging/FrameworkImage.h"
#include "imaging/PropertyStreamRead.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"
#include "platform/XmlGuard.h"

#include <cstring>
#include <limits>
#include <new>
#include <memory>

namespace sx
{
namespace
{
juce::int32 readInt32 (const void* data, size_t offset)
{
    return static_cast<juce::int32> (
        juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + offset));
}

// Thumbnails are outside input: they go through the bounded photo decoder (the framework's
// decoders are not safe against damaged data), in the formats allowed.
juce::Image decodeThumbnail (const void* data, size_t size, bool onlyJpeg)
{
    DecodeLimits limits;
    limits.maxSide = kMaxThumbnailSide;
    limits.maxPixels = uint64_t{1} << 24;
    const auto format = sniffPhotoFormat (data, size);
    if (format == PhotoFormat::unknown || (onlyJpeg && format != PhotoFormat::jpeg))
        return {};
    const auto bitmap = decodePhotoData (data, size, limits);
    if (bitmap.isEmpty())
        return {};
    juce::Image image;
    try
    {
        image = makeFrameworkImage (juce::Image::ARGB, bitmap.width, bitmap.height, false);
    }
    catch (const std::bad_alloc&)
    {
        return {}; // shown as a thumbnail that could not be read
    }
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < bitmap.height; ++y)
    {
        const uint8_t* source = bitmap.row (y);
        for (int x = 0; x < bitmap.width; ++x, source += 4)
            // Both premultiplied; the bitmap's bytes are alpha, red, green, blue.
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))
                ->setARGB (source[0], source[1], source[2], source[3]);
    }
    return image;
}

// Follow a preset's name in a message.
const char* const kUnreadablePreset = "cannot be read";
const char* const kOverfullPreset = "is damaged: it lists more settings than any preset holds";
const char* const kCutPreset = "is damaged: it ends early";
const char* const kEmptyPreset = "is empty";

// What a cut container still holds (some of the settings) is not the preset: nothing of it is used.
void refuseIfCut (PresetContents& contents)
{
    if (!contents.endsEarly || contents.problem.isNotEmpty())
        return;
    contents.problem = kCutPreset;
    contents.settings = {};
}

struct ReleaseImage
{
    void operator() (SxImageRgbaBytes* image) const { image->release(); }
};
using HeldImage = std::unique_ptr<SxImageRgbaBytes, ReleaseImage>;

// The body between begin and end, unless it announces more pairs than the program writes in a
// body of its kind and size.
PropertyStreamRead readBody (const void* data, size_t begin, size_t end, PresetBody kind,
                             PresetContents& contents)
{
    if (end <= begin)
        return PropertyStreamRead::endsEarly;
    juce::MemoryInputStream body (static_cast<const char*> (data) + begin, end - begin, false);
    const auto bytes = end - begin;
    const auto mostPairs =
        kind == PresetBody::board ? mostStoredListKeys (bytes) : mostStoredStackPairs (bytes);
    const auto read = readPropertyStream (contents.settings, body, mostPairs);
    if (read == PropertyStreamRead::tooManyPairs)
    {
        contents.tooManyPairs = true;
        contents.problem = kOverfullPreset;
    }
    return read;
}
} // namespace

std::optional<PresetContainerHeader> PresetContainerHeader::read (const void* data, size_t size)
{
    if (data == nullptr || size < static_cast<size_t> (kContainerHeaderBytes) ||
        readInt32 (data, 0) != kContainerMagic)
        return std::nullopt;
    return PresetContainerHeader{kContainerMagic, readInt32 (data, 4), readInt32 (data, 8)};
}

std::optional<juce::Range<juce::int64>> PresetContainerHeader::thumbnailRange (juce::int64 fileSize) const
{
    const juce::int64 start = thumbnailOffset, length = thumbnailLength;
    if (start < kContainerHeaderBytes || length <= 0 || start > fileSize || length > fileSize - start)
        return std::nullopt;
    return juce::Range<juce::int64> (start, start + length);
}

juce::int64 PresetContainerHeader::bodyEnd (juce::int64 fileSize) const
{
    return thumbnailOffset >= kContainerHeaderBytes && thumbnailOffset <= fileSize ? thumbnailOffset
                                                                                   : fileSize;
}

bool writePresetContainer (juce::OutputStream& out, const SxPropertySet& body,
                           const juce::MemoryBlock& thumbnailJpeg)
{
    const juce::int64 start = out.getPosition();
    if (!out.writeInt (kContainerMagic) || !out.writeInt (0) || !out.writeInt (0))
        return false;
    body.writeToStream (out);
    out.flush();
    const juce::int64 bodyEnd = out.getPosition() - start;
    if (thumbnailJpeg.getSize() > 0 && !out.write (thumbnailJpeg.getData(), thumbnailJpeg.getSize()))
        return false;
    const juce::int64 end = out.getPosition() - start;
    if (end > std::numeric_limits<juce::int32>::max())
        return false;
    if (!out.setPosition (start + 4) || !out.writeInt (static_cast<int> (bodyEnd)) ||
        !out.writeInt (static_cast<int> (end - bodyEnd)))
        return false;
    out.flush();
    return out.setPosition (start + end);
}

juce::MemoryBlock makeContainerThumbnail (const SxImageRgbaBytes& picture)
{
    constexpr int side = kContainerThumbnailSide;
    const double w = picture.width, h = picture.height;
    SxBounds destination (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1));
    if (picture.width > 0 && picture.height > 0)
    {
        const double aspect = w / h;
        const double scaledWidth = aspect > 1.0 ? side * aspect : side;
        const double scaledHeight = aspect > 1.0 ? side : side / aspect;
        const double left = (side - scaledWidth) / 2.0, top = (side - scaledHeight) / 2.0;
        destination = {static_cast<float> (left), static_cast<float> (top),
                       static_cast<float> (left + scaledWidth - 1.0),
                       static_cast<float> (top + scaledHeight - 1.0)};
    }

    HeldImage drawn (new SxImageRgbaBytes (side, side));
    drawn->fill (sxPackColor (0, 0, 0, 255));
    if (picture.width > 0 && picture.height > 0)
        drawn->drawScaled (picture,
                           SxBounds (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1)),
                           destination, SxResampling::boxAverage);
    HeldImage grey (new SxImageRgbaBytes (side, side));
    grey->fill (sxPackColor (127, 127, 127, 255));
    grey->compositeOver (*drawn);

    juce::MemoryOutputStream jpeg;
    if (!SxJPEGImageFormat().writeImageToStream (grey->toJuceImage(), jpeg))
        return {};
    return jpeg.getMemoryBlock();
}

juce::Image readContainerThumbnail (const juce::File& file)
{
    const OpenedRegularFile in (file);
    char head[kContainerHeaderBytes];
    if (in.size() > kMaxPresetBytes || !in.readAt (0, head, sizeof (head)))
        return {};
    const auto header = PresetContainerHeader::read (head, sizeof (head));
    if (!header)
        return {};
    const auto range = header->thumbnailRange (in.size());
    if (!range)
        return {};
    juce::MemoryBlock bytes (static_cast<size_t> (range->getLength()));
    if (!in.readAt (range->getStart(), bytes.getData(), bytes.getSize()))
        return {};
    return decodeThumbnail (bytes.getData(), bytes.getSize(), true);
}

juce::Image readThumbnailFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (readRegularFile (file, kMaxThumbnailFileBytes, bytes) != FileReadStatus::ok)
        return {};
    return decodeThumbnail (bytes.getData(), bytes.getSize(), false);
}

juce::Image readContainerThumbnail (const void* data, size_t size)
{
    const auto header = PresetContainerHeader::read (data, size);
    const auto range = header ? header->thumbnailRange (static_cast<juce::int64> (size)) : std::nullopt;
    if (!range)
        return {};
    return decodeThumbnail (static_cast<const char*> (data) + range->getStart(),
                            static_cast<size_t> (range->getLength()), true);
}

PresetContents readPresetData (const void* data, size_t size, PresetBody body)
{
    PresetContents contents;
    if (data == nullptr || size == 0)
    {
        contents.problem = kEmptyPreset;
        return contents;
    }
    // A container cut inside its magic word ("VER3", "VER2"): the start of one, not text.
    if (size < 4 && std::memcmp (data, "VER3", size) == 0)
    {
        contents.layout = PresetLayout::container;
        contents.endsEarly = true;
        refuseIfCut (contents);
        return contents;
    }
    if (size >= 4)
    {
        const juce::int32 magic = readInt32 (data, 0);
        if (magic == kContainerMagic)
        {
            contents.layout = PresetLayout::container;
            // A file cut inside the header has no body; one cut inside the body or the thumbnail
            // is shorter than the header says.
            const auto header = PresetContainerHeader::read (data, size);
            contents.endsEarly = !header.has_value();
            if (header)
            {
                const auto fileSize = static_cast<juce::int64> (size);
                const juce::int64 claimedEnd =
                    juce::int64 (header->thumbnailOffset) + header->thumbnailLength;
                const auto read = readBody (data, kContainerHeaderBytes,
                                            static_cast<size_t> (header->bodyEnd (fileSize)), body, contents);
                contents.endsEarly = read == PropertyStreamRead::endsEarly ||
                                     header->thumbnailOffset > fileSize ||
                                     (header->thumbnailLength > 0 && claimedEnd > fileSize);
            }
            refuseIfCut (contents);
            return contents;
        }
        if (magic == kShortContainerMagic)
        {
            contents.layout = PresetLayout::shortContainer;
            contents.endsEarly = readBody (data, 4, size, body, contents) == PropertyStreamRead::endsEarly;
            refuseIfCut (contents);
            return contents;
        }
    }
    // A property list is outside text: strict UTF-8 (the framework's strings overrun their buffer
    // on an overlong sequence), then the XML guard, which checks it (depth, size, well-formed) and
    // builds its tree in the same pass, refusing at once what the list's writer never writes (other
    // elements, far more keys than a board holds). Bytes that are no UTF-8 text, and XML that fails
    // the guard (a property list with a changed byte), cannot be read: the person is told rather than the
    // preset quietly applying nothing.
    const auto* bytes = static_cast<const char*> (data);
    const bool bom = size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0;
    const auto text = static_cast<juce::int64> (size) <= kMaxPresetBytes
                          ? stringFromOutsideUtf8 (bytes + (bom ? 3 : 0), size - (bom ? 3 : 0))
                          : std::nullopt;
    if (!text)
    {
        contents.problem = kUnreadablePreset;
        return contents;
    }
    XmlLimits limits;
    limits.maxBytes = static_cast<size_t> (kMaxPresetBytes);
    if (auto xml = parseCheckedXml (*text, writtenListLimits (std::move (limits), size)))
    {
        contents.layout = PresetLayout::propertyList;
        contents.settings.restoreFromXml (*xml);
        return contents;
    }
    if (text->trimStart().startsWithChar ('<'))
    {
        contents.problem = kUnreadablePreset;
        return contents;
    }
    contents.layout = PresetLayout::textLines;
    return contents;
}

PresetContents readPresetFile (const juce::File& file, PresetBody body)
{
    juce::MemoryBlock bytes;
    if (const auto status = readRegularFile (file, kMaxPresetBytes, bytes); status != FileReadStatus::ok)
    {
        PresetContents contents;
        contents.problem = describeFileReadStatus (status);
        return contents;
    }
    return readPresetData (bytes.getData(), bytes.getSize(), body);
}
} // namespace sx
