/*
 * Shows a choice of pictures as buttons in a scroller, placed inline, in a panel that slides in
 * over the main component, or in a call-out box, and reports the index picked. setContent gathers
 * the names, createListPanel turns them into buttons, and buttonClicked decides between opening,
 * closing and picking by the clicked button's name. Slides are finished by timerCallback, which
 * ties the open panel to its parent or takes the closed one away. A pick goes through report and
 * handleAsyncUpdate to the callback, after the click itself has been handled. The selected index
 * outlives the panel and is reapplied after a rebuild.
 */
#include "panels/ImageList.h"

#include "panels/PresetImageList.h"
#include "imaging/KeyedImageCache.h"
#include "imaging/ResourcePack.h"
#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"
#include "ui/KitHost.h"
#include "ui/SxBasicComponents.h"
#include "platform/SettingsFiles.h"

namespace
{
// The ids must differ because timerCallback tells the events apart by them; it stops a timer on
// its first tick, so they all act as one-shots.
constexpr int openedTimer = 100, closedTimer = 101, reportTimer = 102, modalEndTimer = 103;
// These sizes are also written as plain numbers in the bounds text that timerCallback sets on an
// opened panel, so a change here has to be made there too.
constexpr int panelWidth = 256, panelTop = 33, outsideWidth = 50;
// The closed button's name doubles as its state: buttonClicked opens the list under this name and
// closes it under openedName.
constexpr const char* closedName = "ImageButtonClosed";
constexpr const char* openedName = "ImageButtonOpened";
constexpr const char* cancelName = "ImageListCancel";
// One settings key serves all lists, so a change made in one list applies to the others as well.
constexpr const char* autoCloseKey = "shouldCloseImageList";

// Borrowed and shared by all lists; nothing here deletes it. While it is null, a list that names a
// database gets no items from setContent.
ImageStoreSource* storeSource = nullptr;

namespace art
{
constexpr const char* closedDefault = "list-closed-default"; // 100 x 100
constexpr const char* closedOverlay = "list-closed-overlay"; // 110 x 110
constexpr const char* itemTile = "list-item-tile";           // 220 x 220
constexpr const char* numberBadge = "list-number-badge";     // 60 x 59
constexpr const char* selection = "list-selection-frame";    // 108 x 108
constexpr const char* closeButton = "list-close";            // 194 x 62, and "-down"
constexpr const char* topShadow = "list-top-shadow";         // 82 x 16
} // namespace art

// Fully transparent, so the overlay colour arguments of setImages leave the pictures untinted.
const juce::Colour none (0x00000000);

// An image button that owns the badge or label put on it.
struct OwningImageButton : juce::ImageButton
{
    using juce::ImageButton::ImageButton;
    // JUCE components do not delete their children, and the badge and label are created with new
    // and kept nowhere else, so they have to go here.
    ~OwningImageButton() override { deleteAllChildren(); }
};

// Returns a plain pointer that no smart pointer holds: whoever owns the parent must see to it that
// its children are deleted. Clicks pass through to whatever lies beneath, which lets a badge sit
// on a button without blocking it.
juce::ImageComponent* addPicture (juce::Component& parent, const char* picture, juce::RectanglePlacement placement)
{
    auto* image = new juce::ImageComponent();
    image->setImage (sxKitArtwork (picture), placement);
    image->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (image);
    return image;
}

SxColorComponent* addBar (juce::Component& parent, SxPackedColor colour, const juce::String& bounds)
{
    auto* bar = new SxColorComponent();
    bar->setName ("titleBar");
    bar->setPackedColor (colour);
    bar->setOpaque (true);
    parent.addAndMakeVisible (bar);
    // The bar is added to its parent first because the bounds text may refer to parent.width and
    // parent.height.
    sxSetBounds (*bar, bounds);
    return bar;
}

// The item number of a button name: its decimal text, or -1 when the name is not a number.
int itemIndexOf (const juce::String& name)
{
    // At most nine digits are accepted so that the value fits an int: 999999999 is below
    // 2147483647. Signs and spaces are refused too, so "-1" or "3 " is not taken for an item.
    if (name.isEmpty() || !name.containsOnly ("0123456789") || name.length() > 9)
        return -1;
    return name.getIntValue();
}
} // namespace

// Works out item size, gap and first position from the scroller's size. With a width of 254 and 3
// columns, an item is (254 - 16) / 3 - 12 = 67 and the gap is (254 - 201) / 4 = 13, all in integer
// division.
ImageListGrid computeImageListGrid (int scrollerWidth, int scrollerHeight, int columns, int rows, bool insetItems)
{
    ImageListGrid grid;
    // Zero or negative columns give one ordinary column whatever rows says; a horizontal strip
    // needs columns to be exactly 1 and rows to be non-zero.
    if (columns <= 0)
        columns = 1;
    else if (columns == 1 && rows != 0)
        grid.horizontalStrip = true;
    grid.itemSize = grid.horizontalStrip ? scrollerHeight - 12 : (scrollerWidth - 16) / columns - 12;
    grid.gap = grid.horizontalStrip ? 15 : (scrollerWidth - columns * grid.itemSize) / (columns + 1);
    // An inset item sits 4 units inside its tile, so the tile starts 4 earlier and the button
    // itself still lands on the gap.
    grid.firstX = insetItems ? grid.gap - 4 : grid.gap;
    return grid;
}

