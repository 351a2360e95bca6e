/*
 * Keeps an object's centre, scale and orientation, carries them from one frame to another and
 * stores them in property sets. The base transform does the geometry, and its update has to follow
 * whenever the fields are set directly. Saving writes plain image coordinates, or thousandths of
 * the image size for stretch; the stored data does not say which, so stretch must be used for both
 * saving and loading or for neither. Loading replaces unusable values and reports that through one
 * flag handed to each reader.
 */
#include "model/SxPlacement.h"
#include "imaging/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
// A stored float that is not finite reads as 0.
float storedFloat (const SxPropertySet& set, juce::StringRef key, bool& sound)
{
    const float v = set.getFloatValue (key, 0.0f);
    if (std::isfinite (v))
        return v;
    // The flag is only ever lowered, so one bad value marks the whole load whatever follows it.
    sound = false;
    return 0.0f;
}

float finiteOr (float v, float fallback, bool& sound)
{
    if (std::isfinite (v))
        return v;
    sound = false;
    return fallback;
}

float usableSize (float v, bool& sound)
{
    // Zero is refused as well, since remap divides by a scale.
    if (std::isfinite (v) && v != 0.0f)
        return v;
    sound = false;
    return 1.0f;
}
} // namespace

bool samePlacement (const SxPlacement& a, const SxPlacement& b)
{
    // Compares exactly, without tolerance, and ignores isSelected.
    return a.center.x == b.center.x && a.center.y == b.center.y && a.scale.x == b.scale.x &&
           a.scale.y == b.scale.y && a.orientation == b.orientation;
}

SxPlacement geometryCopy (const SxPlacement& placement)
{
    SxPlacement copy;
    copy.center = placement.center;
    copy.scale = placement.scale;
    copy.orientation = placement.orientation;
    copy.isSelected = placement.isSelected;
    // Only the fields above were copied, so whatever the transform derives from them must be
    // computed anew.
    copy.update();
    return copy;
}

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

void SxPlacement::fitInto (const SxPoint& newSize, const SxPoint& oldSize, SxScaleFit mode)
{
    SxTransform::fitInto (newSize, oldSize, mode);
}

void SxPlacement::remap (const SxTransform& to, const SxTransform& from)
{
    // Going from a frame of scale 100 to one of 200 doubles the object's scale; neither scale of
    // the old frame may be 0.
    scale.x *= to.scale.x / from.scale.x;
    scale.y *= to.scale.y / from.scale.y;
    float x = center.x;
    float y = center.y;
    // The centre is taken back through the old frame and out through the new one, so it keeps its
    // place relative to the frame.
    from.unmapPoint (x, y);
    to.mapPoint (x, y);
    center.x = x;
    center.y = y;
    orientation += to.orientation - from.orientation;
    SxTransform::update();
}

void SxPlacement::saveToPropertySet (SxPropertySet& set, const juce::String& key,
                                     const SxPoint& savedImageSize, SxScaleFit mode) const
{
    float cx = center.x, cy = center.y, sx = scale.x, sy = scale.y;
    if (mode == SxScaleFit::stretch)
    {
        // On an image 2000 wide a centre at 500 is stored as 250; loaded at a width of 4000 it
        // becomes 1000. Both sides of the image size must be nonzero here.
        cx = cx / savedImageSize.x * 1000.0f;
        cy = cy / savedImageSize.y * 1000.0f;
        sx = sx / savedImageSize.x * 1000.0f;
        sy = sy / savedImageSize.y * 1000.0f;
    }
    SxPropertySet stored;
    stored.setFloat ("origImageSize.x", savedImageSize.x);
    stored.setFloat ("origImageSize.y", savedImageSize.y);
    stored.setFloat ("transform.center.x", cx);
    stored.setFloat ("transform.center.y", cy);
    stored.setFloat ("transform.scale.x", sx);
    stored.setFloat ("transform.scale.y", sy);
    stored.setFloat ("transform.orientation", static_cast<float> (orientation));
    stored.setInt ("isSelected", isSelected ? 1 : 0);
    const std::unique_ptr<juce::XmlElement> xml = stored.createXml();
    set.setValue (key, xml.get());
}

bool SxPlacement::loadFromPropertySet (const SxPropertySet& set, const juce::String& key,
                                       const SxPoint& currentImageSize, SxScaleFit mode)
{
    SxPropertySet stored;
    // When nothing is stored the set stays empty and every number reads 0; the zero scale then
    // becomes 1 and the load returns false.
    if (const std::unique_ptr<juce::XmlElement> xml = set.getXmlValue (key))
        stored.restoreFromXml (*xml);

    bool sound = true;
    float ox = storedFloat (stored, "origImageSize.x", sound);
    float oy = storedFloat (stored, "origImageSize.y", sound);
    float cx = storedFloat (stored, "transform.center.x", sound);
    float cy = storedFloat (stored, "transform.center.y", sound);
    float sx = storedFloat (stored, "transform.scale.x", sound);
    float sy = storedFloat (stored, "transform.scale.y", sound);
    const float storedOrientation = storedFloat (stored, "transform.orientation", sound);
    const bool storedSelected = stored.getIntValue ("isSelected", 0) != 0;
    if (ox < 0.0f || oy < 0.0f)
    {
        ox = oy = 0.0f; // a negative image size is no size at all
        sound = false;
    }

    const float w = currentImageSize.x;
    const float h = currentImageSize.y;
    const float rx = w / 1000.0f;
    const float ry = h / 1000.0f;
    if (mode != SxScaleFit::stretch && ox != 0.0f && oy != 0.0f)
    {
        // The old image is fitted whole into the new one and centred. From 2000 x 1000 to 1000 x
        // 1000, f is 0.5 and cy gains (1000 - 500) / 2 = 250, so the centre (1000, 500) lands on
        // (500, 500).
        const float f = std::min (w / ox, h / oy);
        sx *= f;
        sy *= f;
        cx = cx * f + (w - f * ox) / 2.0f;
        cy = cy * f + (h - f * oy) / 2.0f;
    }
    else if (mode == SxScaleFit::stretch)
    {
        cx *= rx;
        cy *= ry;
        sx *= rx;
        sy *= ry;
    }
    else if (mode == SxScaleFit::fill || mode == SxScaleFit::fit || mode == SxScaleFit::fitCentred)
    {
        // Without a stored image size the values are taken as lying in a 1000 x 1000 square: fill
        // scales by the larger ratio, the two fits by the smaller.
        const float f = mode == SxScaleFit::fill ? std::max (rx, ry) : std::min (rx, ry);
        sx *= f;
        sy *= f;
        cx *= f;
        cy *= f;
        if (mode == SxScaleFit::fitCentred)
        {
            // For a 2000 x 1000 image f is 1, so cx moves by 500 and cy by 0.
            cx += (w - 1000.0f * f) / 2.0f;
            cy += (h - 1000.0f * f) / 2.0f;
        }
    }

    // Checked again after scaling, because finite inputs can still overflow, or a tiny scale can
    // shrink to 0.
    center = {finiteOr (cx, 0.0f, sound), finiteOr (cy, 0.0f, sound)};
    scale = {usableSize (sx, sound), usableSize (sy, sound)};
    orientation = storedOrientation;
    isSelected = storedSelected;
    SxTransform::update();
    // Even when this is false the fields hold finite values and a nonzero scale, so the caller may
    // keep the placement.
    return sound;
}
