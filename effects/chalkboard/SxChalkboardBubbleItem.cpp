#include "effects/chalkboard/SxChalkboardBubbleItem.h"

#include "effects/chalkboard/BubbleText.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/StoredPictureSizes.h"
#include "effects/chalkboard/SxBubbleLookAndFeel.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/SxPropertySet.h"
#include "ui/SegmentController.h"
#include "ui/SxComponent.h"
#include "ui/SxScroller.h"

#include <cmath>
#include <memory>

namespace
{

// trunc(random x count), kept inside 0..count - 1 (0 for an empty range).
int randomIndex (int count)
{
    return sx::clampInt (sx::truncToInt (effectRandomFloat() * static_cast<float> (count)), 0,
                         std::max (count - 1, 0));
}

float heightFactor (int lineStyle)
{
    return lineStyle == 0 ? 0.5f : 0.25f;
}
} // namespace

const juce::StringArray& bubblePresetTexts()
{
    static const juce::StringArray texts = {"Menu",          "Things To Do:",    "Back In A Bit",
                                            "Went Shopping", "Out With Friends", "Dinner Is In The Oven",
                                            "Call Me",       "Back Soon"};
    return texts;
}

juce::String withoutLineBreaks (const juce::String& text)
{
    return text.removeCharacters ("\r\n");
}

SxChalkboardBubbleItem::SxChalkboardBubbleItem()
{
    savePlacementImageToPreset = false;
    showsEditMenuButton = true;

    alignmentMode = randomIndex (3);
    textEditorString = bubblePresetTexts()[randomIndex (bubblePresetTexts().size())];
    // A draw over the installed fonts, without the fonts that cannot write the text (a symbol or
    // math font would draw it as boxes or not at all). Not the framework's default font: the font
    // box lists the installed fonts only and would show none.
    const int fonts = static_cast<int> (installedFonts().size());
    currentFont = drawFontShowingText (effectRandomFloat(), 1, fonts, textEditorString).value_or (0);
    fontSettledForText = textEditorString;
    currentSelectedEditorStyle = randomIndex (2);
    textInUndoSnapshot = textEditorString;
}

SxChalkboardBubbleItem::~SxChalkboardBubbleItem()
{
    stopTimer();
    // The controls go before the looks they use; they report nothing on the way out (taking the
    // panel down moves the focus away from the editor, which commits no text then).
    if (textEditor != nullptr)
    {
        textEditor->removeListener (this);
        if (auto* editor = dynamic_cast<SxBubbleTextEditor*> (textEditor.getComponent()))
            editor->onFocusLeaving = nullptr;
    }
    if (fontBox != nullptr)
        fontBox->removeListener (this);
    delete popoverPanel.getComponent();
}

void SxChalkboardBubbleItem::copyFrom (const SxFunItem& other)
{
    SxChalkboardFunItem::copyFrom (other);
    // The picture is made from the text, so a copy never stores it either.
    savePlacementImageToPreset = false;
    if (const auto* bubbleItem = dynamic_cast<const SxChalkboardBubbleItem*> (&other))
    {
        alignmentMode = bubbleItem->alignmentMode;
        currentSelectedEditorStyle = bubbleItem->currentSelectedEditorStyle;
        textEditorString = bubbleItem->textEditorString;
        textInUndoSnapshot = textEditorString;
        currentFont = bubbleItem->currentFont;
        fontSettledForText = bubbleItem->fontSettledForText;
    }
}

SxFunItem* SxChalkboardBubbleItem::clone() const
{
    return new SxChalkboardBubbleItem();
}

SxPoint SxChalkboardBubbleItem::getSizeFromPicture()
{
    const float width = getImageScale() * 625.0f;
    return {width, width * heightFactor (currentSelectedEditorStyle)};
}

void SxChalkboardBubbleItem::saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options)
{
    SxChalkboardFunItem::saveToPropertySet (set, options);
    if (options.undoSnapshot)
        textInUndoSnapshot = textEditorString;
    set.setInt ("alignmentMode", alignmentMode);
    set.setInt ("currentSelectedEditorStyle", currentSelectedEditorStyle);
    set.setString ("textEditorString", textEditorString);
    const int fonts = static_cast<int> (installedFonts().size());
    set.setString ("currentFontName", currentFont >= 1 && currentFont <= fonts
                                          ? installedFontOrDefault (currentFont).getTypefaceName()
                                          : defaultFontStoredName());
}

