#pragma once
// SxChalkboardBubbleItem: a text bubble, a line or a short paragraph written on the board in
// chalk, in an installed font, aligned left, centred or right. Its picture is the text itself,
// rendered white on transparent (BubbleText.h) while the masks are built: from it the chalk
// object's mask rendering makes the chalk and edge masks, so the text takes the chalk colour,
// texture, strength, paint and erase strokes of every chalk object.
//
// It derives from the image object for its class's sake only: the image object's five settings
// are present but neither used, stored nor copied, and the effect tells bubbles and photo objects
// apart by class name.
#include "effects/chalkboard/SxChalkboardImageItem.h"

#include <functional>
#include <memory>

class SxBubbleLookAndFeel;
class SxScrollerLookAndFeel;

// The bubble's text editor. It hands its text over (onFocusLeaving) the moment it loses the
// keyboard focus: a click on another of the bubble's controls takes the focus before that control
// changes anything, so the typed text is committed, and becomes a step of undo of its own, ahead
// of the control's change. The framework tells its listeners of the focus loss by a message only,
// which arrives after the clicked control has made its change. An editor that loses the focus
// because it is being taken off the screen (its panel removed, the window closing, the program
// quitting) hands nothing over then: what it belongs to may already be going, and the framework's
// message still commits the text if the editor is kept.
class SxBubbleTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;
    void focusLost (FocusChangeType cause) override;

    std::function<void()> onFocusLeaving;
};

