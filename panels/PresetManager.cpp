/*
 * Builds and runs the sliding preset panel: a strip of effect tabs above a list of thumbnails, a
 * toolbar, and a second strip of category tabs when showsAppSelection allows it. buildComponents
 * creates everything on its first run and only refreshes the list afterwards, so the select
 * methods can call it before they touch the strip. A chosen tab is scrolled towards the centre
 * first, and the callback hears of it at once or, if the strip had to move, 400 ms later by timer.
 * Opening and closing animate fixed bounds; a timer then replaces them with bounds relative to the
 * parent and stores the state.
 */
#include "panels/PresetManager.h"

#include "panels/PresetArtwork.h"
#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxBasicComponents.h"
#include "platform/SettingsFiles.h"

namespace
{
// v must lie in 0 to 255, as the cast keeps only the low eight bits: 256 would come out as black.
juce::Colour grey (int v)
{
    return juce::Colour (static_cast<juce::uint8> (v), static_cast<juce::uint8> (v),
                         static_cast<juce::uint8> (v));
}

// host7 wins when both flags are set. In practice they exclude each other, because
// showsAppSelection returns false for kHostCodes5To7.
presetart::Look lookFor (bool appBand, bool host7)
{
    return host7 ? presetart::Look::host7 : appBand ? presetart::Look::appBand : presetart::Look::plain;
}

// Shared by the effect scroller and the category scroller. The scroller keeps the raw callback
// pointer, which is why the destructor clears it on both.
void configureScroller (SxScroller& scroller, SxScrollerCallback* callback)
{
    scroller.setInterceptsMouseClicks (true, true);
    scroller.setScrollBarsShown (false, true);
    scroller.horizontal = true;
    scroller.callback = callback;
}
} // namespace

PresetManager::PresetManager() : SxComponent ({}) {}

// The show button is a child of the main component, not of this panel, so it has to be deleted
// here. Its holder turns null if the main component has already deleted it, and deleting null does
// nothing.
PresetManager::~PresetManager()
{
    animator.cancelAllAnimations (false);
    // The scrollers outlive this body, so they must stop reporting to a manager whose members are
    // going away.
    for (auto* scroller : {presetScroller, appScroller})
        if (scroller != nullptr)
            scroller->callback = nullptr;
    // The kit components delete their children; the strip holder goes with its scroller.
    delete showButtonHolder.getComponent();
}

// The name is more than a label: buttonClicked chooses the action by it, so changing one here
// without the other leaves the button dead. The bounds text gives left, top, right and bottom;
// "parent.width - 103, -8, left + 44, top + 44" is a 44 by 44 button starting 103 pixels from the
// parent's right edge. The button joins its parent before the bounds are set because they refer to
// that parent.
juce::ImageButton* PresetManager::makeButton (const juce::String& name, juce::Component& parent,
                                              const juce::String& bounds, const juce::String& tooltip)
{
    auto* button = new juce::ImageButton (name);
    button->setTooltip (tooltip);
    button->addListener (this);
    parent.addAndMakeVisible (button);
    sxSetBounds (*button, bounds);
    return button;
}

// Needs a callback, a host that is none of the listed codes, and at least two categories; with a
// single one there is nothing to choose. addAppSelection relies on the callback check made here.
bool PresetManager::showsAppSelection()
{
    const bool host = callback != nullptr && (callback->isHost (kHostCodes5To7) || callback->isHost (2) ||
                                              callback->isHost (9) || callback->isHost (10));
    return !host && callback != nullptr && callback->getCategoryNames().size() >= 2;
}

juce::StringArray PresetManager::getEffectNames()
{
    return callback != nullptr ? callback->getCurrentEffectTypeNames() : juce::StringArray();
}

