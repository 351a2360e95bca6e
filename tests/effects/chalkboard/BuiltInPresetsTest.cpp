// The built-in presets: the files written, and every preset complete and loadable.
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Checks the built-in presets at three stages: as settings in memory, as files written to a preset
// folder, and as files carried in the resource pack. The settings from makeBuiltInPresets are the
// reference, loaded into an effect in the first test and compared with the packed files in the
// last. The test that writes to disk first points the application's folders at a temporary one,
// which must happen before the preset folder is looked up. The destructor lifts that redirection
// before the temporary folder member is itself destroyed.
struct DataRoots
{
    sxtest::TempFolder folder;
    DataRoots() { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    ~DataRoots() { sx::paths::clearOverrideRoots(); }
};
} // namespace

TEST (BuiltInPresets, EveryPresetIsCompleteAndLoads)
{
    const auto presets = makeBuiltInPresets();
    ASSERT_EQ (presets.size(), 27u);
    const juce::StringArray keys = {
        "smudgeFileName",        "borderColor.red",         "borderColor.green",     "borderColor.blue",
        "borderColor.alpha",     "borderColorStrength",     "borderInset",           "borderWidth",
        "borderRadius",          "chalkboardColor.red",     "chalkboardColor.green", "chalkboardColor.blue",
        "chalkboardColor.alpha", "chalkboardColorStrength", "smudgeStrength",        "placementPointsSize"};
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        SCOPED_TRACE (preset.name.toStdString());
        // The stored order matters here: checking the first key as well as the presence of the
        // others shows that nothing was written ahead of the chalkboard's own settings.
        auto stored = const_cast<SxPropertySet&> (preset.settings).getAllProperties().getAllKeys();
        EXPECT_EQ (stored[0], "smudgeFileName") << "no layer keys";
        for (const auto& key : keys)
            EXPECT_TRUE (preset.settings.containsKey (key)) << key;

        // A new effect for each preset keeps the objects of one from being counted in the next.
        ChalkboardEffect effect;
        effect.loadSettings (preset.settings, {});
        const auto& items = effect.getItems();
        const int photoObjects = static_cast<int> (std::count_if (
            items.begin(), items.end(),
            [] (const SxFunItem* item)
            {
                // The type test must come first, since the static_cast is valid only for an image
                // object.
                return isImageObject (*item) &&
                       !static_cast<const SxChalkboardImageItem*> (item)->savePlacementImageToPreset;
            }));
        // The order of the presets is part of what is tested: indices 0 to 9 hold a single object,
        // 10 to 14 hold two to five, and 15 to 26 hold five to nine.
        if (i < 10)
            EXPECT_EQ (items.size(), 1u);
        else if (i < 15)
            EXPECT_TRUE (items.size() >= 2 && items.size() <= 5) << items.size();
        else
            EXPECT_TRUE (items.size() >= 5 && items.size() <= 9) << items.size();
        // An image object that saves its picture in the preset is not counted, so the embedded art
        // template gives 0 where the others give 1.
        EXPECT_EQ (photoObjects, preset.name == "Template Embed Art" ? 0 : 1);
        EXPECT_EQ (sxAlpha (effect.chalkboardColor) == 0, preset.name == "Template No Bkgnd");
    }
    EXPECT_EQ (presets[0].name, "Chalk 01");
    EXPECT_EQ (presets[14].name, "Flourish 05");
    EXPECT_EQ (presets[26].name, "Template No Bkgnd");
}

TEST (BuiltInPresets, RebuildWritesAThumbnailAndAPresetForEach)
{
    DataRoots roots;
    ChalkboardEffect effect;
    EXPECT_FALSE (effect.hasPresets());
    // A user's own file named like a built-in (alone, so the folder counts as having no presets).
    const juce::File folder = getLayerPresetFolder (effect);
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Chalk 02.pre").replaceWithText ("the user's own"));
    EXPECT_FALSE (effect.hasPresets());
    effect.writeDefaultPresets (BuiltInPresetWrite::replacingOurs);
    EXPECT_TRUE (effect.hasPresets());
    EXPECT_EQ (folder.getChildFile ("Chalk 02.pre").loadFileAsString(), "the user's own");
    EXPECT_EQ (folder.getFileName(), "Slatecraft");
    // 27 presets with two files each make 54; the user's Chalk 02.pre fills the place of the
    // built-in one, so the total is unchanged.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 54);
    for (const char* name : {"Chalk 01", "Chalk 10", "Flourish 03", "Template 07", "Template Embed Art"})
    {
        juce::FileInputStream jpeg (folder.getChildFile (juce::String (name) + ".jpg"));
        const juce::Image thumbnail = sx::loadImageFromStream (jpeg);
        EXPECT_EQ (thumbnail.getWidth(), 400) << name;
        EXPECT_EQ (thumbnail.getHeight(), 300) << name;
        auto xml = juce::parseXML (folder.getChildFile (juce::String (name) + ".pre"));
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_TRUE (xml->hasTagName ("plist"));
    }
}

TEST (BuiltInPresets, ThePackHoldsTheFilesAFirstLaunchWouldRender)
{
    // The build renders the files into the resource pack so that a first launch only copies them;
    // they must be the very bytes the launch used to render. Settings for every preset, thumbnails
    // for a plain one, one with a text bubble and the transparent board.
    const auto packed = packedBuiltInPresetFiles();
    // Files come in pairs in preset order, thumbnail first: preset 15 has its .jpg at index 30 and
    // its .pre at 31.
    ASSERT_EQ (packed.size(), 54u);
    const auto presets = makeBuiltInPresets();
    SxImageRef<SxImageRgbaBytes> photo (makeSamplePhoto (400, 300));
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        EXPECT_EQ (packed[2 * i].fileName, preset.name + ".jpg");
        EXPECT_EQ (packed[2 * i + 1].fileName, preset.name + ".pre");
        EXPECT_EQ (packed[2 * i + 1].bytes.toString(), preset.settings.createXml()->toString())
            << preset.name;
        // Skipping comes after the name and settings checks, so those still run for all 27
        // presets.
        if (i != 0 && i != 15 && i != 26)
            continue;
        SxImageRef<SxImageRgbaBytes> picture (renderPresetThumbnail (preset.settings, *photo));
        juce::MemoryOutputStream jpeg;
        ASSERT_TRUE (SxJPEGImageFormat().writeImageToStream (picture->toJuceImage(), jpeg));
        // Equality of bytes covers the encoder as well as the drawing, so a change in either fails
        // here until the packed files match again.
        EXPECT_TRUE (jpeg.getMemoryBlock() == packed[2 * i].bytes) << preset.name;
    }
}
