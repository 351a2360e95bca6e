#pragma once
// SxSegment: a line segment between two points, with the integer intersection test and the
// segment-to-segment distance that the placement geometry uses.
#include "model/SxPoint.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

class SxSegment
{
public:
    SxSegment() = default;
    SxSegment (const SxPoint& p1, const SxPoint& p2) : mPt1 (p1), mPt2 (p2) {}
    virtual ~SxSegment() = default;

    // Stores "mPt1.x", "mPt1.y", "mPt2.x", "mPt2.y" as a nested set (XML text) under key.
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;
    // Reads them back (0 where absent); nothing when key holds no property list.
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    SxPoint mPt1;
    SxPoint mPt2;
};

// Integer intersection of two segments (coordinates truncated towards zero). Returns true and
// writes the intersection, rounded to the nearest integer, to out (x, y only); false when the
// segments do not meet or are parallel or collinear. A touching end point counts as a hit.
// Non-finite coordinates never intersect; coordinates beyond +-2^40 are clamped.
bool intersectSegments (const SxSegment& a, const SxSegment& b, SxPoint& out);

// Shortest distance between two segments: 0 when intersectSegments reports a hit, otherwise the
// smallest of 65535 and the four end-point-to-segment distances.
float segmentDistance (const SxSegment& a, const SxSegment& b);
