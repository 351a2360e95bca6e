// The frame's control handler and the small operations around it: the arrows that slide the
// effect panel out and in, closing the preferences sheet, the crop call-out, the hold-to-compare
// button, the about box and the panel toggle of Tab.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/RenderThread.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/PresetManager.h"
#include "platform/SystemName.h"
#include "ui/BoundsExpression.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/KitArtwork.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxCheckbox.h"
#include "ui/SxFocusReturn.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"
#include "ui/SxMainMenuButton.h"
#include "ui/SxPreferenceComponent.h"
#include "ui/SxRoundedComponent.h"
#include "platform/SettingsFiles.h"

namespace
{
constexpr int kPanelSlideMs = 150;
// Closed, the panel's left edge lies exactly on the frame's right edge, where isEffectPanelShown
// turns false. In a frame 1000 wide the panel has x = 1000 closed and x = 744 open.
constexpr const char* kEffectPanelClosed = "parent.width, topBar.height, left + 256, presetControlComponent.top";
constexpr const char* kEffectPanelOpen = "parent.width - 256, topBar.height, left + 256, presetControlComponent.top";
// With a width of 41 this arrow ends at parent.width - 248, so it reaches 8 pixels over the open
// panel. The other arrow starts 35 pixels from the frame's edge.
constexpr const char* kHideArrowPlace = "parent.width - 256 - 33, 33, left + 41, top + 30";
constexpr const char* kShowArrowPlace = "parent.width - 35, 33, left + 41, top + 30";

// Runs the open panel outside the click that asked for it.
class CallbackFileChooserStart : public juce::CallbackMessage
{
public:
    explicit CallbackFileChooserStart (GenericAppComponent& owner) : component (&owner) {}
    void messageCallback() override
    {
        if (auto* owner = dynamic_cast<GenericAppComponent*> (component.getComponent()))
            owner->getPhoto();
    }

private:
    // Turns null if the frame is deleted before the message is delivered; the cast then gives null
    // too and the message does nothing.
    juce::Component::SafePointer<juce::Component> component;
};

// Hands the settings over for saving on each change; without a settings object or user settings
// the change is dropped silently.
void saveSetting (sx::ApplicationSettings* settings, const char* key, bool value)
{
    if (settings == nullptr || settings->getUserSettings() == nullptr)
        return;
    settings->getUserSettings()->setValue (key, value);
    sx::saveSettings (*settings);
}
} // namespace

// Crop controls are matched first and return at once. The rest are told apart by component name,
// so renaming a control means changing the string here as well.
void GenericAppComponent::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;
    if (cropButton != nullptr && control == cropButton)
    {
        openCropCallOut();
        return;
    }
    if (cropPanel != nullptr && control->getName() == "cropCancel")
    {
        // Escape in the crop panel: closed without touching the photo.
        closeCropCallOut();
        return;
    }
    if (cropPanel != nullptr && isCropApplyButton (control))
    {
        int aspect = 0;
        applyCrop (cropPanelRectangle (aspect), aspect);
        return;
    }
    // The call-out names this frame as its dismissListener, so its own dismissal comes in here
    // with the box as the control.
    if (cropCallOut != nullptr && control == cropCallOut)
    {
        closeCropCallOut();
        return;
    }

    // A copy, so the comparisons below, the host ones at the end included, don't depend on the
    // control still existing.
    const auto name = control->getName();
    if (name == "randomizeEffectButton")
        presetBrowserButtonClicked (name);
    else if (name == "getPhotoButton")
        (new CallbackFileChooserStart (*this))->post();
    else if (name == "arrowRightButton")
        hideEffectPanel();
    else if (name == "leftArrowButton")
        showEffectPanel();
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
        closePreferences();
    else if (name == "savePhotoButton")
        savePhoto();
    else if (name == "renderingModeCheckbox")
    {
        auto* values = getUserSettings();
        // The new mode comes from the stored value, not from the checkbox's own state. Stored
        // false becomes true and the render button appears; stored true becomes false and the
        // button goes. With no user settings the old value counts as false.
        const bool wasManual = values != nullptr && values->getBoolValue ("manualRedraw", false);
        saveSetting (settings.get(), "manualRedraw", !wasManual);
        if (renderButton != nullptr)
            renderButton->setVisible (!wasManual);
        // Back in automatic mode the render button is hidden, so the result it would have fetched
        // is asked for here.
        if (wasManual)
            fetchRenderResult();
    }
    else if (name == "renderButton")
        fetchRenderResult();
    else if (name == "originalButton")
    {
        // Nothing to compare with before a photo is open.
        if (originalImage == nullptr || (originalImage->width == 0 && originalImage->height == 0))
            return;
        // The button's state is read at each notification: down shows the comparison, up ends it.
        // A control that is not a button counts as up.
        auto* button = dynamic_cast<juce::Button*> (control);
        showOriginal (button != nullptr && button->isDown());
    }
    else if (name == "randomizeButton")
        randomizeAll();
    else if (name == "undoButton")
        undo();
    else if (name == "redoButton")
        redo();
    else if (name == "infoButton")
    {
        if (hasProductTips())
            openProductTips();
        else
            openInfoPage();
    }
    else if (name == "productsButton")
        openStorePage();

    // The buttons of a host's quit alert: acted on only inside a plug-in host.
    if (isHost (kAnyHost))
    {
        if (name == "pluginQuitAlertApplyButton")
            savePhoto();
        else if (name == "pluginQuitAlertQuitButton")
            quitApplication();
    }
}