// Picks a scroll offset that leaves about one and a half items visible above the selected one. For
// items of 67 the margin is 67 + 33 = 100: a button at 165 gives 65, one at 85 is within the
// margin and gives 85, and results below 10, such as 5, snap to 0.
int selectionScrollTop (int buttonTop, int itemSize)
{
    const int s = itemSize + itemSize / 2;
    const int top = buttonTop > s ? buttonTop - s : buttonTop;
    return top < 10 ? 0 : top;
}

void setImageStoreSource (ImageStoreSource* source)
{
    // The pointer is kept, not copied from, so the source must stay alive until another one or
    // null is set.
    storeSource = source;
}

namespace
{
// The 300 x 300 preview of an item: its picture over a dark panel.
class ImageListButtonHoverOverComponent : public SxColorComponent
{
public:
    explicit ImageListButtonHoverOverComponent (const juce::Image& picture)
    {
        setName ("hoverOverComponent");
        setPackedColor (sxPackColor (52, 52, 52, 255));
        setInterceptsMouseClicks (false, false);
        image.setImage (picture, juce::RectanglePlacement::stretchToFit);
        image.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (image);
        // Setting the size last makes resized run once the image is already a child, which gives
        // it its bounds.
        setSize (300, 300);
    }
    void resized() override { image.setBounds (getLocalBounds()); }

private:
    juce::ImageComponent image;
};

// The item button whose preview shows now (null when none does, or when it is the preset list's).
juce::Component::SafePointer<ImageListButton> hoverOwner;
} // namespace

// While the host is quitting, the call-out box is left alone and just the preview component is
// freed. The badge and label are children created with new, so they are deleted here.
ImageListButton::~ImageListButton()
{
    auto* host = getMainComponent();
    if (host == nullptr || !host->quitRequested)
        closeHoverPreview();
    hoverComponent.reset();
    deleteAllChildren();
}

void ImageListButton::closeHoverPreview()
{
    stopTimer (1);
    // The box is removed if it still holds this button's preview. The pointer is cleared before
    // dismiss, so code reached from there finds no current box, and the box goes before the
    // component it displays.
    if (currentHoverBox != nullptr && hoverComponent != nullptr && currentHoverBox->isParentOf (hoverComponent.get()))
    {
        auto* box = std::exchange (currentHoverBox, nullptr).getComponent();
        box->dismiss();
        delete box;
    }
    hoverComponent.reset();
}

void ImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseEnter (e);
    auto* host = getMainComponent();
    if (host == nullptr || !isShowing())
        return;
    // One preview at a time in the whole program: the one showing goes with its picture.
    if (hoverOwner != nullptr)
        hoverOwner->closeHoverPreview();
    // A box can remain after the owner's clean-up, since closeHoverPreview skips one that does not
    // contain the owner's preview component. It is removed here so that two boxes never overlap.
    if (currentHoverBox != nullptr)
    {
        auto* box = std::exchange (currentHoverBox, nullptr).getComponent();
        box->dismiss();
        delete box;
    }
    hoverComponent = std::make_unique<ImageListButtonHoverOverComponent> (getNormalImage());
    auto& main = host->asComponent();
    // The pointed-at area is this button's rectangle converted to the main component's
    // coordinates, because the main component is the box's parent.
    currentHoverBox = new SxCallOutBox (*hoverComponent, main.getLocalArea (this, getLocalBounds()), &main, false);
    // If the box took the mouse, appearing under the pointer would count as leaving the button,
    // and mouseExit would close the preview again.
    currentHoverBox->setInterceptsMouseClicks (false, false);
    currentHoverBox->setVisible (true);
    hoverOwner = this;
    // Timer 1 runs for ten seconds; closeHoverPreview stops it when the preview goes earlier.
    startTimer (1, 10000);
}

void ImageListButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit (e);
    closeHoverPreview();
}

void ImageListButton::mouseUp (const juce::MouseEvent& e)
{
    // The preview goes first because the base class delivers the click from its mouseUp, and the
    // listener may react by closing the list.
    closeHoverPreview();
    juce::ImageButton::mouseUp (e);
}

void ImageListModalContainer::inputReleasedWhenModal()
{
    list.requestClose();
}

//==============================================================================
ImageList::ImageList (bool full, bool callOut, const juce::String& bounds)
    : GenericImageList ("ImageListMainComponent"), fullWindow (full), openInCallOut (callOut), boundsText (bounds)
{
    // The title starts as this literal word; the panel and call-out builders show whatever the
    // title holds at the time they run.
    title = "null";
    // Without bounds text a call-out's content takes the size of the main component, against which
    // buildCallOutContent resolves it.
    if (openInCallOut && boundsText.isEmpty())
        boundsText = "0, 0, left + parent.width, top + parent.height";
}

