#pragma once
// The artwork of the chalkboard effect's panels and of its objects' edit controls: pictures drawn
// at twice the size they are shown at by the interface artwork generator (assetgen/ui_artwork)
// and embedded with the kit's artwork. Each button picture has a pressed twin named "<name>-down".
#include "ui/KitArtwork.h"

namespace effectart
{
inline constexpr const char* adjustTab = "effect-tab";             // 48 x 48: the "Adjust" page's tab
inline constexpr const char* separator = "effect-separator";       // 234 x 4
inline constexpr const char* addImage = "tool-add-image";          // 100 x 54 each: tool-strip buttons
inline constexpr const char* addFunStuff = "tool-add-fun-stuff";
inline constexpr const char* addBubble = "tool-add-bubble";
inline constexpr const char* resetPlacements = "tool-reset-placements";
inline constexpr const char* resetPaint = "tool-reset-paint";
inline constexpr const char* transparency = "tool-transparency";   // 62 x 54
inline constexpr const char* placementTool = "tool-placement";     // 100 x 54 each: the palette's tools
inline constexpr const char* brushTool = "tool-brush";
inline constexpr const char* eraseTool = "tool-erase";
inline constexpr const char* objectBar = "object-bar";             // 198 x 56: the objects' button bar
inline constexpr const char* rotateRight = "object-rotate-right";  // 52 x 48 each
inline constexpr const char* flipHorizontal = "object-flip-horizontal";
inline constexpr const char* flipVertical = "object-flip-vertical";
inline constexpr const char* alignLeft = "bubble-align-left";      // 48 x 42 each: the bubble's segments
inline constexpr const char* alignCentre = "bubble-align-centre";
inline constexpr const char* alignRight = "bubble-align-right";
inline constexpr const char* multiLine = "bubble-multi-line";
inline constexpr const char* singleLine = "bubble-single-line";
} // namespace effectart

// The picture of that name, or its pressed twin; an invalid image when the table lacks it.
inline juce::Image effectArtwork (const char* name, bool pressed)
{
    return pressed ? sxKitArtwork ((juce::String (name) + "-down").toRawUTF8()) : sxKitArtwork (name);
}
