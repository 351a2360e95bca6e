#pragma once
// The chalk outline pipelines: a grey image turned into the bright-on-dark outline that the chalk
// effect draws. They keep no state and run on whichever thread calls them. An image whose width or
// height is 0 or less passes through unchanged.
class SxImageAlphaByte;

// target (the source's size) receives the outline of source: median filter of radius
// trunc((strength * 9 + 3) * scale), Sobel magnitude, gain 5 * gain, contrast curve
// min(gain * 0.1 + 0.85, 1), smoothing blur of radius 1.75 * scale, and, when darkMask > 0, the
// areas of source darker than 27 * darkMask screened in at full brightness. On return source holds
// the median-filtered image (it serves as scratch). A target of another size is left as it is.
void buildChalkEdges (SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float strength,
                      float darkMask, float scale);

// The outline of a clip-art object: source scaled so that its longer side becomes size pixels,
// Sobel, gain 5 * gain, a blur, then stretched over the whole of target (which keeps its own
// size). source and target may be one image. Scratch: two planes of the working size (one when
// the target has that size and is not the source), and the blur's. A size below 1 leaves the
// target as it is.
void buildFunItemEdges (const SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float size);

// The number of pixels by which what buildFunItemEdgesOfPart makes of a part's edges differs from
// what the whole makes there: the Sobel pass reaches 1 pixel, the blur 2 more.
inline constexpr int kFunItemEdgeReach = 3;

// What buildFunItemEdges (whole, whole, gain, max (width, height)) makes of a whole plane (whose
// working size is then its own), made in place for a part of it: image holds the part, and
// wholeSide is the whole's longer side. Its pixels farther than kFunItemEdgeReach from each edge
// of the part that is not an edge of the whole come out as the whole's do; those nearer differ.
// Scratch: two planes of the part's size. A wholeSide below 1 leaves the image as it is.
void buildFunItemEdgesOfPart (SxImageAlphaByte& image, float gain, int wholeSide);

// The outline of a photo, in place: image scaled to a working size of size pixels on its longer
// side, buildChalkEdges with median strength 1 - 0.85 * strength and the working scale, and scaled
// back to its own size. A size below 1 leaves the image as it is.
void buildImageItemEdges (SxImageAlphaByte& image, float gain, float strength, float size);

// The working size of the item pipelines for a width x height image and a size: false when there
// is none (empty image, size below 1); otherwise the longer side becomes size pixels, workWidth =
// trunc(width * f) and workHeight = trunc(height * f) with f = extent / width as in the pipelines.
bool chalkEdgeWorkingSize (int width, int height, float size, int& workWidth, int& workHeight);
