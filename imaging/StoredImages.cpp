// Storage of images inside property sets.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

void SxImageRgbaBytes::saveToPropertySet (SxPropertySet&, const juce::String&, bool) {}
void SxImageAlphaByte::saveToPropertySet (SxPropertySet&, const juce::String&, bool) {}
