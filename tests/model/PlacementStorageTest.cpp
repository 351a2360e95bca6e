// Stored placements and segments: the 1000-unit frame, fitting into another image size, and
// stored values that would break the geometry.
#include "imaging/SxBounds.h"
#include "model/SxPlacement.h"
#include "imaging/SxPropertySet.h"
#include "model/SxSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The orientation and selection differ from what a missing key reads as, so a field lost in
// storage shows up after loading.
SxPlacement placementAt (float cx, float cy, float w, float h)
{
    SxPlacement p;
    p.center = {cx, cy};
    p.scale = {w, h};
    p.orientation = 0.5;
    p.isSelected = true;
    // The corners follow from the fields above, so this comes after the assignments.
    p.update();
    return p;
}

// Builds the nested form that a load reads: the values become a property set of their own, whose
// XML is stored under "item". Handwritten strings allow contents such as "nan" and let a case
// leave keys out.
SxPropertySet storedPlacement (std::initializer_list<std::pair<const char*, const char*>> values)
{
    SxPropertySet inner;
    for (const auto& [key, value] : values)
        inner.setString (key, value);
    SxPropertySet outer;
    const auto xml = inner.createXml();
    outer.setValue ("item", xml.get());
    return outer;
}
} // namespace

TEST (PlacementStorage, KeysAndTheThousandUnitFrame)
{
    SxPropertySet set;
    placementAt (100, 50, 40, 20).saveToPropertySet (set, "item", {400, 200}, SxScaleFit::stretch);
    SxPropertySet inner;
    inner.restoreFromXml (*set.getXmlValue ("item"));
    // String arrays compare in order, so both the spelling and the sequence of the keys are fixed
    // here. Items saved under a key that is later renamed would read as 0.
    EXPECT_EQ (inner.getAllProperties().getAllKeys(),
               juce::StringArray ({"origImageSize.x", "origImageSize.y", "transform.center.x",
                                   "transform.center.y", "transform.scale.x", "transform.scale.y",
                                   "transform.orientation", "isSelected"}));
    // Each axis is divided by its own image side: 100 * 1000 / 400 = 250 for x, 20 * 1000 / 200 =
    // 100 for the height.
    EXPECT_EQ (inner.getValue ("transform.center.x"), "250");
    EXPECT_EQ (inner.getValue ("transform.scale.y"), "100");
    EXPECT_EQ (inner.getValue ("isSelected"), "1");

    struct Case
    {
        SxPoint size;
        float cx, cy, w, h;
    };
    const Case cases[] = {
        {{400, 200}, 100, 50, 40, 20}, // same size: restored
        {{800, 200}, 200, 50, 80, 20}, // twice as wide: x components double, y stay
    };
    for (const auto& c : cases)
    {
        SxPlacement loaded;
        EXPECT_TRUE (loaded.loadFromPropertySet (set, "item", c.size, SxScaleFit::stretch));
        EXPECT_FLOAT_EQ (loaded.center.x, c.cx);
        EXPECT_FLOAT_EQ (loaded.center.y, c.cy);
        EXPECT_FLOAT_EQ (loaded.scale.x, c.w);
        EXPECT_FLOAT_EQ (loaded.scale.y, c.h);
        // Stretching leaves the angle alone, even where only x doubles.
        EXPECT_NEAR (loaded.orientation, 0.5, 1e-6);
        EXPECT_TRUE (loaded.isSelected);
        // Corners are not among the stored keys, so the load has to rebuild them from the scaled
        // values.
        EXPECT_EQ (loaded.corners[0], (placementAt (c.cx, c.cy, c.w, c.h).corners[0])); // updated
    }
}

