#pragma once
// Project files of boards made as a person makes them, through the program's own roads, and saved
// as Save Project saves them. Used by the board-opening benchmark and by the generator of the
// fixture projects (bench/tools/make_board_projects.cpp). Needs the application's resource pack
// and an initialised framework, on the message thread.
//
// The board is a chalkboard effect in a layer stack over a photo (1600 x 1200, its preview
// 1201 x 901), with the program's own tools (ChalkboardToolKit) and tool panel. A new photo brings
// its photo object; the other objects are added the way the person adds them:
//  - library clip art: picked in the library (the picked entry and the library's timer, which
//    make the picture as the library gives it, 1504 x 1504 for a square entry);
//  - an image from a file: a photo file read as the open panel's choice is read, given to the
//    image button's road (addImageItem);
//  - a text bubble: the bubble button's road (addBubbleItem);
//  - a copy of the photo object: the placement tool's duplicate button (the copy holds a copy of
//    the photo's picture and stores it), then dragged back to fill the board.
// Each new object is then painted a little and erased a little: a short stroke of the paint tool
// and one of the erase tool (40 pixels wide) across its middle, through the tools' stroke road
// (which dabs every object under the brush, as a stroke does), and may be enlarged: its scale changed and
// reported as the placement tool reports a finished drag. The stack is saved as Save Project saves it: the
// layers' stored settings, then the project file with the photo and the thumbnail of a preview
// render.
//
// Boards by name (namedBoard):
//  - stars-N: N library stars, each painted (the photo object stays): 1 to 499;
//  - largest-stars-N: the same, each then enlarged by the corner drag as far as it goes (eight
//    times the board's larger side, largestObjectSide): 1 to 499;
//  - by-hand-N: N objects in the mix of a board made by hand to the limit (the photo object, then
//    text bubbles and library clip art, 419 to 80), placed only: 1 to 500;
//  - clip-art-N, image-N, bubble-N: N objects of that kind, painted and erased (the photo object
//    deleted first); photo-N: the photo object and N - 1 copies of it, painted and erased.
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ChalkboardToolKit.h"
#include "effects/chalkboard/EffectRandom.h"
#include "frame/StaticImageLayer.h"
#include "imaging/PhotoLoading.h"
#include "imaging/ProjectFile.h"
#include "imaging/ResamplingModes.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace sxbench
{
inline constexpr int photoWidth = 1600, photoHeight = 1200;

// A kind of object a person adds to the board.
enum class AddedObject
{
    libraryArt,
    image,
    bubble,
    photoCopy
};

// What a board is made of and what is done to each object once it is added.
struct BoardRecipe
{
    std::vector<AddedObject> adds;     // in the order of adding
    bool keepsPhotoObject = true;      // false: the new photo's own object is deleted first
    juce::String libraryEntry;         // the library entry picked each time; empty: each entry in turn
    bool paints = true, erases = true; // a short stroke of the paint and of the erase tool
    float enlargement = 1.0f;          // each new object's scale is multiplied by this
    bool toLargest = false;            // each new object is then enlarged as far as the corner drag goes
};

// The board of that name (see above), or nothing for a name it does not know.
inline std::optional<BoardRecipe> namedBoard (const juce::String& name)
{
    const juce::String kind = name.upToLastOccurrenceOf ("-", false, false);
    const juce::String number = name.fromLastOccurrenceOf ("-", false, false);
    const int count = number.containsOnly ("0123456789") && number.isNotEmpty() ? number.getIntValue() : -1;
    const int most = ChalkboardEffect::maxPlacedObjects;
    BoardRecipe recipe;
    if ((kind == "stars" || kind == "largest-stars") && count >= 1 && count < most)
    {
        recipe.adds.assign (static_cast<size_t> (count), AddedObject::libraryArt);
        recipe.libraryEntry = "star";
        recipe.erases = false;
        recipe.toLargest = kind == "largest-stars";
        return recipe;
    }
    if (kind == "by-hand" && count >= 1 && count <= most)
    {
        // Placed, not painted, as the board of the limit was made by hand.
        recipe.paints = recipe.erases = false;
        // The photo object, then a library object whenever fewer than 80 in 499 have been added.
        int art = 0;
        for (int i = 1; i < count; ++i)
        {
            const bool libraryTurn = (art + 1) * (most - 1) <= 80 * i;
            recipe.adds.push_back (libraryTurn ? AddedObject::libraryArt : AddedObject::bubble);
            art += libraryTurn ? 1 : 0;
        }
        return recipe;
    }
    if (count < 1 || count > most)
        return std::nullopt;
    if (kind == "photo")
    {
        recipe.adds.assign (static_cast<size_t> (count - 1), AddedObject::photoCopy);
        return recipe;
    }
    const AddedObject each = kind == "clip-art" ? AddedObject::libraryArt
                             : kind == "image"  ? AddedObject::image
                                                : AddedObject::bubble;
    if (kind != "clip-art" && kind != "image" && kind != "bubble")
        return std::nullopt;
    recipe.adds.assign (static_cast<size_t> (count), each);
    recipe.keepsPhotoObject = false;
    return recipe;
}

// The main component's part of a board: the photo, its preview, the render scale and the undo
// steps (counted only).
struct BoardDocument : LayerCallback, LayerManagerCallback
{
    SxImageRef<SxImageRgbaBytes> original{makeSamplePhoto (photoWidth, photoHeight)};
    SxImageRef<SxImageRgbaBytes> working;
    int undoSteps = 0;

    BoardDocument()
    {
        const PictureSize size = fitPictureIntoBox (photoWidth, photoHeight, 1200);
        working.reset (new SxImageRgbaBytes (size.width, size.height));
        working->drawScaled (*original, imageBounds (photoWidth, photoHeight),
                             imageBounds (size.width, size.height), SxResampling::bilinear);
    }
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    void pushUndoState() override { ++undoSteps; }
    float getPreviewScale() override
    {
        return static_cast<float> (std::max (working->width, working->height)) / 1024.0f;
    }
};

// A board in the making: the stack, the effect with its tools, and the roads that add, paint,
// erase, enlarge, duplicate and save.
class BoardMaker
{
public:
    // imageFile: the photo file the image button's road reads (written when missing).
    explicit BoardMaker (const juce::File& imageFile) : photoFile (imageFile)
    {
        manager.setCallback (&document);
        auto* photo = new StaticImageLayer();
        photo->setManager (&manager);
        photo->setImage (document.working.get());
        manager.appendLayer (photo);
        effect = new ChalkboardEffect();
        effect->setManager (&manager);
        effect->setCallback (&document);
        manager.appendLayer (effect);
        toolPanel.reset (effect->buildToolPanel());
        // Small brushes, set on the tool strips' size sliders: a stroke dabs every object under
        // the brush, and a board of many objects lies in layers.
        for (SxSlider* size :
             {effect->brushOnSizeSlider.getComponent(), effect->brushOffSizeSlider.getComponent()})
            if (size != nullptr)
                size->slider->setValue (brushSize, juce::sendNotificationSync);
        effect->setSourceImage (document.working.get(), false);
        library = getChalkResources().getGroupNames ("Chalkboard-Thumbnail_Fun Stuff", false);
    }

    ~BoardMaker() { effect->removeControls(); }

    ChalkboardEffect& board() { return *effect; }

    // The objects of the recipe added one by one, each painted, erased and enlarged as it says.
    void make (const BoardRecipe& recipe)
    {
        if (!recipe.keepsPhotoObject && !effect->getItems().empty())
            effect->deleteItem (effect->getItems().front());
        itemsBefore = effect->getItems().size();
        SxFunItem* photoObject = effect->getItems().empty() ? nullptr : effect->getItems().front();
        for (const AddedObject kind : recipe.adds)
        {
            SxFunItem* added = nullptr;
            switch (kind)
            {
            case AddedObject::libraryArt:
                added = pickFromLibrary (recipe.libraryEntry);
                break;
            case AddedObject::image:
                added = addImage();
                break;
            case AddedObject::bubble:
                added = addBubble();
                break;
            case AddedObject::photoCopy:
                added = photoObject != nullptr ? duplicateOverTheBoard (*photoObject) : nullptr;
                break;
            }
            if (added == nullptr)
                continue;
            if (recipe.paints)
                stroke (effect->brushOnTool, *added, 0.0f);
            if (recipe.erases)
                stroke (effect->brushOffTool, *added, 12.0f);
            if (recipe.enlargement != 1.0f)
                enlarge (*added, recipe.enlargement);
            if (recipe.toLargest)
                enlargeToLargest (*added);
            // The program renders the board after each change; here a render now and then lets the
            // objects' images go beyond their budget, as the program's renders do.
            if (++objectsAdded % 50 == 0)
                manager.renderLayers (nullptr, false, false);
        }
    }

    // The stack's stored settings as Save Project stores them.
    SxPropertySet storedStack()
    {
        SxPropertySet body;
        manager.saveToPropertySet (body, {});
        return body;
    }

    // Writes body as Save Project writes the document: the photo, then the thumbnail of a preview
    // render of the board.
    bool writeProject (const juce::File& file, const SxPropertySet& body, juce::String& error)
    {
        SxImageRgbaBytes* rendered = manager.renderLayers (nullptr, false, false);
        return sx::project::writeProjectFile (file, body, *document.original, 72.0f, 72.0f, rendered, error);
    }

private:
    // The library entry name picked (empty: the next entry in turn), as a pick in the library's
    // list does: the index, then the library's timer, which adds the object.
    SxFunItem* pickFromLibrary (const juce::String& name)
    {
        const int index =
            name.isEmpty() ? nextLibraryEntry++ % std::max (1, library.size()) : library.indexOf (name);
        if (index < 0)
            return nullptr;
        ChalkboardEffect::pickedLibraryIndex = index;
        effect->timerCallback (100);
        return newest();
    }

    SxFunItem* addImage()
    {
        if (!photoFile.existsAsFile())
        {
            juce::FileOutputStream out (photoFile);
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality (0.85f);
            if (!out.openedOk() || !jpeg.writeImageToStream (document.original->toJuceImage(), out))
                return nullptr;
        }
        effect->addImageItem (decodePhotoFile (photoFile));
        return newest();
    }

    SxFunItem* addBubble()
    {
        effect->addBubbleItem();
        return newest();
    }

    // The object just added: the one the placement tool selected, moved to the front of the list.
    SxFunItem* newest()
    {
        const size_t count = effect->getItems().size();
        const bool added = count > itemsBefore;
        itemsBefore = count;
        return added ? effect->getItems().front() : nullptr;
    }

    // A short stroke of tool across the middle of the object, dy pixels below its centre: the tool's
    // stroke road, as a drag with it does.
    void stroke (SxTool* tool, const SxFunItem& item, float dy)
    {
        if (tool == nullptr)
            return;
        const int x = static_cast<int> (item.center.x), y = static_cast<int> (item.center.y + dy);
        tool->beginStrokeAt (x - 20, y);
        tool->continueStrokeTo (x, y);
        tool->continueStrokeTo (x + 20, y);
        tool->endStrokeAt (x + 20, y);
    }

    // The object's scale times factor about its centre, reported as the placement tool reports a
    // finished drag of a corner.
    void enlarge (SxFunItem& item, float factor)
    {
        const SxPlacement before = item;
        {
            auto guard = effect->lockAgainstRendering();
            item.scale = {item.scale.x * factor, item.scale.y * factor};
            item.update();
        }
        effect->placementChanged (effect->placementTool, &item, before, quadBoundingBox (item), true);
    }

    // The object enlarged by a drag of a corner far past the largest size: the placement tool
    // stops it at the largest side an object may have on the board (withinLargestObjectSize).
    void enlargeToLargest (SxFunItem& item)
    {
        const SxPlacement before = item;
        const SxPoint board = effect->getWorkingSize();
        {
            auto guard = effect->lockAgainstRendering();
            const float far = 1000.0f * largestObjectSide (board);
            item.scale = withinLargestObjectSize ({item.scale.x * far, item.scale.y * far}, board);
            item.update();
        }
        effect->placementChanged (effect->placementTool, &item, before, quadBoundingBox (item), true);
    }

    // The placement tool's duplicate button on original (a copy 30 pixels down and to the right,
    // selected, one step of undo), then the copy dragged back over original.
    SxFunItem* duplicateOverTheBoard (SxFunItem& original)
    {
        if (!effect->allowsNewItem())
            return nullptr;
        original.isSelected = false;
        SxFunItem* copy = original.clone();
        copy->copyFrom (original);
        copy->isSelected = true;
        copy->center = {copy->center.x + 30.0f, copy->center.y + 30.0f};
        copy->update();
        {
            auto guard = effect->lockAgainstRendering();
            effect->getItems().push_back (copy);
        }
        effect->itemSelected (effect->placementTool, copy);
        effect->placementChanged (effect->placementTool, copy, *copy, quadBoundingBox (*copy), true);
        const SxPlacement before = *copy;
        {
            auto guard = effect->lockAgainstRendering();
            copy->center = original.center;
            copy->update();
        }
        effect->placementChanged (effect->placementTool, copy, before, quadBoundingBox (*copy), true);
        itemsBefore = effect->getItems().size();
        return copy;
    }

    static constexpr double brushSize = 40.0;
    juce::File photoFile;
    BoardDocument document;
    LayerManager manager;
    ChalkboardEffect* effect = nullptr; // owned by the manager
    ChalkboardToolKit tools;
    std::unique_ptr<juce::Component> toolPanel;
    juce::Random generator{83};
    ScopedEffectRandom random{[this] { return generator.nextFloat(); }};
    juce::StringArray library;
    int nextLibraryEntry = 0;
    size_t itemsBefore = 0;
    int objectsAdded = 0;
};

// Writes the project of the recipe's board; false with error set when it cannot be written.
inline bool writeBoardProject (const juce::File& file, const BoardRecipe& recipe, juce::String& error)
{
    BoardMaker maker (file.getSiblingFile (file.getFileNameWithoutExtension() + "-photo.jpg"));
    maker.make (recipe);
    return maker.writeProject (file, maker.storedStack(), error);
}
} // namespace sxbench