//--------------------------------------------------------------------------------------------------
// The effect panel's slide

bool GenericAppComponent::isEffectPanelShown() const
{
    // Judged by position, not by a flag, so a panel sliding out still counts as shown until its
    // left edge reaches the frame's right edge.
    return effectControlComponent != nullptr && effectControlComponent->getX() < getWidth();
}

bool GenericAppComponent::isPresetBrowserShown() const
{
    return presetControlComponent != nullptr && presetControlComponent->getY() < getHeight();
}

// The timers count as well as the animations, so the answer stays true while a timer is still
// running after its slide has ended.
bool GenericAppComponent::areSidePanelsMoving() const
{
    const bool effectPanelSliding = effectControlComponent != nullptr && linkedAnimator != nullptr &&
                                    linkedAnimator->isAnimating (effectControlComponent);
    return isTimerRunning (kTimerInitialiseComplete) || isTimerRunning (kTimerShowEffectPanel) ||
           isTimerRunning (kTimerHideEffectPanel) || effectPanelSliding ||
           (presetBrowser != nullptr && presetBrowser->isSliding());
}

// A call during a running slide is ignored. Otherwise the next offset would be taken from a
// half-way position and the panel would stop in the wrong place.
void GenericAppComponent::hideEffectPanel()
{
    auto* panel = effectControlComponent;
    if (panel == nullptr || linkedAnimator == nullptr || linkedAnimator->isAnimating (panel))
        return;
    // The slide works with plain rectangles, so the placement by expression is dropped first;
    // finishEffectPanelHide sets it again.
    sxClearPositioner (*panel);
    // Moving by the panel's own width ends where kEffectPanelClosed places it: 744 + 256 = 1000 in
    // a frame 1000 wide.
    linkedAnimator->animateComponent (panel, panel->getBounds().translated (panel->getWidth(), 0), 1.0f,
                                      kPanelSlideMs, false, kEaseSineIn, 0.5, 0.5, presetControlComponent);
    if (arrowRightButton != nullptr)
    {
        animator->animateComponent (arrowRightButton, arrowRightButton->getBounds(), 0.0f, kPanelSlideMs, false, kEaseSineIn,
                                    0.5, 0.5);
        sxSetBounds (*arrowRightButton, kHideArrowPlace);
        // Disabled at once, not when the fade ends, so the arrow takes no clicks while it is still
        // partly visible.
        arrowRightButton->setEnabled (false);
    }
    // Runs exactly as long as the slide; change both through kPanelSlideMs so that they stay in
    // step.
    startTimer (kTimerHideEffectPanel, kPanelSlideMs);
    saveSetting (settings.get(), "effectControlComponentOpened", false);
}

// The mirror of hideEffectPanel, with the same guard against a slide in progress. The panel moves
// left by its own width and the setting is stored as the slide starts.
void GenericAppComponent::showEffectPanel()
{
    auto* panel = effectControlComponent;
    if (panel == nullptr || linkedAnimator == nullptr || linkedAnimator->isAnimating (panel))
        return;
    sxClearPositioner (*panel);
    linkedAnimator->animateComponent (panel, panel->getBounds().translated (-panel->getWidth(), 0), 1.0f,
                                      kPanelSlideMs, false, kEaseSineOut, 0.5, 0.5, presetControlComponent);
    if (arrowRightButton != nullptr)
        animator->animateComponent (arrowRightButton, arrowRightButton->getBounds(), 1.0f, kPanelSlideMs, false, kEaseSineIn,
                                    0.5, 0.5);
    saveSetting (settings.get(), "effectControlComponentOpened", true);
    if (arrowRightButton != nullptr)
    {
        sxSetBounds (*arrowRightButton, kHideArrowPlace);
        arrowRightButton->setEnabled (true);
    }
    startTimer (kTimerShowEffectPanel, kPanelSlideMs);
    if (leftArrowButton != nullptr)
    {
        // This arrow vanishes without a fade, as the panel is about to cover its place at the
        // frame's edge.
        leftArrowButton->setAlpha (0.0f);
        leftArrowButton->setEnabled (false);
        sxSetBounds (*leftArrowButton, kShowArrowPlace);
    }
}

