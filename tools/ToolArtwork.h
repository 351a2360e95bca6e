#pragma once
// The canvas tools' own pictures: the buttons and handles drawn around a selected placed object
// (46 x 46, shown at 23 x 23), made by the interface artwork generator (assetgen/ui_artwork) and
// embedded with the kit's artwork.
#include "ui/KitArtwork.h"

namespace toolart
{
inline constexpr const char* handleDelete = "handle-delete";       // white cross in a dark grey disc
inline constexpr const char* handleEdit = "handle-edit";           // pencil in a dark grey disc
inline constexpr const char* handleDuplicate = "handle-duplicate"; // two overlapping squares
inline constexpr const char* handleLockOpen = "handle-lock-open";  // open padlock on a blue disc
inline constexpr const char* handleLockClosed = "handle-lock-closed"; // red closed padlock, light grey disc
inline constexpr const char* handleFit = "handle-fit";             // cyan circular arrows (45 x 45)
} // namespace toolart

inline juce::Image toolArtwork (const char* name)
{
    return sxKitArtwork (name);
}
