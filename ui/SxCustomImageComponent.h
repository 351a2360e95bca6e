#pragma once
// SxCustomImageComponent: a well into which the user puts an image of their own, by clicking it
// (the photo open panel) or by dropping an image file on it. It shows a 200 x 200 preview of the
// image (covering the square, centred), a small close button at the well's corner that removes the
// image, a caption and a grey frame. Each client is told the chosen file: a client that wants the
// image gets it decoded (once per such client).
//
// A file that cannot be decoded (missing, unreadable, or decoding to 0 x 0 pixels) changes nothing:
// no preview, nothing for the clients that want the image, and the image shown before stays. The
// clients that want only the path are told it either way. Message thread only.
#include "imaging/SxBounds.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxImageRgbaBytes;

class SxCustomImageComponentCallback
{
public:
    // Whether the client wants the decoded image (otherwise it is told only the path).
    virtual bool wantsImage() = 0;
    // image: the decoded image, or null; path: the file, empty when it names no existing file (and
    // when the image is removed). The well releases its reference to the image after the call: a
    // client that keeps it takes a reference of its own (retain), and releases it when done.
    virtual void imageChosen (SxImageRgbaBytes* image, const juce::String& path) = 0;
    // The open panel was cancelled.
    virtual void chooserCancelled() {}
    // The close button was clicked (the image is then removed).
    virtual void closeClicked() {}

protected:
    ~SxCustomImageComponentCallback() = default;
};

// The thumbnail size for a decoded image of w x h pixels (both above 0): 300 pixels along the
// longer side (integer arithmetic), plus one in each direction.
juce::Point<int> sxWellThumbnailSize (int width, int height);

// Where an image of w x h pixels (both above 0) is drawn in the 200 x 200 preview so that it
// covers the square, centred (inclusive edges; parts outside are cut off).
SxBounds sxWellPreviewArea (int width, int height);

class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    SxCustomImageComponent (const juce::String& componentName, const juce::String& caption);

    void updateComponent() override {}
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The photo open panel; a chosen file is loaded, a cancel is reported.
    void chooseImageFile();
    // Decodes the file for each client that wants the image, shows the preview and tells the clients.
    void loadImageFile (const juce::String& path);
    // Shows the image in the well, or the empty-well artwork for null.
    void setPreview (const SxImageRgbaBytes* image);
    // Removes the image and tells the clients (null image, empty path).
    void clearImage();

    std::vector<SxCustomImageComponentCallback*> imageCallbacks; // clients append themselves; not owned
    bool hasImage = false;
    SxImageButton* closeButton = nullptr; // a child of the well, at its top-left corner
    juce::Label* captionLabel = nullptr;
    SxImageButton* wellButton = nullptr;

private:
    void setWellImage (const juce::Image& image, float normalOpacity);
    SxCustomImageComponentCallback* client (size_t index) const;
};