void SxChalkboardBubbleItem::loadFromPropertySet (const SxPropertySet& set,
                                                  const LayerSettingsOptions& options)
{
    SxChalkboardFunItem::loadFromPropertySet (set, options);
    textEditorString = set.getValue ("textEditorString", {});
    textInUndoSnapshot = textEditorString;
    alignmentMode = set.getIntValue ("alignmentMode", 0);
    currentSelectedEditorStyle = set.getIntValue ("currentSelectedEditorStyle", 0);
    const juce::String fontName = set.getValue ("currentFontName", {});
    if (fontName == defaultFontStoredName())
        currentFont = 0;
    else
        currentFont = std::max (1, findInstalledFont (fontName));
    fontSettledForText = textEditorString;
    updateControls();
}

juce::Font SxChalkboardBubbleItem::getFont() const
{
    return installedFontOrDefault (currentFont);
}

float SxChalkboardBubbleItem::lastRenderScale() const
{
    const float scale = effect != nullptr ? effect->getRenderContext()->renderScale : 1.0f;
    return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
}

int SxChalkboardBubbleItem::eraseMaskSide() const
{
    return kBubbleEraseMaskSide;
}

SxImageRgbaBytes* SxChalkboardBubbleItem::makeTextPicture() const
{
    const int pictureHeight =
        currentSelectedEditorStyle == 1 ? bubble::singleLineHeight : bubble::paragraphHeight;
    return new SxImageRgbaBytes (bubble::renderText (textEditorString, getFont(), alignmentMode,
                                                     currentSelectedEditorStyle != 0, pictureHeight));
}

std::optional<SxChalkboardFunItem::MaskInputs> SxChalkboardBubbleItem::maskInputs (float renderScale) const
{
    MaskInputs inputs;
    inputs.className = getClassName();
    inputs.text = textEditorString;
    inputs.width = chalkMaskSide (scale.x, renderScale);
    inputs.height = chalkMaskSide (scale.y, renderScale);
    inputs.settings = {static_cast<float> (currentFont), static_cast<float> (alignmentMode),
                       static_cast<float> (currentSelectedEditorStyle)};
    return inputs;
}

size_t SxChalkboardBubbleItem::maskBytesFor (float scale) const
{
    return SxChalkboardFunItem::maskBytesFor (scale);
}

size_t SxChalkboardBubbleItem::maskBuildScratchBytes (float scale) const
{
    const auto textPixels =
        static_cast<size_t> (bubble::pictureWidth) * static_cast<size_t> (bubble::paragraphHeight);
    return SxChalkboardFunItem::maskBuildScratchBytes (scale) + 2 * textPixels * sizeof (SxPackedColor);
}

void SxChalkboardBubbleItem::buildMasks (float scale, SxPoint size)
{
    const int width = chalkMaskSide (size.x, scale), height = chalkMaskSide (size.y, scale);
    const int pictureHeight =
        currentSelectedEditorStyle == 1 ? bubble::singleLineHeight : bubble::paragraphHeight;
    const SxBounds text = imageBounds (bubble::pictureWidth, pictureHeight);
    if (chalkMaskEnlarges (text, chalkMaskPictureArea (width, height)))
    {
        // Masks wider than the text picture are drawn from its colours.
        picture.reset (makeTextPicture());
        SxChalkboardFunItem::buildMasks (scale, size);
    }
    else
    {
        // What the masks take of the text is its grey, which goes once it is drawn into the chalk
        // mask (before the edge steps' planes are made: builds run side by side).
        std::unique_ptr<SxImageAlphaByte> grey (bubble::renderTextGrey (
            textEditorString, getFont(), alignmentMode, currentSelectedEditorStyle != 0, pictureHeight));
        buildMasksFrom (
            width, height,
            [&grey, &text] (SxImageAlphaByte& mask, const SxBounds& into, MaskOrigin origin)
            {
                jassert (grey != nullptr); // drawn once
                buildChalkMaskFromGrey (mask, *grey, text, into, origin);
                grey.reset();
            },
            scale);
    }
    // What the board draws of the text is in the masks: its picture (2500 pixels wide, many times
    // the masks' bytes) goes, and is drawn again when they are rebuilt.
    picture.reset();
}

