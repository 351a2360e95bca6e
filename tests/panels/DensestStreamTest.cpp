// The densest key/value stream the program writes: a project keeping the longest colour history a
// project carries (four settings a colour) beside a stack of the smallest layers (three settings
// each, a board without objects among them; a sub-layer two more), more settings than a stream's
// fixed part lets through, so that only its size does. It reopens whole, as a project and as a
// preset of the stack.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SyntheticPack.h"
#include "helpers/BoardStack.h"
#include "helpers/NoisePhoto.h"
#include "imaging/ProjectFile.h"
#include "imaging/PropertyStreamRead.h"
#include "panels/ColorHistoryAddon.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (DensestStream, TheLongestColourHistoryBesideAStackOfTheSmallestLayersReopensWhole)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
    const auto pack = SyntheticPack::standard();
    const auto photo = sxtest::noisePhoto (64, 48, 1);

    // The colour history as a project of the most colours leaves it.
    SxPropertySet colours;
    colours.setInt ("totalColors", ColorHistoryAddon::maxProjectColors);
    for (int i = 0; i < ColorHistoryAddon::maxProjectColors; ++i)
        for (const char* channel : {"ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha"})
            colours.setInt (channel + juce::String (i), i % 256);
    ColorHistoryAddon history ("Slatecraft");
    history.loadFromPropertySet (colours);
    ASSERT_EQ (history.getColors().size(), static_cast<size_t> (ColorHistoryAddon::maxProjectColors));

    // Boards as small as they are stored (no name, nothing placed), one with a
    // sub-layer, enough of them that the project's settings pass the fixed part.
    auto stack = sxtest::stackOverPhoto (photo.get());
    const int layers = 1400;
    for (int i = 0; i < layers; ++i)
        stack->appendLayer (new ChalkboardEffect());
    ChalkboardEffect sub;
    stack->getLayer (1)->addSubLayer (&sub);
    SxPropertySet stackBody;
    stack->saveToPropertySet (stackBody, {});
    stack->getLayer (1)->removeSubLayer (&sub);
    auto body = stackBody;
    history.saveToPropertySet (body);

    const auto file = folder.child ("dense.jhp");
    juce::String error;
    ASSERT_TRUE (sx::project::writeProjectFile (file, body, *photo, 72.0f, 72.0f, nullptr, error)) << error;
    // The photo and its two resolutions are added as the project is written.
    const auto pairs = static_cast<size_t> (body.getAllProperties().size()) + 3;
    ASSERT_GT (pairs, sx::storedStackFixedPairs);
    auto project = sx::project::readProjectFile (file, error);
    ASSERT_TRUE (project.has_value()) << error;
    EXPECT_EQ (static_cast<size_t> (project->body.getAllProperties().size()), pairs - 1); // less the photo
    EXPECT_EQ (project->body.getIntValue ("LayerCount"), layers);
    EXPECT_EQ (project->body.getValue ("ClassName" + juce::String (layers)), "ChalkboardEffect");
    EXPECT_EQ (project->body.getValue ("SubLayerClassName1Sub0"), "ChalkboardEffect");
    EXPECT_EQ (
        project->body.getIntValue ("ColorAlpha" + juce::String (ColorHistoryAddon::maxProjectColors - 1)),
        255);

    auto preset =
        sxtest::writtenAndReadAsPreset (folder.child ("stack.pre"), stackBody, sx::PresetBody::stack);
    EXPECT_TRUE (preset.problem.isEmpty()) << preset.problem;
    EXPECT_EQ (preset.settings.getAllProperties(), stackBody.getAllProperties());
    sx::paths::clearOverrideRoots();
}
