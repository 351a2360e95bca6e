#pragma once
// SxPlacement: the persistent placement of an object on the board (every placed object is one).
// A new placement is a 1 x 1 square at the origin, not selected.
#include "model/SxTransform.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

class SxPlacement : public SxTransform
{
public:
    SxPlacement();

    void update() override;
    void fitInto (const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode) override;

    // Carries the placement from the frame `from` into the frame `to`: the scale by the ratio of
    // their scales, the centre through from's unit square into to's, the orientation by their
    // difference; then update(). Both frames must be up to date.
    virtual void remap (const SxTransform& to, const SxTransform& from);

    // Stores the placement as a nested set (XML text under key): "origImageSize.x/y" (the given
    // image size), "transform.center.x/y", "transform.scale.x/y", "transform.orientation",
    // "isSelected". stretch stores centre and scale in a 1000-unit frame of that image size; other
    // modes store them in pixels.
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key,
                                    const SxPoint& savedImageSize, SxScaleFit mode) const;

    // Reads the placement back into an image of currentImageSize: stretch from the 1000-unit frame;
    // other modes fit the stored image size into the current one (fit and centre) when it is
    // known, else fill, fit and fitCentred scale from a 1000-unit frame as scaleToFit does (none
    // keeps the stored values); then update(). Stored values are
    // outside input: a size or coordinate that is not finite reads as 0, a stored image size that
    // is not positive counts as unknown, and a scale that ends up zero or not finite becomes 1, so
    // the geometry stays finite. Returns false when anything had to be replaced.
    virtual bool loadFromPropertySet (const SxPropertySet& set, const juce::String& key,
                                      const SxPoint& currentImageSize, SxScaleFit mode);

    bool isSelected = false;
};

// Whether two placements put an object in the same place: the same centre, size and orientation.
bool samePlacement (const SxPlacement& a, const SxPlacement& b);

// A placement of the same centre, size, orientation and selection with its corners worked out
// anew: what the placement is once updated, made without writing it or reading its corners. For
// what is drawn over a board or hit-tested while a render pass may be updating the objects.
SxPlacement geometryCopy (const SxPlacement& placement);
