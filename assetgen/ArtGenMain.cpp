// The artwork generator: makes every picture of the resource pack from fixed seeds, writes them
// below an output folder with a manifest for the pack builder, and writes the C++ source of the
// resources compiled into the program (the application icon).
//
//   sx_artgen --out <folder> --compiled <source.cpp> [--contact-sheet <png>] [--icons <folder>]
//
// --icons writes the application icon for the desktop's icon theme: <folder>/<N>x<N>/apps/
// <name>.png at the theme's usual sizes, <name> being the --icon-name argument.
//
// With SX_ARTGEN_VERBOSE set it reports the processor time of each picture.
//
// Manifest lines: group, item name, file path and a digest of the bytes, separated by tabs, in
// pack order.
#include "ArtFiles.h"
#include "ChalkArt.h"
#include "ContactSheet.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>

namespace
{
// The smudge thumbnail crops a square as wide as smudgeHeight, so smudgeHeight must not exceed
// smudgeWidth.
constexpr int textureSize = 2048, smudgeWidth = 2048, smudgeHeight = 1536, edgeSize = 1024,
              clipArtSize = 1024;
constexpr int thumbnailSize = 200, iconSize = 1024;
constexpr int themeIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// The jobs in main pick their groups by index and the manifest is written in this order, so moving
// an entry means changing those indices too. An item whose group is not listed here would be left
// out of the manifest.
const char* const groupOrder[] = {"Chalkboard-Textures2",
                                  "Chalkboard-Smudges",
                                  "Chalkboard_Edges",
                                  "Chalkboard-Fun Stuff",
                                  "Chalkboard-Thumbnail_Textures2",
                                  "Chalkboard-Thumbnail_Smudges",
                                  "Chalkboard-Thumbnail_Fun Stuff"};

struct Item
{
    std::string group, name;
    juce::File file;
    juce::String digest; // of the bytes, so that a changed picture changes the manifest
};

// What one job produced. Each job gets its own Output, so jobs running at the same time append
// without a lock, and main merges the results afterwards.
struct Output
{
    juce::File folder;
    std::vector<Item> items;
    bool ok = true;

    void add (const std::string& group, const std::string& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (group).getChildFile (name);
        // The write stands before "&& ok", so an earlier failure does not skip it, and one failure
        // keeps ok false for good.
        ok = art::writeIfChanged (file, bytes) && ok;
        items.push_back (
            {group, name, file,
             juce::String::toHexString (static_cast<juce::int64> (bytes.toBase64Encoding().hashCode64()))});
    }
};

const juce::Colour chalkWhite (0xfff2efe6);

// Chalk on slate through a coverage plane (thumbnails).
juce::Image chalkOnSlate (const art::Plane& coverage, const art::Plane& texture, float textureScale,
                          uint64_t seed)
{
    auto slate = art::makeSlate (coverage.width, coverage.height, seed);
    art::layChalk (slate, coverage, texture, textureScale, chalkWhite, 1.0f);
    return slate;
}

// Cuts the middle out of p. side must not exceed p's width or height, or the offsets would point
// outside it: 2048 x 1536 with side 1536 gives x0 = 256 and y0 = 0.
art::Plane centreSquare (const art::Plane& p, int side)
{
    art::Plane out (side, side);
    const int x0 = (p.width - side) / 2, y0 = (p.height - side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out.at (x, y) = p.at (x0 + x, y0 + y);
    return out;
}
// Processor time of the calling thread alone. It still covers a job's calls to art::parallelRows,
// because those run inline inside art::parallelJobs.
double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}
} // namespace

