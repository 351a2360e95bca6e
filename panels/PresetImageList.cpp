/*
 * Shows the presets of a folder as a scrolling row or grid of thumbnails, with hover previews, a
 * selection frame, favourites and a delete mode. layoutButtons reads the files from disk, sorts
 * them and builds all components anew; each button's name holds its index into presetFiles, which
 * buttonClicked uses to find the file again. The list also listens to the mouse on its children,
 * and suppressClick, shared with the buttons, keeps a drag or long press from choosing a preset.
 * Deleting a preset or changing favourites leads back to layoutButtons, so pointers to per-preset
 * components must not be kept across it.
 */
#include "panels/PresetImageList.h"

#include "imaging/SxImageRgbaBytes.h"
#include "imaging/PresetContainer.h"
#include "imaging/kernels/ParallelFor.h"
#include "panels/PresetArtwork.h"
#include "panels/PresetNames.h"
#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxScroller.h"
#include "platform/SettingsFiles.h"

// Null once the box is gone, whoever deleted it (its main component may go first).
juce::Component::SafePointer<SxCallOutBox> currentHoverBox;

namespace
{
// Can return null, in which case the favourites start out empty and changes to them are not
// stored.
sx::SettingsFile* userSettings()
{
    auto* host = getMainComponent();
    return host != nullptr ? host->getApplicationProperties().getUserSettings() : nullptr;
}

// Uses one picture for the normal, over and down states, so only the opacity can differ. The first
// false keeps the button at the bounds its caller gives it.
void setAllImages (juce::ImageButton& button, const juce::Image& image, bool preserveProportions,
                   float normalOpacity, float otherOpacity)
{
    button.setImages (false, true, preserveProportions, image, normalOpacity, {}, image, otherOpacity, {},
                      image, otherOpacity, {});
}

// Looks only in the folder itself, not in its subfolders. The result has no order to rely on, so
// callers that need one sort it.
juce::Array<juce::File> filesIn (const juce::File& folder, const juce::String& pattern, bool onlyWhenExists)
{
    if (onlyWhenExists && !folder.isDirectory())
        return {};
    return folder.findChildFiles (juce::File::findFiles, false, pattern);
}

// The enlarged preview of a thumbnail, 300 x 300.
class HoverPreview : public ColorComponent
{
public:
    HoverPreview (const juce::Image& image, const juce::String& name)
    {
        setName ("hoverOverComponent");
        colour = juce::Colour (52, 52, 52);
        // The preview and its children let the mouse through, so that it can't take the pointer
        // from the thumbnail beneath and so end the hover that opened it.
        setInterceptsMouseClicks (false, false);
        addAndMakeVisible (picture);
        addAndMakeVisible (label);
        picture->setImage (image, juce::RectanglePlacement::stretchToFit);
        picture->setInterceptsMouseClicks (false, false);
        label->setName ("presetHoverOverLabel");
        label->setText (name, juce::dontSendNotification);
        label->setFont (juce::Font (17.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredTop);
        label->setInterceptsMouseClicks (false, false);
        setSize (300, 300);
    }

    void resized() override
    {
        picture->setBounds (0, 22, getWidth(), getHeight() - 22);
        // The label spans y 3 to 48 and the picture starts at 22, so they overlap; the label was
        // added later and is drawn on top.
        label->setBounds (getWidth() / 2 - 125, 3, 250, 45);
    }

    // Children, deleted with the preview.
    juce::ImageComponent* picture = new juce::ImageComponent();
    juce::Label* label = new juce::Label();
};
} // namespace

//==================================================================================================
PresetImageListButton::PresetImageListButton (const juce::String& name, PresetImageList& list)
    : SxScaleToFillImageButton (name), owner (list)
{
}

// A button can be deleted while its preview is open, for instance when the list is laid out again,
// and then takes the preview with it. This is skipped once the host has been asked to quit.
PresetImageListButton::~PresetImageListButton()
{
    auto* host = getMainComponent();
    if (host == nullptr || !host->quitRequested)
        closeHoverPreview();
}

void PresetImageListButton::closeHoverPreview()
{
    stopTimer (1);
    // currentHoverBox is shared by all buttons. The box is closed only if it contains this
    // button's own preview, so a late mouseExit leaves a box that another button has opened since
    // alone.
    if (currentHoverBox != nullptr && hoverComponent != nullptr &&
        hoverComponent->getParentComponent() != nullptr && currentHoverBox->isParentOf (hoverComponent.get()))
    {
        // The shared pointer is cleared before the box is dismissed, so code that runs meanwhile
        // finds no current box. The box goes before hoverComponent because it was built around a
        // reference to it.
        auto* box = std::exchange (currentHoverBox, nullptr).getComponent();
        box->dismiss();
        delete box;
        hoverComponent.reset();
    }
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseEnter (e);
    auto* host = getMainComponent();
    if (!owner.hoverPreviewsEnabled || host == nullptr || !isShowing())
        return;
    // The open box may belong to another button, so it is closed here without the ownership test
    // of closeHoverPreview. It has to go before hoverComponent is replaced, since it may also be
    // showing this button's previous preview.
    if (currentHoverBox != nullptr)
    {
        auto* box = std::exchange (currentHoverBox, nullptr).getComponent();
        box->dismiss();
        delete box;
    }
    // Reuses the picture the button already holds, so nothing is decoded on hover. In the vertical
    // layout there is no label and the preview gets an empty name.
    hoverComponent = std::make_unique<HoverPreview> (getNormalImage(),
                                                     label != nullptr ? label->getText() : juce::String());
    auto& parent = host->asComponent();
    // The button's bounds are converted to the host component's coordinates, because that
    // component is passed to the box as its parent.
    currentHoverBox =
        new SxCallOutBox (*hoverComponent, parent.getLocalArea (this, getLocalBounds()), &parent, false);
    currentHoverBox->setInterceptsMouseClicks (false, false);
    currentHoverBox->setVisible (true);
    // Ten seconds, on the same timer id that closeHoverPreview stops.
    startTimer (1, 10000);
}

void PresetImageListButton::mouseExit (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseExit (e);
    closeHoverPreview();
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    // A release that ends a drag, a long press or a delete-mode switch fires no click.
    if (owner.suppressClick)
        return;
    // Comes before the base class call, which fires the click and with it buttonClicked and the
    // callback's code.
    closeHoverPreview();
    SxScaleToFillImageButton::mouseUp (e);
}

//==================================================================================================
PresetImageList::PresetImageList (const juce::String& folder, bool vertical)
    : SxComponent ({}), folderName (folder), verticalLayout (vertical)
{
    if (auto* values = userSettings())
        favourites = presetnames::parseFavourites (values->getValue (favouritesKey));
}

PresetImageList::~PresetImageList()
{
    // Animations must end before the components they move are deleted with the scroller. Passing
    // false leaves those components where they are instead of jumping to their end state.
    animator.cancelAllAnimations (false);
    delete scroller;
}

juce::File PresetImageList::getPresetFolder (const juce::String& subFolder) const
{
    auto folder = getPresetRootFolder();
    // Layered lists use the preset root itself, others the child named folderName. An empty
    // subFolder means the folder found here.
    if (!layered())
        folder = folder.getChildFile (folderName);
    return subFolder.isEmpty() ? folder : folder.getChildFile (subFolder);
}

juce::File PresetImageList::getLayerPresetFolder (const juce::String& subFolder) const
{
    const auto folder = getLayerPresetRootFolder();
    return subFolder.isEmpty() ? folder : folder.getChildFile (subFolder);
}

juce::Array<juce::File> PresetImageList::listPresetFiles (const juce::String& subFolder) const
{
    // The trailing star also takes in longer extensions such as .prel, which createPresetButton
    // marks with a badge.
    return filesIn (getPresetFolder (subFolder), "*.pre*", true);
}

juce::Array<juce::File> PresetImageList::listPresetThumbnails (const juce::String& subFolder) const
{
    return filesIn (getPresetFolder (subFolder), "*.jpg", false);
}

juce::Array<juce::File> PresetImageList::listLayerPresetFiles (const juce::String& subFolder) const
{
    // Lists that are not layered get an empty array, so callers can append the result without
    // asking which kind they have.
    return layered() ? filesIn (getLayerPresetFolder (subFolder), "*.pre", true) : juce::Array<juce::File>();
}

juce::Array<juce::File> PresetImageList::listLayerPresetThumbnails (const juce::String& subFolder) const
{
    return layered() ? filesIn (getLayerPresetFolder (subFolder), "*.jpg", false) : juce::Array<juce::File>();
}

// Reads the folders afresh and gives the same order as presetFiles, by name only. Favourites are
// moved to the front only when the buttons are placed, not here.
juce::Array<juce::File> PresetImageList::getSortedPresetFiles() const
{
    auto files = listPresetFiles ({});
    files.addArray (listLayerPresetFiles ({}));
    presetnames::sortNaturally (files);
    return files;
}

// Tries three sources in turn: a preview rendered in this session, a .jpg with the same base name,
// and the thumbnail inside the preset file. layoutButtons calls this inside parallelFor, so it
// must only read the shared lists.
juce::Image PresetImageList::thumbnailFor (const juce::File& preset) const
{
    // Paths compare ignoring case, as on the presets' own file system.
    for (auto* rendered : renderedPreviews)
        if (rendered->path.equalsIgnoreCase (preset.getFullPathName()))
            return rendered->image;
    const auto name = preset.getFileNameWithoutExtension();
    for (const auto* list : {&thumbnailFiles, &layerThumbnailFiles})
        for (const auto& file : *list)
            if (file.getFileNameWithoutExtension() == name)
            {
                if (auto image = sx::readThumbnailFile (file); image.isValid())
                    return image;
                // A .jpg that can't be decoded ends the search of this list only; the other list
                // and then the preset file still get their turn.
                break;
            }
    return sx::readContainerThumbnail (preset);
}

void PresetImageList::layoutButtons()
{
    if (scroller != nullptr)
    {
        // The animations are cancelled and the plain pointers dropped first, so nothing still
        // refers to the components when the scroller takes them down.
        animator.cancelAllAnimations (false);
        deleteButtons.clear();
        favouriteButtons.clear();
        layerBadges.clear();
        presetButtons.clear();
        selectionFrame = nullptr;
        insideComponent = nullptr;
        // The scroller deletes the inside component, which deletes every per-preset component.
        delete std::exchange (scroller, nullptr);
    }

    presetFiles = listPresetFiles ({});
    // Kept as a list of its own besides being merged into presetFiles, because createPresetButton
    // uses it to decide on the layer badge.
    layerPresetFiles = listLayerPresetFiles ({});
    presetFiles.addArray (layerPresetFiles);
    // The sorted position becomes the button's name, so presetFiles must keep this order until the
    // next layout.
    presetnames::sortNaturally (presetFiles);
    thumbnailFiles = listPresetThumbnails ({});
    layerThumbnailFiles = listLayerPresetThumbnails ({});
    thumbnailFiles.addArray (layerThumbnailFiles);
    presetnames::sortNaturally (thumbnailFiles);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    if (verticalLayout)
        scroller->horizontal = false;
    // With true the list also hears events from everything nested in the scroller, so mouseDown,
    // mouseDrag and mouseUp see presses on thumbnails too.
    scroller->addMouseListener (this, true);
    addAndMakeVisible (*scroller);
    sxSetBounds (*scroller, "0, 0, parent.width, parent.height");
    // An empty list keeps a scroller but has no inside component, which is why other methods test
    // insideComponent for null.
    if (presetFiles.isEmpty())
        return;

    const int n = presetFiles.size();
    labelHeight = 39;
    // In a vertical list 312 wide with three columns, (312 - 12) / 3 - 5 gives 95. In a horizontal
    // list 160 high, the label's 39 and another 13 come off, which gives 108.
    thumbnailSize = verticalLayout ? static_cast<float> ((getWidth() - 12) / columnCount - 5)
                                   : static_cast<float> (getHeight() - 39 - 13);
    auto* inside = new SxComponent ("insideComponent");
    insideComponent = inside;
    // The height is provisional; it is set again from the last y once the buttons are placed. The
    // horizontal width below is final: three thumbnails of 108 need 324 + 15 + 5 = 344.
    if (verticalLayout)
        inside->setBounds (0, 0, getWidth(),
                           static_cast<int> (2.0f * static_cast<float> (n) * thumbnailSize));
    else
        inside->setBounds (0, 0, static_cast<int> (static_cast<float> (n) * thumbnailSize + 5.0f * n + 5.0f),
                           getHeight());
    inside->setVisible (true);

    // The thumbnails are decoded side by side first: the list of a few dozen presets is built
    // while the window opens, on the road to the first picture.
    buttonThumbnails.assign (static_cast<size_t> (n), {});
    // The vector has its full size beforehand and each index writes only its own slot, so the
    // ranges don't touch each other's images.
    sx::parallelFor (0, n, 1,
                     [this] (int begin, int end)
                     {
                         for (int i = begin; i < end; ++i)
                             buttonThumbnails[static_cast<size_t> (i)] = thumbnailFor (presetFiles[i]);
                     });

    int x = 5, y = 5;
    auto place = [&] (int index)
    {
        createPresetButton (index, x, y);
        const float next = static_cast<float> (x) + thumbnailSize + 5.0f;
        // Moves to a new row when the next thumbnail would pass the right edge. At width 312 and
        // size 95 the buttons sit at 5, 105 and 205; the next would start at 305 and end at 400,
        // so it wraps.
        if (static_cast<int> (next) + thumbnailSize > static_cast<float> (inside->getWidth()))
        {
            y = static_cast<int> (static_cast<float> (y) + thumbnailSize + 5.0f);
            x = 5;
        }
        else
            x = static_cast<int> (next);
    };
    // Favourites go first, then the rest, each group in sorted order. With A, B and C where C is
    // the favourite, the order on screen is C, A, B, yet their names stay 2, 0 and 1, so clicks
    // still find the right file.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i)
            if (favourites.contains (presetFiles[i].getFileNameWithoutExtension()) == (pass == 0))
                place (i);
    // Frees the list's copies of the pictures. createPresetButton falls back to thumbnailFor
    // whenever this vector doesn't cover its index.
    buttonThumbnails.clear();

    if (!verticalLayout)
    {
        scroller->setScrollBarsShown (false, true);
        // Content clearly narrower than the list gets a scroller of its own width, centred in the
        // parent.
        if (inside->getWidth() < getWidth() - 60)
            sxSetBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " +
                                        juce::String (inside->getWidth()) + ", top + " +
                                        juce::String (getHeight()));
    }
    else
    {
        scroller->setScrollBarsShown (true, false);
        inside->setSize (scroller->getWidth(),
                         static_cast<int> (static_cast<float> (y) + thumbnailSize + 5.0f));
    }
    scroller->setScrollBarThickness (10);
    // Passing true hands the inside component over to the scroller, which then deletes it.
    scroller->setViewedComponent (inside, true);
    // Lets the scroller hear mouse events that land on the thumbnails and other nested children.
    inside->addMouseListener (scroller, true);
    // The flag holds for one rebuild only; the next one starts outside delete mode unless its
    // caller sets it again.
    rebuildingInDeleteMode = false;
}