ImageList::~ImageList()
{
    if (callOutBox != nullptr)
    {
        // The listener is cleared before the delete so that the box cannot call back into
        // controlChanged of a list that is being destroyed.
        callOutBox->dismissListener = nullptr;
        delete callOutBox.getComponent();
    }
    // Passing false leaves the panel where it is instead of jumping it to the end of its slide.
    animator.cancelAllAnimations (false);
    if (panel != nullptr)
    {
        // The panel must drop this listener and leave the modal state before deletePanel frees it.
        // The false argument to isCurrentlyModal also finds it when another modal component is in
        // front of it.
        panel->removeKeyListener (this);
        if (auto* host = getMainComponent(); host != nullptr && panel->isCurrentlyModal (false))
            host->closeModalPanel (panel.get());
    }
    deletePanel();
}

// Defaults to true when there is no host, no settings file or no stored value, so a list closes
// after a pick unless the user has unticked the box.
bool ImageList::autoCloseSetting()
{
    SxKitHost* host = getMainComponent();
    if (host == nullptr)
        return true;
    auto* settings = host->getApplicationProperties().getUserSettings();
    return settings == nullptr || settings->getBoolValue (autoCloseKey, true);
}

// Replaces the names but builds nothing; rebuildPanel has to follow for the new items to appear.
// An empty database name selects the resource pack, otherwise the names come from the store
// source.
void ImageList::setContent (const juce::String& group, const juce::String& database)
{
    groupName = group;
    databaseName = database;
    itemNames.clear();
    if (database.isEmpty())
    {
        for (const auto& name : getResourceGroupNames (group, false))
            itemNames.add (name);
    }
    else if (storeSource != nullptr)
    {
        itemNames = storeSource->listKeys (database, group);
    }
}

juce::Image ImageList::thumbnail (int index, bool gridKey) const
{
    if (index < 0 || index >= itemNames.size())
        return {};
    const juce::String& name = itemNames[index];
    // Grid pictures are cached under group plus name, the closed button's picture under the name
    // alone, so the same picture can have two entries.
    const juce::String key = gridKey ? groupName + name : name;
    juce::Image image = SxImageCache::getFromKey (key);
    if (image.isValid())
        return image;
    if (databaseName.isEmpty())
        image = loadResourceImage (groupName, name);
    else if (storeSource != nullptr)
        image = storeSource->loadImage (databaseName, groupName, name);
    SxImageCache::addImageToCache (image, key);
    return image;
}

void ImageList::setButtonTooltip (const juce::String& text)
{
    buttonTooltip = text;
    if (closedButton != nullptr)
        closedButton->setTooltip (text);
}

// With buildOnOpen the panel is built without items and dropped at once. What remains is the
// closed button, which deletePanel does not touch, showing the selected picture; the items are
// made when the list is opened.
void ImageList::rebuildPanel()
{
    createListPanel (buildOnOpen);
    if (buildOnOpen)
        deletePanel();
}

