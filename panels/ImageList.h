#pragma once
// ImageList: the picker from which the user chooses one picture of a named collection (the chalk
// textures, the "Erased Board" smudges, the "Fun Stuff" clip art). It lists the items of a
// resource-pack group (or of an image-store table, through an installed source), shows their
// thumbnails as a grid of image buttons in a scroller, frames the current choice and reports a
// click to its owner through GenericImageListCallback, asynchronously.
//
// Two presentations:
// - slide-out (showsClosedButton): the list itself is a small square showing the current choice;
//   a click slides a panel in from the right edge of the main component, over the effect panel,
//   with the grid, a "Close" button and the "Check to Auto-Close" box. With auto-close (the
//   "shouldCloseImageList" setting, missing = true) a choice closes the panel and is reported
//   350 ms later, after the slide;
// - inline: the grid fills the list component and a click is reported at once.
//
// Options the lists of this program leave off: the panel in a call-out at the closed-state button
// (openInCallOut) or over the whole main component (fullWindow), the panel built at each opening
// and deleted after each closing (buildOnOpen), and a large preview of an item while the pointer
// rests on it (hoverPreviews).
//
// Installed as the kit's image-list factory (installImageListFactory), so every kit control with
// an image list gets one. Message thread only.
#include "ui/EaseComponentAnimator.h"
#include "ui/GenericImageListInterface.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxPanelComponent.h"
#include "ui/ModalInput.h"
#include "ui/SxCheckbox.h"
#include "ui/SxScroller.h"

#include <functional>
#include <vector>

// A plain container that deletes its children when it is deleted.
class SxDeleteChildrenComponent : public juce::Component
{
public:
    using juce::Component::Component;
    ~SxDeleteChildrenComponent() override { deleteAllChildren(); }
};

class ImageList;

// An item button with a hover preview: while the pointer rests on it (at most ten seconds) a
// 300 x 300 picture of the item shows in a call-out beside it; one preview shows at a time in the
// whole program (the preset list's among them).
class ImageListButton : public juce::ImageButton, public juce::MultiTimer
{
public:
    using juce::ImageButton::ImageButton;
    ~ImageListButton() override;

    // Entering shows the preview (replacing any other), leaving or a release closes it; the
    // timer closes it after ten seconds.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int) override { closeHoverPreview(); }
    // Closes the preview when it is this button's; another button's stays.
    void closeHoverPreview();

    std::unique_ptr<juce::Component> hoverComponent; // "hoverOverComponent" while it shows
};

// The slide-out panel: a release outside it while it is modal closes the list.
class ImageListModalContainer : public SxModalHooks<SxDeleteChildrenComponent>
{
public:
    explicit ImageListModalContainer (ImageList& owner) : list (owner) { setName ("slideComponent"); }
    // Closes the owning list (ImageList::requestClose).
    void inputReleasedWhenModal() override;

private:
    ImageList& list;
};

// The grid's arithmetic for a scroller of that size.
struct ImageListGrid
{
    int itemSize = 0;
    int gap = 0;
    int firstX = 0; // left edge of the first column's tiles
    bool horizontalStrip = false;
};
// Tile size and gap: one column with rows set is a horizontal strip of tiles as high as the
// scroller less 12, spaced 15; otherwise columns (at least 1) share the width less 16 evenly;
// insetItems starts the first column 4 pixels further left.
ImageListGrid computeImageListGrid (int scrollerWidth, int scrollerHeight, int columns, int rows, bool insetItems);
// The view position a slide-out list opens at so that an item whose button top is y shows about
// one and a half rows below the top.
int selectionScrollTop (int buttonTop, int itemSize);

// Where the names and pictures of a list come from when it names an image-store database.
class ImageStoreSource
{
public:
    virtual ~ImageStoreSource() = default;
    // The item names of a table, and the picture of one item (invalid when missing).
    virtual juce::StringArray listKeys (const juce::String& database, const juce::String& table) = 0;
    virtual juce::Image loadImage (const juce::String& database, const juce::String& table, const juce::String& key) = 0;
};
// Installs the image store's source (null: image-store lists stay empty); not owned.
void setImageStoreSource (ImageStoreSource* source);