// Needs stripHolder, and overwrites effectStrip without deleting an old one; rebuildEffectStrip
// does that first.
void PresetManager::buildEffectStrip()
{
    const bool appBand = showsAppSelection(),
               host7 = callback != nullptr && callback->isHost (kHostCodes5To7);
    const auto look = lookFor (appBand, host7);
    effectStrip = new PresetSegmentController (true);
    effectStrip->setName ("presetSegmentController");
    stripHolder->addAndMakeVisible (effectStrip);
    sxSetBounds (*effectStrip, "0, 0, left + parent.width, top + parent.height");
    effectStrip->setSize (stripHolder->getWidth(), stripHeight);
    effectStrip->callback = this;
    const auto names = getEffectNames();
    for (int i = 0; i < names.size(); ++i)
    {
        // The final tab has its own artwork, so with a single name tab 0 counts as the last.
        const bool last = i == names.size() - 1;
        const auto normal = presetart::effectTab (look, false, last);
        effectStrip->addSegment (normal, normal, presetart::effectTab (look, true, last), names[i]);
    }
    effectStrip->buildButtons();
    // The width can be worked out only now, from the finished strip's tabWidth: at a tabWidth of
    // 90, five names give a holder 450 wide. The strip then takes the holder's width, and
    // placePresetScroller compares it with the space there is.
    stripHolder->setSize (effectStrip->tabWidth * names.size(), stripHeight);
    effectStrip->setSize (stripHolder->getWidth(), stripHeight);
}

// A strip narrower than its parent gets a scroller of its own width, centred: a strip of 400 in a
// parent of 600 starts at 300 - 200 = 100. A wider one gets the full width and scrolls. It runs
// again on each resize, since the comparison can change, and returns early before the build.
void PresetManager::placePresetScroller()
{
    if (stripHolder == nullptr || presetScroller == nullptr)
        return;
    // Keeps the scroller's present height, falling back to stripHeight while it has none.
    const auto height =
        juce::String (presetScroller->getHeight() > 0 ? presetScroller->getHeight() : stripHeight);
    if (stripHolder->getWidth() < scrollerParent->getWidth())
        sxSetBounds (*presetScroller, "(parent.width / 2) - (width / 2), 0, left + " +
                                          juce::String (stripHolder->getWidth()) + ", top + " + height);
    else
        sxSetBounds (*presetScroller, "0, 0, left + parent.width, top + " + height);
}

