#pragma once
// The chalk outline pipelines of the image core that the placed objects use.
class SxImageAlphaByte;

// Writes into target (the source's size; the same image may be both) the chalk outline of source,
// worked at a scale whose longer side is size pixels and amplified by gain.
void buildFunItemEdges (const SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float size);
// Replaces image by its chalk outline (median, Sobel, gain, contrast curve, blur) worked at size.
void buildImageItemEdges (SxImageAlphaByte& image, float gain, float strength, float size);
