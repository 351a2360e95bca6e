// The XML guard builds its element tree of outside text itself, in its one pass over expat; for
// every property list the program writes, and every list nested in one, that tree is the tree the
// framework's parser made of the same text: a saved project, a layer preset, the built-in presets
// of the resource pack and the list of notifications seen.
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "helpers/BoardStack.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "outreach/Notifications.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
SxImageRef<SxImageRgbaBytes> gradient (int w, int h)
{
    SxImageRef<SxImageRgbaBytes> image (new SxImageRgbaBytes (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (sxPackColor (x * 255 / w, y * 255 / h, 90, 255), x, y);
    return image;
}

// The texts of the set's values that hold property lists.
std::vector<juce::String> nestedLists (const SxPropertySet& set)
{
    std::vector<juce::String> lists;
    const auto& values = const_cast<SxPropertySet&> (set).getAllProperties().getAllValues();
    for (const auto& value : values)
        if (value.startsWith ("<?xml") || value.startsWith ("<plist"))
            lists.push_back (value);
    return lists;
}

// Compares the two trees of the text and of every list nested in it; how many lists it compared.
int expectSameTrees (const juce::String& text, const juce::String& where)
{
    SCOPED_TRACE (where.toStdString());
    const auto framework = juce::parseXML (text);
    const auto built = sx::parseStoredSetXml (text);
    if (framework == nullptr || built == nullptr)
    {
        ADD_FAILURE() << "not read: " << text.substring (0, 120);
        return 0;
    }
    EXPECT_TRUE (built->isEquivalentTo (framework.get(), false)) << text.substring (0, 120);
    SxPropertySet set;
    set.restoreFromXml (*built);
    int compared = 1;
    for (const auto& nested : nestedLists (set))
        compared += expectSameTrees (nested, where + " (nested)");
    return compared;
}

int expectSameTreesInContainer (const sx::PresetContents& contents, const juce::String& where)
{
    EXPECT_EQ (contents.layout, sx::PresetLayout::container) << where;
    int compared = 0;
    for (const auto& list : nestedLists (contents.settings))
        compared += expectSameTrees (list, where);
    return compared;
}
} // namespace

TEST (WrittenListTrees, EveryListTheProgramWritesReadsAsTheFrameworksTree)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));

    // A board with the photo object, a photo of its own and a text bubble, in a stack.
    auto photo = gradient (64, 48);
    sxtest::BoardPhotos photos;
    photos.working = photos.original = photo.get();
    auto manager = sxtest::stackOverPhoto (photo.get());
    auto* effect = new ChalkboardEffect();
    manager->appendLayer (effect);
    effect->setCallback (&photos);
    effect->setSourceImage (photo.get(), false);
    auto* placed = new SxChalkboardImageItem();
    placed->picture = gradient (24, 16);
    placed->savePlacementImageToPreset = true;
    placed->center = {20.0f, 20.0f};
    placed->scale = {24.0f, 16.0f};
    effect->addItem (placed);
    auto* bubble = new SxChalkboardBubbleItem();
    bubble->textEditorString = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & <co> \"at\" 5\xe2\x82\xac\n\tnext line"));
    bubble->center = {40.0f, 30.0f};
    bubble->scale = {30.0f, 10.0f};
    effect->addItem (bubble);

    int compared = 0;
    SxPropertySet stack;
    manager->saveToPropertySet (stack, {});
    const auto project = folder.child ("board.jhp");
    juce::String error;
    ASSERT_TRUE (sx::project::writeProjectFile (project, stack, *photo, 72.0f, 72.0f, photo.get(), error)) << error;
    compared += expectSameTreesInContainer (sx::readPresetFile (project, sx::PresetBody::stack), "project");

    effect->setSelected (true);
    SxPropertySet layerPreset;
    manager->saveLayerPreset (layerPreset);
    compared += expectSameTreesInContainer (
        sxtest::writtenAndReadAsPreset (folder.child ("board.prel"), layerPreset, sx::PresetBody::stack),
        "layer preset");

    const auto builtIn = packedBuiltInPresetFiles();
    ASSERT_FALSE (builtIn.empty()) << "no resource pack";
    for (const auto& file : builtIn)
        if (file.fileName.endsWith (".pre"))
            compared += expectSameTrees (file.bytes.toString(), file.fileName);

    {
        SxAdvertisementClass panel ("Slatecraft", "com.parlume.slatecraft");
        for (const char* id : {"launch-1", "Spring_2026"})
        {
            SxPropertySet announcement;
            announcement.setString ("notificationID", id);
            SxOrvixNotification seen ("");
            seen.loadFromPropertySet (announcement);
            panel.markNotificationSeen (seen);
        }
        ASSERT_TRUE (panel.seenListFile().existsAsFile());
        compared += expectSameTrees (panel.seenListFile().loadFileAsString(), "notifications seen");
    }
    sx::paths::clearOverrideRoots();
    EXPECT_GT (compared, 60) << "lists compared";
}
