#pragma once
// The interfaces through which the brush tools report to their creator (the chalkboard effect
// implements them): where the next dab goes, how far apart dabs are, each step of a stroke and the
// painting over the picture while the tool is active. Points are picture pixels; the weight of a
// point carries the pointer's pressure. Message thread only.
#include "model/SxPoint.h"

namespace juce
{
class Graphics;
}
class GenericAppDocument;
class SxBrush;
class SxImageAlphaByte;
class SxTool;

class SxBrushToolCallback
{
public:
    virtual ~SxBrushToolCallback() = default;

    // Not called by any tool.
    virtual void brushCallbackReserved() {}
    // The 8-bit mask the base brush tool stamps its next dab into; null for none.
    virtual SxImageAlphaByte* getBrushMask() { return nullptr; }
    // Maps a picture point before it is stamped.
    virtual SxPoint transformPoint (const SxPoint& point) { return point; }
    // Picture pixels between two dabs of a stroke, for a brush mask of that width.
    virtual float getDabSpacing (float maskWidth) { return maskWidth / 5.0f; }
    // The base brush tool's stroke ended.
    virtual void strokeFinished (SxTool* /*tool*/) {}
};

class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    // One step of a stroke: the brush is applied at to; the previous step was at from.
    virtual void drawSegment (SxTool* /*tool*/, const SxPoint& /*to*/, const SxPoint& /*from*/, SxBrush& /*brush*/,
                              bool /*erase*/)
    {
    }
    // Painting over the picture while the tool is active.
    virtual void paintToolOverlay (SxTool* /*tool*/, juce::Graphics& /*g*/, GenericAppDocument* /*canvas*/) {}
    // The stroke is over; points are its recorded points in order.
    virtual void strokeEnded (SxTool* /*tool*/, const SxPoint* /*points*/, int /*count*/) {}
    // Whether the tool asks for the touched area to be rendered at each stroke event.
    virtual bool shouldRenderDuringStroke() { return true; }
};
