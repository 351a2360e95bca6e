#pragma once
// The photo open panel as the kit and the frame use it: pick a photo file, and optionally load it.
#include "imaging/SxBounds.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

namespace juce
{
class Component;
}

// Shows the photo open panel and loads the chosen file; null when the user cancels. A chosen file
// that cannot be read gives a 0 x 0 image. The parent and area (where a sheet would be anchored on
// other systems) are not needed by the framework's modal chooser.
SxImageRgbaBytes* chooseAndLoadImage (juce::Component* parent = nullptr,
                                      const SxBounds& area = SxBounds::empty());

// Shows the photo open panel; the chosen file's full path, or an empty string when cancelled.
juce::String chooseImageFile();