void PresetManager::buildComponents()
{
    // Both must exist for a refresh. rebuildEffectStrip depends on this: it makes the new strip
    // before calling here, otherwise the whole panel would be built a second time. A tab's name is
    // its index as text, so "2" picks folders[2]; without a selected tab the index is 0.
    if (imageList != nullptr && effectStrip != nullptr)
    {
        // Refreshing: the list shows the folder of the selected tab's effect.
        const int index =
            effectStrip->selectedTab != nullptr ? effectStrip->selectedTab->getName().getIntValue() : 0;
        const auto folders =
            callback != nullptr ? callback->getCurrentEffectFolderNames() : juce::StringArray();
        // Tabs are made from the effect type names and folders come from a separate list, so the
        // index is checked. Out of range, the list keeps its previous folder.
        if (juce::isPositiveAndBelow (index, folders.size()))
            imageList->folderName = folders[index];
        imageList->layoutButtons();
        return;
    }

    const bool appBand = showsAppSelection(),
               host7 = callback != nullptr && callback->isHost (kHostCodes5To7);
    const bool layered = callback != nullptr && callback->isLayeredMode();
    const auto look = lookFor (appBand, host7);

    auto* background = new SxColorComponent();
    background->setPackedColor (host7 ? sxPackColor (52, 52, 52, 255) : sxPackColor (77, 77, 77, 255));
    addAndMakeVisible (background);
    sxSetBounds (*background, "0, 0, left + parent.width, top + parent.height");
    if (appBand)
    {
        auto* band = new SxColorComponent();
        band->setPackedColor (sxPackColor (65, 65, 65, 255));
        background->addAndMakeVisible (band);
        sxSetBounds (*band, "0, 0, left + parent.width, top + 30");
    }

    mainInside = new SxComponent ({});
    mainInside->setComponentID ("mainInsideComponent");
    addAndMakeVisible (mainInside);
    sxSetBounds (*mainInside, appBand ? "0, 30, left + parent.width, top + parent.height"
                                      : "0, 0, left + parent.width, top + parent.height");

    auto* stripBackground = new juce::ImageComponent();
    stripBackground->setImage (presetart::stripBackground (look), juce::RectanglePlacement::stretchToFit);
    mainInside->addAndMakeVisible (stripBackground);
    sxSetBounds (*stripBackground, "0, 0, left + parent.width, top + " + juce::String (stripHeight));

    scrollerParent = new SxComponent ({});
    scrollerParent->setComponentID ("scrollerParent");
    mainInside->addAndMakeVisible (scrollerParent);
    // Without the band, the margins leave room for the toolbar: in a panel 800 wide the strip runs
    // from 60 to 690, between the hide button (0 to 41) and the save button (from 697). With the
    // band, the category strip takes these margins instead.
    sxSetBounds (*scrollerParent, (appBand ? juce::String ("0, 0, left + parent.width, top + ")
                                           : juce::String ("60, 0, left + parent.width-60-110, top + ")) +
                                      juce::String (stripHeight));

    presetScroller = new SxScroller ("PresetScroller");
    presetScroller->setComponentID ("PresetScrollerComponent");
    configureScroller (*presetScroller, this);
    scrollerParent->addAndMakeVisible (presetScroller);
    sxSetBounds (*presetScroller, "0, 0, left + parent.width, top + " + juce::String (stripHeight));

    stripHolder = new SxComponent ({}); // deletes the effect strip with itself
    // The width of 32 is provisional; buildEffectStrip sets the real one from the number of tabs.
    stripHolder->setSize (32, stripHeight);
    stripHolder->setVisible (true);

    // The unique_ptrs own the arrows; leftArrow and rightArrow are plain pointers to the same
    // objects.
    leftArrowHolder = std::make_unique<juce::ImageButton> ("leftArrowButton");
    rightArrowHolder = std::make_unique<juce::ImageButton> ("rightArrowButton");
    leftArrow = leftArrowHolder.get();
    rightArrow = rightArrowHolder.get();
    for (auto* arrow : {leftArrow, rightArrow})
    {
        const bool left = arrow == leftArrow;
        arrow->setImages (false, true, true, presetart::scrollArrow (left, false), 1.0f, {},
                          presetart::scrollArrow (left, false), 1.0f, {}, presetart::scrollArrow (left, true),
                          1.0f, {});
        arrow->addListener (this);
        // Hidden until scrollerVisibleAreaChanged finds tabs out of view on that side.
        arrow->setVisible (false);
    }

    imageList = createImageList();
    imageList->callback = this;
    // Must be set before layoutButtons, because the list asks its services whether layered mode is
    // on.
    imageList->services = callback;
    imageList->setOpaque (true);
    mainInside->addAndMakeVisible (imageList);
    sxSetBounds (*imageList, "0, " + juce::String (stripHeight) + ", left + parent.width, top + 128");

    buildEffectStrip();
    // The folder is set before the first layout so that the right files are read. An empty name
    // leaves the list with the folder it was constructed with.
    if (const auto folder = firstListFolder(); folder.isNotEmpty())
        imageList->folderName = folder;
    imageList->layoutButtons();
    // Done after buildEffectStrip, when the holder has its final width. Passing true hands the
    // holder over to the scroller, which deletes it.
    presetScroller->setViewedComponent (stripHolder, true);
    placePresetScroller();
    scrollerParent->toFront (false);
    presetScroller->setScrollBarThickness (0);
    // The tabs receive the mouse events themselves; listening to the holder and its nested
    // children lets the scroller see presses and drags that begin on a tab.
    stripHolder->addMouseListener (presetScroller, true);

    if (layered)
        decorateLayered();

    hideButton = makeButton ("presetArrowDownButton", *this,
                             appBand ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30",
                             "Click to hide the Style Browser.");
    const auto down = presetart::chevron (false, appBand);
    hideButton->setImages (false, true, true, down, 1.0f, {}, down, 1.0f, {}, down, 1.0f, {});

    if (appBand)
        addAppSelection (*background);

    showButton = new juce::ImageButton ("upArrowButton");
    showButtonHolder = showButton;
    const auto up = presetart::chevron (true, true);
    showButton->setImages (false, true, true, up, 1.0f, {}, up, 1.0f, {}, up, 1.0f, {});
    showButton->setTooltip ("Click to show the Style Browser.");
    showButton->addListener (this);
    showButton->setAlpha (1.0f);
    // Does nothing while there is no main component yet; opening the panel, or the end of a
    // closing slide, tries again.
    placeShowButton();

    saveButton =
        makeButton ("addPresetButton", *this, "parent.width - 103, -8, left + 44, top + 44",
                    "Save Preset. This saves the current settings to a file located in the 'Style Browser' "
                    "and allows you to apply the settings to future projects.");
    deleteButton =
        makeButton ("removePresetButton", *this, "parent.width - 55, -8, left + 44, top + 44",
                    "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use "
                    "them to delete. If you delete a default preset (one that came with the app), go to "
                    "the File menu in Preferences and choose 'Rebuild Default Presets'.");
    randomizeButton =
        makeButton ("randomizeEffectButton", *this, "parent.width - 150, -8, left + 44, top + 44",
                    "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust "
                    "settings.");
    const std::pair<juce::ImageButton*, presetart::Symbol> discs[] = {
        {saveButton, presetart::Symbol::plus},
        {deleteButton, presetart::Symbol::minus},
        {randomizeButton, presetart::Symbol::die}};
    for (auto [button, symbol] : discs)
    {
        // The pressed picture is the one for the opposite band setting, so a press shows as a
        // change of look without separate artwork.
        const auto normal = presetart::discButton (symbol, appBand),
                   pressed = presetart::discButton (symbol, !appBand);
        // The third flag preserves the image proportions; it is off for the save button alone,
        // whose picture is stretched to the button's bounds.
        button->setImages (false, true, button != saveButton, normal, 1.0f, {}, normal, 1.0f, {}, pressed,
                           1.0f, {});
    }
    randomizeButton->setVisible (false);
}

