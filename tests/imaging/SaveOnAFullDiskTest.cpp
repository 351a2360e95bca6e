// Saving photos in every format, and projects, onto a disk that fills up at any point of the file:
// either the new file is whole, or the old one is untouched and the reason is given.
#include "imaging/ProjectFile.h"
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoders.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoReadBack.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace
{
// Noise, which no encoder shrinks much: the files span several write buffers.
SxImageRef<SxImageRgbaBytes> noisePicture (int width, int height)
{
    SxImageRef<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));
    // The fixed seed gives the same pixels on each run, so the file sizes and the fill levels
    // worked out from them repeat too.
    juce::Random random (7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->setPixel (
                sxPackColor (random.nextInt (256), random.nextInt (256), random.nextInt (256), 255), x, y);
    return picture;
}

// The result of the read is dropped, so an unreadable file gives an empty block; the test
// therefore reads a file back before taking its bytes as the reference.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Photos and projects are saved through different calls; wrapping both in the same pair of
// functions lets one loop put them through the same checks.
struct SaveRoad
{
    const char* name;
    const char* fileName;
    std::function<bool (const juce::File&, juce::String&)> save;
    // Whether a file of this road is whole: read back to its end.
    std::function<bool (const juce::File&)> readsBack;
};

sx::PhotoEncodeSettings photoIn (sx::SavedPhotoFormat format)
{
    sx::PhotoEncodeSettings settings;
    settings.format = format;
    settings.quality = 0.9f;
    settings.dpiX = settings.dpiY = 300.0f;
    return settings;
}
} // namespace

TEST (SaveOnAFullDisk, EveryFileIsWholeOrTheOldOneStaysAndTheReasonIsGiven)
{
    auto picture = noisePicture (256, 200);
    auto photoRoad = [&] (const char* name, const char* fileName, sx::SavedPhotoFormat format,
                          sxtest::ReadBack (*read) (const juce::File&))
    {
        // The returned functions outlive this call, so they copy its parameters format and read,
        // while picture is held by reference because it lives until the test ends.
        return SaveRoad{name, fileName,
                        [&picture, format] (const juce::File& target, juce::String& error)
                        { return sx::savePhotoFile (*picture, target, photoIn (format), error); },
                        [read] (const juce::File& file)
                        {
                            const auto back = read (file);
                            return back.ok && back.width == 256 && back.height == 200;
                        }};
    };
    const SaveRoad roads[] = {
        photoRoad ("JPEG", "board.jpg", sx::SavedPhotoFormat::jpeg, sxtest::readJpegFile),
        photoRoad ("JPEG 2000", "board.jp2", sx::SavedPhotoFormat::jpeg2000, sxtest::readJp2File),
        photoRoad ("PNG", "board.png", sx::SavedPhotoFormat::png, sxtest::readPngFile),
        photoRoad ("TIFF", "board.tiff", sx::SavedPhotoFormat::tiff, sxtest::readTiffFile),
        {"project", "board.jhp",
         [&picture] (const juce::File& target, juce::String& error)
         {
             SxPropertySet body;
             body.setInt ("LayerCount", 1);
             body.setString ("ClassName1", "ChalkboardEffect");
             return sx::project::writeProjectFile (target, body, *picture, 300.0f, 300.0f, picture.get(),
                                                   error);
         },
         [] (const juce::File& file)
         {
             juce::String error;
             const auto project = sx::project::readProjectFile (file, error);
             return project.has_value() && project->photo != nullptr && project->photo->width == 256;
         }},
    };

    sxtest::TempFolder folder;
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        // What a save with room to spare writes.
        const auto spare = folder.child ("spare").getChildFile (road.fileName);
        // The reference file lies in a subfolder because the count of leftovers below looks just
        // at the top folder, where it must find one file.
        ASSERT_TRUE (spare.getParentDirectory().createDirectory());
        juce::String error;
        ASSERT_TRUE (road.save (spare, error)) << error;
        ASSERT_TRUE (road.readsBack (spare));
        // Later saves are compared with these bytes exactly, so a saver must write the same bytes
        // each time for the same picture.
        const auto whole = fileBytes (spare);
        const auto size = static_cast<int64_t> (whole.getSize());

        const auto target = folder.child (road.fileName);
        for (const auto level : sxtest::fillLevels (size, 40 * 1024, 400))
        {
            SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (size) + " bytes");
            // An earlier level may have saved over the target, so the old text is put back before
            // each try.
            ASSERT_TRUE (target.replaceWithText ("the user's file"));
            bool saved = false;
            {
                // The limit object lives in this block alone, so the checks below and the next
                // round's old file come after its destructor.
                sxtest::FileSizeLimit disk (level);
                ASSERT_TRUE (disk.isSet());
                saved = road.save (target, error);
            }
            // A file that just fits must be saved: for a size of 1000, level 1000 succeeds and
            // level 999 fails.
            ASSERT_EQ (saved, level >= size) << error;
            if (saved)
                EXPECT_EQ (fileBytes (target), whole);
            else
            {
                EXPECT_EQ (target.loadFileAsString(), "the user's file");
                // EFBIG is the system's error for a file growing past the allowed size; the reason
                // given must carry the system's own text for it.
                EXPECT_TRUE (error.contains (std::strerror (EFBIG))) << error;
            }
            EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, "*"), 1)
                << "no temporary file left";
        }
        // The roads use different file names, so a target left here would make the next road count
        // two files instead of one.
        target.deleteFile();
    }
}
