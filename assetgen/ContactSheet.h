#pragma once
// Overview pictures for looking at the artwork (not part of the pack): a contact sheet of every
// picture, and a board composed roughly as the chalk effect composes it.
#include "ArtPlane.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace art
{
juce::Image makeContactSheet (const std::vector<Plane>& textures, const std::vector<Plane>& smudges,
                              const Plane& roundEdge, const Plane& squareEdge,
                              const std::vector<juce::Image>& clipArt, const juce::Image& icon);
juce::Image makeDemoBoard (const std::vector<Plane>& textures, const Plane& smudge,
                           const std::vector<juce::Image>& clipArt);
} // namespace art