PresetImageList* PresetManager::createImageList()
{
    return new PresetImageList ("presetImageList", false);
}

// Indexing a StringArray out of range gives an empty string, so an empty folder list yields the
// same result as a null callback.
juce::String PresetManager::firstListFolder()
{
    return callback != nullptr ? callback->getCurrentEffectFolderNames()[0] : juce::String();
}

// In layered mode the list shows the preset root rather than one effect's folder, so the effect
// tabs are hidden and a fixed title takes their place. The strip itself still exists, which
// buildComponents needs for its refresh path.
void PresetManager::decorateLayered()
{
    scrollerParent->setVisible (false);
    auto* title = new juce::Label ({}, "PRESETS");
    title->setFont (juce::Font (15.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centred);
    title->setColour (juce::Label::textColourId, grey (67));
    mainInside->addAndMakeVisible (title);
    sxSetBounds (*title, "parent.width / 2 - 40, 0, left + 80, 30");
}

// Uses the callback without a check, so call it only when showsAppSelection is true.
void PresetManager::addAppSelection (juce::Component& background)
{
    appStripParent = new SxColorComponent();
    static_cast<SxColorComponent*> (appStripParent)->setPackedColor (sxPackColor (77, 77, 77, 255));
    appStripParent->setComponentID ("appSelectionScrollerParent");
    background.addAndMakeVisible (appStripParent);
    sxSetBounds (*appStripParent, "60, 0, left + parent.width-60-110, top + 30");
    appScroller = new SxScroller ("appSelectionScroller");
    appScroller->setComponentID ("appSelectionScroller");
    configureScroller (*appScroller, this);
    appStripParent->addAndMakeVisible (appScroller);
    sxSetBounds (*appScroller, "0, 0, left + parent.width, top + 30");
    const auto names = callback->getCategoryNames();
    appStrip = new PresetSegmentController (true);
    appStrip->setName ("appSelectionSegmentController");
    appStrip->selectedTextColour = sxPackColor (0, 0, 0, 255);
    appStrip->normalTextColour = sxPackColor (255, 255, 255, 255);
    // Each category gets 101 pixels: three names make a strip 303 wide. resized compares this
    // width with the parent to centre the strip or let it scroll.
    appStrip->setSize (101 * names.size(), 30);
    appStrip->callback = this;
    for (int i = 0; i < names.size(); ++i)
    {
        const bool last = i == names.size() - 1;
        appStrip->addSegment (presetart::appTab (false, last), presetart::appTab (false, last),
                              presetart::appTab (true, last), names[i]);
    }
    appStrip->buildButtons();
    // From here the scroller owns appStrip.
    appScroller->setViewedComponent (appStrip, true);
    appScroller->setScrollBarThickness (0);
    appStrip->addMouseListener (appScroller, true);
}

// May be called repeatedly: a button already on the main component is only made visible and
// positioned again. In a parent 600 high it spans 567 to 597, three pixels above the bottom edge.
void PresetManager::placeShowButton()
{
    auto* host = getMainComponent();
    if (showButton == nullptr || host == nullptr)
        return;
    host->asComponent().addAndMakeVisible (showButton);
    sxSetBounds (*showButton, "0, parent.height - 33, left + 41, top + 30");
}

// Used when the set of effects changes. The last call takes the refresh path and lays the list out
// for the new strip's tab.
void PresetManager::rebuildEffectStrip()
{
    if (stripHolder == nullptr)
        return;
    if (effectStrip != nullptr)
    {
        // The member is nulled before the destructor runs, so nothing called during the deletion
        // can reach the dying strip.
        delete std::exchange (effectStrip, nullptr);
    }
    buildEffectStrip();
    placePresetScroller();
    buildComponents();
}

// An index beyond the folder list keeps the old folder, but the thumbnails are still laid out
// again.
void PresetManager::selectEffect (int index)
{
    if (imageList == nullptr || effectStrip == nullptr)
        buildComponents();
    effectStrip->setSelectedSegment (index);
    const auto folders = callback != nullptr ? callback->getCurrentEffectFolderNames() : juce::StringArray();
    if (juce::isPositiveAndBelow (index, folders.size()))
        imageList->folderName = folders[index];
    imageList->layoutButtons();
}

// The comparison ignores case and the loop does not stop at a match, so of several equal names the
// last one stays selected. An unknown name leaves the selection alone.
void PresetManager::selectEffectByName (const juce::String& typeName)
{
    if (imageList == nullptr || effectStrip == nullptr)
        buildComponents();
    for (int i = 0; i < effectStrip->texts.size(); ++i)
        if (effectStrip->texts[i].equalsIgnoreCase (typeName))
            selectEffect (i);
}

// The callback should already be on the new category, since the rebuild reads its current effect
// names.
void PresetManager::selectAppCategory (int index)
{
    if (appStrip == nullptr)
        return;
    appStrip->setSelectedSegment (index);
    rebuildEffectStrip();
    if (appScroller != nullptr && juce::isPositiveAndBelow (index, appStrip->tabs.size()))
    {
        scrollToTab (*appScroller, *appStrip->tabs[index]);
    }
}

// Aims the tab's centre at the middle of the view: a tab at 300, 100 wide, in a view of 400 gives
// 300 + 50 - 200 = 150. Near the left end the target can be negative; limiting it is left to the
// scroller. segmentSelected takes the result as whether the strip is now moving.
bool PresetManager::scrollToTab (SxScroller& scroller, juce::Component& tab)
{
    const int target = static_cast<int> (tab.getX() + tab.getWidth() * 0.5 - scroller.getViewWidth() * 0.5);
    return scroller.scrollToAnimated ({target, 0}, false, true);
}

void PresetManager::segmentSelected (int index, PresetSegmentController* strip, juce::Button* tab)
{
    if (!enabled || tab == nullptr)
        return;
    // Both strips report here and are told apart by pointer. The extra null test stops a null
    // strip from matching an appStrip that was never made.
    auto* scroller = strip == effectStrip                       ? presetScroller
                     : strip == appStrip && appStrip != nullptr ? appScroller
                                                                : nullptr;
    if (scroller == nullptr)
        return;
    const bool moving = scrollToTab (*scroller, *tab);
    // Each strip's own pending timer is replaced, so an older choice never fires after a newer one.
    if (strip == effectStrip)
    {
        stopTimer (effectTabTimer);
        if (!moving)
        {
            if (callback != nullptr)
                callback->switchEffect (index);
            return;
        }
        // Another press within the 400 ms overwrites this index and restarts the timer, so the
        // callback gets only the latest choice.
        pendingEffectIndex = index;
        startTimer (effectTabTimer, 400);
        return;
    }
    stopTimer (appTabTimer);
    if (!moving)
    {
        if (callback != nullptr)
            callback->selectCategory (index, 0, true);
        return;
    }
    pendingCategoryIndex = index;
    startTimer (appTabTimer, 400);
}

// Reports from the category scroller arrive here too and are ignored. The leftArrow test covers
// reports during the build, as the scroller gets its callback before the arrows exist. With a
// holder of 900, a view of 0 to 600 shows only the right arrow and 300 to 900 only the left.
void PresetManager::scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area)
{
    if (scroller != presetScroller || stripHolder == nullptr || leftArrow == nullptr)
        return;
    rightArrow->setVisible (area.getRight() < stripHolder->getWidth());
    leftArrow->setVisible (area.getX() != 0);
}