//==============================================================================
void ImageList::createListPanel (bool skipItems)
{
    if (scroller == nullptr && itemButtons.empty())
    {
        // The list itself lets clicks through while its children still receive them.
        setInterceptsMouseClicks (false, true);
        scroller = new SxScroller ("ImageListScroller");
        scroller->setComponentID ("scrollerComponent");
        if (showsClosedButton() && openInCallOut)
            buildCallOutContent();
        else if (showsClosedButton())
            buildPanelFrame (fullWindow ? 0 : outsideWidth);
        else
        {
            addAndMakeVisible (scroller);
            sxSetBounds (*scroller, "0, 0, left + parent.width, top + parent.height");
        }

        // The item size depends on the scroller's actual width and height, so one of the branches
        // above must have placed the scroller before this.
        layout = computeImageListGrid (scroller->getWidth(), scroller->getHeight(), columns, rows, insetItems);
        const int count = itemNames.size();
        const int perRow = layout.horizontalStrip ? std::max (1, rows) : 1;
        grid = new SxDeleteChildrenComponent ("insideComponent");
        // The height is provisional and generous; it is corrected once the last row is known.
        grid->setBounds (0, 0,
                         layout.horizontalStrip ? layout.gap + (count / perRow) * (layout.itemSize + layout.gap)
                                                : scroller->getWidth(),
                         count * layout.itemSize * 2);
        grid->setVisible (true);

        int x = layout.firstX, y = 5;
        const int size = layout.itemSize;
        if (!skipItems)
        {
            for (int i = 0; i < count; ++i)
            {
                const juce::Image picture = thumbnail (i, true);
                auto* tile = addPicture (*grid, art::itemTile, juce::RectanglePlacement::fillDestination);
                tile->setBounds (x, y, size + 8, size + 8);
                // The button's name is its index in decimal, which buttonClicked turns back into a
                // number through itemIndexOf.
                juce::ImageButton* button = hoverPreviews
                                                ? static_cast<juce::ImageButton*> (new ImageListButton (juce::String (i)))
                                                : new OwningImageButton (juce::String (i));
                // The first argument resizes the button to the picture, so setBounds has to come
                // afterwards. A pressed item is drawn at 70 % opacity.
                button->setImages (true, true, true, picture, 1.0f, none, picture, 1.0f, none, picture, 0.7f, none, 0.0f);
                button->setBufferedToImage (true);
                button->setBounds (insetItems ? x + 4 : x, insetItems ? y + 4 : y, size, size);
                button->addListener (this);
                if (itemDisplay)
                {
                    // The badge takes 30 % of the item, cut to a whole number: an item of 67 gives
                    // 20.
                    const int badge = static_cast<int> (0.3f * static_cast<float> (size));
                    auto* badgePicture =
                        addPicture (*button, art::numberBadge, juce::RectanglePlacement::stretchToFit);
                    badgePicture->setSize (badge, badge);
                    badgePicture->setCentrePosition (size / 2, size / 2);
                    auto* number = new juce::Label ("numberLabel", juce::String (i + 1));
                    number->setFont (juce::Font (9.0f));
                    number->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
                    number->setMinimumHorizontalScale (0.65f);
                    number->setJustificationType (juce::Justification::centred);
                    number->setInterceptsMouseClicks (false, false);
                    number->setBounds (-2, 3, badge + 4, badge);
                    number->setCentrePosition (size / 2, size / 2);
                    button->addAndMakeVisible (number);
                }
                itemButtons.push_back (button);
                grid->addAndMakeVisible (button);
                // One frame serves the whole grid and is created with the first item, so an empty
                // list has none. Later buttons are added above it, which is why moveSelectionFrame
                // brings it to the front.
                if (i == 0 && panelDisplay)
                {
                    selectionFrame = addPicture (*grid, art::selection, juce::RectanglePlacement::stretchToFit);
                    selectionFrame->setBounds (x - 3, y - 3, size + 6, size + 6);
                }
                x += layout.gap + size;
                // Starts a new row when the next item would pass the right edge. At width 254 with
                // items of 67 and gaps of 13, x runs 13, 93, 173; the next value, 253, would end
                // at 320, so x returns to 13 and y moves from 5 to 85. A strip does not wrap.
                if (x + size > grid->getWidth() && !layout.horizontalStrip)
                {
                    x = layout.firstX;
                    y += layout.gap + size;
                }
            }
            if (showsClosedButton())
                buildCloseControls();
            // After a full last row y has already moved on and serves as the height. A part-filled
            // row has not advanced it, so that row is added: with three columns of 67 and a gap of
            // 13, six items give 165, while a seventh at y 165 gives 165 + 13 + 67 = 245.
            int height = y;
            if (!itemButtons.empty() && itemButtons.back()->getY() >= height)
                height = y + layout.gap + size;
            if (layout.horizontalStrip)
                grid->setBounds (0, 0, layout.gap + (count / perRow) * (size + layout.gap), y);
            else
                grid->setSize (grid->getWidth(), height);
        }

        scroller->horizontal = layout.horizontalStrip;
        scroller->setScrollBarsShown (!layout.horizontalStrip, layout.horizontalStrip);
        scroller->setScrollBarThickness (layout.horizontalStrip ? 5 : 10);
        // The height is reset to fit the rows: a strip 72 high has items of 60 and a gap of 15, so
        // one row makes it 75 + 30 = 105.
        if (layout.horizontalStrip)
            scroller->setSize (scroller->getWidth(), (size + layout.gap) * std::max (1, rows) + 2 * layout.gap);
        // Passing true hands the grid to the scroller for deletion, which is why deletePanel
        // merely clears its pointer.
        scroller->setViewedComponent (grid, true);
        scrollPosition = scroller->getViewPosition();
        // The second argument includes nested children, so the scroller also hears mouse events
        // that land on the item buttons.
        grid->addMouseListener (scroller, true);
    }

    // A built panel waits without a parent until the closed button is clicked, which adds it to
    // the main component.
    if (panel != nullptr && panel->getParentComponent() != nullptr)
        panel->getParentComponent()->removeChildComponent (panel.get());
    // Reapplies the stored selection to the new buttons: frame, closed picture and scroll
    // position.
    selectIndex (selectedIndex);
}

