#pragma once
// A board's stored settings holding as many placed objects as a test asks for: small clip art, a
// few hundred bytes each, so that a board past the most a board holds is quick to make.
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "helpers/NoisePhoto.h"
#include "imaging/SxPropertySet.h"

namespace sxtest
{
// The settings of board (none: a board of no other settings) with its objects replaced by n small
// clip-art objects, listing n.
inline SxPropertySet boardOfSmallClipArt (int n, const SxPropertySet& board = {})
{
    SxChalkboardFunItem art;
    art.picture = noisePhoto (12, 8, 7);
    art.center = {30.0f, 30.0f};
    art.scale = {12.0f, 8.0f};
    SxPropertySet item;
    item.setString ("className", art.getClassName());
    art.saveToPropertySet (item, {});
    const auto text = item.createXml();
    SxPropertySet crowded (board);
    for (int i = 0; i < n; ++i)
        crowded.setValue ("FunItemPreset_" + juce::String (i), text.get());
    crowded.setInt ("placementPointsSize", n);
    return crowded;
}
} // namespace sxtest
