#include "model/SxPlacement.h"

SxPlacement::SxPlacement()
{
    center = {0.0f, 0.0f};
    orientation = 0.0;
    scale = {1.0f, 1.0f};
    isSelected = false;
    SxPlacement::update();
}

void SxPlacement::update()
{
    SxTransform::update();
}

void SxPlacement::fitInto (const SxPoint& newSize, const SxPoint& oldSize, int mode)
{
    SxTransform::fitInto (newSize, oldSize, mode);
}

void SxPlacement::remap (const SxTransform& to, const SxTransform& from)
{
    scale.x *= to.scale.x / from.scale.x;
    scale.y *= to.scale.y / from.scale.y;
    float x = center.x;
    float y = center.y;
    from.unmapPoint (x, y);
    to.mapPoint (x, y);
    center.x = x;
    center.y = y;
    orientation += to.orientation - from.orientation;
    SxTransform::update();
}