// Dispatches on the button's name, which must match the one given at creation. The two arrows go
// straight to the ends of the strip, not one page at a time.
void PresetManager::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();
    if (name == "changeAppButton")
    {
        if (callback == nullptr)
            return;
        juce::PopupMenu menu;
        const auto names = callback->getCategoryNames();
        // Item ids start at 1 because the menu returns 0 when dismissed; the handler subtracts the
        // 1 again.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
        // The menu is asynchronous and the panel may be gone when it answers, so the handler holds
        // a SafePointer instead of this.
        juce::Component::SafePointer<PresetManager> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                            [self] (int result)
                            {
                                if (self != nullptr && result > 0 && self->callback != nullptr)
                                    self->callback->selectCategory (result - 1, 0, true);
                            });
    }
    else if (name == "presetArrowDownButton")
        close();
    else if (name == "upArrowButton")
        open();
    else if (name == "addPresetButton")
    {
        if (callback != nullptr)
            callback->showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        if (imageList != nullptr)
        {
            // Set before the toggle, which reads it to decide whether the hearts appear with the
            // delete buttons.
            imageList->favouritesHiddenInDeleteMode = true;
            imageList->toggleDeleteMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (callback != nullptr)
            callback->randomizeEffect();
    }
    else if (name == "leftArrowButton" && presetScroller != nullptr)
        presetScroller->scrollToAnimated ({0, 0}, false, true);
    else if (name == "rightArrowButton" && presetScroller != nullptr && stripHolder != nullptr)
        presetScroller->scrollToAnimated ({stripHolder->getWidth(), 0}, false, true);
}