class SxChalkboardBubbleItem : public SxChalkboardImageItem,
                               public juce::ComboBox::Listener,
                               public SegmentControllerCallback,
                               public juce::TextEditor::Listener,
                               private juce::Timer
{
public:
    // The image object's defaults, no picture (it is rendered from the text) and
    // savePlacementImageToPreset false; then, drawn in this order: the alignment (0..2), one of
    // the eight preset texts, the font (one of the installed fonts 1..n, the fonts that cannot
    // write the text left out: drawFontShowingText; the default font 0 only when none of them
    // writes it) and the line style (0 paragraph, 1 single line).
    SxChalkboardBubbleItem();
    ~SxChalkboardBubbleItem() override;

    // The chalk object's copy (not the image object's), then alignment, line style, text and font.
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* clone() const override;
    SxPoint getDefaultSize() const override { return {340.0f, 320.0f}; }
    // The shape of the text picture: 625 image-scale units wide, half as high for a paragraph and
    // a quarter for a single line.
    SxPoint getSizeFromPicture() override;
    juce::String getClassName() const override { return "ChalkboardBubbleItem"; }
    // Its picture is made from its text, never the photo.
    bool isBoardPhoto() const override { return false; }

    // The chalk object's keys (the picture is never written), then "alignmentMode",
    // "currentSelectedEditorStyle", "textEditorString" and "currentFontName": the typeface name
    // of the font, or for the default font the framework's placeholder name, which loading turns
    // back into the default font.
    void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options) override;
    // The chalk object's load, then the four keys (text empty, alignment and line style 0 when
    // missing). A font name that no installed font has (ignoring case) gives font 1.
    void loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options) override;

    // The picture of the text as the bubble stands (BubbleText.h), a new image the caller owns.
    SxImageRgbaBytes* makeTextPicture() const;
    // What the text picture is drawn from (the text, the font, the alignment and the line style),
    // whatever picture the bubble holds, with the masks' sides.
    std::optional<MaskInputs> maskInputs (float renderScale) const override;
    // The masks are the chalk object's, made from the text's picture.
    size_t maskBytesFor (float scale) const override;
    // The chalk object's, and the text's picture drawn (twice: the framework's, then the object's).
    size_t maskBuildScratchBytes (float scale) const override;
    // A bubble's erase mask is 500 x 500.
    int eraseMaskSide() const override;
    // The image object's randomize; the text, font, alignment and line style stay.
    void randomize() override;

    // Edit controls at fixed places: the line-style and alignment bars, the text editor, the font
    // label and box, and the chalk control (its texture list titled "Chalk Shading"). Later calls
    // add the same component to the container again; every call ends with updateControls.
    void buildEditPopover (SxComponent* container) override;
    void buttonClicked (juce::Button*) override {}
    void editPopoverShown() override
    {
        updateControls();
        updateControls();
    }
    // The colour chip or its picker: the box is rendered, then an undo snapshot pushed. Any other
    // sender (the strength slider): updateControls, an undo snapshot, the box rendered.
    void controlChanged (juce::Component* sender) override;
    // The base's refresh, then the font box selects the font (its change arrives later), the
    // editor shows the text without notification, in the font at height 25 and the text colour.
    void updateControls() override;

    // The editor's text without its carriage returns and line feeds goes back into the editor
    // (without notification) and becomes the bubble's text. The board follows as the person types:
    // the bubble is rendered kTypingRenderDelayMs later, once for all the changes made meanwhile.
    virtual void textChanged (juce::TextEditor& editor);
    // Return key or focus loss (at once, through SxBubbleTextEditor, and again when the framework's
    // message of it arrives): the editor's text without its line breaks becomes the bubble's text
    // and is rendered at once.
    // A new text the font cannot write (fontShowsText) takes a font drawn among every installed
    // font that writes it, shown in the font box and the editor; when none does, the font stays.
    // Then, when that text is not the one the last undo snapshot holds, one undo snapshot.
    virtual void textCommitted (juce::TextEditor& editor);
    // The font box's selected id becomes the font; the editor and the bubble show it at once. A
    // font chosen by hand stays while the text stays, even one that cannot write it. Then one undo
    // snapshot when the font changed (the box also reports what updateControls selects).
    virtual void fontChosen();
    // A segment of the alignment bar (alignmentControl) or of the line-style bar
    // (lineStyleControl) other than the current one: setAlignment or setLineStyle, then one undo
    // snapshot. Any other bar, and the current segment, are ignored.
    virtual void segmentChosen (int index, SegmentController* bar);

    // What the two bars do. A new alignment re-renders the bubble's box. A new line style sets
    // the height to the width x 0.5 (paragraph) or x 0.25 (single line) and re-renders the union
    // of the old and the new box, each grown by 30 screen pixels. No undo snapshot of their own.
    void setAlignment (int index);
    void setLineStyle (int index);

    // The font the bubble writes in (installed font currentFont, or the default font).
    juce::Font getFont() const;
    // The render scale of the effect's last render (1 without an effect).
    float lastRenderScale() const;

    // juce::ComboBox::Listener, SegmentControllerCallback, juce::TextEditor::Listener
    void comboBoxChanged (juce::ComboBox*) override { fontChosen(); }
    void segmentSelected (int index, juce::Component* sender) override;
    void textEditorTextChanged (juce::TextEditor& editor) override { textChanged (editor); }
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override { textCommitted (editor); }
    void textEditorFocusLost (juce::TextEditor& editor) override { textCommitted (editor); }

    static constexpr int kTypingRenderDelayMs = 120;

    int alignmentMode = 0;
    juce::String textEditorString;
    int currentFont = 0;
    int currentSelectedEditorStyle = 0;
    juce::Component::SafePointer<juce::TextEditor> textEditor;
    juce::Component::SafePointer<juce::ComboBox> fontBox;
    SxPackedColor textColor = sxPackColor (0, 0, 0, 255);
    SegmentController* alignmentControl = nullptr;
    SegmentController* lineStyleControl = nullptr;

protected:
    // Renders the text into a new picture, then the chalk object's masks from it, and lets the
    // picture go: the board draws the masks, and the text is rendered again when they are rebuilt.
    // So a bubble holds no picture.
    void buildMasks (float scale, SxPoint size) override;

private:
    // Renders the text and masks now (under the effect's lock) and then the area.
    void rerender (const SxBounds& area);
    void showFontInEditor();
    // After a commit: a text the font was not settled for, and that it cannot write, takes a
    // drawn font that writes it.
    void giveTextAFontThatWritesIt();
    // The typed text's render, kTypingRenderDelayMs after the first change since the last one.
    void timerCallback() override;
    // An undo snapshot of an edit made in the controls.
    void pushUndoStep();

    // The text of the latest undo snapshot taken or restored (typing changes the text at once, so
    // a snapshot pushed for anything else may already hold it).
    juce::String textInUndoSnapshot;

    // The text the font was last drawn, chosen, loaded or copied for.
    juce::String fontSettledForText;
    std::unique_ptr<SxBubbleLookAndFeel> bubbleLookAndFeel;
    std::unique_ptr<SxScrollerLookAndFeel> editorLookAndFeel;
};

// The eight texts a new bubble starts with.
const juce::StringArray& bubblePresetTexts();

// The text without carriage returns and line feeds.
juce::String withoutLineBreaks (const juce::String& text);