void ImageList::buildClosedButton()
{
    // Created once and kept through later rebuilds. The overlay and border are added before the
    // button, so the button lies on top and gets the clicks.
    if (closedButton == nullptr)
    {
        const juce::Image picture = sxKitArtwork (art::closedDefault);
        closedButton = new juce::ImageButton (closedName);
        closedButton->setImages (false, true, false, picture, 0.8f, none, picture, 0.9f, none, picture, 1.0f, none);
        closedButton->setTooltip (buttonTooltip);
        closedButton->addListener (this);
        auto* overlay = addPicture (*this, art::closedOverlay, juce::RectanglePlacement::stretchToFit);
        sxSetBounds (*overlay, "2, 2, left + parent.width - 2, top + parent.height - 2");
        auto* border = new WhiteTurquoiseBorderComponent();
        border->setName ("TempImageComp");
        border->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (border);
        sxSetBounds (*border, "0, 0, left + parent.width, top + parent.height");
        addAndMakeVisible (closedButton);
        sxSetBounds (*closedButton, "2, 2, left + parent.width - 4, top + parent.height - 4");
    }
}

void ImageList::buildCallOutContent()
{
    buildClosedButton();
    callOutContent = std::make_unique<SxPanelComponent> (false, false);
    callOutContent->setTitle (title);
    // The content's size: the bounds text resolved once against the main component.
    if (SxKitHost* host = getMainComponent())
    {
        juce::Component& main = host->asComponent();
        // The content is lent to the main component just long enough to resolve its bounds text,
        // which needs a parent.
        main.addChildComponent (callOutContent.get());
        sxSetBounds (*callOutContent, boundsText);
        const auto bounds = callOutContent->getBounds();
        // Clearing the positioner freezes the size; otherwise the bounds text would be worked out
        // again against the box that later holds the content.
        sxClearPositioner (*callOutContent);
        main.removeChildComponent (callOutContent.get());
        callOutContent->setBounds (bounds.withPosition (0, 0));
    }
    callOutContent->createBody();
    callOutContent->addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "0, 27, left + parent.width, top + parent.height - 41");
}

