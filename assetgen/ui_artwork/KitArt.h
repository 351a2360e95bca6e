#pragma once
// The interface artwork of the UI kit, drawn with the framework's paths at double resolution in the
// kit's palette (ui/looks/SxKitPalette.h), under the names of ui/KitArtwork.h. Deterministic: the
// same program draws the same pixels on every run.
#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace kitart
{
struct Picture
{
    std::string name;
    juce::Image image;
    bool jpeg = false; // stored as JPEG (large photographic pictures), otherwise PNG
};
using Pictures = std::vector<Picture>;

// Spinner, slider knob, top-bar button backs, caption button pieces and check boxes.
void addWidgetArt (Pictures& out);
// Panel tiles and insets, the busy overlay's background and the alerts' buttons.
void addPanelArt (Pictures& out);
// Pop-over rows, segment slices and scroll decorations, tab icons and bubble, the tool separator,
// the image well, the colour dialog's Done button and the preferences' rebuild bar.
void addControlArt (Pictures& out);
// The crop view's four corner handles and the placement tool's buttons.
void addCropArt (Pictures& out);
// The chalkboard effect's tab, separator and tool-strip buttons, its objects' button bar, rotate and
// flip buttons and the text bubble's segment icons.
void addEffectArt (Pictures& out);
// The image list's closed-state square, item tile, number badge, selection frame, Close button and
// top shadow.
void addImageListArt (Pictures& out);
// The share menu's row icons (save, save preset, follow, newsletter, e-mail, send to).
void addShareArt (Pictures& out);
// The main window's top-bar icons, arrows, shadow, pan tool plates, render check box and the
// start-up tips picture (frame/FrameArtwork.h).
void addFrameArt (Pictures& out);

// Shared drawing helpers.
juce::Image blankImage (int width, int height);
juce::Colour colour (uint32_t argb);
// Cuts an image into pieces of the given widths, left to right, under the given names.
void addSlices (Pictures& out, const juce::Image& whole,
                const std::vector<std::pair<std::string, int>>& pieces);
} // namespace kitart
