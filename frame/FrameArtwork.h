#pragma once
// The frame's own pictures, drawn by the interface artwork generator (assetgen/ui_artwork) at
// twice the size they are shown at and compiled in with the kit's (sxKitArtwork). Top-bar icons
// are white line drawings on a transparent ground.
namespace sx::frameart
{
inline constexpr const char* getPhoto = "frame-get-photo";       // 62 x 52, framed landscape with a sun
inline constexpr const char* save = "frame-save";                // 64 x 52, tray with a down arrow
inline constexpr const char* crop = "frame-crop";                // 56 x 52, crop marks
inline constexpr const char* undo = "frame-undo";                // 62 x 52, curved arrow
inline constexpr const char* redo = "frame-redo";                // 62 x 52, its mirror
inline constexpr const char* zoomIn = "frame-zoom-in";           // 52 x 52, magnifier with plus
inline constexpr const char* zoomOut = "frame-zoom-out";         // 52 x 52, magnifier with minus
inline constexpr const char* compare = "frame-compare";          // 62 x 52, framed landscape
inline constexpr const char* info = "frame-info";                // 88 x 68, "i" in a circle
inline constexpr const char* products = "frame-products";        // 88 x 68, circular emblem
inline constexpr const char* randomize = "frame-randomize";      // 74 x 52, two dice
inline constexpr const char* arrowHide = "frame-arrow-right";    // 82 x 60, ">" chevron
inline constexpr const char* arrowShow = "frame-arrow-left";     // 82 x 60, "<" chevron
inline constexpr const char* topBarShadow = "frame-topbar-shadow"; // 82 x 16, vertical gradient
inline constexpr const char* panTool = "frame-pan";              // 102 x 60, four-way arrow
inline constexpr const char* panToolOver = "frame-pan-over";     // 102 x 60, on a dark plate
inline constexpr const char* panToolDown = "frame-pan-down";     // 102 x 60, on a darker plate
inline constexpr const char* panToolSmall = "frame-pan-small";   // 48 x 48 (tool-tab layout)
inline constexpr const char* panToolSmallSelected = "frame-pan-small-selected"; // 48 x 48
inline constexpr const char* renderChecked = "frame-render-checked";     // 48 x 48
inline constexpr const char* renderUnchecked = "frame-render-unchecked"; // 48 x 48
inline constexpr const char* startupTips = "frame-startup-tips"; // 1200 x 1336 JPEG
} // namespace sx::frameart
