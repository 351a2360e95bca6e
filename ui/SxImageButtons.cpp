/*
 * Draws image buttons at sizes worked out on each paint and takes image files dropped on them. The
 * check-box and scale-to-fill buttons fetch the picture for the current state, get a pixel size
 * for it and pass the resulting area to drawCurrentImage, which applies the opacity and overlay
 * that setImages stored. A drag is screened by isInterestedInFileDrag before filesDropped hands
 * over one path at most. A separate component fills its width with three pictures side by side.
 */
#include "ui/SxImageButtons.h"

#include "ui/FocusDrawing.h"

namespace
{
// The size of a picture scaled, keeping its proportions, to fit into a w x h area (cover false) or
// to cover it (cover true); rounded to whole pixels.
juce::Point<int> scaledPictureSize (const juce::Image& image, int w, int h, bool cover)
{
    // An empty area ends here, so w cannot be a zero divisor below. Both callers have already
    // returned on a null image, which keeps the picture's width from being zero too.
    if (w <= 0 || h <= 0)
        return {0, 0};
    const float ri = static_cast<float> (image.getHeight()) / static_cast<float> (image.getWidth());
    const float rb = static_cast<float> (h) / static_cast<float> (w);
    // The ratios are height over width. A 200 x 100 picture (0.5) in a 100 x 100 area (1.0) takes
    // the full height when covering, giving 200 x 100, and the full width when fitting, giving 100
    // x 50.
    if (cover ? rb > ri : ri > rb)
        return {juce::roundToInt (static_cast<float> (h) / ri), h};
    return {w, juce::roundToInt (static_cast<float> (w) * ri)};
}
} // namespace

SxImageComponent::SxImageComponent (const juce::String& componentName)
{
    setName (componentName);
}

SxImageComponent::~SxImageComponent()
{
    // Deletes the children, so each one must be allocated with new and owned by nobody else.
    deleteAllChildren();
}

SxImageButton::SxImageButton (const juce::String& componentName)
{
    setName (componentName);
}

SxImageButton::~SxImageButton()
{
    deleteAllChildren();
}

void SxImageButton::setImages (bool resizeNow, bool rescale, bool preserveProportions,
                               const juce::Image& normal, float normalAlpha, juce::Colour normalColour,
                               const juce::Image& over, float overAlpha, juce::Colour overColour,
                               const juce::Image& down, float downAlpha, juce::Colour downColour,
                               float hitTestAlphaThreshold)
{
    // The framework's setImages is not virtual: a call through a juce::ImageButton reference skips
    // these copies, and drawCurrentImage would go on using the earlier opacities and overlays.
    rescalesImages = rescale;
    preservesProportions = preserveProportions;
    normalOpacity = normalAlpha;
    overOpacity = overAlpha;
    downOpacity = downAlpha;
    normalOverlay = normalColour;
    overOverlay = overColour;
    downOverlay = downColour;
    juce::ImageButton::setImages (resizeNow, rescale, preserveProportions, normal, normalAlpha, normalColour,
                                  over, overAlpha, overColour, down, downAlpha, downColour,
                                  hitTestAlphaThreshold);
}

juce::Image SxImageButton::getCurrentImage() const
{
    if (isDown() || getToggleState())
        return getDownImage();
    if (isOver())
        return getOverImage();
    return getNormalImage();
}

void SxImageButton::drawCurrentImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                      bool highlighted, bool down)
{
    imageBounds = area;
    // The toggle state counts here as well as in getCurrentImage, so picture, overlay and opacity
    // agree. A disabled button that is toggled on therefore keeps its down look, although
    // paintButton clears both flags.
    const bool useDown = down || getToggleState();
    const auto overlay = useDown ? downOverlay : (highlighted ? overOverlay : normalOverlay);
    const float opacity = useDown ? downOpacity : (highlighted ? overOpacity : normalOpacity);
    // drawImageButton takes a pointer to a non-const image, hence the local copy; it shares the
    // pixel data with the original.
    auto picture = image;
    getLookAndFeel().drawImageButton (g, &picture, area.getX(), area.getY(), area.getWidth(),
                                      area.getHeight(), overlay, opacity, *this);
}

SxCheckboxImageButton::SxCheckboxImageButton (const juce::String& componentName)
    : SxImageButton (componentName)
{
    sxLeaveReturnToTheDefault (*this);
}

bool SxCheckboxImageButton::keyPressed (const juce::KeyPress& key)
{
    // The comparison includes modifiers, so Space with Ctrl held is passed on like any other key.
    // Returning false lets the key travel on to the parents.
    if (key != juce::KeyPress (juce::KeyPress::spaceKey))
        return false;
    // A disabled button still consumes Space, without a click. triggerClick delivers the click
    // later, through the message loop.
    if (isEnabled())
        triggerClick();
    return true;
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (!isEnabled())
        highlighted = down = false;
    const auto image = getCurrentImage();
    if (image.isNull())
        return;
    const int h = getHeight();
    const auto size = scaledPictureSize (image, getWidth(), h, false);
    drawCurrentImage (g, image, {0, (h - size.y) / 2, size.x, size.y}, highlighted, down);
}

SxScaleToFillImageButton::SxScaleToFillImageButton (const juce::String& componentName)
    : SxImageButton (componentName)
{
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (!isEnabled())
        highlighted = down = false;
    const auto image = getCurrentImage();
    if (image.isNull())
        return;
    const int w = getWidth(), h = getHeight();
    // When covering, the size can exceed the button, which makes the offset negative: 200 pixels
    // of picture in a width of 100 start at x = -50, cutting 50 from each side. Without kept
    // proportions the picture is stretched to the exact button size.
    const auto size = preservesProportions ? scaledPictureSize (image, w, h, true) : juce::Point<int> (w, h);
    drawCurrentImage (g, image, {(w - size.x) / 2, (h - size.y) / 2, size.x, size.y}, highlighted, down);
}

bool SxScaleToFillImageButton::isAcceptedImagePath (const juce::String& path)
{
    for (const char* suffix : {"JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP"})
        if (path.endsWithIgnoreCase (suffix))
            return true;
    return false;
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (!acceptsFileDrops)
        return false;
    for (const auto& path : files)
        if (isAcceptedImagePath (path))
            return true;
    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    if (fileDropReceiver == nullptr)
        return;
    for (const auto& path : files)
    {
        if (isAcceptedImagePath (path))
        {
            // Returning after the first match means that further images in the same drop are
            // ignored.
            fileDropReceiver->fileDropped (juce::File (path).getFullPathName());
            return;
        }
    }
}

HorizontalTileComponent::HorizontalTileComponent (const juce::Image& left, const juce::Image& middle,
                                                  const juce::Image& right)
    : leftImage (left), middleImage (middle), rightImage (right)
{
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    const int w = getWidth(), h = getHeight();
    // Caps of 40 and 30 pixels in a width of 200 become 20 and 15 wide, leaving the middle 165
    // from x = 20 and the right cap at x = 185.
    const int l = leftImage.getWidth() / 2, r = rightImage.getWidth() / 2;
    auto drawWhole = [&] (const juce::Image& image, int x, int width)
    { g.drawImage (image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight()); };
    drawWhole (leftImage, 0, l);
    drawWhole (middleImage, l, w - l - r);
    drawWhole (rightImage, w - r, r);
}
