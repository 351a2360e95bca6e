#pragma once
// The pictures of the resource pack, each made from a fixed seed. Grey pictures are planes with
// values in [0, 1] (1 = white); clip art and the icon are drawn with the framework's paths.
#include "ArtPlane.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace art
{
// ---- Chalk textures: seamless tiles, bright = chalk, dark = board showing through.
enum class ChalkPattern
{
    grain,      // pressure varies softly over the tile
    bands,      // broad strokes with the side of the chalk
    hatch,      // parallel diagonal lines
    crossHatch, // two families of diagonal lines
    scribble    // loose curved strokes
};

enum class StreakDirection
{
    none,
    horizontal,
    diagonalDown,
    diagonalUp
};

struct ChalkTextureRecipe
{
    std::string name;
    uint64_t seed;
    ChalkPattern pattern;
    float coverage;      // mean fraction of the tile that takes chalk
    float coverageSwing; // how much the pressure wanders over the tile
    int grainCells;      // lattice cells of the coarsest grain across the tile (more = finer)
    float softness;      // width of the grain threshold (larger = softer specks)
    StreakDirection streaks;
    float streakAmount; // 0..1 share of streaks in the grain
    float dust;         // faint chalk haze between the grains
};

const std::vector<ChalkTextureRecipe>& chalkTextureRecipes();
Plane makeChalkTexture (const ChalkTextureRecipe& recipe, int size);

// ---- "Erased Board" smudges: eraser haze, dark = clean board.
struct SmudgeRecipe
{
    std::string name;
    uint64_t seed;
    int arcs;         // sweeping arcs of the arm
    int swipes;       // straight back-and-forth swipes
    float strength;   // overall haze level
    float cloudiness; // patchy variation
    int ghostStrokes; // faint remains of an erased drawing
};

const std::vector<SmudgeRecipe>& smudgeRecipes();
Plane makeSmudge (const SmudgeRecipe& recipe, int width, int height);

// ---- Edge masks: white keeps, black cuts.
Plane makeRoundEdgeMask (int size, uint64_t seed);
Plane makeRoughSquareEdgeMask (int size, uint64_t seed);

// ---- Clip art, white (and grey fills) on transparency.
struct ClipArtMotif
{
    std::string name;
    uint64_t seed;
    void (*draw) (juce::Graphics& g, float size, uint64_t seed);
};

const std::vector<ClipArtMotif>& clipArtMotifs();
juce::Image drawClipArt (const ClipArtMotif& motif, int size);

// ---- Pictures in chalk on slate (thumbnails, icon, contact sheet).
// A slate board of the given size, dark and faintly mottled.
juce::Image makeSlate (int width, int height, uint64_t seed);
// Chalk of the given colour laid onto the picture through coverage (0..1, picture-sized) times a
// texture tiled at the given scale.
void layChalk (juce::Image& picture, const Plane& coverage, const Plane& texture, float textureScale,
               juce::Colour chalk, float strength);
// Coverage plane from a picture's grey level (alpha ignored; transparent counts as black).
Plane greyOf (const juce::Image& picture);
juce::Image makeIcon (int size, const Plane& texture);
// The icon at a smaller size, each pixel the area average of the pixels it covers (colour weighted
// by alpha, so transparent surroundings do not darken the edge).
juce::Image downscaledIcon (const juce::Image& icon, int size);
} // namespace art
