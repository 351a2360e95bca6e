#pragma once
// The framework's images the program makes for its own work (a picture to encode, a decoded
// file, a plane shown or stored). The framework gives an image without pixels when their memory
// cannot be had and says nothing, so that writing them writes through a null pointer; these are
// checked, and fail as an allocation does. Any thread.
#include <juce_graphics/juce_graphics.h>

namespace sx
{
// A software image of the format and size, cleared or not. Throws std::bad_alloc when its pixels
// may not be made (imaging/PictureAllocationSeam.h) or the framework could not make them.
juce::Image makeFrameworkImage (juce::Image::PixelFormat format, int width, int height, bool clear);
} // namespace sx
