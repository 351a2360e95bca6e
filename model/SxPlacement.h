#pragma once
// SxPlacement: the persistent placement of an object on the board (every placed object is one).
// A new placement is a 1 x 1 square at the origin, not selected.
#include "model/SxTransform.h"

class SxPlacement : public SxTransform
{
public:
    SxPlacement();

    void update() override;
    void fitInto (const SxPoint& newSize, const SxPoint& oldSize, int mode) override;

    // Carries the placement from the frame `from` into the frame `to`: the scale by the ratio of
    // their scales, the centre through from's unit square into to's, the orientation by their
    // difference; then update(). Both frames must be up to date.
    virtual void remap (const SxTransform& to, const SxTransform& from);

    bool isSelected = false;
};
