#pragma once
// The artwork of the chalkboard effect's panels and of its objects' edit controls: pictures drawn
// at twice the size they are shown at by the interface artwork generator (assetgen/ui_artwork)
// and embedded with the kit's artwork. Each button picture has a pressed twin named "<name>-down".
#include "ui/KitArtwork.h"

namespace effectart
{
inline constexpr const char* adjustTab = "effect-tab";             // 48 x 48: the "Adjust" page's tab
inline constexpr const char* separator = "effect-separator";       // 234 x 4
inline constexpr const char* addImage = "effect-add-image";          // 100 x 54 each: tool-strip buttons
inline constexpr const char* addFunStuff = "effect-add-fun-stuff";
inline constexpr const char* addBubble = "effect-add-bubble";
inline constexpr const char* resetPlacements = "effect-reset-placements";
inline constexpr const char* resetPaint = "effect-reset-paint";
inline constexpr const char* transparency = "effect-transparency";   // 62 x 54
inline constexpr const char* placementTool = "effect-placement-tool";     // 100 x 54 each: the palette's tools
inline constexpr const char* brushTool = "effect-brush-tool";
inline constexpr const char* eraseTool = "effect-erase-tool";
inline constexpr const char* objectBar = "effect-object-bar";             // 198 x 56: the objects' button bar
inline constexpr const char* rotateRight = "effect-rotate-right";  // 52 x 48 each
inline constexpr const char* flipHorizontal = "effect-flip-horizontal";
inline constexpr const char* flipVertical = "effect-flip-vertical";
inline constexpr const char* alignLeft = "effect-align-left";      // 48 x 42 each: the bubble's segments
inline constexpr const char* alignCentre = "effect-align-centre";
inline constexpr const char* alignRight = "effect-align-right";
inline constexpr const char* multiLine = "effect-multi-line";
inline constexpr const char* singleLine = "effect-single-line";
} // namespace effectart

// The picture of that name, or its pressed twin; an invalid image when the table lacks it.
inline juce::Image effectArtwork (const char* name, bool pressed)
{
    return pressed ? sxKitArtwork ((juce::String (name) + "-down").toRawUTF8()) : sxKitArtwork (name);
}
