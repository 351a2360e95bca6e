#pragma once
// What a board needs around it outside the frame, for the board fuzzer and its seed writer alike:
// the effect tests' in-memory resource pack (two chalk textures, two smudges, and here the two edge
// masks the photo object's edge styles ask for) and a small photo that the board's layers find
// through their callback, as the frame gives it. The bubbles write in the fonts the tests and the
// built-in presets use.
//
// The bubbles ask fontconfig which languages each font writes, and the answers are kept for the
// life of the process in fontconfig's character sets, whose leaves are held as offsets that the
// leak checker cannot follow. A test checks for leaks at its end, once those sets are gone; the
// fuzzer checks after an input while they are kept. The host therefore asks about every font once,
// before the first input, with the leak checker off: what an input makes is checked as before.
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SyntheticPack.h"
#include "model/Layer.h"
#include "helpers/BoardStack.h" // after model/Layer.h, which it needs whole
#include "helpers/NoisePhoto.h"
#include "platform/FontLanguages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <sanitizer/lsan_interface.h>

namespace sxfuzz
{
// The photo's size: small, so that a board renders in a few milliseconds.
inline constexpr int boardPhotoWidth = 48;
inline constexpr int boardPhotoHeight = 36;

struct BoardHost
{
    // Set before the framework starts, which reads the font folder once.
    bool fontsChosen = setenv ("JUCE_FONT_PATH", SX_FONT_FOLDER, 1) == 0;
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> photo = sxtest::noisePhoto (boardPhotoWidth, boardPhotoHeight, 7);
    sxtest::BoardPhotos photos;

    BoardHost()
    {
        photos.working = photos.original = photo.get();
        // The round edge fades to its rim, the square one from left to right.
        auto round = std::make_unique<SxImageRgbaBytes> (32, 32);
        auto square = std::make_unique<SxImageRgbaBytes> (32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const int rim = std::min ({x, y, 31 - x, 31 - y}) * 16;
                const int r = std::min (rim, 255), s = x * 8;
                round->setPixel (sxPackColor (r, r, r, 255), x, y);
                square->setPixel (sxPackColor (s, s, s, 255), x, y);
            }
        pack->add (chalk::edgesGroup, "edge-round.png", std::move (round));
        pack->add (chalk::edgesGroup, "edge-01b.png", std::move (square));

        const __lsan::ScopedDisabler fontconfigsAnswers;
        for (int font = 0; font <= static_cast<int> (installedFonts().size()); ++font)
            if (auto typeface = installedFontOrDefault (font).getTypefacePtr())
                sx::familyWritesLanguageOf (typeface->getName(), "a");
    }
};
} // namespace sxfuzz
