#pragma once
// The pictures the effect derives from the photo: the photo object's picture and the image the
// full-resolution render starts from.
class SxImageRgbaBytes;

namespace chalk
{
struct PixelSize
{
    int width = 0;
    int height = 0;
    bool operator== (const PixelSize&) const = default;
};

// Size of the photo object's picture for a W x H photo: the photo fitted into a 1500 box with
// inclusive edges (integer arithmetic), so the longer side becomes 1501 pixels, smaller photos
// included. A photo with a zero side keeps its size plus one.
PixelSize sourcePictureSize (int width, int height);
// The longest side of the photo object's picture.
inline constexpr int largestSourcePictureSide = 1501;

// Size the full-resolution render works at for a W x H photo: (W - 1, H - 1) fitted into a 3000
// box with inclusive edges, plus one; a photo with a side of one pixel or less keeps its size.
PixelSize hiResSourceSize (int width, int height);
} // namespace chalk

// The photo object's picture: the photo drawn (quality 4) into a new image of sourcePictureSize,
// then flattened onto opaque white. Null (nothing to draw) for a null photo or one without pixels.
// The caller owns the result.
SxImageRgbaBytes* makeSourcePicture (const SxImageRgbaBytes* photo);

// The image a full-resolution render starts from when the program does not work for a host
// application: a new image of hiResSourceSize with the photo drawn into it (quality 1) when that
// size is larger than the photo in either direction, else the photo itself. Null for null.
SxImageRgbaBytes* fitHiResSource (SxImageRgbaBytes* photo);