// The animator wants a non-const component although it only looks it up, hence the const_cast.
bool PresetManager::isSliding() const
{
    return animator.isAnimating (const_cast<PresetManager*> (this));
}

// Judged by position alone: a closed panel has its top at or below the parent's bottom edge.
// During a slide it counts as open while any part is above that edge.
bool PresetManager::isOpen() const
{
    auto* parent = getParentComponent();
    return parent != nullptr && getY() < parent->getHeight();
}

void PresetManager::open()
{
    // The target is computed from the current bounds, so a second slide started midway would end
    // in the wrong place.
    if (isSliding())
        return;
    const auto b = getBounds();
    slideHeight = b.getHeight();
    // Moves up by the height plus one: from 600 with a height of 150 to 449. The timer then sets
    // the exact 450.
    animator.animateComponent (this, b.withY (b.getY() - b.getHeight() - 1), 1.0f, 150, false, 1, 0.5, 0.5);
    startTimer (openedTimer, 150);
    if (showButton != nullptr)
        showButton->setAlpha (0.0f);
    placeShowButton();
    if (callback != nullptr && callback->isHost (kHostCodes5To7))
        if (auto* host = getMainComponent())
            host->showModalPanel (this, true);
}

void PresetManager::close()
{
    if (isSliding())
        return;
    const auto b = getBounds();
    slideHeight = b.getHeight();
    // The mirror of open: from 450 with a height of 150 down to 601, after which the timer settles
    // on 600.
    animator.animateComponent (this, b.withY (b.getY() + b.getHeight() + 1), 1.0f, 150, false, 0, 0.5, 0.5);
    startTimer (closedTimer, 150);
    if (callback != nullptr && callback->isHost (kHostCodes5To7))
        if (auto* host = getMainComponent())
            host->closeModalPanel (this);
}

// open makes the panel modal for kHostCodes5To7; a release outside it then closes it.
void PresetManager::inputReleasedWhenModal()
{
    close();
}

