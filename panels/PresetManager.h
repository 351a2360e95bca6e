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

    void setEnabled (bool shouldBeEnabled) override;
    void resized() override;
    void inputReleasedWhenModal() override;

    virtual void selectAppCategory (int index);
    virtual void selectEffectByName (const juce::String& typeName);
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;
    void presetChosen (const juce::String& path) override;
    void presetDeleted (const juce::String& path) override;
    virtual juce::File getPresetFolder();
    virtual void setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image);
    void segmentSelected (int index, PresetSegmentController* strip, juce::Button* tab) override;
    void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area) override;
    virtual juce::StringArray getEffectNames();
    virtual void rebuildEffectStrip();
    virtual void buildComponents();
    virtual void selectEffect (int index);

    void open();
    void close();
    bool isOpen() const;
    bool isSliding() const;
    bool showsAppSelection();
    void setCategoryTitle (const juce::String&) {}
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
