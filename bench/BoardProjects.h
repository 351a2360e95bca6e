#pragma once
// Project files of boards with many placed objects of one kind, written as the program writes a
// project: the photo, then the layer stack whose effect dictionary holds the board's settings and
// one stored entry per object. Used by the board-opening benchmark and by the generator of the
// fixture projects (bench/tools/make_board_projects.cpp). Needs the application's resource pack
// (the clip art and the textures) and an initialised framework (text bubbles draw their text).
//
// Kinds, on a board of 1201 x 901 (a photo of photoWidth x photoHeight fitted into the preview):
//  - clipArt: small clip-art objects (a 40 to 60 pixel picture of the pack's "Fun Stuff" art,
//    stored with the object), spread over the board, never painted on (no paint layers stored);
//  - bubble: text bubbles of a few words, each saved as the program saves a bubble it has drawn
//    (its text picture and its paint and erase layers stored);
//  - photo: photo objects the size of the board, each showing the project's photo (not stored
//    with the object) with a look of its own, saved as drawn (paint and erase layers stored).
// Objects are made one at a time and written straight into the board's settings, so that a large
// board never holds more than one object's pictures.
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/ProjectFile.h"
#include "imaging/ResamplingModes.h"
#include "model/SubLayerStorage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace sxbench
{
enum class BoardObjects
{
    clipArt,
    bubble,
    photo
};

inline const char* boardObjectsName (BoardObjects kind)
{
    switch (kind)
    {
    case BoardObjects::clipArt:
        return "clip-art";
    case BoardObjects::bubble:
        return "bubble";
    case BoardObjects::photo:
        return "photo";
    }
    return "";
}

inline std::optional<BoardObjects> boardObjectsNamed (const juce::String& name)
{
    for (auto kind : {BoardObjects::clipArt, BoardObjects::bubble, BoardObjects::photo})
        if (name == boardObjectsName (kind))
            return kind;
    return std::nullopt;
}

inline constexpr int photoWidth = 1600, photoHeight = 1200;

// The working image and the photo the effect's objects are made against.
struct BoardPhotos : LayerCallback
{
    SxImageRef<SxImageRgbaBytes> original{makeSamplePhoto (photoWidth, photoHeight)};
    SxImageRef<SxImageRgbaBytes> working{new SxImageRgbaBytes (1201, 901)};
    BoardPhotos()
    {
        working->drawScaled (*original, imageBounds (photoWidth, photoHeight), imageBounds (1201, 901),
                             SxResampling::bilinear);
    }
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
};

class BoardMaker
{
public:
    BoardMaker (BoardObjects objectKind, BoardPhotos& boardPhotos)
        : kind (objectKind), photos (boardPhotos), random ([this] { return generator.nextFloat(); })
    {
        effect.setCallback (&photos);
        effect.setSourceImage (photos.working.get(), false);
        // The new-photo object lends its picture to every photo object.
        if (auto* first = dynamic_cast<SxChalkboardFunItem*> (effect.getItems().front()))
            photoPicture = first->picture;
        effect.deleteAllItems();
        art = getChalkResources().getGroupNames (chalk::funStuffGroup, false);
    }

    // The board's settings (the effect's keys and count objects) as the effect saves them.
    SxPropertySet board (int count)
    {
        SxPropertySet settings;
        effect.saveSettings (settings, {});
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<SxFunItem> item (makeObject (i));
            SxPropertySet itemSet;
            itemSet.setString ("className", item->getClassName());
            item->saveToPropertySet (itemSet, {});
            settings.setValue (juce::String::formatted ("FunItemPreset_%d", i), itemSet.createXml().get());
        }
        settings.setInt ("placementPointsSize", count);
        return settings;
    }

private:
    SxFunItem* makeObject (int index)
    {
        const float boardW = static_cast<float> (photos.working->width);
        const float boardH = static_cast<float> (photos.working->height);
        SxChalkboardFunItem* item = nullptr;
        if (kind == BoardObjects::clipArt)
        {
            item = new SxChalkboardFunItem();
            const juce::String name = art.isEmpty() ? juce::String() : art[index % art.size()];
            const int side = 40 + generator.nextInt (21);
            item->picture.reset (new SxImageRgbaBytes (side, side));
            if (const auto* source = clipArt (name))
                item->picture->drawScaled (*source, imageBounds (source->width, source->height),
                                           imageBounds (side, side), SxResampling::bySize);
            item->placementImageFileName = name;
            item->scale = {static_cast<float> (side), static_cast<float> (side)};
        }
        else if (kind == BoardObjects::bubble)
        {
            auto* bubble = new SxChalkboardBubbleItem();
            const juce::StringArray texts{"Hello", "Happy birthday", "See you soon", "Well done!", "Monday"};
            bubble->textEditorString = texts[index % texts.size()];
            item = bubble;
            item->scale = {160.0f + static_cast<float> (generator.nextInt (80)), 80.0f};
        }
        else
        {
            auto* image = new SxChalkboardImageItem();
            image->savePlacementImageToPreset = false;
            image->showsFitButton = true;
            image->picture = photoPicture;
            item = image;
            item->scale = {boardW, boardH};
        }
        item->delegate = &effect;
        item->effect = &effect;
        item->showsDuplicateButton = true;
        item->showsEditMenuButton = false;
        item->showsLockButton = false;
        item->randomize();
        if (kind == BoardObjects::photo)
            item->center = {boardW / 2.0f, boardH / 2.0f};
        else
            item->center = {generator.nextFloat() * boardW, generator.nextFloat() * boardH};
        item->orientation = (generator.nextFloat() - 0.5f) * 0.3f;
        item->refresh();
        // Drawn once, as a board the program saves has drawn every object: a bubble stores the
        // picture of its text, and drawn objects keep their paint and erase layers.
        if (kind == BoardObjects::bubble)
            item->renderMask (static_cast<float> (photos.working->width) / 1024.0f);
        else if (kind == BoardObjects::photo)
            item->ensureBrushImages();
        item->chalkMask.reset();
        item->edgeMask.reset();
        return item;
    }

    // The pack's picture of that name, decoded once.
    const SxImageRgbaBytes* clipArt (const juce::String& name)
    {
        auto& decoded = clipArtPictures[name];
        if (!decoded)
            decoded.reset (getChalkResources().loadRgbaImage (chalk::funStuffGroup, name));
        return decoded.get();
    }

    BoardObjects kind;
    BoardPhotos& photos;
    juce::Random generator{83};
    ScopedEffectRandom random;
    ChalkboardEffect effect;
    SxImageRef<SxImageRgbaBytes> photoPicture;
    juce::StringArray art;
    std::map<juce::String, SxImageRef<SxImageRgbaBytes>> clipArtPictures;
};

// Writes a project of count objects of kind; false with error set when it cannot be written.
inline bool writeBoardProject (const juce::File& file, BoardObjects kind, int count, juce::String& error)
{
    BoardPhotos photos;
    BoardMaker maker (kind, photos);
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setInt ("SelectedLayer", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    storeSettingsAsText (body, "EffectDictionary1", maker.board (count));
    body.setInt ("SubLayerCount1", 0);
    return sx::project::writeProjectFile (file, body, *photos.original, 72.0f, 72.0f, nullptr, error);
}
} // namespace sxbench
