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

// The choosers, bars, tabs and wells of the kit's controls.
inline constexpr const char* popoverHover = "popover-hover";                   // 516 x 72
inline constexpr const char* popoverSeparator = "popover-separator";           // 294 x 2
inline constexpr const char* segmentScrollTopLine = "segment-scroll-top-line"; // 224 x 4 each
inline constexpr const char* segmentScrollBottomLine = "segment-scroll-bottom-line";
inline constexpr const char* segmentScrollBackground = "segment-scroll-background"; // 216 x 48
inline constexpr const char* segmentArrowLeft = "segment-arrow-left";               // 60 x 60 each
inline constexpr const char* segmentArrowLeftOver = "segment-arrow-left-over";
inline constexpr const char* segmentArrowRight = "segment-arrow-right";
inline constexpr const char* segmentArrowRightOver = "segment-arrow-right-over";
inline constexpr const char* tabHome = "tab-home"; // 48 x 48 each
inline constexpr const char* tabHomeSelected = "tab-home-selected";
inline constexpr const char* tabTitleBubble = "tab-title-bubble"; // 190 x 104
inline constexpr const char* toolSeparator = "tool-separator";    // 4 x 40
inline constexpr const char* imageWellEmpty = "image-well-empty"; // 116 x 116
inline constexpr const char* imageWellClose = "image-well-close"; // 46 x 46
inline constexpr const char* colourDone = "colour-done";          // 194 x 62 each
inline constexpr const char* colourDonePressed = "colour-done-pressed";
inline constexpr const char* rebuildBar = "rebuild-bar"; // 386 x 62 each
inline constexpr const char* rebuildBarPressed = "rebuild-bar-pressed";
// The share menu's rows, 57 x 57 each; the send-to picture also stands for an application that
// brings no icon of its own.
inline constexpr const char* shareSaveIcon = "share-save-icon";
inline constexpr const char* shareSavePresetIcon = "share-save-preset-icon";
inline constexpr const char* shareFollowIcon = "share-follow-icon";
inline constexpr const char* shareNewsletterIcon = "share-newsletter-icon";
inline constexpr const char* shareEmailIcon = "share-email-icon";
inline constexpr const char* shareSendToIcon = "share-send-to-icon";
inline constexpr const char* cropHandleTopLeft = "crop-handle-top-left"; // 40 x 40 each
inline constexpr const char* cropHandleTopRight = "crop-handle-top-right";
inline constexpr const char* cropHandleBottomLeft = "crop-handle-bottom-left";
inline constexpr const char* cropHandleBottomRight = "crop-handle-bottom-right";
// Segment slices, 12 pixels wide, 44 or 54 high: "segment-<piece>-<look>-<height>" with the pieces
// rounded-left, border, divider (border and a divider at the right edge), rounded-right and middle,
// and the looks normal (outline) and selected (filled).
inline juce::String segmentSlice (const char* piece, bool selected, int height)
{
    return juce::String ("segment-") + piece + (selected ? "-selected-" : "-normal-") + juce::String (height);
}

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
