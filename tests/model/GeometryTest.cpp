// Placement geometry: corners, the inverse mapping, fitting, handles, hit tests, segments and
// bounding boxes, pinned to the cases the geometry is defined by.
#include "imaging/SxBounds.h"
#include "model/SxPlacement.h"
#include "model/SxSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
SxTransform makeTransform (float cx, float cy, float w, float h, double orientation)
{
    SxTransform t;
    t.center = {cx, cy};
    t.scale = {w, h};
    t.orientation = orientation;
    t.update();
    return t;
}

void expectCorners (const SxTransform& t, const float (&expected)[4][2])
{
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (t.corners[k].x, expected[k][0]) << "corner " << k;
        EXPECT_EQ (t.corners[k].y, expected[k][1]) << "corner " << k;
    }
}
} // namespace

TEST (Geometry, NewTransformAndPlacementCorners)
{
    SxTransform t;
    t.update();
    expectCorners (t, {{-50, -50}, {-50, 50}, {50, -50}, {50, 50}});

    SxPlacement p;
    expectCorners (p, {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}});
    EXPECT_FALSE (p.isSelected);
}

TEST (Geometry, RotatedCornerAndCornerFloats)
{
    SxTransform t;
    t.scale = {100, 50};
    t.orientation = M_PI / 2;
    t.center = {0, 0, 0.75f, 2, 3, 4};
    t.update();
    EXPECT_EQ (t.corners[0].x, -25.0f);
    EXPECT_EQ (t.corners[0].y, 50.0f);
    // Corners copy weight and the two floats after it; only corner 2 copies the last one.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (t.corners[k].weight, 0.75f);
        EXPECT_EQ (t.corners[k].extra1, 2.0f);
        EXPECT_EQ (t.corners[k].extra2, 3.0f);
        EXPECT_EQ (t.corners[k].extra3, k == 2 ? 4.0f : 0.0f);
    }
}

TEST (Geometry, UnmapAndMapCorners)
{
    static const float unit[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const SxTransform transforms[] = {makeTransform (0, 0, 100, 100, 0),
                                      makeTransform (310.5f, -42, 80, 230, 0.7),
                                      makeTransform (12, 900, 3, 5000, -2.9)};
    for (const auto& t : transforms)
        for (int k = 0; k < 4; ++k)
        {
            float u = t.corners[k].x, v = t.corners[k].y;
            t.unmapPoint (u, v);
            EXPECT_NEAR (u, unit[k][0], 1e-4) << "corner " << k;
            EXPECT_NEAR (v, unit[k][1], 1e-4) << "corner " << k;
            t.mapPoint (u, v);
            EXPECT_NEAR (u, t.corners[k].x, 2e-3);
            EXPECT_NEAR (v, t.corners[k].y, 2e-3);
        }
}

TEST (Geometry, ScaleToFitModes)
{
    using enum SxScaleFit;
    struct Case
    {
        SxScaleFit mode;
        SxPoint point, newSize, oldSize;
        float x, y;
    };
    const Case cases[] = {
        {fitCentred, {0, 0}, {200, 100}, {100, 100}, 50, 0},
        {stretch, {10, 10}, {200, 100}, {100, 100}, 20, 10},
        {fill, {10, 10}, {200, 100}, {100, 100}, 20, 20},
        {fit, {10, 10}, {200, 100}, {100, 100}, 10, 10},
        {none, {10, 10}, {200, 100}, {100, 100}, 10, 10},
        {static_cast<SxScaleFit> (9), {10, 10}, {200, 100}, {100, 100}, 10, 10}, // no such mode: unchanged
    };
    for (const auto& c : cases)
    {
        SxPoint p = c.point;
        scaleToFit (p, c.newSize, c.oldSize, c.mode);
        EXPECT_EQ (p.x, c.x) << "mode " << int (c.mode);
        EXPECT_EQ (p.y, c.y) << "mode " << int (c.mode);
    }

    // fitInto with fitCentred centres the centre but scales the size without the offset.
    SxTransform t = makeTransform (0, 0, 100, 50, 0);
    t.fitInto ({200, 100}, {100, 100}, fitCentred);
    EXPECT_EQ (t.center.x, 50.0f);
    EXPECT_EQ (t.scale.x, 100.0f);
    EXPECT_EQ (t.scale.y, 50.0f);
}

TEST (Geometry, SegmentIntersectionAndDistance)
{
    struct Case
    {
        SxSegment a, b;
        bool hits;
        float x, y, distance;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true, 5, 5, 0},    // crossing
        {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, false, 0, 0, 0},     // collinear
        {{{0, 0}, {10, 10}}, {{10, 10}, {20, 0}}, true, 10, 10, 0}, // touching end point
        {{{0, 0}, {10, 0}}, {{0, 7}, {10, 7}}, false, 0, 0, 7},     // parallel, 7 apart
        {{{0, 0}, {10, 0}}, {{13, 4}, {20, 9}}, false, 0, 0, 5},    // end to end
        {{{0, 0}, {0, 0}}, {{3, 4}, {3, 4}}, false, 0, 0, 5},       // two points
        {{{0, 0}, {3, 1}}, {{0, 1}, {3, 0}}, true, 2, 1, 0},        // rounds to nearest
    };
    for (const auto& c : cases)
    {
        SxPoint out{-1, -1};
        EXPECT_EQ (intersectSegments (c.a, c.b, out), c.hits);
        if (c.hits)
        {
            EXPECT_EQ (out.x, c.x);
            EXPECT_EQ (out.y, c.y);
        }
        EXPECT_FLOAT_EQ (segmentDistance (c.a, c.b), c.distance);
    }
}

