/*
 * Checks two size calculations from tables: one scales a picture up or down until its longer side
 * meets a box, the other enlarges small photos for rendering and keeps larger ones as they are.
 */
#include "model/PictureFit.h"

#include <gtest/gtest.h>

TEST (PictureFit, WorkingImageAndFullResolutionSizes)
{
    // The span between first and last pixel is scaled: 2999 * 1200 / 3999 = 899, plus 1, gives
    // 900. A side of 1 has no span, so that size stays unchanged.
    const struct
    {
        int w, h, box;
        PictureSize fitted;
    } boxCases[] = {
        {4000, 3000, 1200, {1201, 900}},
        {3000, 4000, 1200, {900, 1201}},
        {640, 480, 1200, {1201, 900}},
        {5000, 5000, 1200, {1201, 1201}},
        {5000, 5000, 1300, {1301, 1301}},
        {7, 7, 1200, {1201, 1201}},
        {1, 500, 1200, {1, 500}},
        {500, 1, 1200, {500, 1}},
        {0, 0, 1200, {0, 0}},
        // Sizes whose products overflow 32 bits still fit exactly.
        {2000000000, 1000000000, 1200, {1201, 600}},
    };
    for (const auto& c : boxCases)
        EXPECT_EQ (fitPictureIntoBox (c.w, c.h, c.box), c.fitted) << c.w << " x " << c.h << " into " << c.box;

    const struct
    {
        int w, h;
        PictureSize rendered;
    } hiResCases[] = {
        {2000, 1500, {3001, 2250}}, // 1499 * 3000 / 1999 = 2249, plus 1
        {3001, 2000, {3001, 2000}}, // the fit is not larger: the photo's own size
        {6000, 4000, {6000, 4000}}, {1500, 2000, {2250, 3001}}, {3000, 3000, {3001, 3001}},
    };
    for (const auto& c : hiResCases)
        EXPECT_EQ (hiResRenderSize (c.w, c.h), c.rendered) << c.w << " x " << c.h;
}