// Draws all pictures in parallel first, then does the merging, the manifest, the compiled source
// and the optional icons and sheets on this thread. Returns 2 for missing arguments, 1 if a write
// failed, otherwise 0.
int main (int argc, char** argv)
{
    std::map<std::string, std::string> args;
    // Arguments are read as name and value pairs: a last name without a value is dropped, and a
    // repeated name keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    if (args.count ("--out") == 0 || args.count ("--compiled") == 0)
    {
        std::cerr << "usage: sx_artgen --out <folder> --compiled <source.cpp> [--contact-sheet <png>]"
                     " [--icons <folder> --icon-name <name>]\n";
        return 2;
    }
    // Relative paths count from the working directory; an absolute path is taken as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (args["--out"]));

    // The first texture also draws the thumbnails' chalk.
    const auto& textures = art::chalkTextureRecipes();
    const auto& smudges = art::smudgeRecipes();
    const auto& motifs = art::clipArtMotifs();
    // Made before the jobs start, because the first texture job, the motif thumbnails and the icon
    // all read it; none of them may change it.
    const art::Plane thumbnailChalk = art::makeChalkTexture (textures.front(), textureSize);
    // 2048 / 5 gives 409 pixels a side.
    const art::Plane smallChalk =
        art::resized (thumbnailChalk, textureSize / 5, textureSize / 5); // area-averaged

    // Sized before the jobs run, so each job fills its own slot and no vector reallocates under
    // another thread. The contact sheet reads them later.
    std::vector<art::Plane> texturePlanes (textures.size()), smudgePlanes (smudges.size());
    std::vector<juce::Image> motifImages (motifs.size());
    art::Plane roundEdge, squareEdge;
    juce::Image icon;

    // One job per picture, with its thumbnail; the slowest first.
    std::vector<std::function<void (Output&)>> jobs;
    // The index is captured by value because the loop variable is gone when the job runs;
    // everything else is captured by reference and outlives the jobs.
    for (size_t i = 0; i < smudges.size(); ++i)
        jobs.push_back (
            [&, i] (Output& out)
            {
                auto& plane = smudgePlanes[i];
                plane = art::makeSmudge (smudges[i], smudgeWidth, smudgeHeight);
                out.add (groupOrder[1], smudges[i].name + ".jpg",
                         art::encodeJpeg (art::planeToImage (plane), 0.9f));
                auto haze = art::resized (centreSquare (plane, smudgeHeight), thumbnailSize, thumbnailSize);
                // Full coverage becomes 0.8, so some slate still shows through the densest haze.
                art::scaleAndOffset (haze, 0.8f, 0.0f);
                const art::Plane plain (thumbnailSize, thumbnailSize, 1.0f);
                // Slate seeds start at 500 for textures, 600 for smudges and 700 for motifs, so
                // the kinds share no slate while each has at most 100 pictures.
                out.add (groupOrder[5], smudges[i].name + ".jpg",
                         art::encodeJpeg (chalkOnSlate (haze, plain, 1.0f, 600 + i), 0.9f));
            });
    for (size_t i = 0; i < textures.size(); ++i)
        jobs.push_back (
            [&, i] (Output& out)
            {
                auto& plane = texturePlanes[i];
                // The first texture was already made from the same recipe at the same size, so it
                // is copied instead of drawn twice.
                plane = i == 0 ? thumbnailChalk : art::makeChalkTexture (textures[i], textureSize);
                out.add (groupOrder[0], textures[i].name + ".jpg",
                         art::encodeJpeg (art::planeToImage (plane), 0.9f));
                // Only the middle 640 pixels are shrunk, by 3.2; the whole 2048 would shrink by
                // more than 10 and average the grain away.
                const auto crop = art::resized (centreSquare (plane, 640), thumbnailSize, thumbnailSize);
                const art::Plane full (thumbnailSize, thumbnailSize, 1.0f);
                out.add (groupOrder[4], textures[i].name + ".jpg",
                         art::encodeJpeg (chalkOnSlate (full, crop, 1.0f, 500 + i), 0.9f));
            });
    // The two edge masks get no thumbnail, and groupOrder has no group for one.
    jobs.push_back (
        [&] (Output& out)
        {
            roundEdge = art::makeRoundEdgeMask (edgeSize, 71);
            out.add (groupOrder[2], "edge-round.png", art::encodeGreyPng (roundEdge));
        });
    jobs.push_back (
        [&] (Output& out)
        {
            squareEdge = art::makeRoughSquareEdgeMask (edgeSize, 72);
            out.add (groupOrder[2], "edge-01b.png", art::encodeGreyPng (squareEdge));
        });
    for (size_t i = 0; i < motifs.size(); ++i)
        jobs.push_back (
            [&, i] (Output& out)
            {
                motifImages[i] = art::drawClipArt (motifs[i], clipArtSize);
                out.add (groupOrder[3], motifs[i].name + ".png", art::encodePng (motifImages[i]));
                // 200 / 12 gives a margin of 16 pixels, which leaves 168 for the motif.
                const int inset = thumbnailSize / 12;
                juce::Image small (juce::Image::ARGB, thumbnailSize, thumbnailSize, true,
                                   juce::SoftwareImageType());
                {
                    // The inner block ends the drawing context before the image is read back as
                    // grey.
                    juce::Graphics g (small);
                    g.addTransform (juce::AffineTransform::translation ((float)inset, (float)inset));
                    // The motif is drawn again at thumbnail size, not scaled down from the large
                    // picture.
                    motifs[i].draw (g, static_cast<float> (thumbnailSize - 2 * inset), motifs[i].seed);
                }
                // The grey of the drawing serves as chalk coverage, with the small chalk texture
                // giving it grain.
                out.add (groupOrder[6], motifs[i].name + ".png",
                         art::encodePng (chalkOnSlate (art::greyOf (small), smallChalk, 1.0f, 700 + i)));
            });
    // Adds nothing to its Output: the icon goes into the compiled source and the icon theme, not
    // into the pack.
    jobs.push_back ([&] (Output&) { icon = art::makeIcon (iconSize, thumbnailChalk); });

    std::vector<Output> outputs (jobs.size(), Output{folder, {}, true});
    const bool verbose = std::getenv ("SX_ARTGEN_VERBOSE") != nullptr;
    // Returns only when every job has finished, so the code below may read the planes, images and
    // outputs freely.
    art::parallelJobs (static_cast<int> (jobs.size()),
                       [&] (int j)
                       {
                           const double start = threadSeconds();
                           jobs[static_cast<size_t> (j)](outputs[static_cast<size_t> (j)]);
                           if (verbose)
                               std::cerr << "job " << j << ": " << (threadSeconds() - start) * 1000.0
                                         << " ms of processor time\n";
                       });

    juce::MemoryOutputStream manifest;
    bool ok = true;
    // Walks the outputs by job index, not by finishing order, so the manifest comes out the same
    // on each run with the same pictures. Smudge jobs run first, yet textures are listed first,
    // because the group order decides.
    for (const char* group : groupOrder)
        for (const auto& o : outputs)
            for (const auto& item : o.items)
                if (item.group == group)
                    manifest << item.group.c_str() << "\t" << item.name.c_str() << "\t"
                             << item.file.getFullPathName() << "\t" << item.digest << "\n";
    for (const auto& o : outputs)
        ok = ok && o.ok;

    const juce::File compiled (juce::File::getCurrentWorkingDirectory().getChildFile (args["--compiled"]));
    // As in Output::add, the write comes before "&& ok" so that it happens even after an earlier
    // failure. The same holds for the writes below.
    ok =
        art::writeIfChanged (compiled, art::compiledResourceSource ({{"icon_png", art::encodePng (icon)}})) &&
        ok;
    ok = art::writeIfChanged (folder.getChildFile ("manifest.txt"), manifest.getMemoryBlock()) && ok;

    // Both options are needed; with just one of them no theme icons are written.
    if (args.count ("--icons") != 0 && args.count ("--icon-name") != 0)
    {
        const juce::File themeFolder (
            juce::File::getCurrentWorkingDirectory().getChildFile (args["--icons"]));
        // Each size is reduced from the same 1024 pixel icon: the 16 pixel one by a factor of 64.
        for (const int size : themeIconSizes)
        {
            const auto name = juce::String (size) + "x" + juce::String (size);
            ok = art::writeIfChanged (themeFolder.getChildFile (name).getChildFile ("apps").getChildFile (
                                          juce::String (args["--icon-name"]) + ".png"),
                                      art::encodePng (art::downscaledIcon (icon, size))) &&
                 ok;
        }
    }

    if (args.count ("--contact-sheet") != 0)
    {
        const auto sheet =
            art::makeContactSheet (texturePlanes, smudgePlanes, roundEdge, squareEdge, motifImages, icon);
        // Needs at least two smudge recipes, since at (1) throws when there is no second one.
        const auto demo = art::makeDemoBoard (texturePlanes, smudgePlanes.at (1), motifImages);
        const juce::File sheetFile (
            juce::File::getCurrentWorkingDirectory().getChildFile (args["--contact-sheet"]));
        ok = art::writeIfChanged (sheetFile, art::encodePng (sheet)) && ok;
        // The demo board lands beside the sheet: "sheet.png" gets "sheet-board.png".
        ok = art::writeIfChanged (
                 sheetFile.getSiblingFile (sheetFile.getFileNameWithoutExtension() + "-board.png"),
                 art::encodePng (demo)) &&
             ok;
    }
    if (!ok)
        std::cerr << "sx_artgen: could not write every file below " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