TEST (Geometry, SegmentsWithBadCoordinatesStaySafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    SxPoint out;
    EXPECT_FALSE (intersectSegments ({{nan, 0}, {10, 10}}, {{0, 10}, {10, 0}}, out));
    EXPECT_TRUE (intersectSegments ({{-huge, -huge}, {huge, huge}}, {{-huge, huge}, {huge, -huge}}, out));
    EXPECT_EQ (out.x, 0.0f);
    EXPECT_EQ (segmentDistance ({{0, 0}, {1, 0}}, {{0, huge}, {1, huge}}), 65535.0f);
}

TEST (Geometry, QuadBoundingBox)
{
    EXPECT_EQ (quadBoundingBox (makeTransform (15, 15, 10, 10, 0)), SxBounds (10, 10, 19, 19));
    const SxBounds negative = quadBoundingBox (makeTransform (-40, -40, 10, 10, 0));
    EXPECT_EQ (negative.left, -45.0f);
    EXPECT_EQ (negative.right, -1.0f);
    EXPECT_EQ (negative.bottom, -1.0f);
    // Fractional corners truncate towards zero.
    EXPECT_EQ (quadBoundingBox (makeTransform (10, 10, 5, 5, 0)), SxBounds (7, 7, 11, 11));

    // A non-finite size from a stored file must not reach an undefined integer conversion.
    const SxTransform degenerate = makeTransform (10, 10, std::numeric_limits<float>::infinity(), 5, 0);
    EXPECT_TRUE (quadBoundingBox (degenerate).isEmptyValue());
    SxTransform far = makeTransform (0, 0, 10, 10, 0);
    far.corners[3] = {1.0e30f, 1.0e30f};
    EXPECT_EQ (quadBoundingBox (far).right, 1.0e9f - 1.0f);
}

TEST (Geometry, ClipRectAndEmptyRect)
{
    const SxBounds bounds (0, 0, 99, 99);
    SxBounds r;
    clipRectToBounds (r, bounds);
    EXPECT_EQ (r, bounds);
    r = {-5, -5, 5, 5};
    clipRectToBounds (r, bounds);
    EXPECT_EQ (r, SxBounds (0, 0, 5, 5));
    r = {150, 20, 300, 40};
    clipRectToBounds (r, bounds);
    EXPECT_EQ (r, SxBounds (99, 20, 99, 40));

    EXPECT_TRUE (isEmptyRect (SxBounds()));
    EXPECT_TRUE (isEmptyRect ({0, 0, 0, 0}));
    EXPECT_FALSE (isEmptyRect ({0, 0, 0, 1}));
}