void GenericAppComponent::finishEffectPanelHide()
{
    // The slide left the panel with fixed bounds; this ties it to the frame's right edge again, at
    // the spot where the slide ended.
    if (effectControlComponent != nullptr)
        sxSetBounds (*effectControlComponent, kEffectPanelClosed);
    if (leftArrowButton != nullptr)
    {
        // Brought in only after the panel has gone, and usable from the start of its 300 ms fade.
        animator->animateComponent (leftArrowButton, leftArrowButton->getBounds(), 1.0f, 300, false, kEaseSineIn, 0.5, 0.5);
        leftArrowButton->setEnabled (true);
        sxSetBounds (*leftArrowButton, kShowArrowPlace);
    }
}

void GenericAppComponent::finishEffectPanelShow()
{
    if (effectControlComponent != nullptr)
        sxSetBounds (*effectControlComponent, kEffectPanelOpen);
    // The fade lasts as long as the slide and may not have drawn its last step, so full opacity is
    // set outright.
    if (arrowRightButton != nullptr)
        arrowRightButton->setAlpha (1.0f);
}

void GenericAppComponent::togglePanels()
{
    // Both states are read before either panel is told to move. If just one is shown, this call
    // closes it and the next call opens both.
    const bool presetsShown = isPresetBrowserShown();
    const bool effectShown = isEffectPanelShown();
    if (presetsShown || effectShown)
    {
        if (presetsShown)
            presetBrowserButtonClicked ("presetArrowDownButton");
        if (effectShown && arrowRightButton != nullptr)
            clickControl (arrowRightButton);
        return;
    }
    presetBrowserButtonClicked ("upArrowButton");
    if (leftArrowButton != nullptr)
        clickControl (leftArrowButton);
}

//--------------------------------------------------------------------------------------------------
// Preferences

