/*
 * Turns a clicked or dropped file into a preview in a button and reports it to the registered
 * clients. A click opens the file chooser, a drop skips it, and both paths meet in loadImageFile,
 * which decodes, makes a small thumbnail, passes that to setPreview and then calls the client.
 * Removal runs through clearImage, which empties the well before the clients hear of it. hasImage
 * and the close button's visibility are the state these paths share.
 */
#include "ui/SxCustomImageComponent.h"

#include "imaging/PhotoLoading.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxImageRef.h"
#include "ui/PhotoChoosing.h"
#include "imaging/SxImageRgbaBytes.h"
#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"

namespace
{
const char* const closeButtonName = "SxCustomImageComponentCloseButton";

void setButtonImage (SxImageButton& button, const juce::Image& image, float normalOpacity)
{
    // A fully transparent overlay leaves the artwork untinted. The first false keeps the button at
    // the bounds set by its expression instead of resizing it to the image; a normal opacity of
    // 0.9 rises to 1.0 under the mouse.
    const juce::Colour none (0x00000000);
    button.setImages (false, true, true, image, normalOpacity, none, image, 1.0f, none, image, 1.0f, none);
}
} // namespace

juce::Point<int> sxWellThumbnailSize (int width, int height)
{
    // 64-bit, because a large side times 300 can exceed an int.
    const auto w = static_cast<juce::int64> (width), h = static_cast<juce::int64> (height);
    auto thumbHeight = h * 300 / w, thumbWidth = static_cast<juce::int64> (300);
    // Taller than wide: 400 x 600 first gives a height of 450, so the width is recomputed as 200
    // and the height fixed at 300, returning 201 x 301.
    if (thumbHeight >= 301)
    {
        thumbWidth = w * 300 / h;
        thumbHeight = 300;
    }
    // The extra pixel also keeps a very flat image drawable: 1000 x 2 divides down to a height of
    // 0 and becomes 301 x 1.
    return {static_cast<int> (thumbWidth + 1), static_cast<int> (thumbHeight + 1)};
}

SxBounds sxWellPreviewArea (int width, int height)
{
    const float aspect = static_cast<float> (width) / static_cast<float> (height);
    // The shorter side is fitted to 200 and the longer one overflows equally at both ends. For 300
    // x 200 the drawn width is 300, left is -50 and the inclusive right edge is 249.
    const float drawnWidth = aspect > 1.0f ? 200.0f * aspect : 200.0f;
    const float drawnHeight = aspect > 1.0f ? 200.0f : 200.0f / aspect;
    const float left = (200.0f - drawnWidth) / 2.0f, top = (200.0f - drawnHeight) / 2.0f;
    return {left, top, left + drawnWidth - 1.0f, top + drawnHeight - 1.0f};
}