TEST (Geometry, HitTestSoftEdge)
{
    const SxTransform t = makeTransform (0, 0, 100, 100, 0);
    struct Case
    {
        float x, y, weight;
    };
    const Case cases[] = {
        {0, 0, 1},        // inside
        {50.5f, 0, 0.5f}, // half a pixel right of the edge
        {52, 0, 0},       // two pixels out
        {50, 0, 0},       // exactly on the right edge
        {-50, -50, 1},    // the top-left corner is inside
        {-50.25f, -50.5f, 0.375f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (t.hitTest ({c.x, c.y}), c.weight, 1e-4) << c.x << ", " << c.y;
}

TEST (Geometry, HandleDragging)
{
    struct Case
    {
        int handle;
        SxPoint pointer;
        bool proportional;
        float cx, cy, w, h;
    };
    // Object 100 x 50 centred at (100, 100), minimum size 10 x 10.
    const Case cases[] = {
        {3, {170, 140}, false, 110, 107.5f, 120, 65}, // bottom-right corner
        {0, {40, 60}, false, 95, 92.5f, 110, 65},     // top-left corner, anchored at bottom-right
        {3, {170, 140}, true, 115, 107.5f, 130, 65},  // proportional: w follows h (|w| <= |2h|)
        {3, {0, 0}, false, 55, 80, 10, 10},           // clamped to the minimum size
        {7, {180, 0}, false, 115, 100, 130, 50},      // right edge
        {7, {180, 0}, true, 100, 100, 160, 50},       // right edge, symmetric
        {4, {0, 60}, false, 100, 92.5f, 100, 65},     // top edge
        {5, {0, 115}, false, 100, 95, 100, 40},       // bottom edge
        {6, {30, 0}, false, 90, 100, 120, 50},        // left edge
        {9, {0, 0}, false, 100, 100, 100, 50},        // no such handle
    };
    for (const auto& c : cases)
    {
        SxTransform t = makeTransform (100, 100, 100, 50, 0);
        t.handleGeometry (c.handle, c.pointer, c.proportional, {10, 10});
        EXPECT_FLOAT_EQ (t.center.x, c.cx) << "handle " << c.handle;
        EXPECT_FLOAT_EQ (t.center.y, c.cy) << "handle " << c.handle;
        EXPECT_FLOAT_EQ (t.scale.x, c.w) << "handle " << c.handle;
        EXPECT_FLOAT_EQ (t.scale.y, c.h) << "handle " << c.handle;
    }

    SxPoint mid;
    const SxTransform t = makeTransform (100, 100, 100, 50, 0);
    t.getHandlePosition (mid, 7);
    EXPECT_EQ (mid, SxPoint (150, 100));
    t.getHandlePosition (mid, 4);
    EXPECT_EQ (mid, SxPoint (100, 75));
}

TEST (Geometry, FrameChanges)
{
    // The same object carried from a 100 x 100 frame into a 200 x 100 frame at (100, 50).
    const SxTransform from = makeTransform (50, 50, 100, 100, 0);
    const SxTransform to = makeTransform (100, 50, 200, 100, 0);

    SxPlacement p;
    p.center = {25, 75};
    p.scale = {10, 20};
    p.orientation = 0.25;
    p.remap (to, from);
    EXPECT_FLOAT_EQ (p.center.x, 50);
    EXPECT_FLOAT_EQ (p.center.y, 75);
    EXPECT_FLOAT_EQ (p.scale.x, 20);
    EXPECT_FLOAT_EQ (p.scale.y, 20);
    EXPECT_DOUBLE_EQ (p.orientation, 0.25);

    SxTransform q = makeTransform (25, 75, 10, 20, 0);
    q.setFromMappedQuad (to, from);
    EXPECT_NEAR (q.center.x, 50, 1e-4);
    EXPECT_NEAR (q.center.y, 75, 1e-4);
    EXPECT_NEAR (q.scale.x, 20, 1e-4);
    EXPECT_NEAR (q.scale.y, 20, 1e-4);
    EXPECT_NEAR (q.orientation, 0, 1e-6);

    // A wide rotated object keeps its orientation through an identity mapping (the longer side
    // decides it).
    SxTransform r = makeTransform (40, 60, 30, 10, 0.5);
    r.setFromMappedQuad (from, from);
    EXPECT_NEAR (r.orientation, 0.5, 1e-5);
    EXPECT_NEAR (r.scale.x, 30, 1e-3);
    EXPECT_NEAR (r.scale.y, 10, 1e-3);
}