void GenericAppComponent::showPreferences()
{
    // One sheet at a time: the member also stays set while the sheet slides away, so a call during
    // that time does nothing.
    if (preferencesPanel != nullptr)
        return;
    auto* panel = new SxPreferenceComponent();
    panel->setName ("preferenceDialog");
    preferencesPanel = panel;
    addAndMakeVisible (panel);
    // Starts just out of sight: 235 high with its top at -236, so its bottom is one pixel above
    // the frame.
    sxSetBounds (*panel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    sxClearPositioner (*panel);
    // Moves down by 235 - 25 = 210, from -236 to -26, so the sheet's top 26 pixels stay hidden
    // above the frame.
    animator->animateComponent (panel, panel->getBounds().translated (0, panel->getHeight() - 25), 1.0f, 300, false,
                                kEaseBackOut, 0.5, 0.5);
    showModalPanel (panel, true);
    // Its keys (Tab round its controls, Return for Done) reach it wherever the focus was.
    sxTakeKeyboardFocus (*panel);
}

void GenericAppComponent::closePreferences()
{
    auto* panel = preferencesPanel;
    // Also refuses while the sheet is still sliding in, so a quick Done or Cancel is ignored until
    // it has come to rest.
    if (panel == nullptr || animator->isAnimating (panel))
        return;
    sxClearPositioner (*panel);
    const auto r = panel->getBounds();
    // From a resting top of -26 this goes to -26 - 235 - 47 = -308, which puts the sheet's bottom
    // at -73, well above the frame.
    animator->animateComponent (panel, r.withY (r.getY() - r.getHeight() - 47), 1.0f, 300, false, kEaseBackIn, 0.5, 0.5);
    startTimer (kTimerClosePreferences, 300);
}

//--------------------------------------------------------------------------------------------------
// Comparison with the photo

void GenericAppComponent::showOriginal (bool down)
{
    if (down)
    {
        if (workingImage == nullptr)
            return;
        showImage (workingImage.get());
        showingOriginal = true;
        return;
    }
    // A release without a matching press, or after a press that found no working image, must not
    // start a fetch.
    if (!showingOriginal)
        return;
    showingOriginal = false;
    // A pass still running (or waiting to go on) shows its result when it completes.
    if (!isPreviewRenderUnderway())
        fetchRenderResult();
}

//--------------------------------------------------------------------------------------------------
// Crop

SxImageRef<SxImageRgbaBytes> GenericAppComponent::photoAsOpenedForCrop (const juce::String& whatIsLeft)
{
    // Comes before photoAsOpened and originalKeptInFile are looked at, so both are read in the
    // state this call leaves them in.
    finishKeepingOriginal();
    SxImageRef<SxImageRgbaBytes> source = photoAsOpened;
    // The copy in memory is preferred; the temporary file is read only when there is none and the
    // original is known to be kept there.
    if (source == nullptr && originalKeptInFile)
    {
        source.reset (new SxImageRgbaBytes());
        // A failed load drops the new image again, so the single check below covers a missing,
        // unreadable or empty photo.
        if (!source->loadFromTempFile ("origBeforeEdit.tmp", false))
            source.reset();
    }
    if (source == nullptr || source->pixelCount() == 0)
    {
        // The caller's text ends the message, as in "could not be read back. Open the photo again
        // to crop it."
        showErrorAlert ("Cannot Crop", "The photo as it was opened could not be read back. " + whatIsLeft);
        return {};
    }
    return source;
}

void GenericAppComponent::openCropCallOut()
{
    cropSource.reset();
    auto source = photoAsOpenedForCrop ("Open the photo again to crop it.");
    if (source == nullptr)
        return;
    const auto* window = getMainWindow() != nullptr ? getMainWindow() : this;
    // The panel's side is two thirds of the window's shorter dimension: a 1200 by 900 window gives
    // min (800, 600) = 600.
    const int side = juce::jmin (static_cast<int> (static_cast<float> (window->getWidth()) / 1.5f),
                                 static_cast<int> (static_cast<float> (window->getHeight()) / 1.5f));
    auto* panel = createCropPanel (*source, side);
    if (panel == nullptr)
        return;
    // Kept for applyCrop, which then needn't read the photo back a second time. It is set only
    // once a panel exists, so a failure above leaves it null.
    cropSource = std::move (source);
    cropPanel = panel;
    // Left beyond right and top beyond bottom mark a rectangle that was never set. In that case,
    // or when all four are zero, the panel keeps its own starting rectangle.
    const bool unset = lastCropRect.left == 50000.0f && lastCropRect.top == 50000.0f &&
                       lastCropRect.right == -50000.0f && lastCropRect.bottom == -50000.0f;
    const bool allZero =
        lastCropRect.left == 0 && lastCropRect.top == 0 && lastCropRect.right == 0 && lastCropRect.bottom == 0;
    if (!unset && !allZero)
        cropPanelSetRectangle (lastCropRect, lastCropAspect);

    // The button's bounds are relative to its parent and are converted to the frame's coordinates.
    // Without a button the call-out points at a narrow strip at the top middle.
    const auto target = cropButton != nullptr ? getLocalArea (cropButton->getParentComponent(), cropButton->getBounds())
                                              : juce::Rectangle<int> (getWidth() / 2, 0, 1, 33);
    auto* box = new SxCallOutBox (*panel, target, this, false);
    box->dismissListener = this;
    cropCallOut = box;
    showModalPanel (box, false);
}

// The rectangle is in fractions of the photo's size, 0 to 1. False means that nothing was changed:
// the last crop is kept and an open call-out stays open.
bool GenericAppComponent::applyCrop (SxBounds rect, int aspectPreset)
{
    // The source is the photo as it was opened, never an earlier crop.
    SxImageRef<SxImageRgbaBytes> source = cropSource;
    if (source == nullptr)
    {
        source = photoAsOpenedForCrop ("Nothing was changed.");
        if (source == nullptr)
            return false;
    }
    rect.left = juce::jmax (0.0f, rect.left);
    rect.top = juce::jmax (0.0f, rect.top);
    rect.right = juce::jmin (1.0f, rect.right);
    rect.bottom = juce::jmin (1.0f, rect.bottom);
    const float w = static_cast<float> (source->width), h = static_cast<float> (source->height);
    // Truncates to whole pixels: 4000 wide from 0.25 to 0.75 gives 2000. An inverted rectangle
    // gives a negative size and one thinner than a pixel gives 0; the check below refuses both.
    const int newWidth = static_cast<int> (w * (rect.right - rect.left));
    const int newHeight = static_cast<int> (h * (rect.bottom - rect.top));
    if (newWidth <= 0 || newHeight <= 0 || source->pixelCount() == 0 || layerManager == nullptr)
    {
        showErrorAlert ("Cannot Crop", "The crop rectangle leaves no part of the photo. Nothing was changed.");
        return false;
    }

    // The worker is stopped before the photo's images are replaced, so it isn't at work on them
    // during the exchange.
    stopWorkerThread();
    SxImageRef<SxImageRgbaBytes> cropped (new SxImageRgbaBytes (newWidth, newHeight));
    const float x0 = rect.left * w, y0 = rect.top * h;
    // The right and bottom edges are inclusive, hence the - 1: a start of 1000 and a width of 2000
    // copies columns 1000 to 2999.
    cropped->copyRect (*source, {x0, y0, x0 + static_cast<float> (newWidth - 1), y0 + static_cast<float> (newHeight - 1)},
                       0.0f, 0.0f);
    // Stored after clamping. As every crop starts from the photo as opened, these fractions still
    // fit when the panel is opened again.
    lastCropRect = rect;
    lastCropAspect = aspectPreset;
    setPhotoImages (std::move (cropped), workingImage);
    // The full-resolution result belongs to the former picture and must not outlive it.
    hiResResult.reset();
    source.reset();

    if (auto* box = dynamic_cast<SxCallOutBox*> (cropCallOut))
        box->dismiss(); // its dismissal arrives as closeCropCallOut
    // Needed when there was no call-out or its dismissal hasn't arrived yet; after an earlier
    // close it finds nothing left to delete.
    closeCropCallOut();
    setupLayersForNewImage (true);
    return true;
}

void GenericAppComponent::closeCropCallOut()
{
    cropSource.reset();
    if (auto* box = cropCallOut)
    {
        // Both members are cleared before the deletion, so a call that comes back here meanwhile
        // finds no box to delete twice.
        cropCallOut = nullptr;
        cropPanel = nullptr;
        // A JUCE component doesn't delete its children when it is destroyed, so they are deleted
        // first.
        box->deleteAllChildren();
        delete box;
    }
    cropPanel = nullptr;
}

//--------------------------------------------------------------------------------------------------
// About box

void GenericAppComponent::showAboutBox()
{
    auto* box = new SxInputCloseComponent ("aboutBox");
    addAndMakeVisible (box);
    // Centred in the area left of the effect panel and above the preset panel, 200 being half the
    // width. With the effect panel at 744 the box starts at 372 - 200 = 172.
    box->setBounds ("((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, "
                    "top + 197");
    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", false, false, false, false, 4.5f);
    box->addAndMakeVisible (rounded);
    rounded->setBounds ("0, 0, left + parent.width, top + parent.height");

    auto* icon = new SxImageComponent ("aboutBoxIcon");
    icon->setImage (sxApplicationIcon(), juce::RectanglePlacement::stretchToFit);
    rounded->addAndMakeVisible (icon);
    sxSetBounds (*icon, "34, 33, left + 130, top + 130");

    const std::pair<const char*, juce::String> lines[] = {
        {"AboutBoxNameLabel", getApplicationName() + " " + sx::operatingSystemName()},
        {"AboutBoxCompanyLabel", "Parlume Software"},
        {"AboutBoxVersionLabel", juce::String ("Version : ") + kVersionText},
    };
    // Rows start at 53, 71 and 89. Each is 20 high but only 18 below the last, so neighbours
    // overlap by 2 pixels.
    int y = 53;
    for (const auto& [name, text] : lines)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        // Lets clicks on the text go through to the box behind it.
        label->setInterceptsMouseClicks (false, false);
        box->addAndMakeVisible (label);
        sxSetBounds (*label, "174, " + juce::String (y) + ", left + 190, top + 20");
        y += 18;
    }
}

//--------------------------------------------------------------------------------------------------
// Select All

void GenericAppComponent::selectAll()
{
    // The shortcut is dropped while a modal component is open or the frame is busy, and unless the
    // current tool is selected.
    if (!isPictureShown() || currentTool == nullptr || !currentTool->isSelected() || busy ||
        juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    // The tool does the selecting: it is sent the key press itself, with Command on macOS and Ctrl
    // elsewhere.
    currentTool->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
}
