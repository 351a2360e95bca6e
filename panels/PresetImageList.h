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
#include "panels/PresetNames.h"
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
    // name: the preset's index in the owner's presetFiles (the owner reads it back on a click).
    PresetImageListButton (const juce::String& name, PresetImageList& owner);
    ~PresetImageListButton() override;

    // Entering shows the thumbnail enlarged in a call-out beside it (the one hover preview,
    // replacing any other) for at most ten seconds; leaving closes it.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    // No click when the release ends a drag, a long press or a delete-mode switch (the owner's
    // suppressClick).
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int) override { closeHoverPreview(); }

    PresetImageList& owner;
    juce::Label* label = nullptr; // not owned
    std::unique_ptr<juce::Component> hoverComponent;
    juce::String presetPath;

    // Closes the hover preview when it is this button's; another button's stays.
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
    // folderName: the effect's folder under the preset root; verticalLayout: a grid of
    // columnCount columns scrolling down instead of one row scrolling sideways. The favourites
    // are read from the user settings here.
    PresetImageList (const juce::String& folderName, bool verticalLayout);
    ~PresetImageList() override;

    // The files of the list's folders, unsorted: effect presets ("*.pre*") and their ".jpg"
    // thumbnails; in layered mode also the layer presets ("*.pre") and theirs (none otherwise).
    // No presets from a folder that does not exist.
    virtual juce::Array<juce::File> listPresetFiles (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listPresetThumbnails (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listLayerPresetFiles (const juce::String& subFolder) const;
    virtual juce::Array<juce::File> listLayerPresetThumbnails (const juce::String& subFolder) const;
    // Effect and layer presets together in natural name order (favourites not put first).
    virtual juce::Array<juce::File> getSortedPresetFiles() const;
    // Keeps a preview the frame rendered for the preset at path (replacing an older one) and
    // shows it on that preset's thumbnail at once. Previews outlive layoutButtons.
    virtual void setRenderedImage (const juce::String& path, const SxImageRgbaBytes& image);
    // Enters delete mode (the list becomes a modal panel; delete buttons, and hearts unless
    // favouritesHiddenInDeleteMode, fade in) or leaves it (the layout is rebuilt 350 ms later
    // when a favourite changed). Nothing while the list is empty.
    virtual void toggleDeleteMode();
    // Reads the folders again and rebuilds every thumbnail, favourites first, then the rest in
    // natural order. Call after the folder, the size or the files change.
    virtual void layoutButtons();
    // Adds the thumbnail, label, shadow, delete button and heart of presetFiles[index] with its
    // top-left corner at (x, y) of the inside component (layoutButtons calls it).
    virtual void createPresetButton (int index, int x, int y);
    // A thumbnail reports its preset to the callback (leaving delete mode first); a delete button
    // deletes the preset, its ".jpg" and its favourite mark and tells the callback; a heart
    // toggles the favourite. Deleting and hearts need an open photo.
    void buttonClicked (juce::Button* button) override;
    // The folder the list shows (the preset root itself in layered mode), or its subFolder; and
    // the layer presets' folder likewise.
    virtual juce::File getPresetFolder (const juce::String& subFolder) const;
    virtual juce::File getLayerPresetFolder (const juce::String& subFolder) const;
    // longPressTimer: a press held for a second without moving enters delete mode (with a
    // photo); favouritesTimer: the rebuild after leaving delete mode.
    void timerCallback (int timerId) override;

    // Press, drag and release over the list (its thumbnails included): the long press, a drag of
    // 9 pixels or more cancels it and the click, and a release off every button leaves delete
    // mode.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    // A row narrower than the list is centred.
    void resized() override;
    // A click outside the list in delete mode leaves delete mode.
    void inputReleasedWhenModal() override;
    // Escape leaves delete mode.
    bool keyPressed (const juce::KeyPress& key) override;

    // Stores the favourites under "presetFavString" and saves the settings file.
    void saveFavourites();
    // Drops every rendered preview (thumbnails already shown keep theirs until the next layout)
    // and fades the selection frame out.
    void clearRenderedCache();
    // Drops the rendered preview of one preset (the frame, after writing that preset anew).
    void forgetRenderedImage (const juce::String& path);
    // Marks the preset of that file as the chosen one (the selection frame on its thumbnail) and
    // scrolls the list so the whole thumbnail is in view; nothing is applied. False when the list
    // shows no such preset.
    bool showPresetAsSelected (const juce::File& preset);
    // Puts the selection frame back on the preset of that file without scrolling (after a chosen
    // preset could not be applied), or fades it out when the list shows no such preset.
    void returnSelectionTo (const juce::File& preset);
    // Whether the delete buttons are showing (fading in counts).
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
    presetnames::Favourites favourites;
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