//==============================================================================
SxCustomImageComponent::SxCustomImageComponent (const juce::String& componentName,
                                                const juce::String& caption)
    : SxComponent (componentName)
{
    setBounds ("0, 0, left + parent.width, top + 60");

    captionLabel = new juce::Label ("SxLabelColorPickerLabel", caption);
    captionLabel->setFont (juce::Font (12.0f));
    captionLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (captionLabel);
    captionLabel->setInterceptsMouseClicks (false, false);
    captionLabel->setJustificationType (juce::Justification::centredRight);
    sxSetBounds (*captionLabel,
                 "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    wellButton = new SxImageButton ("SxCustomImageComponentButton");
    addAndMakeVisible (wellButton);
    setWellImage (sxKitArtwork (sx::kitart::imageWellEmpty), 0.9f);
    sxSetBounds (*wellButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    wellButton->addListener (this);

    // The close button sits at the well's top-left corner, over the preview.
    closeButton = new SxImageButton (closeButtonName);
    setButtonImage (*closeButton, sxKitArtwork (sx::kitart::imageWellClose), 1.0f);
    wellButton->addChildComponent (closeButton);
    sxSetBounds (*closeButton, "0, 0, left + 23, top + 23");
    closeButton->addListener (this);
    // Hidden at first, since hasImage starts false.
    closeButton->setVisible (hasImage);

    auto* frame = new SxBorderComponent (juce::Colour (150, 150, 150));
    addAndMakeVisible (frame);
    // The frame is added last and covers the whole component, so it would take the well's clicks
    // if it accepted the mouse.
    frame->setInterceptsMouseClicks (false, false);
    frame->setBounds ("0, 0, left + parent.width, top + parent.height");
}

void SxCustomImageComponent::setWellImage (const juce::Image& image, float normalOpacity)
{
    setButtonImage (*wellButton, image, normalOpacity);
}

SxCustomImageComponentCallback* SxCustomImageComponent::client (size_t index) const
{
    // The loops read the list's size anew on each pass and fetch through here, so a list that
    // shrinks during a callback yields null rather than a stale element.
    return index < imageCallbacks.size() ? imageCallbacks[index] : nullptr;
}

void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    // Both buttons report here and are told apart by name. Clients hear closeClicked while the
    // image is still in place, then imageChosen with null from clearImage.
    if (button != nullptr && button->getName() == closeButtonName)
    {
        for (size_t i = 0; i < imageCallbacks.size(); ++i)
            if (auto* c = client (i))
                c->closeClicked();
        clearImage();
        return;
    }
    chooseImageFile();
}

void SxCustomImageComponent::chooseImageFile()
{
    // The leading :: picks the free function that returns a path; without it the name would mean
    // this method. An empty path counts as a cancel.
    const auto path = ::chooseImageFile();
    if (path.isNotEmpty())
    {
        loadImageFile (path);
        return;
    }
    for (size_t i = 0; i < imageCallbacks.size(); ++i)
        if (auto* c = client (i))
            c->chooserCancelled();
}

void SxCustomImageComponent::loadImageFile (const juce::String& path)
{
    // The absolute-path test comes first because juce::File expects an absolute path.
    const bool fileExists = juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    bool told = false;
    for (size_t i = 0; i < imageCallbacks.size(); ++i)
    {
        auto* c = client (i);
        if (c == nullptr)
            continue;
        // Asked for each client on each load, so path-only clients cost no decoding.
        if (!c->wantsImage())
        {
            c->imageChosen (nullptr, path);
            told = true;
            continue;
        }
        const SxImageRef<SxImageRgbaBytes> decoded (loadImageFromFile (path));
        const auto* image = decoded.get();
        if (image == nullptr || image->width <= 0 || image->height <= 0)
            continue; // unreadable: nothing for this client, the shown image stays
        const auto size = sxWellThumbnailSize (image->width, image->height);
        const SxImageRef<SxImageRgbaBytes> thumbnail (new SxImageRgbaBytes (size.x, size.y));
        thumbnail->drawScaled (*image, image->getBounds(), thumbnail->getBounds(), SxResampling::bilinear);
        // The preview is replaced before the client is called, so the client finds the well
        // already showing the new image.
        setPreview (thumbnail.get());
        c->imageChosen (decoded.get(), fileExists ? path : juce::String());
        told = true;
    }
    // With no clients, or only clients whose decode failed, told stays false and the close button
    // is left as it was. A path-only client is enough to show it.
    if (told)
    {
        hasImage = true;
        closeButton->setVisible (true);
    }
}

void SxCustomImageComponent::setPreview (const SxImageRgbaBytes* image)
{
    // This branch leaves the close button alone; clearImage hides it itself.
    if (image == nullptr || image->width <= 0 || image->height <= 0)
    {
        hasImage = false;
        setWellImage (sxKitArtwork (sx::kitart::imageWellEmpty), 0.9f);
        return;
    }
    hasImage = true;
    SxImageRgbaBytes preview (200, 200);
    // Loading scales twice: bilinear down to the thumbnail, then box averaging from it into this
    // square.
    preview.drawScaled (*image, imageBounds (image->width, image->height),
                        sxWellPreviewArea (image->width, image->height), SxResampling::boxAverage);
    setWellImage (preview.toJuceImage(), 0.9f);
    closeButton->setVisible (hasImage);
}

void SxCustomImageComponent::clearImage()
{
    hasImage = false;
    closeButton->setVisible (false);
    setPreview (nullptr);
    // Told last, so a client that reads hasImage in the call sees false.
    for (size_t i = 0; i < imageCallbacks.size(); ++i)
        if (auto* c = client (i))
            c->imageChosen (nullptr, {});
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Matched without regard to case and without the dot. TIF does not match a name ending in
    // tiff, hence both spellings; one matching file is enough to accept the drag.
    static const char* const suffixes[] = {"JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP"};
    for (const auto& file : files)
        for (const auto* suffix : suffixes)
            if (file.endsWithIgnoreCase (suffix))
                return true;
    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first dropped file is used.
    if (!files.isEmpty())
        loadImageFile (files[0]);
}
