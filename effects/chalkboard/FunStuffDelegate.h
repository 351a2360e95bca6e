#pragma once
// How a placed object reaches the effect that holds it.
#include "model/SxPoint.h"

namespace juce
{
class Component;
}
class SxImageRgbaBytes;

class FunStuffDelegate
{
public:
    virtual ~FunStuffDelegate() = default;

    // The effect's rendered picture (its render cache), or null before the first render.
    virtual SxImageRgbaBytes* getRenderedImage() { return nullptr; }
    // An edit control of the object changed: handled like the effect's own controls.
    virtual void controlChanged (juce::Component*) {}
    // Width and height of the working image the objects are placed on; (0, 0) without a photo.
    virtual SxPoint getWorkingSize() { return {}; }
    // Screen pixels per image pixel of the canvas the objects are shown on.
    virtual float getCanvasZoom() { return 1.0f; }
};
