// The densest key/value stream the program writes: a project keeping the longest colour history a
// project carries (four settings a colour) beside a stack of the smallest layers (three settings
// each, a board without objects and every number 0; a sub-layer two more), more settings than a
// stream's fixed part lets through, so that only its size does. Each layer's settings take more
// bytes than the reader allows a pair, and the stream reopens whole, as a project and as a preset
// of the stack.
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

    // Boards as small as they are stored (no name, nothing placed, every number and colour 0), one
    // with a sub-layer, enough of them that the project's settings pass the fixed part.
    SxPropertySet zeros;
    {
        ChalkboardEffect model;
        model.saveSettings (zeros, {});
        for (const auto& key : zeros.getAllProperties().getAllKeys())
            zeros.setString (key, key == "layerName" ? "" : "0");
    }
    const auto smallest = [&]
    {
        auto* board = new ChalkboardEffect();
        board->loadSettings (zeros, {});
        return board;
    };
    auto stack = sxtest::stackOverPhoto (photo.get());
    const int layers = 1400;
    for (int i = 0; i < layers; ++i)
        stack->appendLayer (smallest());
    std::unique_ptr<Layer> sub (smallest());
    stack->getLayer (2)->addSubLayer (sub.get());
    SxPropertySet stackBody;
    stack->saveToPropertySet (stackBody, {});
    stack->getLayer (2)->removeSubLayer (sub.get());
    auto body = stackBody;
    history.saveToPropertySet (body);

    // The bytes a few of the stack's pairs take in the stream, the count's four bytes left out.
    const auto streamed = [&] (std::initializer_list<juce::String> keys)
    {
        SxPropertySet some;
        for (const auto& key : keys)
            some.setValue (key, stackBody.getValue (key));
        juce::MemoryOutputStream out;
        some.writeToStream (out);
        return out.getDataSize() - 4;
    };
    // A layer's three pairs and a sub-layer's two each take more than the bytes a stack's stream
    // lets through for a pair, so that no stack of ours is denser than its bound.
    EXPECT_GT (streamed ({"ClassName1", "EffectDictionary1", "SubLayerCount1"}),
               3 * sx::storedStackBytesPerPair);
    EXPECT_GT (streamed ({"SubLayerClassName2Sub0", "SubLayerEffectDictionary2Sub0"}),
               2 * sx::storedStackBytesPerPair);

    const auto file = folder.child ("dense.jhp");
    juce::String error;
    ASSERT_TRUE (sx::project::writeProjectFile (file, body, *photo, 72.0f, 72.0f, nullptr, error)) << error;
    // The photo and its two resolutions are added as the project is written.
    const auto pairs = static_cast<size_t> (body.getAllProperties().size()) + 3;
    ASSERT_GT (pairs, sx::storedStackFixedPairs);
    // What does not grow with the layers stays within the fixed part.
    EXPECT_LE (pairs - static_cast<size_t> (3 * layers) - 2, sx::storedStackFixedPairs);
    auto project = sx::project::readProjectFile (file, error);
    ASSERT_TRUE (project.has_value()) << error;
    EXPECT_EQ (static_cast<size_t> (project->body.getAllProperties().size()), pairs - 1); // less the photo
    EXPECT_EQ (project->body.getIntValue ("LayerCount"), layers);
    EXPECT_EQ (project->body.getValue ("ClassName" + juce::String (layers)), "ChalkboardEffect");
    EXPECT_EQ (project->body.getValue ("SubLayerClassName2Sub0"), "ChalkboardEffect");
    EXPECT_EQ (
        project->body.getIntValue ("ColorAlpha" + juce::String (ColorHistoryAddon::maxProjectColors - 1)),
        255);

    auto preset =
        sxtest::writtenAndReadAsPreset (folder.child ("stack.pre"), stackBody, sx::PresetBody::stack);
    EXPECT_TRUE (preset.problem.isEmpty()) << preset.problem;
    EXPECT_EQ (preset.settings.getAllProperties(), stackBody.getAllProperties());
    sx::paths::clearOverrideRoots();
}
