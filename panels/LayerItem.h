#pragma once
// The rows of the layer panel (LayerController): one LayerItem per layer above the photo, showing
// a background, the layer's name (editable in place once the layer is selected), a visibility box
// and, as the layer declares them, an opacity slider, a source-picture button and a blend-mode
// chooser (CompositeModeLayerItem); below the strip one SubLayerItem per sub-layer.
//
// A row changes its layer directly and asks the frame (the panel's delegate) for a render and an
// undo snapshot where the change needs them. The panel owns the rows through its row container;
// a row owns its children, its sub-rows through its sub-row container. The source wizard a row
// opens belongs to its slide-in: the row only watches it. Message thread only.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Layer;
class LayerController;
class LayerControllerDelegate;
class LayerItem;
class SelectSourceWizard;
class SxComboBox;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxSliderBase;

class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    // The user finished editing the row's name; name is the label's new text.
    virtual void layerNameChanged (const juce::String& name) = 0;
};

// Told by the source wizard that it took a new source picture.
class SelectSourceDelegate
{
public:
    // The wizard holds the new picture (its sourceImage) and has placed it when this is called.
    virtual void sourceImageChanged() = 0;
    virtual ~SelectSourceDelegate() = default;
};

// The name of a row.
class LayerCenterItem : public SxComponent, public juce::Button::Listener, public juce::Label::Listener
{
public:
    // callback (the row) hears of name edits; not owned.
    LayerCenterItem (const juce::String& name, LayerCenterItemCallback* callback);
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    // A click on the name of an unselected row, not ending a drag, selects that row alone.
    void mouseUp (const juce::MouseEvent&) override;
    virtual void controlChanged (juce::Component*) {}
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    // Builds the name label (editable once the row's layer is selected).
    virtual void createContent();
    // Passes an edited name on to the callback.
    void labelTextChanged (juce::Label* label) override;

    LayerCenterItemCallback* callback;
    SxLabel* label = nullptr; // a child
    juce::String name;
    LayerItem* ownerItem = nullptr;
};

class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;
    // A smaller, centred name label.
    void createContent() override;
    // A click selects the sub-layer's row alone (drags are not checked).
    void mouseUp (const juce::MouseEvent&) override;
};

class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback,
                  public juce::Slider::Listener,
                  public juce::ComboBox::Listener,
                  public SelectSourceDelegate
{
public:
    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    static constexpr int kItemHeight = 41;
    static constexpr int kSubRowHeight = 26;
    static constexpr int kSubRowTimer = 150;

    // Shows the layer's visibility and selection (background, editable name), sub-rows too.
    void updateComponent() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    // A click that ends no drag selects the row (command toggles) without scrolling.
    void mouseUp (const juce::MouseEvent&) override;

    // The visibility box flips the layer's visibility, renders (quietly when nothing above
    // changes) and pushes an undo snapshot; the opacity slider sets the opacity, renders from the
    // layer up and pushes a snapshot; the source button opens the source wizard. Anything else
    // goes to the layer's own controlChanged.
    void controlChanged (juce::Component* control) override;
    // The strip's height without sub-rows.
    virtual int getItemHeight() const { return kItemHeight; }
    // The item height plus one sub-row height per sub-layer when the layer shows its sub-layers.
    virtual int getTotalHeight() const;
    // Whether any of the sub-layers is selected.
    virtual bool isSubLayerSelected() const;
    // kSubRowTimer fades in the sub-rows after a layout.
    void timerCallback (int timerId) override;
    // Builds the row's children for the layer (background, name, visibility box and the controls
    // the layer declares) at the row's present width; once, after the row has its bounds.
    virtual void createContent();
    // The row's background picture, selected or not.
    virtual juce::Image getBackgroundImage (bool selected) const;
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    void sliderValueChanged (juce::Slider* s) override { controlChanged (s); }
    void comboBoxChanged (juce::ComboBox* c) override { controlChanged (c); }
    // The layer's sub-layers (whether or not they show).
    virtual int getSubLayerCount() const;
    // Adds the sub-layer to the layer (index -1 appends, else just after that position) and its row.
    virtual LayerItem* addSubLayerItem (Layer* subLayer, int index);
    // Moves a sub-row, and its sub-layer in the layer, to newIndex (bottom first), animating the
    // others to their places. No render, no undo snapshot.
    virtual void moveSubLayerItem (int newIndex, LayerItem* subRow);
    // Moves the sub-rows (animated) to their places below the strip, the last at the top.
    virtual void layoutSubLayerItems();
    // The sub-row index whose slot's middle is nearest the dragged sub-row's middle.
    virtual int findSubLayerDropIndex (LayerItem* subRow) const;
    virtual void hideVisibilityCheckbox();
    // Opens the source wizard for the layer in the effect control panel (the canvas's active
    // tool is put down first). Nothing without the frame.
    virtual void selectSourceImage();
    // Renames the layer (no render, no undo snapshot).
    void layerNameChanged (const juce::String& newName) override;
    void sourceImageChanged() override {}

    // The frame's services, through the panel (null without a panel or delegate).
    LayerControllerDelegate* frame() const;
    // The wizard this row opened, while it is open.
    SelectSourceWizard* getSourceWizard() const;

    juce::Component::SafePointer<juce::Component> sourceWizard; // the slide-in's; cleared when it goes
    Layer& layer;
    LayerController* owner = nullptr;
    EaseComponentAnimator animator;
    bool isBeingDragged = false;
    bool showsPinnedIcon;
    LayerCenterItem* centerItem = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    std::vector<LayerItem*> subLayerItems; // owned by subLayerContainer
    SxImageComponent* background = nullptr;
    SxImageButton* visibilityCheckbox = nullptr;
    SxImageButton* sourceImageButton = nullptr;
    SxComponent* subLayerContainer = nullptr;

protected:
    void showVisibility (bool visible, bool parentHidden);
    void setContainerBounds();
    SxSliderBase* makeOpacitySlider();
    std::unique_ptr<juce::LookAndFeel> sliderLook;
};

class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer& subLayer, LayerItem& parentItem);
    // Visibility shows dimmed while the parent layer is hidden.
    void updateComponent() override;
    // The visibility box flips the sub-layer's visibility and tells it
    // (subLayerVisibilityChanged); no render or undo snapshot here. Anything else as a row.
    void controlChanged (juce::Component* control) override;
    void createContent() override;
    juce::Image getBackgroundImage (bool selected) const override;
    // A press or a release that ends no drag selects the sub-row alone.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    Layer& subLayer;
    LayerItem* parentItem;
};

class CompositeModeLayerItem : public LayerItem
{
public:
    // compositeModeValue: the layer's stored blend mode, which the chooser writes (not owned).
    CompositeModeLayerItem (Layer& layer, int* compositeModeValue);
    ~CompositeModeLayerItem() override;
    // The chooser writes the mode, renders from the layer up and pushes an undo snapshot.
    void controlChanged (juce::Component* control) override;
    int getItemHeight() const override { return 61; }
    void createContent() override;
    juce::Image getBackgroundImage (bool selected) const override;

    // The blend modes in the chooser's order; the item id is the stored mode plus 1.
    static const juce::StringArray& modeNames();

    int* compositeModeValue;
    SxComboBox* paintComboBox = nullptr; // a child

private:
    std::unique_ptr<juce::LookAndFeel> comboLook;
};

// A new row for the layer (the layer model's row factory hands this out): with compositeMode, the
// row with the blend-mode chooser bound to that value; hideVisibility hides the visibility box.
LayerItem* sxMakeLayerRow (Layer& layer, int* compositeMode, bool hideVisibility);
