// Adding placed objects: the Fun Stuff library in its call-out, and the three flows that make a
// clip-art object, an image object and a text bubble, size them to the board and drop them at a
// random place.
#include "effects/chalkboard/AddingObjects.h"

#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/SxRemakeablePicture.h"
#include "model/LayerHost.h"
#include "model/PictureFit.h"
#include "ui/KitHost.h"
#include "ui/SxCallOutBox.h"

// Shared by every ChalkboardEffect, since it is static. addLibraryPick checks it against the
// current names before using it.
int ChalkboardEffect::pickedLibraryIndex = 0;

// Each side comes back one less than fitPictureIntoBox gives. addImageItem therefore treats the
// result as the last coordinate and allocates one pixel more: a fitted side of 1499 becomes a
// picture 1500 wide.
PictureSize fitNewPicture (int width, int height, int side)
{
    const PictureSize fit = fitPictureIntoBox (width, height, side);
    return {fit.width - 1, fit.height - 1};
}

// The halves are integer divisions, so the limit lies just above two to one: for a height of 150,
// a width of 301 halves to 150 and stays ordinary, while 302 halves to 151 and counts as
// elongated.
int libraryFitSide (int width, int height)
{
    return (width / 2 > height || height / 2 > width) ? elongatedLibraryBox : libraryBox;
}

// The steps are whole factors of 0.9, so the result may end well inside the board: 1000 x 500 on a
// board of 800 x 600 goes through 900 x 450 and 810 x 405 to 729 x 364.5. The board's sides must
// be positive for the loop to end, which startNewItem checks first.
SxPoint shrinkToBoard (SxPoint size, float boardWidth, float boardHeight)
{
    while (size.x > boardWidth || size.y > boardHeight)
    {
        size.x *= 0.9f;
        size.y *= 0.9f;
    }
    return size;
}

SxPoint randomCentre (SxPoint size, float boardWidth, float boardHeight, float r1, float r2)
{
    // The extra 1 lets the last whole position be drawn too. A size of 200 on a board 800 wide
    // gives 601 positions: r1 = 0 puts the centre at 100, r1 = 0.5 at 400, and r1 just under 1 at
    // 700.
    const float spanX = static_cast<float> (static_cast<int> (boardWidth - size.x + 1.0f));
    const float spanY = static_cast<float> (static_cast<int> (boardHeight - size.y + 1.0f));
    return {static_cast<float> (static_cast<int> (r1 * spanX + size.x / 2.0f)),
            static_cast<float> (static_cast<int> (r2 * spanY + size.y / 2.0f))};
}

//==============================================================================
// The box is freed after it has finished telling of its dismissal.
void ChalkboardEffect::LibraryBoxCloser::controlChanged (juce::Component*)
{
    juce::Component::SafePointer<SxCallOutBox> box (effect.libraryPopoverBox.get());
    juce::MessageManager::callAsync (
        [&e = effect, box]
        {
            // When the message runs, the call-out may already be closed, which empties the safe
            // pointer, or replaced by a newer one, which must stay open. Only the box that sent
            // the notice is closed.
            if (box != nullptr && box.getComponent() == e.libraryPopoverBox.get())
                e.closeLibraryCallOut();
        });
}

// Does nothing unless the list, the button and the main window all exist.
void ChalkboardEffect::openLibraryCallOut()
{
    SxKitHost* host = getMainComponent();
    juce::Component* window = host != nullptr ? host->getMainWindow() : nullptr;
    if (funStuffLibraryList == nullptr || addFunStuffButton == nullptr || window == nullptr)
        return;
    // An earlier call-out goes first, so that the list is out of its old container before it is
    // put into a new one.
    closeLibraryCallOut();

    libraryContainer = std::make_unique<SxComponent> ("funStuffPopOverContainer");
    libraryContainer->setSize (440, window->getWidth() / 3);
    libraryContainer->addAndMakeVisible (*funStuffLibraryList);
    funStuffLibraryList->setBounds (0, 0, libraryContainer->getWidth(), libraryContainer->getHeight());

    // The button's bounds are relative to its parent, while the box is placed in the window, hence
    // the conversion.
    const juce::Rectangle<int> target =
        window->getLocalArea (addFunStuffButton->getParentComponent(), addFunStuffButton->getBounds());
    libraryPopoverBox = std::make_unique<SxCallOutBox> (*libraryContainer, target, window, false);
    if (libraryBoxCloser == nullptr)
        libraryBoxCloser = std::make_unique<LibraryBoxCloser> (*this);
    libraryPopoverBox->dismissListener = libraryBoxCloser.get();
    host->showModalPanel (libraryPopoverBox.get(), false);
}

