#include "imaging/ProjectFile.h"

#include "imaging/PresetContainer.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/XmlGuard.h"

namespace sx::project
{
namespace
{
const juce::String unreadable = "The project file cannot be read. It may be damaged or not a project.";
const juce::String noPhoto = "The project holds no photo that can be read.";

// The sentence for a project whose bytes are not as they were written, naming it when its name is
// known; why completes "is damaged: ...".
juce::String damagedProject (const juce::String& fileName, const juce::String& why)
{
    return "The project " + (fileName.isEmpty() ? juce::String() : fileName.quoted() + " ") +
           "is damaged: " + why + ".";
}

// Why a project's photo record gave no usable photo: its record was there but damaged, or it held
// no picture (none stored, or one without pixels).
juce::String photoProblem (const SxImageRgbaBytes* photo, const juce::String& imageError,
                           const juce::String& fileName)
{
    if (photo == nullptr && imageError.isNotEmpty())
        return damagedProject (fileName, "its photo cannot be read");
    return noPhoto;
}

// Whether every layer's stored settings in a body read back. A layer's settings, and its
// sub-layers', are property lists kept as text under these keys; one that no longer reads would
// open as a fresh board in place of the user's. A key without text is a layer stored without
// settings, which keeps those it is made with.
bool layerSettingsReadable (SxPropertySet& body, const StoredLayerTextCheck& checkLayerText)
{
    const auto& pairs = body.getAllProperties();
    for (int i = 0; i < pairs.size(); ++i)
    {
        const auto& key = pairs.getAllKeys()[i];
        const auto& value = pairs.getAllValues()[i];
        if ((key.startsWith ("EffectDictionary") || key.startsWith ("SubLayerEffectDictionary")) &&
            value.isNotEmpty() &&
            (checkLayerText ? checkLayerText (body, key, value) : sx::checkStoredSetXml (value)).failed())
            return false;
    }
    return true;
}

// The document when its photo and its layers' settings are usable; else nothing, and why.
std::optional<ProjectDocument> checkedDocument (ProjectDocument&& document, const juce::String& imageError,
                                                juce::String& error, const juce::String& fileName,
                                                const StoredLayerTextCheck& checkLayerText)
{
    if (document.photo.get() == nullptr || document.photo->width <= 0 || document.photo->height <= 0)
    {
        error = photoProblem (document.photo.get(), imageError, fileName);
        return {};
    }
    if (!layerSettingsReadable (document.body, checkLayerText))
    {
        error = damagedProject (fileName, "its board cannot be read");
        return {};
    }
    return std::move (document);
}

// The oldest layout: int32, XML text up to a NUL byte, then the photo's "IMAG" chunk.
std::optional<ProjectDocument> readLegacy (const char* bytes, size_t size, juce::String& error,
                                           const juce::String& fileName,
                                           const StoredLayerTextCheck& checkLayerText)
{
    if (size < 5)
    {
        error = unreadable;
        return {};
    }
    const char* text = bytes + 4;
    const auto* end = static_cast<const char*> (std::memchr (text, 0, size - 4));
    if (end == nullptr)
    {
        error = unreadable;
        return {};
    }
    const auto xmlText = sx::stringFromOutsideUtf8 (text, static_cast<size_t> (end - text));
    if (!xmlText.has_value())
    {
        error = unreadable;
        return {};
    }
    // Read through the XML guard: the framework's own parser can loop forever on damaged text.
    sx::XmlLimits limits;
    limits.maxBytes = static_cast<size_t> (maxProjectBytes);
    auto xml = sx::parseCheckedXml (
        *xmlText, sx::writtenListLimits (std::move (limits), static_cast<size_t> (end - text)));
    if (xml == nullptr)
    {
        error = unreadable;
        return {};
    }
    ProjectDocument document;
    document.body.restoreFromXml (*xml);
    const size_t chunkStart = static_cast<size_t> (end - bytes) + 1;
    juce::MemoryInputStream chunk (bytes + chunkStart, size - chunkStart, false);
    juce::String imageError;
    if (chunk.getTotalLength() > 0)
        document.photo.reset (SxImageRgbaBytes::readFromStream (chunk, &imageError));
    return checkedDocument (std::move (document), imageError, error, fileName, checkLayerText);
}
} // namespace

std::optional<ProjectDocument> readProjectData (const void* data, size_t size, juce::String& error,
                                                const juce::String& fileName,
                                                const StoredLayerTextCheck& checkLayerText)
{
    const auto* bytes = static_cast<const char*> (data);
    if (data == nullptr || size < 4)
    {
        error = unreadable;
        return {};
    }
    juce::int32 magic = 0;
    std::memcpy (&magic, bytes, 4);
    magic = static_cast<juce::int32> (juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (magic)));
    if (magic != kContainerMagic && magic != kShortContainerMagic)
        return readLegacy (bytes, size, error, fileName, checkLayerText);