void SxChalkboardBubbleItem::randomize()
{
    SxChalkboardImageItem::randomize();
    if (popoverPanel != nullptr)
        updateControls();
}

void SxChalkboardBubbleItem::rerender (const SxBounds& area)
{
    rebuildMasksNow (lastRenderScale());
    renderArea (area);
}

void SxChalkboardBubbleItem::controlChanged (juce::Component* sender)
{
    if (colourChanged (sender))
        return;
    updateControls();
    pushUndo();
    renderBoundingBox();
}

void SxChalkboardBubbleItem::textChanged (juce::TextEditor& editor)
{
    const juce::String text = withoutLineBreaks (editor.getText());
    if (text != editor.getText())
        editor.setText (text, false);
    {
        auto guard = lockAgainstRendering();
        textEditorString = text;
    }
    if (bubbleLookAndFeel != nullptr)
        bubbleLookAndFeel->bubbleText = text;
    if (!isTimerRunning())
        startTimer (kTypingRenderDelayMs);
}

void SxChalkboardBubbleItem::timerCallback()
{
    stopTimer();
    rerender (quadBoundingBox (*this));
}

void SxChalkboardBubbleItem::textCommitted (juce::TextEditor& editor)
{
    stopTimer();
    {
        auto guard = lockAgainstRendering();
        textEditorString = withoutLineBreaks (editor.getText());
    }
    giveTextAFontThatWritesIt();
    rerender (quadBoundingBox (*this));
    // Return and the focus loss that follows it commit the same text: one step of undo.
    if (textEditorString != textInUndoSnapshot)
        pushUndoStep();
}

void SxChalkboardBubbleItem::giveTextAFontThatWritesIt()
{
    if (textEditorString == fontSettledForText)
        return;
    fontSettledForText = textEditorString;
    if (fontShowsText (currentFont, textEditorString))
        return;
    // Any installed font, the last one too (it may be the only one with the letters), and not the
    // default font, which the font box cannot name.
    const int fonts = static_cast<int> (installedFonts().size());
    const auto drawn = drawFontShowingText (effectRandomFloat(), 1, fonts, textEditorString);
    if (!drawn)
        return;
    {
        auto guard = lockAgainstRendering();
        currentFont = *drawn;
    }
    if (fontBox != nullptr)
        fontBox->setSelectedId (currentFont, juce::dontSendNotification);
    showFontInEditor();
}

void SxChalkboardBubbleItem::fontChosen()
{
    bool changed = false;
    if (fontBox != nullptr)
    {
        auto guard = lockAgainstRendering();
        changed = fontBox->getSelectedId() != currentFont;
        currentFont = fontBox->getSelectedId();
    }
    fontSettledForText = textEditorString;
    showFontInEditor();
    rerender (quadBoundingBox (*this));
    // The box also reports what updateControls selects, which is the bubble's own font.
    if (changed)
        pushUndoStep();
}

void SxChalkboardBubbleItem::pushUndoStep()
{
    textInUndoSnapshot = textEditorString;
    pushUndo();
}

void SxChalkboardBubbleItem::segmentSelected (int index, juce::Component* sender)
{
    segmentChosen (index, dynamic_cast<SegmentController*> (sender));
}

void SxChalkboardBubbleItem::segmentChosen (int index, SegmentController* bar)
{
    if (bar == nullptr)
        return;
    if (bar == alignmentControl && index != alignmentMode)
        setAlignment (index);
    else if (bar == lineStyleControl && index != currentSelectedEditorStyle)
        setLineStyle (index);
    else
        return;
    pushUndoStep();
}

void SxChalkboardBubbleItem::setAlignment (int index)
{
    const SxBounds area = quadBoundingBox (*this);
    {
        auto guard = lockAgainstRendering();
        alignmentMode = index;
    }
    rerender (area);
}

void SxChalkboardBubbleItem::setLineStyle (int index)
{
    const float margin = screenToImage (30.0f);
    auto grown = [margin] (SxBounds box)
    {
        if (!isEmptyRect (box))
            growRect (box, margin);
        return box;
    };
    SxBounds area = grown (quadBoundingBox (*this));
    {
        auto guard = lockAgainstRendering();
        currentSelectedEditorStyle = index;
        scale.y = scale.x * heightFactor (index);
        update();
    }
    unionRect (area, grown (quadBoundingBox (*this)));
    rerender (area);
}