// Can be called with nothing open, as every step checks for null or resets an empty pointer.
void ChalkboardEffect::closeLibraryCallOut()
{
    if (libraryPopoverBox != nullptr && !libraryPopoverBox->dismissed)
    {
        // Cleared before dismissing, so that this dismissal does not come back through
        // LibraryBoxCloser and post a second close.
        libraryPopoverBox->dismissListener = nullptr;
        libraryPopoverBox->dismiss();
    }
    // The list outlives its container: it is shown again at the next opening.
    if (funStuffLibraryList != nullptr && libraryContainer != nullptr)
        libraryContainer->removeChildComponent (funStuffLibraryList.get());
    // The box was built on a reference to the container, so it is destroyed first.
    libraryPopoverBox.reset();
    libraryContainer.reset();
}

void ChalkboardEffect::addLibraryPick()
{
    const juce::StringArray names = getChalkResources().getGroupNames ("Chalkboard-Thumbnail_Fun Stuff", false);
    if (pickedLibraryIndex < 0 || pickedLibraryIndex >= names.size())
        return;
    // The picture can be drawn again from the library: the object lets it go when the budget of
    // the objects' images has no room for it.
    const juce::String name = names[pickedLibraryIndex];
    // The lambda holds its own copy of the name and nothing of this effect, so it can run again
    // long after this call has returned.
    placeLibraryItem (SxRemakeablePicture::make (
                          [name]() -> SxImageRgbaBytes*
                          {
                              const SxImageRef<SxImageRgbaBytes> source (
                                  getChalkResources().loadRgbaImage (chalk::funStuffGroup, name));
                              return source && source->width > 0 && source->height > 0
                                         ? libraryObjectPicture (*source)
                                         : nullptr;
                          }),
                      name);
}

//==============================================================================
void ChalkboardEffect::finishNewItem (SxFunItem* item)
{
    {
        // The guard covers just the push, which may move the vector's storage. Selecting, the undo
        // step and the notification follow once it is released, with the item already in the list.
        auto guard = lockAgainstRendering();
        placedItems.push_back (item);
    }
    selectInPlacementTool (item);
    pushUndo();
    notifyChanged (nullptr);
}

bool ChalkboardEffect::refusesNewObject()
{
    // A new object joins the board the person sees, which may not be the one held yet.
    getLayerHost().addingToTheBoardShown();
    // Counted after the call above, because that call may change which board's objects are held.
    return isBoardFull();
}

// Not a plain query: a full board also raises the alert, so ask once per attempt.
bool ChalkboardEffect::isBoardFull()
{
    if (static_cast<int> (placedItems.size()) < maxPlacedObjects)
        return false;
    getLayerHost().showErrorAlert ("Too Many Objects", "Cannot add this as it will exceed the maximum of " +
                                                           juce::String (maxPlacedObjects) +
                                                           " objects on a board.");
    return true;
}

// The size is tested first, so a board without area neither raises the alert nor reaches
// addingToTheBoardShown. The palette tool changes only once the object is accepted.
bool ChalkboardEffect::startNewItem (SxPoint board)
{
    if (board.x <= 0.0f || board.y <= 0.0f || refusesNewObject())
        return false;
    if (auto* kit = getEffectToolKit(); kit != nullptr && toolLayout != nullptr)
        kit->selectPaletteTool (*toolLayout, 0);
    return true;
}

// Gives null without a tool kit or placement tool, and the new item then starts with a null
// canvas.
GenericAppDocument* ChalkboardEffect::canvasForNewItem()
{
    auto* kit = getEffectToolKit();
    return kit != nullptr && placementTool != nullptr ? kit->getCanvas (*placementTool) : nullptr;
}

SxImageRgbaBytes* libraryObjectPicture (const SxImageRgbaBytes& source)
{
    const int w = source.width, h = source.height;
    const PictureSize fit = fitNewPicture (w, h, libraryFitSide (w, h));
    // A fitted width of 1499 gives a picture 1504 wide, with the source drawn from 2 to 1503.
    auto* picture = new SxImageRgbaBytes (fit.width + 5, fit.height + 5);
    picture->fill (sxPackColor (0, 0, 0, 255));
    picture->drawScaled (
        source, {0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1)},
        {2.0f, 2.0f, static_cast<float> (picture->width - 1), static_cast<float> (picture->height - 1)},
        SxResampling::bySize);
    return picture;
}

