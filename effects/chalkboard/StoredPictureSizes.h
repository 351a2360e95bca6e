#pragma once
// The sizes of the pictures a placed object is stored with, as the program makes them for each
// kind of object (by its class name): what a board's reader takes. Any other size is no picture the
// program wrote, and is read as damage.
//
// - "colorBrushImage", the paint layer: kPaintLayerSide square, for every kind.
// - "chalkEraseImage", the erase mask: kEraseMaskSide square, a text bubble's kBubbleEraseMaskSide.
// - "placementImage", the picture: at most what the program makes for the kind and the shape:
//   - clip art ("ChalkboardFunItem"): a library picture, fitted into its box inside a 5-pixel border
//     (AddingObjects.h): within 1504 x 1504, or elongated (half of one side exceeds the other) 2404
//     on the long side and at most 1204 on the short one: a side less than half the other is fitted
//     to less than half the box, 1199 at most. The library's own pictures, which the built-in presets
//     hold as they are, are smaller.
//   - an image ("ChalkboardImageItem"): the photo object's picture, which a copy of the photo object
//     stores, within 1501 x 1501 (an image from a file is 1500 on its longer side); or a photo one
//     pixel wide or high, which is not fitted, as long as a JPEG can be (65500).
//   - a text bubble ("ChalkboardBubbleItem"): its text picture, 2500 wide and 1250 high for a
//     paragraph, 625 for a single line ("currentSelectedEditorStyle" 1). The program stores none (the
//     picture is made from the text), but a bubble's set written elsewhere may hold one.
//   Any other class: as clip art.
#include <juce_core/juce_core.h>

class SxPropertySet;

inline constexpr int kPaintLayerSide = 500;
inline constexpr int kEraseMaskSide = 300;
inline constexpr int kBubbleEraseMaskSide = 500;

// Whether the program makes a picture of width x height stored under key ("placementImage",
// "colorBrushImage" or "chalkEraseImage") for an object of the class, whose stored set is
// objectSet (which tells a bubble's line style). False for any other key.
bool isStoredPictureSizeMade (const juce::String& className, const juce::String& key, int width, int height,
                              const SxPropertySet& objectSet);
