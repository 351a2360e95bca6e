#pragma once
// The key/value stream form of a property set (see SxPropertySet.h) read with word of whether the
// data held everything it announced, for readers that must tell a file cut short from a whole one.
#include "imaging/SxPropertySet.h"

namespace sx
{
// Merges the stream's pairs into the set as SxPropertySet::readFromStream does. False when the data
// ends before the count and every pair it announces are whole, terminators included (the pairs
// read so far are merged all the same).
bool readPropertyStream (SxPropertySet& into, juce::InputStream& in);
} // namespace sx