// Unlike addLibraryPick, this hands on a finished picture with no way to draw it again.
void ChalkboardEffect::addLibraryItem (SxImageRgbaBytes* given, const juce::String& name)
{
    SxImageRef<SxImageRgbaBytes> source (given);
    if (!source || source->width <= 0 || source->height <= 0)
        return;
    placeLibraryItem (libraryObjectPicture (*source), name);
}

void ChalkboardEffect::placeLibraryItem (SxImageRgbaBytes* given, const juce::String& name)
{
    // Wrapped before the checks, so that a refused picture is released on the early return.
    SxImageRef<SxImageRgbaBytes> picture (given);
    const SxPoint board = getWorkingSize();
    if (!picture || !startNewItem (board))
        return;

    auto* item = new SxChalkboardFunItem();
    item->delegate = this;
    item->effect = this;
    item->canvas = canvasForNewItem();
    item->picture = std::move (picture);
    item->placementImageFileName = name;
    // The scale holds the object's size on the board, not a factor. It needs the picture set
    // above, and randomCentre needs it in turn.
    item->scale = shrinkToBoard (item->getSizeFromPicture(), board.x, board.y);
    item->showsEditMenuButton = false;
    item->showsLockButton = false;
    item->showsDuplicateButton = true;
    item->randomize();
    // Two separate initialisers fix the order of the draws; as arguments of one call their order
    // would be unspecified.
    const float r1 = effectRandomFloat(), r2 = effectRandomFloat();
    item->center = randomCentre (item->scale, board.x, board.y, r1, r2);
    item->refresh();
    finishNewItem (item);
}

void ChalkboardEffect::addImageItem (SxImageRgbaBytes* given)
{
    SxImageRef<SxImageRgbaBytes> photo (given);
    const SxPoint board = getWorkingSize();
    // startNewItem comes last, so that an unusable photo changes no tool and shows no alert.
    if (!photo || photo->width <= 0 || photo->height <= 0 || !startNewItem (board))
        return;

    const int w = photo->width, h = photo->height;
    const PictureSize fit = fitNewPicture (w, h, imageBox);
    SxImageRef<SxImageRgbaBytes> picture (new SxImageRgbaBytes (fit.width + 1, fit.height + 1));
    picture->drawScaled (*photo, {0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1)},
                         {0.0f, 0.0f, static_cast<float> (fit.width), static_cast<float> (fit.height)},
                         SxResampling::bySize);
    // Lets go of the full-size photo before the copy below is allocated, to keep the peak memory
    // down.
    photo.reset();
    {
        // Transparent parts of the photo become white.
        SxImageRef<SxImageRgbaBytes> copy (picture->clone());
        picture->fill (sxPackColor (255, 255, 255, 255));
        picture->compositeOver (*copy);
    }

    auto* item = new SxChalkboardImageItem();
    item->delegate = this;
    item->effect = this;
    item->canvas = canvasForNewItem();
    item->isSelected = true;
    item->showsEditMenuButton = false;
    item->showsLockButton = false;
    item->showsDuplicateButton = true;
    item->showsFitButton = true;
    item->picture = std::move (picture);
    const SxPoint natural = item->getSizeFromPicture();
    // Starts at two and a half times the natural size, then shrinks to fit: 400 x 300 becomes 1000
    // x 750, and on a board of 1000 x 600 ends at 729 x 546.75.
    item->scale = shrinkToBoard ({natural.x * 2.5f, natural.y * 2.5f}, board.x, board.y);
    const float r1 = effectRandomFloat(), r2 = effectRandomFloat();
    item->center = randomCentre (item->scale, board.x, board.y, r1, r2);
    item->randomize();
    item->refresh();
    finishNewItem (item);
}

// Takes no picture, so startNewItem is the only thing that can refuse it.
void ChalkboardEffect::addBubbleItem()
{
    const SxPoint board = getWorkingSize();
    if (!startNewItem (board))
        return;

    auto* item = new SxChalkboardBubbleItem();
    item->canvas = canvasForNewItem();
    item->delegate = this;
    item->effect = this;
    item->showsEditMenuButton = false;
    item->showsLockButton = false;
    item->showsDuplicateButton = true;
    item->randomize();
    item->scale = item->getSizeFromPicture();
    const float r1 = effectRandomFloat(), r2 = effectRandomFloat();
    item->center = randomCentre (item->scale, board.x, board.y, r1, r2);
    item->refresh();
    finishNewItem (item);
}

// Falls back to 1 without a host or canvas, so callers need no check of their own.
float ChalkboardEffect::getCanvasZoom()
{
    SxKitHost* host = getMainComponent();
    SxKitCanvas* canvas = host != nullptr ? host->getCanvas() : nullptr;
    return canvas != nullptr ? canvas->getCanvasZoom() : 1.0f;
}
