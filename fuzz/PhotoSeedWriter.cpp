// Writes the decoder fuzzer's seed corpus into the folder named on the command line.
#include "imaging/codecs/DecodedPicture.h"
#include "support/PhotoFixtures.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: photo_seed_writer <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    using namespace sxtest;
    const auto picture = gradientPicture (24, 16);
    const auto profile = linearRgbProfile();
    JpegOptions jfif, cmyk, gray;
    jfif.densityUnit = 1;
    jfif.densityX = 300;
    jfif.densityY = 300;
    jfif.iccProfile = profile;
    cmyk.adobeCmyk = true;
    gray.gray = true;
    gray.iccProfile = linearGrayProfile();
    PngOptions png;
    png.physUnit = 1;
    png.physX = png.physY = 11811;
    png.iccProfile = profile;
    // A profile of zeros that inflates to three times the cap from a few kilobytes.
    PngOptions pngHugeProfile;
    pngHugeProfile.iccProfile.assign (3 * sx::kMaxInflatedProfileBytes, 0);
    TiffOptions tiff16, tiffCmyk, tiffTurned;
    tiff16.bitsPerSample = 16;
    tiff16.alpha = true;
    tiff16.compression = 8;
    tiff16.resolutionX = tiff16.resolutionY = 300.0f;
    tiffCmyk.cmyk = true;
    tiffCmyk.compression = 5;
    tiffTurned.orientation = 6;
    tiffTurned.iccProfile = profile;

    // Shapes that amplify: data cut short that a reader could read on past the end, sized by what
    // the header declares (extra samples, strips and tiles past the end, huge declared sizes).
    const auto cut = [] (Bytes bytes, double fraction)
    {
        bytes.resize (static_cast<size_t> (static_cast<double> (bytes.size()) * fraction));
        return bytes;
    };
    RawTiffLayout manySamples, strips, tiles, hugeCompressed;
    manySamples.extraSamples = 639; // 1024 x 1024 x 640 bytes declared, 140 KB there
    manySamples.fileBytes = 140 * 1024;
    strips.rowsPerStrip = 4;
    tiles.tileSide = 16;
    tiles.planar = true;
    tiles.bitsPerSample = 16;
    hugeCompressed.extraSamples = 63; // 2048 x 2048 x 64 16-bit samples in one LZW strip, 4 KB there
    hugeCompressed.bitsPerSample = 16;
    hugeCompressed.compression = 5;
    hugeCompressed.fileBytes = 4096;
    const auto large = gradientPicture (64, 48);

    const std::pair<const char*, Bytes> seeds[] = {
        {"tiff-many-samples-cut.tif", makeRawTiff (1024, 1024, manySamples)},
        {"tiff-strips-past-the-end.tif", cut (makeRawTiff (large, strips), 0.3)},
        {"tiff-tiles-past-the-end.tif", cut (makeRawTiff (large, tiles), 0.3)},
        {"tiff-huge-declared-lzw.tif", makeRawTiff (2048, 2048, hugeCompressed)},
        {"png-cut.png", cut (makePng (large), 0.5)},
        {"bmp-cut.bmp", cut (makeBmp (large), 0.5)},
        {"gif-cut.gif", cut (makeRampGif (64, 48), 0.5)},
        {"psd-cut.psd", cut (makePsd (large), 0.5)},
        {"jpeg-jfif-icc.jpg", makeJpeg (picture, jfif)},
        {"jpeg-cmyk.jpg", makeJpeg (picture, cmyk)},
        {"jpeg-gray.jpg", makeJpeg (picture, gray)},
        {"png-phys-icc.png", makePng (picture, png)},
        {"png-icc-past-the-cap.png", makePng (picture, pngHugeProfile)},
        {"tiff-16-alpha.tif", makeTiff (picture, tiff16)},
        {"tiff-cmyk-lzw.tif", makeTiff (picture, tiffCmyk)},
        {"tiff-turned.tif", makeTiff (picture, tiffTurned)},
        {"bmp.bmp", makeBmp (picture)},
        {"psd.psd", makePsd (picture, 300.0, profile)},
        {"gif.gif", makeGif()},
        {"linear.dng", makeLinearDng (16, 12, 6)},
    };
    for (const auto& [name, bytes] : seeds)
        writeBytes (folder.getChildFile (name), bytes);
    std::cout << "wrote " << std::size (seeds) << " seeds to " << folder.getFullPathName() << "\n";
    return 0;
}
