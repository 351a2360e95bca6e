#include "effects/chalkboard/StoredPictureSizes.h"

#include "effects/chalkboard/AddingObjects.h"
#include "effects/chalkboard/BubbleText.h"
#include "effects/chalkboard/SourcePictures.h"
#include "imaging/SxPropertySet.h"

#include <algorithm>

namespace
{
// A library picture's border: 2 pixels at the left and top, 3 at the right and bottom.
constexpr int libraryBorder = 5;
constexpr int libraryPictureSide = libraryBox + libraryBorder;
constexpr int elongatedLongSide = elongatedLibraryBox + libraryBorder;
// A side less than half the other is fitted to less than half the box.
constexpr int elongatedShortSide = (elongatedLibraryBox - 1) / 2 + libraryBorder;
static_assert (elongatedLongSide == largestLibraryPictureSide);

constexpr int imagePictureSide = std::max (largestImagePictureSide, chalk::largestSourcePictureSide);
// The longest side a JPEG holds: a picture of a photo one pixel wide or high is stored up to it.
constexpr int longestJpegSide = 65500;

bool withinBox (int width, int height, int boxWidth, int boxHeight)
{
    return width <= boxWidth && height <= boxHeight;
}

bool isLibraryPictureSize (int width, int height)
{
    const int longer = std::max (width, height), shorter = std::min (width, height);
    return withinBox (longer, shorter, libraryPictureSide, libraryPictureSide) ||
           withinBox (longer, shorter, elongatedLongSide, elongatedShortSide);
}

bool isImagePictureSize (int width, int height)
{
    const int longer = std::max (width, height), shorter = std::min (width, height);
    return withinBox (longer, shorter, imagePictureSide, imagePictureSide) ||
           (shorter == 1 && longer <= longestJpegSide);
}

bool isBubblePictureSize (int width, int height, const SxPropertySet& bubble)
{
    const bool singleLine = bubble.getIntValue ("currentSelectedEditorStyle", 0) == 1;
    return withinBox (width, height, bubble::pictureWidth,
                      singleLine ? bubble::singleLineHeight : bubble::paragraphHeight);
}
} // namespace

bool isStoredPictureSizeMade (const juce::String& className, const juce::String& key, int width, int height,
                              const SxPropertySet& objectSet)
{
    if (width < 1 || height < 1)
        return false;
    const bool bubble = className == "ChalkboardBubbleItem";
    if (key == "colorBrushImage")
        return width == kPaintLayerSide && height == kPaintLayerSide;
    if (key == "chalkEraseImage")
    {
        const int side = bubble ? kBubbleEraseMaskSide : kEraseMaskSide;
        return width == side && height == side;
    }
    if (key != "placementImage")
        return false;
    if (bubble)
        return isBubblePictureSize (width, height, objectSet);
    if (className == "ChalkboardImageItem")
        return isImagePictureSize (width, height);
    return isLibraryPictureSize (width, height);
}