    auto contents = readPresetData (data, size, PresetBody::stack);
    if (contents.layout != PresetLayout::container && contents.layout != PresetLayout::shortContainer)
    {
        error = unreadable;
        return {};
    }
    // A body of far more settings than a project holds was refused before its settings were read.
    if (contents.tooManyPairs)
    {
        error = damagedProject (fileName, "it lists more settings than any project holds");
        return {};
    }
    // What a cut file still holds (part of the photo, some of the settings) is not the project.
    if (contents.endsEarly)
    {
        error = damagedProject (fileName, "it ends early");
        return {};
    }
    ProjectDocument document;
    document.body = contents.settings;
    juce::String imageError;
    document.photo.reset (
        SxImageRgbaBytes::createFromPropertySet (document.body, photoKeyPrefix, false, &imageError));
    // The photo's text is large: the body keeps only the stack and the colours.
    document.body.removeValue (juce::String (photoKeyPrefix) + "_data");
    auto checked = checkedDocument (std::move (document), imageError, error, fileName, checkLayerText);
    if (!checked)
        return {};
    auto dpi = [&] (const char* key)
    {
        const float value = checked->body.getFloatValue (key, 72.0f);
        return std::isfinite (value) && value > 0.0f && value < 1.0e6f ? value : 72.0f;
    };
    checked->dpiX = dpi (widthDpiKey);
    checked->dpiY = dpi (heightDpiKey);
    return checked;
}

std::optional<ProjectDocument> readProjectFile (const juce::File& file, juce::String& error,
                                                const StoredLayerTextCheck& checkLayerText)
{
    juce::MemoryBlock bytes;
    switch (readRegularFile (file, maxProjectBytes, bytes))
    {
    case FileReadStatus::ok:
        return readProjectData (bytes.getData(), bytes.getSize(), error, file.getFileName(), checkLayerText);
    case FileReadStatus::missing:
        error = "The project file does not exist.";
        break;
    case FileReadStatus::nameTooLong:
        error = "The project file's name is too long, so it cannot be opened.";
        break;
    case FileReadStatus::linkLoop:
        error = "The project " + file.getFileName().quoted() +
                " is a loop of symbolic links that leads to no file.";
        break;
    case FileReadStatus::tooLarge:
        error = "The project file is too large to open.";
        break;
    case FileReadStatus::folder:
    case FileReadStatus::notRegular:
        error = "The project " + file.getFileName().quoted() +
                " is not a regular file (it is a folder, a device, a pipe or a socket).";
        break;
    case FileReadStatus::unreadable:
        error = "The project file cannot be read.";
        break;
    }
    return {};
}

bool writeDocumentKeys (SxPropertySet& body, SxImageRgbaBytes& photo, float dpiX, float dpiY)
{
    if (!photo.saveToPropertySet (body, photoKeyPrefix, false))
        return false;
    body.setFloat (widthDpiKey, dpiX);
    body.setFloat (heightDpiKey, dpiY);
    return true;
}

bool writeProjectFile (const juce::File& file, SxPropertySet body, SxImageRgbaBytes& photo, float dpiX,
                       float dpiY, const SxImageRgbaBytes* renderedPicture, juce::String& error)
{
    return writeProjectFile (
        file, std::move (body), photo, dpiX, dpiY,
        renderedPicture != nullptr ? makeContainerThumbnail (*renderedPicture) : juce::MemoryBlock(), error);
}

bool writeProjectFile (const juce::File& file, SxPropertySet body, SxImageRgbaBytes& photo, float dpiX,
                       float dpiY, const juce::MemoryBlock& thumbnail, juce::String& error)
{
    if (!writeDocumentKeys (body, photo, dpiX, dpiY))
    {
        error = "The photo is too large to be kept in a project (at most 32767 pixels a side).";
        return false;
    }
    if (!file.getParentDirectory().isDirectory() && !file.getParentDirectory().createDirectory())
    {
        error = "The folder " + file.getParentDirectory().getFullPathName() + " cannot be created.";
        return false;
    }
    return writeFileReplacing (
        file,
        [&] (const juce::File& temporary, juce::String& writeError)
        {
            return writeFileContents (
                temporary,
                [&] (juce::OutputStream& out) { return writePresetContainer (out, body, thumbnail); },
                writeError);
        },
        error);
}
} // namespace sx::project