// Builds the sliding panel's background, title and scroller. The outside argument is the width
// that stays beyond the window's edge; it is subtracted again from the scroller and title so that
// they keep to the visible part.
void ImageList::buildPanelFrame (int outside)
{
    buildClosedButton();
    if (panel != nullptr)
        panel->deleteAllChildren();
    else
        panel = std::make_unique<ImageListModalContainer> (*this);

    // Laid out as it will show: as wide as the effect panel plus the part outside the window (the
    // whole main component for a full-window list).
    SxKitHost* host = getMainComponent();
    juce::Component* effectPanel = host != nullptr ? host->getEffectControlComponent() : nullptr;
    juce::Component* main = host != nullptr ? &host->asComponent() : nullptr;
    if (fullWindow && main != nullptr)
        panel->setBounds (main->getWidth() + 1, 0, main->getWidth(), main->getHeight());
    else
    {
        const int width = effectPanel != nullptr ? effectPanel->getWidth() : panelWidth;
        const int height = effectPanel != nullptr && effectPanel->getHeight() > 0 ? effectPanel->getHeight() : 256;
        // With an effect panel 256 wide and 50 outside, the panel is 306 wide and the scroller
        // inside it 306 - 50 - 2 = 254.
        panel->setBounds (width + 1, 0, width + outside, height);
    }

    const juce::String g (outside);
    addBar (*panel, sxPackColor (34, 34, 34, 255), "0, 29, left+parent.width + " + g + ", top+parent.height");
    addBar (*panel, sxPackColor (65, 65, 65, 255), "0, parent.height - 70, left+parent.width + " + g + ", top+parent.height");
    addBar (*panel, sxPackColor (65, 65, 65, 255), "0, 0, left+parent.width + " + g + ", top+30");
    auto* shadow = addPicture (*panel, art::topShadow, juce::RectanglePlacement::stretchToFit);
    sxSetBounds (*shadow, "0, 0, left + parent.width, top+8");
    panel->addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "2, 35, left + parent.width - " + g + " - 2, parent.height - 71");
    auto* label = new juce::Label ("presetEffectTitleLabel", title);
    label->setFont (juce::Font (14.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    panel->addAndMakeVisible (label);
    sxSetBounds (*label, "0, 3, left + parent.width-" + g + "-5, top + 23");
}

void ImageList::buildCloseControls()
{
    // A call-out's list has them without showing them; a full-window list has no check box.
    juce::Component* holder = openInCallOut ? static_cast<juce::Component*> (callOutContent.get()) : panel.get();
    if (holder == nullptr)
        return;
    closeButton = new OwningImageButton (cancelName);
    const juce::Image up = sxKitArtwork (art::closeButton);
    const juce::Image down = sxKitArtwork ((juce::String (art::closeButton) + "-down").toRawUTF8());
    closeButton->setImages (true, true, true, up, 1.0f, none, up, 1.0f, none, down, 1.0f, none);
    closeButton->addListener (this);
    holder->addChildComponent (closeButton);
    closeButton->setVisible (!openInCallOut);
    // The full-window button takes half the artwork's pixel size, so artwork of 194 x 62 is shown
    // at 97 x 31.
    if (fullWindow)
        sxSetBounds (*closeButton, juce::String::formatted ("(parent.width / 2) - (width / 2), parent.height - 31 - 17, "
                                                            "left + %d, top + %d",
                                                            up.getWidth() / 2, up.getHeight() / 2));
    else
        sxSetBounds (*closeButton, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
    auto* label = new juce::Label ("cancelImageListLabel", "Close");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    // The label covers the button, so it has to let clicks through to it.
    label->setInterceptsMouseClicks (false, false);
    label->setSize (190, 23);
    closeButton->addAndMakeVisible (label);
    label->setCentrePosition (closeButton->getWidth() / 2, closeButton->getHeight() / 2);

    autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
    if (autoCloseCheckbox->label != nullptr)
        autoCloseCheckbox->label->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
    if (autoCloseCheckbox->imageButton != nullptr)
        autoCloseCheckbox->imageButton->setTooltip (
            "When ticked, choosing a picture closes this list. Untick it to try several pictures in turn, then "
            "press \"Close\".");
    autoCloseCheckbox->setChecked (autoCloseSetting());
    holder->addChildComponent (autoCloseCheckbox);
    autoCloseCheckbox->setVisible (!openInCallOut && !fullWindow);
    sxSetBounds (*autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
}

// Frees the opened part of the list and clears the pointers into it, which is what lets
// createListPanel build again. The closed button, names and selected index stay.
void ImageList::deletePanel()
{
    if (showsClosedButton())
    {
        panel.reset();
        if (callOutBox != nullptr)
        {
            // The box goes before the content it displays, because the content belongs to this
            // list; without a listener the deletion is not reported back.
            callOutBox->dismissListener = nullptr;
            delete callOutBox.getComponent();
        }
        if (callOutContent != nullptr)
            callOutContent->deleteAllChildren();
        callOutContent.reset();
    }
    else
        delete scroller;
    scroller = nullptr;
    grid = nullptr;
    selectionFrame = nullptr;
    closeButton = nullptr;
    autoCloseCheckbox = nullptr;
    // These pointers do not own the buttons, which belong to the grid.
    itemButtons.clear();
}

void ImageList::setColumns (int n)
{
    columns = n;
    // The old panel must go first, since createListPanel keeps an existing scroller and its
    // layout.
    deletePanel();
    rebuildPanel();
}

void ImageList::reloadContent()
{
    // The cache entries are dropped before setContent, because the old names are needed to form
    // their keys.
    if (groupName.isNotEmpty())
        for (const auto& name : itemNames)
            SxImageCache::removeFromCache (groupName + name);
    deletePanel();
    setContent (groupName, databaseName);
    rebuildPanel();
}

//==============================================================================
void ImageList::moveSelectionFrame (int index)
{
    // There is no frame when the list is empty, its items are not built yet or panelDisplay is
    // off.
    if (selectionFrame == nullptr)
        return;
    if (index >= 0 && index < static_cast<int> (itemButtons.size()))
    {
        const auto* button = itemButtons[static_cast<size_t> (index)];
        selectionFrame->setTopLeftPosition (button->getX() - 3, button->getY() - 3);
    }
    else
    {
        // With no valid index the frame is parked outside the grid instead of being deleted, so a
        // later selection can bring it back.
        selectionFrame->setTopLeftPosition (-200, -200);
    }
    selectionFrame->toFront (false);
}

void ImageList::showClosedPicture (int index)
{
    // An index outside the items keeps the current picture.
    if (closedButton == nullptr || index < 0 || index >= itemNames.size())
        return;
    const juce::Image picture = thumbnail (index, false);
    closedButton->setImages (false, true, false, picture, 0.8f, none, picture, 0.9f, none, picture, 1.0f, none);
}

// Sets the selection from code, without calling the callback. The index is stored even when it is
// out of range, which leaves the frame parked and the closed picture unchanged. The scroll
// position is just remembered here and applied when the list opens.
void ImageList::selectIndex (int index)
{
    selectedIndex = index;
    moveSelectionFrame (index);
    showClosedPicture (index);
    if (index >= 0 && index < static_cast<int> (itemButtons.size()))
    {
        scrollPosition = {0, selectionScrollTop (itemButtons[static_cast<size_t> (index)]->getY(), layout.itemSize)};
    }
}

void ImageList::selectByName (const juce::String& name)
{
    // Pack items are matched without a file extension, so "sky.png" finds an item called "Sky";
    // store items are matched by the full name. Case is ignored in both, and of several matches
    // the last one wins.
    const bool fromPack = databaseName.isEmpty();
    const juce::String wanted = fromPack ? sx::fileNameWithoutExtension (name) : name;
    int found = -1;
    for (int i = 0; i < itemNames.size(); ++i)
        if (itemNames[i].equalsIgnoreCase (wanted))
            found = i;
    // An unknown name falls back to the first picture for a pack, but to no selection for a store.
    if (found < 0)
        found = fromPack ? 0 : -1;
    selectIndex (found);
}

//==============================================================================
void ImageList::toggleList()
{
    if (closedButton != nullptr)
        buttonClicked (closedButton);
}

void ImageList::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const juce::String name = button->getName();
    if (name == closedName)
    {
        if (buildOnOpen)
            createListPanel (false);
        if (openInCallOut)
        {
            openCallOut();
            return;
        }
        SxKitHost* host = getMainComponent();
        // Clicks during a slide are ignored, since a second animation would start from a half-way
        // position.
        if (panel == nullptr || host == nullptr || animator.isAnimating (panel.get()))
            return;
        juce::Component& main = host->asComponent();
        juce::Component* effectPanel = host->getEffectControlComponent();
        // A full-window list covers the main component at once; the others slide in over the
        // effect panel with a part beyond the window's edge.
        const int width = fullWindow ? main.getWidth() : panelWidth;
        const int outside = fullWindow ? 0 : outsideWidth;
        const int top = fullWindow ? 0 : panelTop;
        const int height = fullWindow ? main.getHeight() : effectPanel != nullptr ? effectPanel->getHeight() : 256;
        const int duration = fullWindow ? 0 : slideMs;
        main.addAndMakeVisible (panel.get());
        panel->toFront (false);
        // The panel starts just past the right edge of the main component, so it is not visible
        // before the slide.
        panel->setBounds (main.getWidth() + 1, top, width + outside, height);
        panel->addKeyListener (this);
        panel->setWantsKeyboardFocus (true);
        panel->grabKeyboardFocus();
        // Bounds text left from an earlier opening would compete with the animation, so it is
        // detached first.
        panel->setPositioner (nullptr);
        // The end position leaves exactly the outside part beyond the edge. With a main component
        // 1000 wide the panel starts at 1001 and ends at 1001 + 50 - 306 - 1 = 744, which is 1000
        // - 256. A full-window list ends at 0.
        const auto target = panel->getBounds().withX (panel->getX() + outside - panel->getWidth() - 1);
        if (duration == 0)
            panel->setBounds (target);
        else
            animator.animateComponent (panel.get(), target, 1.0f, duration, false, 10, 0.5, 0.5);
        if (scroller != nullptr)
            scroller->setViewPosition (scrollPosition);
        // A full-window list has no slide, but it still needs a tick to get its relative bounds,
        // hence the minimum of 1 ms.
        startTimer (openedTimer, std::max (1, duration));
        // A closing timer still pending would remove the panel that has just been opened.
        stopTimer (closedTimer);
        closedButton->setName (openedName);
        if (!fullWindow)
            host->showModalPanel (panel.get(), false);
        // Read again at each opening because another list may have changed the shared setting
        // meanwhile.
        if (autoCloseCheckbox != nullptr)
            autoCloseCheckbox->setChecked (autoCloseSetting());
        open = true;
        return;
    }
    if (name == openedName || name == cancelName)
    {
        closeList();
        return;
    }
    const int index = itemIndexOf (name);
    if (index < 0 || index >= itemNames.size())
        return; // not an item button of this list
    // Remembering the view here lets the list reopen where the user left it. The selection is then
    // set directly, because selectIndex would replace this position with its own.
    if (scroller != nullptr)
        scrollPosition = scroller->getViewPosition();
    selectedIndex = index;
    moveSelectionFrame (index);
    if (closedButton != nullptr && openInCallOut)
    {
        showClosedPicture (index);
        // The report is asynchronous, so the box is dismissed before the callback runs.
        report();
        open = false;
        dismissCallOut();
        return;
    }
    if (closedButton != nullptr)
    {
        showClosedPicture (index);
        if (autoCloseSetting())
        {
            closeList();
            // Waiting reportDelayMs keeps the callback's work out of the start of the slide;
            // returning here prevents a second report below.
            startTimer (reportTimer, reportDelayMs);
            open = false;
            return;
        }
    }
    // Reached by inline lists and by panels with auto-close off, which stay open for another pick.
    report();
}

void ImageList::closeList()
{
    if (openInCallOut)
    {
        dismissCallOut();
        return;
    }
    // A slide in progress is left to finish, so a close request during it has no effect.
    if (panel == nullptr || animator.isAnimating (panel.get()))
        return;
    panel->setPositioner (nullptr);
    SxKitHost* host = getMainComponent();
    // Moves the panel from 0 to one past the main component's width. The sliding kind moves right
    // by 257 instead, from 744 back to 1001 in a main component 1000 wide.
    if (fullWindow)
        panel->setBounds (panel->getBounds().withX (panel->getX() + (host != nullptr ? host->asComponent().getWidth() : 0) + 1));
    else
        animator.animateComponent (panel.get(), panel->getBounds().withX (panel->getX() + panelWidth + 1), 1.0f, slideMs,
                                   false, 9, 0.5, 0.5);
    const int duration = fullWindow ? 1 : slideMs;
    startTimer (closedTimer, duration);
    // Closing ends in two steps: closedTimer detaches the panel and modalEndTimer ends its modal
    // state and, with buildOnOpen, deletes it. Both wait for the slide to finish.
    startTimer (modalEndTimer, duration);
    // If openedTimer fired now, it would put the panel back at its open position.
    stopTimer (openedTimer);
    if (closedButton != nullptr)
        closedButton->setName (closedName);
    open = false;
}

// Escape takes the same path as the close button and is consumed; other keys are passed on.
bool ImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress (juce::KeyPress::escapeKey))
        return false;
    if (closeButton != nullptr)
        buttonClicked (closeButton);
    else
        closeList();
    return true;
}

