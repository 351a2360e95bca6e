#pragma once
// The kit's palette: every colour the kit's components, looks and artwork draw with, as ARGB words
// (wrap them in juce::Colour). Opaque unless the alpha byte says otherwise. The artwork generator
// (assetgen/ui_artwork) draws the interface pictures from the same table, so this header depends on
// nothing but the standard library.
#include <cstdint>

namespace sx::palette
{
// Tooltips: body, 1-pixel frame and bold text.
constexpr uint32_t tooltipBody = 0xff424242; // 66, 66, 66
constexpr uint32_t tooltipFrame = 0xffffffff;
constexpr uint32_t tooltipText = 0xffffffff;

// Labels and captions on the kit's dark panels.
constexpr uint32_t captionText = 0xfffafafa;     // 250, 250, 250
constexpr uint32_t checkboxCaption = 0xfff0f0f0; // 240, 240, 240

// Dialog and panel bodies.
constexpr uint32_t panelBody = 0xff202020; // 32, 32, 32

// Selection frames.
constexpr uint32_t turquoiseFrame = 0xff4ebfd0; // 78, 191, 208

// The custom image well's frame.
constexpr uint32_t imageWellFrame = 0xff969696; // 150, 150, 150

// The start-up tips overlay: veil and picture frame.
constexpr uint32_t tipsVeil = 0xc3000000;  // black at alpha 195
constexpr uint32_t tipsFrame = 0xff969696; // 150, 150, 150

// Slider tracks.
constexpr uint32_t sliderTrackInactive = 0xffa8adb0;         // 168, 173, 176
constexpr uint32_t sliderTrackActive = 0xff4fc3d4;           // 79, 195, 212
constexpr uint32_t sliderTrackInactiveDisabled = 0xff73787a; // 115, 120, 122
constexpr uint32_t sliderTrackActiveDisabled = 0xff1c7083;   // 28, 112, 131
constexpr uint32_t sliderKnob = 0xff8e908f;                  // 142, 144, 143

// The colour selector.
constexpr uint32_t colourSelectorBackground = 0xff343434; // 52, 52, 52
constexpr uint32_t colourSelectorLabels = 0xffffffff;

// Combo boxes and their pop-ups.
constexpr uint32_t comboBody = 0xff414141;      // 65, 65, 65
constexpr uint32_t comboHighlight = 0xff777777; // 119, 119, 119
constexpr uint32_t comboText = 0xffffffff;
constexpr uint32_t comboArrow = 0xffb4b4b4;       // 180, 180, 180
constexpr uint32_t comboScrollArrow = 0xff00ffff; // 0, 255, 255

// The main window's menu bar and pop-up menus.
constexpr uint32_t menuBar = 0xff282828;              // 40, 40, 40
constexpr uint32_t menuBarItemHot = 0xff404040;       // 64, 64, 64
constexpr uint32_t windowPopupBody = 0xff404040;      // 64, 64, 64
constexpr uint32_t windowPopupHighlight = 0xff5e5e5e; // 94, 94, 94
constexpr uint32_t windowMenuText = 0xfff5f5f5;       // 245, 245, 245

// Speech bubbles of the main window and the call-out box; outline white at alpha 0.8.
constexpr uint32_t speechBubble = 0xff3a3a3a; // grey level 0.23: 58, 58, 58
constexpr uint32_t bubbleOutline = 0xccffffff;

// Scroll-bar thumb outline.
constexpr uint32_t scrollThumbOutline = 0x4c000000;

// Turquoise of the caption buttons, check marks and segment artwork.
constexpr uint32_t buttonTurquoise = 0xff51c4d4; // 81, 196, 212

// Greys of the interface artwork (drawn at double resolution by the generator).
constexpr uint32_t topBarPressedTop = 0xff2c2c2c;    // 44
constexpr uint32_t topBarPressedBottom = 0xff262626; // 38
constexpr uint32_t checkboxFace = 0xff333333;        // 51
constexpr uint32_t checkboxEdge = 0xff2c2c2c;        // 44
constexpr uint32_t panelTitle = 0xff2e2e2e;          // 46
constexpr uint32_t panelTile = 0xff272727;           // 39
constexpr uint32_t panelTileEdge = 0xff181818;       // 24
constexpr uint32_t panelInset = 0xff202020;          // 32
constexpr uint32_t busyBody = 0x66343434;            // 52, 52, 52 at 40 %

// The alerts' pill buttons: default, its pressed state, and the secondary buttons.
constexpr uint32_t alertButtonBlue = 0xff3aa7c9;
constexpr uint32_t alertButtonBluePressed = 0xff6fcbe6;
constexpr uint32_t alertButtonGrey = 0xff4a4a4a;
} // namespace sx::palette