// timerCallback calls this once a slide has ended, so a slide cut short leaves the stored value as
// it was. Without a main component or settings nothing is stored.
void PresetManager::storeOpened (bool opened)
{
    if (auto* host = getMainComponent())
        if (auto* values = host->getApplicationProperties().getUserSettings())
        {
            values->setValue ("PresetManagerOpened", opened);
            sx::saveSettings (*values);
        }
}

void PresetManager::timerCallback (int timerId)
{
    // These timers repeat unless stopped, and each is meant to fire once. Stopping comes first so
    // that a timer restarted by the callback below is not cancelled.
    stopTimer (timerId);
    const auto h = juce::String (slideHeight > 0 ? slideHeight : getHeight());
    switch (timerId)
    {
    case openedTimer:
        // The slide and this timer both last 150 ms, so the animation may still be running; it has
        // to end before the bounds are set, or it could move the panel again.
        animator.cancelAllAnimations (true);
        // A bounds expression replaces the fixed pixels of the slide, so the open panel stays at
        // the bottom when its parent is resized.
        sxSetBounds (*this, "0, parent.height - " + h + ", left + parent.width, top + " + h);
        storeOpened (true);
        break;
    case closedTimer:
        animator.cancelAllAnimations (true);
        sxSetBounds (*this, "0, parent.height, left + parent.width, top + " + h);
        if (showButton != nullptr)
        {
            placeShowButton();
            // Only the opacity changes, as the target is the button's current bounds; it must
            // therefore be placed first.
            animator.animateComponent (showButton, showButton->getBounds(), 1.0f, 300, false, 0, 1.0, 1.0);
        }
        storeOpened (false);
        break;
    case effectTabTimer:
        if (callback != nullptr)
            callback->switchEffect (pendingEffectIndex);
        break;
    case appTabTimer:
        if (callback != nullptr)
            callback->selectCategory (pendingCategoryIndex, 0, true);
        break;
    default:
        break;
    }
}

void PresetManager::resized()
{
    placePresetScroller();
    // Centres or stretches the category strip by the same rule as placePresetScroller. These
    // members stay null without a category strip, and also before the build.
    if (appStrip != nullptr && appStripParent != nullptr && appScroller != nullptr)
    {
        if (appStrip->getWidth() < appStripParent->getWidth())
            sxSetBounds (*appScroller, "(parent.width / 2) - (width / 2), 0, left + " +
                                           juce::String (appStrip->getWidth()) + ", top + 30");
        else
            sxSetBounds (*appScroller, "0, 0, left + parent.width, top + 30");
    }
}

// Without an open photo there is nothing to apply a preset to, so the choice is dropped.
void PresetManager::presetChosen (const juce::String& path)
{
    if (callback != nullptr && callback->hasWorkingImage())
        callback->presetSelected (path);
}

void PresetManager::presetDeleted (const juce::String& path)
{
    if (callback != nullptr)
        callback->presetsChanged (path);
}

// Follows the callback's stack effect, not the selected tab, so it can differ from the folder the
// list shows. Falls back to the root without a callback, in layered mode, or for an empty name.
juce::File PresetManager::getPresetFolder()
{
    auto root = getPresetRootFolder();
    if (callback == nullptr || callback->isLayeredMode())
        return root;
    const auto name = callback->getStackEffectFolderName();
    return name.isEmpty() ? root : root.getChildFile (name);
}

// A preview that arrives before the build is dropped, not kept for later.
void PresetManager::setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image)
{
    if (imageList != nullptr)
        imageList->setRenderedImage (path, image);
}

void PresetManager::forwardToImageList()
{
    if (imageList != nullptr)
        imageList->clearRenderedCache();
}

// The thumbnails and the hide and show buttons are left alone, so the panel can still be closed
// while disabled.
void PresetManager::setEnabled (bool shouldBeEnabled)
{
    // Before the build there is nothing to pass the flag to.
    for (juce::Component* c : std::initializer_list<juce::Component*>{effectStrip, saveButton, deleteButton,
                                                                      randomizeButton, appStrip})
        if (c != nullptr)
            c->setEnabled (shouldBeEnabled);
    // segmentSelected tests this flag itself, so the tabs of a strip built later are ignored as
    // well while it is false.
    enabled = shouldBeEnabled;
}
