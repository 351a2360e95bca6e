// Converting the colour image's pixels between a host's ICC profile and sRGB.
#include "imaging/SxPackedColor.h"
#include "imaging/codecs/ColorManagement.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

TEST (ColorManagement, ArgbPixelsThroughAnSrgbProfileComeBackWithinOne)
{
    // An sRGB profile as a host would hand it over.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem (srgb, nullptr, &size);
    std::vector<uint8_t> profile (size);
    cmsSaveProfileToMem (srgb, profile.data(), &size);
    cmsCloseProfile (srgb);

    std::vector<SxPackedColor> pixels;
    for (int i = 0; i < 256; i += 5)
        pixels.push_back (sxPackColor (i, 255 - i, (i * 7) % 256, i));
    const auto original = pixels;
    for (bool toProfile : {false, true})
        ASSERT_TRUE (sx::convertArgbPixels (reinterpret_cast<uint8_t*> (pixels.data()), pixels.size(),
                                            profile.data(), profile.size(), toProfile));
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        EXPECT_NEAR (sxRed (pixels[i]), sxRed (original[i]), 1) << i;
        EXPECT_NEAR (sxGreen (pixels[i]), sxGreen (original[i]), 1) << i;
        EXPECT_NEAR (sxBlue (pixels[i]), sxBlue (original[i]), 1) << i;
        EXPECT_EQ (sxAlpha (pixels[i]), sxAlpha (original[i])) << i; // alpha kept exactly
    }

    // A profile that is no profile, or not an RGB one, leaves the pixels alone.
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE (
        sx::convertArgbPixels (reinterpret_cast<uint8_t*> (pixels.data()), pixels.size(), junk, 5, false));
    cmsToneCurve* gamma = cmsBuildGamma (nullptr, 2.2);
    cmsHPROFILE grey = cmsCreateGrayProfile (cmsD50_xyY(), gamma);
    cmsFreeToneCurve (gamma);
    cmsSaveProfileToMem (grey, nullptr, &size);
    std::vector<uint8_t> greyProfile (size);
    cmsSaveProfileToMem (grey, greyProfile.data(), &size);
    cmsCloseProfile (grey);
    const auto before = pixels;
    EXPECT_FALSE (sx::convertArgbPixels (reinterpret_cast<uint8_t*> (pixels.data()), pixels.size(),
                                         greyProfile.data(), greyProfile.size(), true));
    EXPECT_EQ (pixels, before);
}