void ImageList::openCallOut()
{
    SxKitHost* host = getMainComponent();
    if (host == nullptr || callOutContent == nullptr || closedButton == nullptr)
        return;
    // A box left from an earlier opening is removed silently. Its content is owned by this list
    // and is used again in the new box.
    if (callOutBox != nullptr)
    {
        callOutBox->dismissListener = nullptr;
        delete callOutBox.getComponent();
    }
    juce::Component& main = host->asComponent();
    if (scroller != nullptr)
        scroller->setViewPosition (scrollPosition);
    auto* box = new SxCallOutBox (*callOutContent, main.getLocalArea (closedButton, closedButton->getLocalBounds()),
                                  &main, false);
    // The listener is what brings the dismissal back to controlChanged, where the box is deleted.
    box->dismissListener = this;
    callOutBox = box;
    host->showModalPanel (box, false);
}

void ImageList::dismissCallOut()
{
    // The dismissal comes back through controlChanged, which deletes the box.
    if (callOutBox != nullptr)
        callOutBox->dismiss();
}

// Handles two senders: a dismissed call-out box and the auto-close check box, whose new state is
// written to the settings file at once.
void ImageList::controlChanged (juce::Component* sender)
{
    if (sender != nullptr && sender == callOutBox.getComponent())
    {
        auto* box = callOutBox.getComponent();
        callOutBox = nullptr;
        // The content is taken out of the box before the box is deleted, so that it can be shown
        // again at the next opening.
        if (callOutContent != nullptr && callOutContent->getParentComponent() == box)
            box->removeChildComponent (callOutContent.get());
        delete box;
        return;
    }
    if (sender == nullptr || sender != autoCloseCheckbox)
        return;
    if (SxKitHost* host = getMainComponent())
        if (auto* settings = host->getApplicationProperties().getUserSettings())
        {
            settings->setValue (autoCloseKey, autoCloseCheckbox->isChecked());
            sx::saveSettings (*settings);
        }
}