// Adds the components of one preset from back to front: the shadow and thumbnail first, the icons
// last, so that an icon that accepts the mouse gets the click ahead of the thumbnail. The icons
// are always created, and delete mode only changes their alpha and mouse handling.
void PresetImageList::createPresetButton (int index, int x, int y)
{
    const auto& file = presetFiles.getReference (index);
    const auto name = file.getFileNameWithoutExtension();
    const int size = static_cast<int> (thumbnailSize);
    const bool favourite = favourites.contains (name);

    auto* shadow = new juce::ImageComponent();
    shadow->setImage (presetart::thumbnailShadow(), juce::RectanglePlacement::stretchToFit);
    shadow->setBounds (x, y, size + 6, size + 6);
    shadow->setInterceptsMouseClicks (false, false);
    insideComponent->addAndMakeVisible (shadow);

    auto* button = new PresetImageListButton (juce::String (index), *this);
    presetButtons.add (button);
    button->presetPath = file.getFullPathName();
    button->addListener (this);
    button->setBufferedToImage (true);
    const auto thumbnail = juce::isPositiveAndBelow (index, static_cast<int> (buttonThumbnails.size()))
                               ? buttonThumbnails[static_cast<size_t> (index)]
                               : thumbnailFor (file);
    // An ImageButton without over and down pictures shows its normal one, so hovering only raises
    // the opacity from 0.9 to 1.
    button->setImages (false, true, true, thumbnail, 0.9f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    button->setBounds (x, y, size, size);
    insideComponent->addAndMakeVisible (button);
    const int w = button->getWidth(), h = button->getHeight(), bx = button->getX(), by = button->getY();

    if (!verticalLayout)
    {
        auto* label = new juce::Label ("presetLabel", name);
        label->setFont (juce::Font (13.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        label->setMinimumHorizontalScale (1.0f);
        label->setInterceptsMouseClicks (false, false);
        label->setSize (85, labelHeight);
        // Half the label's height below the thumbnail's bottom edge, so the label begins right
        // under the picture.
        label->setCentrePosition (bx + w / 2, static_cast<int> (by + h + labelHeight * 0.5));
        insideComponent->addAndMakeVisible (label);
        button->label = label;
    }

    // There is a single frame for the whole list, made along with index 0. It is added hidden and
    // fully transparent, and buttonClicked or showPresetAsSelected moves it to the chosen
    // thumbnail.
    if (index == 0 && addSelectionFrame)
    {
        selectionFrame = new WhiteTurquoiseThickBorderComponent();
        selectionFrame->setName ("borderImageComp");
        selectionFrame->setBounds (x, y, size, size);
        selectionFrame->setAlpha (0.0f);
        selectionFrame->setInterceptsMouseClicks (false, false);
        insideComponent->addChildComponent (selectionFrame);
    }

    auto* remove = new juce::ImageButton (juce::String (index));
    deleteButtons.add (remove);
    setAllImages (*remove, presetart::deleteIcon(), true, 1.0f, 1.0f);
    remove->setBounds (static_cast<int> (w * 0.05) + bx, by + 2, 29, 29);
    // This alpha is also the state of the list: isInDeleteMode reads it from the first delete
    // button. During a rebuild in delete mode the icons appear at once, without a fade.
    remove->setAlpha (rebuildingInDeleteMode ? 1.0f : 0.0f);
    remove->setInterceptsMouseClicks (rebuildingInDeleteMode, rebuildingInDeleteMode);
    remove->setTooltip ("Permanently deletes this preset");
    remove->addListener (this);
    insideComponent->addAndMakeVisible (remove);

    auto* heart = new juce::ImageButton (juce::String (index));
    favouriteButtons.add (heart);
    setAllImages (*heart, favourite ? presetart::redHeart() : presetart::outlineHeart(), true, 1.0f, 1.0f);
    heart->setBounds (static_cast<int> (w * 0.65) + bx, by + 5, 23, 23);
    // Outside delete mode only favourites show their heart, and it can't be clicked. In delete
    // mode every heart shows and can be clicked, unless favouritesHiddenInDeleteMode is set.
    const bool heartShown = !favouritesHiddenInDeleteMode && (rebuildingInDeleteMode || favourite);
    heart->setAlpha (heartShown ? 1.0f : 0.0f);
    heart->setInterceptsMouseClicks (rebuildingInDeleteMode && !favouritesHiddenInDeleteMode,
                                     rebuildingInDeleteMode && !favouritesHiddenInDeleteMode);
    heart->setTooltip ("Moves this preset to the beginning");
    heart->addListener (this);
    insideComponent->addAndMakeVisible (heart);

    // The badge takes the same corner as the delete icon, so its alpha is the opposite of that
    // icon's.
    if (file.hasFileExtension ("prel") || layerPresetFiles.contains (file))
    {
        auto* badge = new juce::ImageComponent (juce::String (index));
        layerBadges.add (badge);
        badge->setImage (presetart::layerBadge(), juce::RectanglePlacement::centred);
        badge->setBounds (static_cast<int> (w * 0.05) + bx + 2, by + 5, 23, 23);
        badge->setAlpha (rebuildingInDeleteMode ? 0.0f : 1.0f);
        badge->setInterceptsMouseClicks (false, false);
        insideComponent->addAndMakeVisible (badge);
    }
}

void PresetImageList::resized()
{
    // Only the scroller of a horizontal list is fitted here; the thumbnails keep their size until
    // the next layoutButtons.
    if (verticalLayout || scroller == nullptr || insideComponent == nullptr)
        return;
    if (insideComponent->getWidth() < getWidth())
        sxSetBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " +
                                    juce::String (insideComponent->getWidth()) + ", top + " +
                                    juce::String (getHeight()));
    else
        sxSetBounds (*scroller, "0, 0, parent.width, parent.height");
}

// There is no separate flag for the mode. The answer follows the fade, so after toggleDeleteMode
// starts fading the icons out it stays true until the first one has reached alpha 0.
bool PresetImageList::isInDeleteMode() const
{
    return !deleteButtons.isEmpty() && deleteButtons.getFirst()->getAlpha() != 0.0f;
}

// Serves thumbnails, delete icons and hearts alike. The name gives the preset's index, and
// membership in deleteButtons or favouriteButtons tells the kind; what is in neither is treated as
// a thumbnail.
void PresetImageList::buttonClicked (juce::Button* button)
{
    if (suppressClick)
        return;
    const int index = button->getName().getIntValue();
    if (!juce::isPositiveAndBelow (index, presetFiles.size()))
        return;
    // A copy rather than a reference, because the delete branch rebuilds presetFiles while this
    // call is still running.
    const juce::File file = presetFiles[index];
    const auto name = file.getFileNameWithoutExtension();

    if (deleteButtons.contains (static_cast<juce::ImageButton*> (button)))
    {
        // The file goes first; if it can't be deleted, the favourites, the cached preview and the
        // list stay as they were.
        if (!hasWorkingImage() || !file.deleteFile())
            return;
        // The stored favourites lose the name too, so that a later preset of the same name does
        // not come back as a favourite.
        if (favourites.contains (name))
        {
            favourites.remove (name);
            saveFavourites();
        }
        // thumbnailFor looks at rendered previews first, so a later preset at the same path would
        // otherwise show the old picture.
        forgetRenderedImage (file.getFullPathName());
        if (callback != nullptr)
            callback->presetDeleted (file.getFullPathName());
        for (const auto& thumbnail : thumbnailFiles)
            if (thumbnail.getFileNameWithoutExtension() == name)
                thumbnail.deleteFile();
        // Keeps the icons visible in the new layout, so that several presets can be deleted in a
        // row.
        rebuildingInDeleteMode = true;
        longPressPending = false;
        // Deletes the clicked button as well, so button must not be used after this.
        layoutButtons();
        if (presetFiles.isEmpty())
        {
            // With no presets left, layoutButtons returns before it resets the flag, so that is
            // done here, and the modal panel is closed because no delete buttons remain to toggle.
            rebuildingInDeleteMode = false;
            if (auto* host = getMainComponent())
                host->closeModalPanel (this);
        }
        return;
    }

    if (favouriteButtons.contains (static_cast<juce::ImageButton*> (button)))
    {
        if (!hasWorkingImage() || !isInDeleteMode())
            return;
        auto* heart = static_cast<juce::ImageButton*> (button);
        if (!favourites.contains (name))
        {
            favourites.add (name);
            setAllImages (*heart, presetart::redHeart(), true, 1.0f, 1.0f);
        }
        else
        {
            favourites.remove (name);
            setAllImages (*heart, presetart::outlineHeart(), true, 1.0f, 1.0f);
        }
        // The heart changes at once, but the thumbnails stay put until delete mode ends, when
        // timerCallback lays the list out again.
        favouritesChanged = true;
        // The same release reaches the list's own mouseUp next, which uses up this flag and stops
        // the long press timer.
        ignoreNextMouseUp = true;
        saveFavourites();
        return;
    }

    if (isInDeleteMode())
        toggleDeleteMode();
    if (selectionFrame != nullptr)
    {
        // The frame jumps to the thumbnail and only its alpha is animated. It is brought to the
        // front because components added after it would cover it.
        selectionFrame->setTopLeftPosition (button->getPosition());
        selectionFrame->setVisible (true);
        selectionFrame->toFront (false);
        animator.animateComponent (selectionFrame, selectionFrame->getBounds(), 1.0f, 300, false, 0, 1.0,
                                   1.0);
    }
    if (callback != nullptr)
        callback->presetChosen (file.getFullPathName());
}

// Marks a preset as chosen without telling the callback. Returns false if no button stands for the
// file, and then neither frame nor scroll position changes.
bool PresetImageList::showPresetAsSelected (const juce::File& preset)
{
    PresetImageListButton* shown = nullptr;
    for (auto* button : presetButtons)
        if (juce::File (button->presetPath) == preset)
            shown = button;
    if (shown == nullptr || scroller == nullptr || insideComponent == nullptr)
        return false;
    if (selectionFrame != nullptr)
    {
        selectionFrame->setTopLeftPosition (shown->getPosition());
        selectionFrame->setVisible (true);
        selectionFrame->setAlpha (1.0f);
        selectionFrame->toFront (false);
    }
    // The least scrolling that brings the thumbnail (and its label) wholly into view.
    const auto view = scroller->getViewArea();
    // In a horizontal list the target also includes the upper half of the label.
    const auto target = shown->getBounds().withHeight (shown->getHeight() + (verticalLayout ? 0 : labelHeight / 2));
    auto position = view.getPosition();
    // Leaves a margin of 5 pixels. With a view from 100 to 400 and a target from 450 to 558, the
    // new left edge is 558 + 5 - 300 = 263, so the view ends at 563.
    if (target.getX() < view.getX())
        position.x = target.getX() - 5;
    else if (target.getRight() > view.getRight())
        position.x = target.getRight() + 5 - view.getWidth();
    if (target.getY() < view.getY())
        position.y = target.getY() - 5;
    else if (target.getBottom() > view.getBottom())
        position.y = target.getBottom() + 5 - view.getHeight();
    scroller->setViewPosition (juce::jmax (0, position.x), juce::jmax (0, position.y));
    return true;
}

// Takes the frame back to an earlier choice after buttonClicked has moved it. If no button
// matches, the frame fades out where it is.
void PresetImageList::returnSelectionTo (const juce::File& preset)
{
    if (selectionFrame == nullptr)
        return;
    for (auto* button : presetButtons)
        if (juce::File (button->presetPath) == preset)
        {
            // Replaces the move the click started.
            animator.animateComponent (selectionFrame, selectionFrame->getBounds().withPosition (button->getPosition()),
                                       1.0f, 150, false, 0, 1.0, 1.0);
            return;
        }
    animator.animateComponent (selectionFrame, selectionFrame->getBounds(), 0.0f, 150, false, 0, 1.0, 1.0);
}

void PresetImageList::toggleDeleteMode()
{
    if (deleteButtons.isEmpty())
        return;
    // The release that ends a long press must not choose the preset under it. mouseUp or the next
    // mouseDown clears the flag again.
    suppressClick = true;
    auto fade = [this] (juce::Component* c, float alpha)
    { animator.animateComponent (c, c->getBounds(), alpha, 300, false, 0, 1.0, 1.0); };
    auto* host = getMainComponent();
    if (!isInDeleteMode())
    {
        // The list is the host's modal panel for as long as delete mode lasts; the way out below
        // closes it again.
        if (host != nullptr)
            host->showModalPanel (this, false);
        for (auto* b : deleteButtons)
        {
            fade (b, 1.0f);
            b->setInterceptsMouseClicks (true, true);
        }
        for (auto* badge : layerBadges)
            fade (badge, 0.0f);
        if (!favouritesHiddenInDeleteMode)
            for (auto* heart : favouriteButtons)
            {
                fade (heart, 1.0f);
                heart->setInterceptsMouseClicks (true, true);
            }
        return;
    }
    if (host != nullptr)
        host->closeModalPanel (this);
    for (auto* b : deleteButtons)
    {
        fade (b, 0.0f);
        b->setInterceptsMouseClicks (false, false);
    }
    for (auto* badge : layerBadges)
        fade (badge, 1.0f);
    for (int i = 0; i < favouriteButtons.size(); ++i)
    {
        auto* heart = favouriteButtons.getUnchecked (i);
        heart->setInterceptsMouseClicks (false, false);
        if (!favourites.contains (presetFiles[i].getFileNameWithoutExtension()))
            fade (heart, 0.0f);
    }
    // Hiding the hearts applies to one round of delete mode only.
    favouritesHiddenInDeleteMode = false;
    // Slightly longer than the 300 ms fades, because a rebuild in timerCallback cancels running
    // animations.
    startTimer (favouritesTimer, 350);
}

void PresetImageList::timerCallback (int timerId)
{
    // Makes both timers fire once per start.
    stopTimer (timerId);
    if (timerId == favouritesTimer)
    {
        if (favouritesChanged)
            layoutButtons();
        return;
    }
    // mouseDrag doesn't stop the timer but clears longPressPending, so a press that turned into a
    // drag has no effect here.
    if (timerId == longPressTimer && hasWorkingImage() && longPressPending)
    {
        suppressClick = true;
        longPressPending = false;
        toggleDeleteMode();
    }
}

void PresetImageList::mouseDown (const juce::MouseEvent& e)
{
    suppressClick = false;
    longPressPending = true;
    // Events may come from a nested child, so positions are converted to the list's coordinates
    // before they are compared.
    pressPosition = e.getEventRelativeTo (this).getPosition();
    startTimer (longPressTimer, 1000);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& e)
{
    // Smaller movements still count as a click: (6, 6) is about 8.5 pixels away, while (7, 6) is
    // about 9.2 and becomes a drag.
    if (e.getEventRelativeTo (this).getPosition().getDistanceFrom (pressPosition) >= 9)
    {
        suppressClick = true;
        longPressPending = false;
    }
}

void PresetImageList::mouseUp (const juce::MouseEvent& e)
{
    if (ignoreNextMouseUp)
    {
        stopTimer (longPressTimer);
        ignoreNextMouseUp = false;
        return;
    }
    // The button's own mouseUp runs before this listener and has already seen the flag, so it can
    // be cleared here for the next press.
    if (suppressClick)
    {
        suppressClick = false;
        longPressPending = false;
        return;
    }
    longPressPending = false;
    stopTimer (longPressTimer);
    // A release on the list outside every button ends delete mode.
    const bool onButton = dynamic_cast<juce::Button*> (e.originalComponent) != nullptr;
    if (!onButton && hasWorkingImage() && isInDeleteMode() && scroller != nullptr && !scroller->dragged)
        toggleDeleteMode();
}

bool PresetImageList::keyPressed (const juce::KeyPress& key)
{
    // Outside delete mode the key is reported as unused, so others can still handle Escape.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey) || !isInDeleteMode())
        return false;
    toggleDeleteMode();
    return true;
}

void PresetImageList::inputReleasedWhenModal()
{
    toggleDeleteMode();
}

// Called after each change, so the stored list doesn't wait for delete mode to end.
void PresetImageList::saveFavourites()
{
    if (auto* values = userSettings())
    {
        values->setValue (favouritesKey, presetnames::formatFavourites (favourites.names()));
        sx::saveSettings (*values);
    }
}

// Stores the picture and also puts it on a button already on screen, so no new layout is needed.
// The entry outlives rebuilds, where thumbnailFor finds it again.
void PresetImageList::setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image)
{
    const auto picture = image.toJuceImage();
    PresetRenderedCacheImage* entry = nullptr;
    for (auto* rendered : renderedPreviews)
        if (rendered->path == path)
            entry = rendered;
    if (entry == nullptr)
        entry = renderedPreviews.add (new PresetRenderedCacheImage());
    entry->path = path;
    entry->image = picture;
    for (auto* button : presetButtons)
        if (button->presetPath == path)
        {
            button->setBufferedToImage (false);
            button->setImages (false, true, false, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
        }
}

void PresetImageList::forgetRenderedImage (const juce::String& path)
{
    // Runs backwards so that removing an entry doesn't shift those still to be checked.
    for (int i = renderedPreviews.size(); --i >= 0;)
        if (renderedPreviews[i]->path.equalsIgnoreCase (path))
            renderedPreviews.remove (i);
}

void PresetImageList::clearRenderedCache()
{
    // Buttons on screen keep their own picture; only the next layout goes back to the thumbnails
    // on disk.
    renderedPreviews.clear();
    if (selectionFrame != nullptr)
        animator.animateComponent (selectionFrame, selectionFrame->getBounds(), 0.0f, 300, false, 0, 1.0,
                                   1.0);
}
