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
    virtual void layerNameChanged (const juce::String& name) = 0;
};

// Told by the source wizard that it took a new source picture.
class SelectSourceDelegate
{
public:
    virtual void sourceImageChanged() = 0;
    virtual ~SelectSourceDelegate() = default;
};

// The name of a row.
class LayerCenterItem : public SxComponent, public juce::Button::Listener, public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& name, LayerCenterItemCallback* callback);
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    virtual void controlChanged (juce::Component*) {}
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    virtual void createContent();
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
    void createContent() override;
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

    void updateComponent() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;

    void controlChanged (juce::Component* control) override;
    virtual int getItemHeight() const { return kItemHeight; }
    // The item height plus one sub-row height per sub-layer when the layer shows its sub-layers.
    virtual int getTotalHeight() const;
    virtual bool isSubLayerSelected() const;
    void timerCallback (int timerId) override;
    virtual void createContent();
    virtual juce::Image getBackgroundImage (bool selected) const;
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    void sliderValueChanged (juce::Slider* s) override { controlChanged (s); }
    void comboBoxChanged (juce::ComboBox* c) override { controlChanged (c); }
    virtual int getSubLayerCount() const;
    // Adds the sub-layer to the layer (index -1 appends, else just after that position) and its row.
    virtual LayerItem* addSubLayerItem (Layer* subLayer, int index);
    virtual void moveSubLayerItem (int newIndex, LayerItem* subRow);
    virtual void layoutSubLayerItems();
    virtual int findSubLayerDropIndex (LayerItem* subRow) const;
    virtual void hideVisibilityCheckbox();
    virtual void selectSourceImage();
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
    void updateComponent() override;
    void controlChanged (juce::Component* control) override;
    void createContent() override;
    juce::Image getBackgroundImage (bool selected) const override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    Layer& subLayer;
    LayerItem* parentItem;
};

class CompositeModeLayerItem : public LayerItem
{
public:
    CompositeModeLayerItem (Layer& layer, int* compositeModeValue);
    ~CompositeModeLayerItem() override;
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