void ImageList::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so this makes them fire once per start.
    stopTimer (timerId);
    SxKitHost* host = getMainComponent();
    // Handled before the panel check, because a pick must be reported even if the panel has
    // already been deleted.
    if (timerId == reportTimer)
    {
        report();
        return;
    }
    // The two closing timers run for the same time; if modalEndTimer comes first and deletes the
    // panel, closedTimer finds nothing left to do.
    if (panel == nullptr || host == nullptr)
        return;
    juce::Component& main = host->asComponent();
    if (timerId == openedTimer)
    {
        // After the slide, fixed bounds give way to relative ones so that the panel follows a
        // resized window. In a main component 1000 wide, parent.width - 256 is the same 744 the
        // slide ended at, so nothing jumps.
        if (fullWindow)
            sxSetBounds (*panel, "0, 0, left + parent.width, top + parent.height");
        else if (host->getEffectControlComponent() != nullptr)
            sxSetBounds (*panel, "parent.width - 256, 33, left + 256 + 50, top + effectControlComponent.height");
    }
    else if (timerId == closedTimer)
    {
        panel->setPositioner (nullptr);
        if (fullWindow)
            panel->setBounds (main.getWidth() + 1, 0, main.getWidth(), main.getHeight());
        else
            panel->setBounds (main.getWidth() + 1, panelTop, panelWidth + outsideWidth, panel->getHeight());
        // Pairs with the addKeyListener made at opening.
        panel->removeKeyListener (this);
        main.removeChildComponent (panel.get());
    }
    else if (timerId == modalEndTimer)
    {
        // A full-window list was not made modal when it opened, so there is nothing to end for it.
        if (!fullWindow)
            host->closeModalPanel (panel.get());
        if (buildOnOpen)
            deletePanel();
    }
}

void ImageList::report()
{
    // Requests made before the message loop runs are merged into one callback, which then sees the
    // latest selectedIndex.
    triggerAsyncUpdate();
}

void ImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageChosen (this, selectedIndex);
}

void installImageListFactory()
{
    // Registers how generic lists are created. The factory's fourth argument is ignored here, and
    // the new list is returned as a plain pointer that this code does not keep.
    setGenericImageListFactory ([] (bool fullWindow, bool openInCallOut, const juce::String& boundsText, bool)
                                { return new ImageList (fullWindow, openInCallOut, boundsText); });
}