TEST (PlacementStorage, FitsTheStoredImageIntoTheCurrentOne)
{
    SxPropertySet set;
    placementAt (100, 50, 40, 20).saveToPropertySet (set, "item", {400, 200}, SxScaleFit::none);
    SxPlacement loaded;
    loaded.loadFromPropertySet (set, "item", {800, 800}, SxScaleFit::fit); // f = 2, centred vertically
    EXPECT_FLOAT_EQ (loaded.center.x, 200);
    // The stored height of 200 becomes 400, and half of the 400 left over in 800 goes above it.
    EXPECT_FLOAT_EQ (loaded.center.y, 100 + 200);
    EXPECT_FLOAT_EQ (loaded.scale.x, 80);

    // Without a stored image size, fill, fit and fitCentred scale from a 1000-unit frame; none
    // keeps the stored values.
    const SxPropertySet unknown = storedPlacement ({{"transform.center.x", "500"},
                                                    {"transform.center.y", "500"},
                                                    {"transform.scale.x", "100"},
                                                    {"transform.scale.y", "100"}});
    using enum SxScaleFit;
    struct Case
    {
        SxScaleFit mode;
        float cx, cy, w;
    };
    // The factors for 2000 by 500 are 2 and 0.5. The larger serves fill, 500 * 2 = 1000, and the
    // smaller fit, 500 * 0.5 = 250, without centring here; fitCentred adds (2000 - 500) / 2 = 750
    // to x.
    const Case cases[] = {
        {fill, 1000, 1000, 200}, {fit, 250, 250, 50}, {fitCentred, 1000, 250, 50}, {none, 500, 500, 100}};
    for (const auto& c : cases)
    {
        SxPlacement p;
        p.loadFromPropertySet (unknown, "item", {2000, 500}, c.mode);
        EXPECT_FLOAT_EQ (p.center.x, c.cx) << "mode " << int (c.mode);
        EXPECT_FLOAT_EQ (p.center.y, c.cy) << "mode " << int (c.mode);
        EXPECT_FLOAT_EQ (p.scale.x, c.w) << "mode " << int (c.mode);
    }

    // A missing key reads every value as 0: a centre at the origin, unselected.
    SxPlacement missing;
    missing.loadFromPropertySet (SxPropertySet(), "item", {100, 100}, none);
    EXPECT_EQ (missing.center, SxPoint (0, 0));
    EXPECT_FALSE (missing.isSelected);
}

TEST (PlacementStorage, BrokenStoredValuesKeepTheGeometryFinite)
{
    struct Case
    {
        const char* what;
        // These lists stay valid through the loop because aggregate initialisation ties their
        // backing arrays to the life of the cases array. Giving Case a constructor that takes the
        // list would leave them dangling.
        std::initializer_list<std::pair<const char*, const char*>> values;
        SxScaleFit mode;
    };
    // The tiny size is above zero, yet 1000 / 1e-38 is 1e41, beyond the range of a float, so
    // testing for sizes of zero or less would not catch it.
    const Case cases[] = {
        {"zero scale", {{"transform.scale.x", "0"}, {"transform.scale.y", "0"}}, SxScaleFit::stretch},
        {"nan centre",
         {{"transform.center.x", "nan"}, {"transform.scale.x", "10"}, {"transform.scale.y", "10"}},
         SxScaleFit::stretch},
        {"infinite scale", {{"transform.scale.x", "inf"}, {"transform.scale.y", "10"}}, SxScaleFit::stretch},
        {"negative image size",
         {{"origImageSize.x", "-100"},
          {"origImageSize.y", "100"},
          {"transform.scale.x", "10"},
          {"transform.scale.y", "10"}},
         SxScaleFit::fit},
        {"tiny image size",
         {{"origImageSize.x", "1e-38"},
          {"origImageSize.y", "1e-38"},
          {"transform.center.x", "5"},
          {"transform.scale.x", "10"},
          {"transform.scale.y", "10"}},
         SxScaleFit::none},
    };
    for (const auto& c : cases)
    {
        SxPlacement p;
        EXPECT_FALSE (p.loadFromPropertySet (storedPlacement (c.values), "item", {1000, 1000}, c.mode))
            << c.what;
        for (const auto& corner : p.corners)
        {
            EXPECT_TRUE (std::isfinite (corner.x)) << c.what;
            EXPECT_TRUE (std::isfinite (corner.y)) << c.what;
        }
        EXPECT_TRUE (std::isfinite (p.invEdgeLength)) << c.what;
        // Four corners on one point would be finite too, as a scale of 0 by 0 gives, so the box
        // around them must also have an extent.
        EXPECT_FALSE (isEmptyRect (quadBoundingBox (p))) << c.what;
    }
}

TEST (SegmentStorage, RoundTripAndMissingKey)
{
    SxSegment segment ({1.5f, 2}, {-3, 4.25f});
    SxPropertySet set;
    segment.saveToPropertySet (set, "seg");

    SxSegment loaded;
    loaded.loadFromPropertySet (set, "seg");
    EXPECT_EQ (loaded.mPt1, SxPoint (1.5f, 2));
    EXPECT_EQ (loaded.mPt2, SxPoint (-3, 4.25f));

    // Unlike a placement, which reads a missing key as 0, a segment keeps the points it had, so
    // defaults can be set before loading.
    loaded.loadFromPropertySet (set, "absent");
    EXPECT_EQ (loaded.mPt1, SxPoint (1.5f, 2));
}
