#pragma once
// The interface artwork of the kit: PNG pictures drawn at twice the size they are shown at, made by
// the build (assetgen/ui_artwork) and compiled into the program. sxKitArtwork decodes a picture
// through the image cache from its embedded bytes, so each one is decoded once and shared while it
// is in use.
#include <juce_graphics/juce_graphics.h>

namespace sx::kitart
{
// The names of the pictures (pixel sizes at double resolution).
inline constexpr const char* spinner = "spinner";                       // 130 x 130, rays fading around
inline constexpr const char* spinnerStill = "spinner-still";            // 130 x 130, uniform rays
inline constexpr const char* sliderKnob = "slider-knob";                // 38 x 38
inline constexpr const char* topBarBack = "topbar-back";                // 102 x 60, transparent
inline constexpr const char* topBarBackPressed = "topbar-back-pressed"; // 102 x 60
inline constexpr const char* captionLeft = "caption-left";              // 12 x 54 each: outlined
inline constexpr const char* captionMiddle = "caption-middle";
inline constexpr const char* captionRight = "caption-right";
inline constexpr const char* captionFilledLeft = "caption-filled-left"; // 12 x 54 each: filled
inline constexpr const char* captionFilledMiddle = "caption-filled-middle";
inline constexpr const char* captionFilledRight = "caption-filled-right";
inline constexpr const char* checkboxUnchecked = "checkbox-unchecked"; // 32 x 32
inline constexpr const char* checkboxChecked = "checkbox-checked";     // 32 x 32
inline constexpr const char* panelTitleLeft = "panel-title-left";      // 52 / 118 / 52 x 54
inline constexpr const char* panelTitleMiddle = "panel-title-middle";
inline constexpr const char* panelTitleRight = "panel-title-right";
inline constexpr const char* panelBodyLeft = "panel-body-left"; // 52 / 118 / 52 x 54
inline constexpr const char* panelBodyMiddle = "panel-body-middle";
inline constexpr const char* panelBodyRight = "panel-body-right";
inline constexpr const char* panelBottomLeft = "panel-bottom-left"; // 52 / 118 / 52 x 54
inline constexpr const char* panelBottomMiddle = "panel-bottom-middle";
inline constexpr const char* panelBottomRight = "panel-bottom-right";
inline constexpr const char* panelTopInset = "panel-top-inset";       // 446 x 54
inline constexpr const char* panelCenterInset = "panel-center-inset"; // 446 x 54
inline constexpr const char* busyBackground = "busy-background";      // 472 x 338
inline constexpr const char* alertButtonBlue = "alert-button-blue";   // 194 x 62 each
inline constexpr const char* alertButtonBluePressed = "alert-button-blue-pressed";
inline constexpr const char* alertButtonGrey = "alert-button-grey";

struct EmbeddedPicture
{
    const char* name;
    const unsigned char* data;
    int size;
};

// The generated table.
extern const EmbeddedPicture pictures[];
extern const int pictureCount;

// The embedded picture of that name, or null.
const EmbeddedPicture* findPicture (const char* name);
} // namespace sx::kitart

// The named picture, decoded once through the image cache; the null image for an unknown name.
juce::Image sxKitArtwork (const char* name);

// The application icon (a chalkboard with a piece of chalk, 1024 x 1024), from the program's
// compiled-in resources; the null image when it is missing.
juce::Image sxApplicationIcon();