class ImageList : public GenericImageList,
                  public juce::Button::Listener,
                  public juce::MultiTimer,
                  public juce::AsyncUpdater,
                  public SxControlChangedCallback,
                  public juce::KeyListener
{
public:
    // The options: fullWindow, openInCallOut and the bounds of the call-out's content (a list in a
    // call-out without them gets the whole main component's size).
    explicit ImageList (bool fullWindow = false, bool openInCallOut = false, const juce::String& boundsText = {});
    ~ImageList() override;

    // GenericImageList
    // Reads the item names: a resource-pack group, or with a database name an image-store table
    // (none without an installed source). The panel is not rebuilt here.
    void setContent (const juce::String& group, const juce::String& database) override;
    void selectItem (const juce::String& itemName) override { selectByName (itemName); }
    void rebuild() override { rebuildPanel(); }
    // The closed-state button's tooltip, kept for a button built later.
    void setButtonTooltip (const juce::String& text) override;

    // Whether the slide-out panel (or call-out) is open or opening.
    bool isOpen() const { return open; }
    // Acts as a click on the closed-state button: opens the panel, or closes it when open.
    // Nothing for an inline list.
    void toggleList();
    // Builds the panel (without its items, and deleted again, with buildOnOpen).
    void rebuildPanel();
    // Reads the items again (their cached thumbnails dropped) and rebuilds the panel.
    void reloadContent();
    // Sets the grid's column count and rebuilds the panel.
    void setColumns (int n);
    // Makes the item current without reporting it: frame, closed-state picture, and the scroll
    // position the panel opens at. An index outside the items hides the frame and keeps the
    // picture.
    void selectIndex (int index);
    // The item whose name equals name ignoring case (a path or an extension may be given for a
    // resource-pack list); the last match wins; none: item 0 (-1 for an image-store list).
    void selectByName (const juce::String& name);
    // Slides the panel out (or dismisses the call-out); ignored while a slide runs. The panel
    // leaves the main component and its modal state when the slide has ended.
    void closeList();
    void requestClose() { closeList(); }
    // Deletes the panel, the grid and the item buttons (the list keeps its items and choice).
    void deletePanel();

    // The closed-state button opens or closes the panel; an item button makes its item current
    // and reports it (at once inline, after the slide with auto-close).
    void buttonClicked (juce::Button* button) override;
    // The call-out's dismissal (the box is deleted) and the auto-close box (stored at once).
    void controlChanged (juce::Component* sender) override;
    // Escape on the open panel closes it.
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    // The ends of the slides and the delayed report.
    void timerCallback (int timerId) override;
    // Tells the callback the current index (reports are asynchronous; several before one
    // delivery give one report of the last choice).
    void handleAsyncUpdate() override;

    void paint (juce::Graphics&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    // Slide-out presentation (see the top of this file) rather than inline.
    bool showsClosedButton() const { return plainPanel; }

    // Read by tests and the owner.
    juce::StringArray itemNames;
    juce::String groupName, databaseName;
    int selectedIndex = 0;
    int rows = 0;
    juce::Point<int> scrollPosition;
    SxScroller* scroller = nullptr;
    std::vector<juce::ImageButton*> itemButtons;
    juce::Component* grid = nullptr;
    juce::ImageComponent* selectionFrame = nullptr;
    juce::ImageButton* closedButton = nullptr;
    juce::ImageButton* closeButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    std::unique_ptr<ImageListModalContainer> panel;
    ImageListGrid layout;

    // Options (see the top of this file); the owner sets the last two before the first build.
    const bool fullWindow;
    const bool openInCallOut;
    juce::String boundsText;
    bool hoverPreviews = false;
    bool buildOnOpen = false;
    std::unique_ptr<SxPanelComponent> callOutContent; // the call-out's content (openInCallOut)
    juce::Component::SafePointer<SxCallOutBox> callOutBox; // while the call-out shows

    static constexpr int slideMs = 300;
    static constexpr int reportDelayMs = 350;

private:
    void createListPanel (bool skipItems);
    void buildClosedButton();
    void buildPanelFrame (int outside);
    void buildCallOutContent();
    void openCallOut();
    void dismissCallOut();
    void buildCloseControls();
    juce::Image thumbnail (int index, bool gridKey) const;
    void showClosedPicture (int index);
    void moveSelectionFrame (int index);
    void report();
    static bool autoCloseSetting();

    bool open = false;
    EaseComponentAnimator animator;
    juce::String buttonTooltip;
};

// Makes the kit's image lists ImageList (the arguments of the kit's factory are the options no
// list of this program turns on).
void installImageListFactory();
