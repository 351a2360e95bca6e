#pragma once
// Where the chalkboard effect and its placed objects get their artwork: the groups of the resource
// pack (textures, smudges, edge masks, clip art). The effect asks through ChalkResourceSource so
// that tests can hand it a small synthetic pack whose values are exact.
//
// Threads: the source is installed on the message thread before any render; the render threads
// call the load operations (each returns a new image, so concurrent calls are fine).
#include <juce_core/juce_core.h>

#include "imaging/SxImageRef.h"

#include <memory>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxResourcePack;

namespace chalk
{
inline constexpr const char* texturesGroup = "Chalkboard-Textures2";
inline constexpr const char* smudgesGroup = "Chalkboard-Smudges";
inline constexpr const char* edgesGroup = "Chalkboard_Edges";
inline constexpr const char* funStuffGroup = "Chalkboard-Fun Stuff";
} // namespace chalk

class ChalkResourceSource
{
public:
    virtual ~ChalkResourceSource() = default;

    // The item names of a group in the pack's order, without their file extensions unless asked
    // to keep them; empty for a group the pack does not hold.
    virtual juce::StringArray getGroupNames (const juce::String& group, bool keepExtension) = 0;
    // A new colour image of the item whose name equals name with or without its extension, or
    // null when there is none or it does not decode. The caller owns it.
    virtual SxImageRgbaBytes* loadRgbaImage (const juce::String& group, const juce::String& name) = 0;
    // The same item as a new 8-bit image, each value (R + G + B) / 3 of the decoded pixel.
    virtual SxImageAlphaByte* loadAlphaImage (const juce::String& group, const juce::String& name) = 0;
    // Whether an installed source may be asked for pictures on several threads at once.
    virtual bool decodesInParallel() const { return false; }
};

// The groups of a resource pack file: the application's pack (sx::resourcePack()) unless another
// pack is given (which must outlive the source).
class PackChalkResources : public ChalkResourceSource
{
public:
    explicit PackChalkResources (const SxResourcePack* pack = nullptr);

    juce::StringArray getGroupNames (const juce::String& group, bool keepExtension) override;
    SxImageRgbaBytes* loadRgbaImage (const juce::String& group, const juce::String& name) override;
    SxImageAlphaByte* loadAlphaImage (const juce::String& group, const juce::String& name) override;

private:
    const SxResourcePack& getPack() const;
    const SxResourcePack* pack;
};

// The installed source, or the one that reads the application's resource pack.
ChalkResourceSource& getChalkResources();

// Installs a source for as long as the object lives (tests); the previous one comes back after.
class ScopedChalkResources
{
public:
    explicit ScopedChalkResources (ChalkResourceSource& source);
    ~ScopedChalkResources();
    ScopedChalkResources (const ScopedChalkResources&) = delete;
    ScopedChalkResources& operator= (const ScopedChalkResources&) = delete;

private:
    ChalkResourceSource* previous;
};

namespace chalk
{
// Counts the installations of resource sources: what was cached from one source is not used
// with another.
int resourceGeneration();

// The first name of a group (without extension), or the empty string for an empty group.
juce::String firstName (const juce::String& group);
// Name number trunc (r x count) of a group (without extension), r in [0, 1); the empty string for
// an empty group. r outside [0, 1) is limited to the group.
juce::String nameAt (const juce::String& group, float r);

// The 8-bit edge mask of that name in "Chalkboard_Edges" resized to width x height with
// resizeGrayImage quality 4, or null when the group does not hold it. The last few results are
// kept (the image objects ask for the same one every time they rebuild their masks); the caller
// shares the image and must not change it. Any thread.
SxImageRef<SxImageAlphaByte> edgeFadeMask (const juce::String& name, int width, int height);

// Whether pictures may be decoded on several threads at once: true for the application's pack,
// which reads every item through a stream of its own; an installed source only when it says so.
bool decodesInParallel();

// The colour picture of that name in group, decoded once: the last couple of pictures asked for
// are kept (a board asks for its smudge again after every full-resolution render), null when the
// group does not hold it. The caller shares the image and must not change it. Any thread.
SxImageRef<SxImageRgbaBytes> sharedPicture (const juce::String& group, const juce::String& name);
// Decodes that picture into the kept ones unless it is there (or on its way) already; for
// decoding ahead on a thread of its own.
void prepareSharedPicture (const juce::String& group, const juce::String& name);

// A new copy of the texture of that name in "Chalkboard-Textures2" as loadAlphaImage makes it, or
// null. The last couple of textures asked for are kept decoded. Any thread.
std::unique_ptr<SxImageAlphaByte> textureCopy (const juce::String& name);
// Decodes that texture into the kept ones unless it is there (or on its way) already.
void prepareTexture (const juce::String& name);
} // namespace chalk
