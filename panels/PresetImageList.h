#pragma once
// PresetImageList: the row of preset thumbnails in the style browser. It lists the preset files of
// one folder (favourites first, then natural file-name order), shows each with its thumbnail and
// name, reports clicks to its callback, and has a delete mode (a one-second press, or the browser's
// remove button) in which every thumbnail carries a delete button and a heart that marks a
// favourite. Favourites are names, stored for every list under "presetFavString" as "A;B;".
//
// Thumbnail of a preset, by preference: a preview the frame rendered, a same-named ".jpg" beside
// it, the JPEG inside a "VER3" container, else none. Message thread only, except
// getSortedPresetFiles, which reads only the file system.
#include "panels/PresetManagerCallback.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"

#include <memory>
#include <vector>

class PresetImageList;
class SxCallOutBox;
class SxScroller;
class SxImageRgbaBytes;
class WhiteTurquoiseThickBorderComponent;

class PresetImageListButton : public SxScaleToFillImageButton, public juce::MultiTimer
{
public:
    PresetImageListButton (const juce::String& name, PresetImageList& owner);
    ~PresetImageListButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int) override { closeHoverPreview(); }

    PresetImageList& owner;
    juce::Label* label = nullptr; // not owned
    std::unique_ptr<juce::Component> hoverComponent;
    juce::String presetPath;

    void closeHoverPreview();
};

struct PresetRenderedCacheImage
{
    virtual ~PresetRenderedCacheImage() = default;
    juce::Image image;
    juce::String path;
};

class PresetImageList : public SxComponent, public juce::Button::Listener, public juce::MultiTimer
{
public:
    PresetImageList (const juce::String& folderName, bool verticalLayout);
    ~PresetImageList() override;

    virtual juce::Array<juce::File> listPresetFiles (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listPresetThumbnails (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listLayerPresetFiles (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listLayerPresetThumbnails (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> getSortedPresetFiles() const;
    virtual void setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image);
    virtual void toggleDeleteMode();
    virtual void layoutButtons();
    virtual void createPresetButton (int index, int x, int y);
    void buttonClicked (juce::Button* button) override;
    virtual juce::File getPresetFolder (const juce::String& subFolder) const;
    virtual juce::File getLayerPresetFolder (const juce::String& subFolder) const;
    void timerCallback (int timerId) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void inputReleasedWhenModal() override;
    // Escape leaves delete mode.
    bool keyPressed (const juce::KeyPress& key) override;

    void saveFavourites();
    void clearRenderedCache();
    // Drops the rendered preview of one preset (the frame, after writing that preset anew).
    void forgetRenderedImage (const juce::String& path);
    // Marks the preset of that file as the chosen one (the selection frame on its thumbnail) and
    // scrolls the list so the whole thumbnail is in view; nothing is applied. False when the list
    // shows no such preset.
    bool showPresetAsSelected (const juce::File& preset);
    bool isInDeleteMode() const;
    // The thumbnail a preset shows (rendered preview, same-named ".jpg", embedded JPEG, or none).
    juce::Image thumbnailFor (const juce::File& preset) const;

    bool suppressClick = false;
    bool longPressPending = false;
    bool hoverPreviewsEnabled = true;
    SxScroller* scroller = nullptr; // a child
    juce::String folderName;
    EaseComponentAnimator animator;
    WhiteTurquoiseThickBorderComponent* selectionFrame = nullptr; // in the inside component
    juce::Component* insideComponent = nullptr;                   // owned by the scroller
    bool rebuildingInDeleteMode = false;
    // The thumbnails of presetFiles by index while layoutButtons creates the buttons.
    std::vector<juce::Image> buttonThumbnails;
    bool verticalLayout;
    bool addSelectionFrame = true;
    int columnCount = 1;
    bool favouritesChanged = false;
    bool ignoreNextMouseUp = false;
    juce::Array<PresetImageListButton*> presetButtons;
    juce::OwnedArray<PresetRenderedCacheImage> renderedPreviews;
    juce::Array<juce::ImageButton*> deleteButtons;
    bool favouritesHiddenInDeleteMode = false;
    juce::Array<juce::ImageButton*> favouriteButtons;
    juce::Array<juce::Component*> layerBadges;
    juce::StringArray favourites;
    PresetImageListCallback* callback = nullptr; // not owned
    PresetListServices* services = nullptr;      // not owned
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> thumbnailFiles;
    juce::Array<juce::File> layerPresetFiles, layerThumbnailFiles;
    float thumbnailSize = 100.0f;
    int labelHeight = 10;

    static constexpr int longPressTimer = 100;
    static constexpr int favouritesTimer = 200;
    static constexpr const char* favouritesKey = "presetFavString";

private:
    bool hasWorkingImage() const { return services != nullptr && services->hasWorkingImage(); }
    bool layered() const { return services != nullptr && services->isLayeredMode(); }
    juce::Point<int> pressPosition;
};

// The one hover preview shown now (null when none).
extern juce::Component::SafePointer<SxCallOutBox> currentHoverBox;
