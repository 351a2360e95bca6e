#pragma once
// PresetManager: the style browser, a full-width panel along the bottom of the main window with a
// strip of effect tabs over one row of preset thumbnails, and buttons to save a preset and to
// delete presets. It slides up (open) and down (closed) in 150 ms and stores "PresetManagerOpened"
// at the end of each slide; while closed, a show button at the main component's bottom-left corner
// brings it back. Buttons are told apart by name only, so the frame drives the browser by handing
// it buttons of its own named "upArrowButton", "presetArrowDownButton" or
// "randomizeEffectButton". Message thread only.
#include "panels/PresetImageList.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetSegmentController.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxScroller.h"

class SxColorComponent;

class PresetManager : public SxComponent,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback
{
public:
    PresetManager();
    ~PresetManager() override;

    // Passes the flag to the effect strip, the save, delete and randomize buttons and the app
    // strip; while disabled, tab clicks are ignored as well.
    void setEnabled (bool shouldBeEnabled) override;
    // Keeps the effect strip centred (or filling its row when wider) and the app strip likewise.
    void resized() override;
    // A click outside while the browser is a modal panel (host codes 5 to 7) closes it.
    void inputReleasedWhenModal() override;

    // Selects the app band's tab and rebuilds the effect strip for it, scrolling the tab to the
    // middle. Nothing without an app band. The frame calls it when a category is chosen.
    virtual void selectAppCategory (int index);
    // Selects the effect tab whose name matches, ignoring case (the last match wins; none: no
    // change). Builds the browser first when it was not built yet.
    virtual void selectEffectByName (const juce::String& typeName);
    // The slide timers (closedTimer, openedTimer) set the final position and store
    // "PresetManagerOpened"; the tab timers (effectTabTimer, appTabTimer) report the tab chosen
    // 400 ms earlier to the callback.
    void timerCallback (int timerId) override;
    // Acts on the button's name (see the header comment): open, close, save a preset, delete mode,
    // randomize, the app menu and the strip's arrows. Buttons of the frame come here too.
    void buttonClicked (juce::Button* button) override;
    // From the thumbnail list: passed on to the callback's presetSelected only when there is a
    // working image (a click without a photo is dropped).
    void presetChosen (const juce::String& path) override;
    // From the thumbnail list after a preset was deleted: passed on to presetsChanged.
    void presetDeleted (const juce::String& path) override;
    // The folder of the current effect's presets: the preset root in layered mode or without a
    // callback, else its child named by the stack's effect folder.
    virtual juce::File getPresetFolder();
    // Hands a rendered preview to the thumbnail list, which shows it in place of the stored
    // picture. The frame's preset-thumbnail renderer calls it on the message thread.
    virtual void setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image);
    // A tab of the effect strip or the app band was clicked: acts at once when the tab is
    // already in the middle, else scrolls it there and acts 400 ms later (a newer click replaces
    // the pending one). Ignored while disabled.
    void segmentSelected (int index, PresetSegmentController* strip, juce::Button* tab) override;
    // Shows the strip's left and right arrows only where there is more strip to scroll to.
    void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area) override;
    // The tab names of the effect strip: the callback's current effect type names (none without
    // a callback).
    virtual juce::StringArray getEffectNames();
    // Builds the effect strip again (after the effects or the category changed) and refreshes the
    // list; nothing before the first build.
    virtual void rebuildEffectStrip();
    // The first call builds the whole browser (strip, thumbnail list, buttons, the app band when
    // showsAppSelection); later calls only point the list at the selected tab's folder and lay
    // its thumbnails out again.
    virtual void buildComponents();
    // Selects the effect tab at index and shows that effect's preset folder in the list, building
    // the browser first when needed. Does not tell the callback.
    virtual void selectEffect (int index);

    // Slide the browser up into view or down out of it in 150 ms; a request while a slide runs is
    // ignored. The end of the slide stores the state (timerCallback). As a host's editor (codes
    // 5 to 7) the open browser is a modal panel of the main component.
    void open();
    void close();
    // Whether the browser's top edge lies inside its parent right now (mid-slide: wherever the
    // slide has got to).
    bool isOpen() const;
    // Whether an open or close slide runs.
    bool isSliding() const;
    // Whether the app band shows: two or more categories, and the program is not a host's editor.
    bool showsAppSelection();
    // Kept for the frame's category road; the browser shows no title.
    void setCategoryTitle (const juce::String&) {}
    // Drops the list's rendered previews (a new photo makes them stale); the frame calls it when a
    // photo opens.
    void forwardToImageList();

    PresetManagerCallback* callback = nullptr; // the frame; not owned
    PresetImageList* imageList = nullptr;
    PresetSegmentController* effectStrip = nullptr;
    PresetSegmentController* appStrip = nullptr;
    SxScroller* presetScroller = nullptr;
    SxScroller* appScroller = nullptr;
    juce::Component* stripHolder = nullptr;
    juce::Component* scrollerParent = nullptr;
    juce::Component* appStripParent = nullptr;
    juce::ImageButton* showButton = nullptr; // a child of the main component
    juce::ImageButton* saveButton = nullptr;
    juce::ImageButton* deleteButton = nullptr;
    juce::ImageButton* randomizeButton = nullptr;
    juce::ImageButton* hideButton = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    EaseComponentAnimator animator;
    bool enabled = true;

    static constexpr int closedTimer = 200, openedTimer = 201, effectTabTimer = 350, appTabTimer = 351;
    static constexpr int stripHeight = 28;
    static inline int pendingEffectIndex = 0;
    static inline int pendingCategoryIndex = 0;

protected:
    // The parts of the first build a variant of the browser replaces: the thumbnail list, the folder
    // it shows first, what layered mode adds (the base hides the strip under a "PRESETS" title) and
    // the app band's selection (the base's app strip, inside the band's background).
    virtual PresetImageList* createImageList();
    virtual juce::String firstListFolder();
    virtual void decorateLayered();
    virtual void addAppSelection (juce::Component& background);
    // Centres the strip's scroller in its parent, or fills the parent when the strip is wider.
    void placePresetScroller();
    // The strip's scroller scrolls (animated, horizontally) so that the tab comes to the middle;
    // true when it moves.
    bool scrollToTab (SxScroller& scroller, juce::Component& tab);

private:
    void buildEffectStrip();
    void placeShowButton();
    void storeOpened (bool opened);
    juce::ImageButton* makeButton (const juce::String& name, juce::Component& parent,
                                   const juce::String& bounds, const juce::String& tooltip);
    juce::Component* mainInside = nullptr;
    int slideHeight = 0; // the height when the last slide started (the slide may round it)
    std::unique_ptr<juce::ImageButton> leftArrowHolder, rightArrowHolder; // never shown
    // The show button lives in the main component, which may delete it first.
    juce::Component::SafePointer<juce::ImageButton> showButtonHolder;
};
