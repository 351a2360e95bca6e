/*
 * Builds and runs the rows of a layer list: a row assembles child controls from what its layer
 * declares, and button, slider and chooser events all arrive at controlChanged, which writes to
 * the layer and, where needed, asks the layer manager for a render and the frame for an undo
 * snapshot. A row needs its owner and bounds expression before createContent, because sub-rows
 * copy the owner and the row's height is written into the expression. Sub-rows and the layer's
 * sub-layers are two lists in one shared order, bottom first, so they must change together. A
 * row's animator slides its sub-rows and, after a timer, fades them in.
 */
#include "panels/LayerItem.h"

#include "panels/LayerArtwork.h"
#include "panels/LayerController.h"
#include "panels/SelectSourceWizard.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/SxComboBox.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"
#include "ui/SxSliderBase.h"
#include "ui/looks/SxSliderLookAndFeel.h"

#include <algorithm>

namespace
{
using sx::layerart::Picture;
using sx::layerart::picture;

// Marks selected text while a layer name or an opacity value is being typed.
const juce::Colour highlight (142, 210, 219);

void setButtonPictures (SxImageButton& button, const juce::Image& up, const juce::Image& down)
{
    // The up picture also serves for hovering, so the button changes only while pressed. The
    // pictures scale to the button, never the button to the pictures, which keeps the row's layout
    // fixed.
    button.setImages (false, true, true, up, 1.0f, juce::Colours::transparentBlack, up, 1.0f,
                      juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
}

// A row's bounds expression with its height replaced: "a, b, c, top + height".
juce::String withHeight (const juce::String& expression, const juce::String& top, int height)
{
    // Works only on an expression of exactly four comma-separated parts; anything else, including
    // an empty one, gives an empty string, and callers then leave the bounds alone. With an empty
    // top and height 61, "0, 30, left + parent.width, top + 41" becomes "0, 30, left +
    // parent.width, top + 61".
    juce::StringArray parts;
    parts.addTokens (expression, ",", {});
    if (parts.size() != 4)
        return {};
    return parts[0].trim() + ", " + (top.isEmpty() ? parts[1].trim() : top) + ", " + parts[2].trim() + ", top + " +
           juce::String (height);
}

void animateTo (EaseComponentAnimator& animator, juce::Component& c, juce::Rectangle<int> to, float alpha)
{
    // A positioner left over from a bounds expression could place the component again and undo the
    // move, so it goes before the animation starts.
    sxClearPositioner (c);
    animator.animateComponent (&c, to, alpha, 150, false, 0, 0.5, 0.5);
}
} // namespace

//--------------------------------------------------------------------------------------------------
// Names

LayerCenterItem::LayerCenterItem (const juce::String& itemName, LayerCenterItemCallback* cb)
    : SxComponent ({}), callback (cb), name (itemName)
{
}

// Separate from the constructor because it is virtual: called from there, it would build this
// version's label even for a SubLayerCenterItem. The row therefore has to call it once itself.
void LayerCenterItem::createContent()
{
    auto* back = new SxImageComponent ({});
    back->setImage (picture (Picture::nameBackground), juce::RectanglePlacement::stretchToFit);
    back->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (back);
    sxSetBounds (*back, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel ({}, name);
    sxSetBounds (*label, "3, -1, left + 95, top + 22");
    label->addListener (this);
    addAndMakeVisible (label);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    // The label covers most of this component and would keep the clicks to itself; listening to it
    // brings them to mouseUp here. The false leaves out the label's own children, such as its text
    // editor.
    label->addMouseListener (this, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    // Every state is transparent so that the name background picture shows through, during editing
    // too.
    for (auto id : {juce::Label::backgroundColourId, juce::Label::outlineColourId,
                    juce::Label::backgroundWhenEditingColourId, juce::Label::outlineWhenEditingColourId})
        label->setColour (id, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, highlight);
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    if (callback != nullptr)
        callback->layerNameChanged (changed->getText());
}

void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    // Once the layer is selected, clicks are left to the label, which updateComponent has made
    // editable. A label handles a release before its listeners hear of it, so the click that
    // selects the row does not open the editor as well; the next click does.
    if (ownerItem == nullptr || ownerItem->owner == nullptr || ownerItem->isBeingDragged ||
        ownerItem->layer.isSelected())
        return;
    ownerItem->owner->selectLayerItem (ownerItem, false, false);
}

// Unlike the base version this adds no label listener and no background picture, so the callback
// never hears of a name edit from a sub-row.
void SubLayerCenterItem::createContent()
{
    label = new SxLabel ({}, name);
    sxSetBounds (*label, "0, 0, left + 95, top + 20");
    addAndMakeVisible (label);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (52, 52, 52));
    label->addMouseListener (this, false);
}

void SubLayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    if (ownerItem == nullptr || ownerItem->owner == nullptr || ownerItem->layer.isSelected())
        return;
    ownerItem->owner->selectLayerItem (ownerItem, false, false);
}

//--------------------------------------------------------------------------------------------------
// Layer rows

LayerItem::LayerItem (Layer& l) : SxComponent ({}), layer (l), showsPinnedIcon (l.isPinned())
{
    setWantsKeyboardFocus (true);
}

// The slider is a child component and still exists while this body runs, so it lets go of its look
// here. The timer and the animations stop first, since both work on the sub-rows.
LayerItem::~LayerItem()
{
    stopTimer (kSubRowTimer);
    animator.cancelAllAnimations (false);
    if (opacitySlider != nullptr)
        opacitySlider->setLookAndFeel (nullptr);
}

LayerControllerDelegate* LayerItem::frame() const
{
    return owner != nullptr ? owner->delegate : nullptr;
}

SelectSourceWizard* LayerItem::getSourceWizard() const
{
    // The watched pointer turns null when the wizard is deleted, and the cast of null is null, so
    // callers need only one check.
    return dynamic_cast<SelectSourceWizard*> (sourceWizard.getComponent());
}

int LayerItem::getTotalHeight() const
{
    // With three sub-layers showing, a plain row is 41 + 3 * 26 = 119 high, and a row with a
    // blend-mode chooser 61 + 78 = 139. With the sub-layers folded away only the strip counts.
    return getItemHeight() + (layer.showsSubLayers ? kSubRowHeight * getSubLayerCount() : 0);
}

int LayerItem::getSubLayerCount() const
{
    // Counts the layer's list, not the rows, so the result already includes a new sub-layer before
    // its row has been made. addSubLayerItem relies on this.
    return static_cast<int> (layer.getSubLayers().size());
}

bool LayerItem::isSubLayerSelected() const
{
    return std::any_of (subLayerItems.begin(), subLayerItems.end(),
                        [] (const LayerItem* s) { return s->layer.isSelected(); });
}

juce::Image LayerItem::getBackgroundImage (bool selected) const
{
    return picture (selected ? Picture::rowBackgroundSelected : Picture::rowBackground);
}

// The up picture shows the present state and the pressed picture the state a click would lead to.
// A visible sub-layer under a hidden parent gets the dim picture, with the hidden one while
// pressed. Does nothing before the box has been created.
void LayerItem::showVisibility (bool visible, bool parentHidden)
{
    if (visibilityCheckbox == nullptr)
        return;
    const auto& shown = picture (Picture::checkVisible);
    const auto& hidden = picture (Picture::checkHidden);
    const auto& dim = picture (Picture::checkParentHidden);
    if (parentHidden)
        setButtonPictures (*visibilityCheckbox, visible ? dim : hidden, visible ? hidden : dim);
    else
        setButtonPictures (*visibilityCheckbox, visible ? shown : hidden, visible ? hidden : shown);
}

SxSliderBase* LayerItem::makeOpacitySlider()
{
    auto* slider = new SxSliderBase ("layerOpacitySlider");
    // A drag reports once, at its end, so it costs one render and one undo step instead of one for
    // each value passed on the way.
    slider->setChangeNotificationOnlyOnRelease (true);
    slider->look = getSliderLookAndFeel();
    slider->setLookAndFeel (slider->look);
    addAndMakeVisible (slider);
    slider->setBounds (192, 15, 33, 14);
    slider->setRange (0.0, 1.0, 0.01);
    // Turning the wheel with the pointer over the slider must not change the opacity by accident.
    slider->setScrollWheelEnabled (false);
    // Sent without notification, because showing the stored opacity is not an edit and must not
    // reach controlChanged.
    slider->setValue (layer.getOpacity(), juce::dontSendNotification);
    slider->addListener (this);
    slider->setPopupDisplayEnabled (false, false, nullptr);
    slider->setSliderStyle (juce::Slider::LinearBar);
    slider->setTextValueSuffix ("%");
    slider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
    slider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
    slider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
    slider->setColour (juce::Slider::textBoxHighlightColourId, highlight);
    slider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the "
                        "number.");
    return slider;
}

void LayerItem::setContainerBounds()
{
    // The container starts one pixel inside the strip, at 40 for a plain row, and
    // layoutSubLayerItems places its first sub-row at 1, so that sub-row begins at 41, just below
    // the strip. The height depends on the sub-layer count, so this must run again whenever the
    // count changes.
    subLayerContainer->setBounds ("0, " + juce::String (getItemHeight() - 1) + ", left + parent.width, top + " +
                                  juce::String (kSubRowHeight * getSubLayerCount()));
}

void LayerItem::createContent()
{
    // Added first so that it lies behind the other children. Its picture and height come from
    // virtual methods, which lets a derived row change both without building its own strip.
    background = new SxImageComponent ({});
    sxSetBounds (*background, "0, 0, left + parent.width, top + " + juce::String (getItemHeight()));
    addAndMakeVisible (background);

    centerItem = new LayerCenterItem (layer.getDisplayName(), this);
    centerItem->createContent();
    centerItem->setSize (100, 20);
    addAndMakeVisible (centerItem);
    // Centring uses the present size, so setSize has to come first: a 100 by 20 name centred on
    // (130, 22) has its top left corner at (80, 12).
    centerItem->setCentrePosition (130, 22);
    centerItem->ownerItem = this;

    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    background->setInterceptsMouseClicks (false, false);

    if (layer.hasOpacityControl())
        opacitySlider = makeOpacitySlider();

    if (layer.hasSourceImageControl())
    {
        sourceImageButton = new SxImageButton ("srcImageButton");
        addAndMakeVisible (sourceImageButton);
        sxSetBounds (*sourceImageButton, "45, 11, left + 20, top + 20");
        setButtonPictures (*sourceImageButton, picture (Picture::sourceButton), picture (Picture::sourceButtonDown));
        sourceImageButton->addListener (this);
    }

    if (showsPinnedIcon)
    {
        auto* pin = new SxImageComponent ({});
        pin->setImage (picture (Picture::pinned), juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (pin);
        pin->setBounds (190, 10, 20, 20);
        pin->setInterceptsMouseClicks (false, false);
    }

    visibilityCheckbox = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityCheckbox);
    sxSetBounds (*visibilityCheckbox, "6, 11, left + 20, top + 20");
    showVisibility (layer.isVisible(), false);
    visibilityCheckbox->addListener (this);

    // Such a layer goes on rendering when hidden, so the box would promise something it cannot do.
    // It is only made invisible, not removed, so showVisibility can still set its pictures.
    if (layer.rendersWhenHidden())
        hideVisibilityCheckbox();

    // Gives the row its own strip height, for example 61 with a blend-mode chooser, and keeps the
    // left, top and width the panel chose. This is why the bounds expression must be set
    // beforehand.
    const auto resized = withHeight (boundsExpression, {}, getItemHeight());
    if (resized.isNotEmpty())
        setBounds (resized);

    subLayerContainer = new SxComponent ("ItemLayerContainer");
    setContainerBounds();
    addAndMakeVisible (subLayerContainer);

    const auto& subs = layer.getSubLayers();
    // The slots are null until the loop below fills them. Methods that walk this list do not check
    // for null, so none of them may run before the loop ends.
    subLayerItems.assign (subs.size(), nullptr);
    int top = 0;
    // Runs from the last sub-layer to the first, because the last is shown at the top, while each
    // row is still stored at its sub-layer's own index. With three sub-layers, index 2 gets top 0,
    // index 1 gets 26 and index 0 gets 52. Testing before decrementing keeps the unsigned counter
    // from wrapping and copes with an empty list.
    for (size_t k = subs.size(); k-- > 0;)
    {
        auto* row = new SubLayerItem (*subs[k], *this);
        row->setName ("SubLayer" + juce::String (static_cast<int> (k)));
        row->setBounds ("0, " + juce::String (top) + ", left + parent.width, top + " + juce::String (kSubRowHeight));
        subLayerContainer->addAndMakeVisible (row);
        row->createContent();
        subLayerItems[k] = row;
        top += kSubRowHeight;
    }
    layoutSubLayerItems();
}

void LayerItem::updateComponent()
{
    showVisibility (layer.isVisible(), false);
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    for (auto* sub : subLayerItems)
        sub->updateComponent();
    // One click opens the editor, but only on a selected layer. The last false keeps what was
    // typed when the label loses the focus, instead of discarding it.
    if (centerItem != nullptr && centerItem->label != nullptr)
        centerItem->label->setEditable (layer.isSelected(), false, false);
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (!isBeingDragged && owner != nullptr)
        owner->selectLayerItem (this, e.mods.isCommandDown(), true);
}

void LayerItem::controlChanged (juce::Component* control)
{
    // Controls are told apart by component name, so these strings must match the names given where
    // the controls are created; a control with another name falls through to the layer's own
    // controlChanged. Without a panel the layer's manager is used, so a lone row still gets its
    // render.
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    LayerManager* manager = owner != nullptr ? owner->layerManager : layer.getManager();
    if (name == "layerVisibleCheckbox")
    {
        layer.setVisible (!layer.isVisible());
        const bool changedAbove = manager != nullptr && manager->invalidateAbove (&layer, false);
        // The status overlay is left out when nothing above changed and the layer was either just
        // hidden or is shown without being dirty. Showing a dirty layer keeps the overlay. The
        // request applies to the next render, so it must precede requestRender.
        if (!changedAbove && (!layer.isVisible() || !layer.isDirty()))
            if (auto* f = frame())
                f->setQuietNextRender();
        if (manager != nullptr)
            manager->requestRender (nullptr);
        updateComponent();
        if (auto* f = frame())
            f->pushUndoState();
    }
    else if (name == "layerOpacitySlider")
    {
        layer.setOpacity (static_cast<float> (opacitySlider->getValue()));
        layer.controlChanged (control);
        // The new opacity shows in the next render, and the change is one undo step.
        if (manager != nullptr)
            manager->invalidateFrom (&layer, true);
        if (auto* f = frame())
            f->pushUndoState();
    }
    else if (name == "srcImageButton")
    {
        selectSourceImage();
        updateComponent();
    }
    else
        layer.controlChanged (control);
}

void LayerItem::timerCallback (int timerId)
{
    // A timer repeats until stopped, and the fade is wanted once for each layout.
    stopTimer (timerId);
    if (timerId != kSubRowTimer)
        return;
    for (auto* sub : subLayerItems)
        if (!sub->isVisible() || sub->getAlpha() < 1.0f)
            animator.fadeIn (sub, 150);
}

LayerItem* LayerItem::addSubLayerItem (Layer* subLayer, int index)
{
    // The layer takes the sub-layer first, because the row name and the container height below are
    // computed from the layer's count.
    if (index == -1)
        layer.addSubLayer (subLayer);
    else
        layer.insertSubLayer (subLayer, index);
    // SubLayerItem::updateComponent reads this parent to decide whether the visibility box is
    // dimmed.
    subLayer->setParent (&layer);
    subLayer->setCallback (layer.getCallback());

    // Uses the row's present y in place of the expression's top, so applying the expression does
    // not move the row vertically.
    const auto resized = withHeight (boundsExpression, juce::String (getY()), getItemHeight());
    if (resized.isNotEmpty())
        setBounds (resized);

    auto* row = new SubLayerItem (*subLayer, *this);
    row->setName ("SubLayer" + juce::String (getSubLayerCount() - 1));
    row->setBounds ("0, 0, left + parent.width, top + " + juce::String (kSubRowHeight));
    subLayerContainer->addAndMakeVisible (row);
    row->createContent();
    if (index == -1)
        subLayerItems.push_back (row);
    else
        subLayerItems.insert (subLayerItems.begin() + std::min<size_t> (static_cast<size_t> (index) + 1,
                                                                         subLayerItems.size()),
                              row);
    // The container must have its new height before the sub-rows are placed in it, and the panel
    // comes last, since the row's total height may have grown and the rows below may have to make
    // room.
    setContainerBounds();
    layoutSubLayerItems();
    if (owner != nullptr)
        owner->layoutRows();
    return row;
}

void LayerItem::layoutSubLayerItems()
{
    // Walks backwards so that the last sub-row comes out on top: three sub-rows end at y 1, 27 and
    // 53 for indices 2, 1 and 0. Each keeps its present alpha during the slide; the fade is the
    // timer's work.
    int y = 1;
    for (auto it = subLayerItems.rbegin(); it != subLayerItems.rend(); ++it)
    {
        animateTo (animator, **it, {0, y, (*it)->getWidth(), (*it)->getHeight()}, (*it)->getAlpha());
        y += kSubRowHeight;
    }
    // The wait of 175 is longer than the 150 given to the slide, so the fade starts once the
    // sub-rows are in place.
    if (!subLayerItems.empty())
        startTimer (kSubRowTimer, 175);
}

void LayerItem::moveSubLayerItem (int newIndex, LayerItem* subRow)
{
    // A row that is not in the list, or already stands at newIndex, changes nothing.
    auto it = std::find (subLayerItems.begin(), subLayerItems.end(), subRow);
    if (it == subLayerItems.end() || it - subLayerItems.begin() == newIndex)
        return;
    subLayerItems.erase (it);
    // The sub-layer is used again just below, so removing it from the layer must not delete it.
    layer.removeSubLayer (&subRow->layer);
    // newIndex counts in the list without the moved row. Moving A to 1 in A, B, C leaves B, C and
    // inserts between them, giving B, A, C; moving it to 2 meets the shortened size of 2 and
    // appends.
    if (newIndex >= static_cast<int> (subLayerItems.size()))
    {
        subLayerItems.push_back (subRow);
        layer.addSubLayer (&subRow->layer);
    }
    else
    {
        subLayerItems.insert (subLayerItems.begin() + std::max (newIndex, 0), subRow);
        // insertSubLayer puts it just after the index it is given.
        layer.insertSubLayer (&subRow->layer, std::max (newIndex, 0) - 1);
    }
    const int last = static_cast<int> (subLayerItems.size()) - 1;
    // These are the places layoutSubLayerItems would give, 1 + 26 * (last - k). The moved row is
    // passed over and stays where it is, so a drag in progress is not disturbed; a later layout
    // puts it in its slot.
    for (int k = 0; k <= last; ++k)
        if (subLayerItems[static_cast<size_t> (k)] != subRow)
        {
            auto* row = subLayerItems[static_cast<size_t> (k)];
            animateTo (animator, *row, {0, 1 + kSubRowHeight * (last - k), row->getWidth(), row->getHeight()}, 1.0f);
        }
}

int LayerItem::findSubLayerDropIndex (LayerItem* subRow) const
{
    auto it = std::find (subLayerItems.begin(), subLayerItems.end(), subRow);
    int result = static_cast<int> (it - subLayerItems.begin());
    const int centre = subRow->getY() + subRow->getHeight() / 2;
    int best = 10000;
    const int last = static_cast<int> (subLayerItems.size()) - 1;
    for (int k = last; k >= 0; --k)
    {
        // For three sub-rows the slot middles are 14, 40 and 66 for k = 2, 1 and 0. A 26 high row
        // dragged to y 20 has its middle at 33, which is nearest to 40, so the result is 1. On a
        // tie the strict comparison keeps the slot tried first, the upper one.
        const int slotCentre = 1 + kSubRowHeight * (last - k) + kSubRowHeight / 2;
        const int distance = std::abs (slotCentre - centre);
        if (distance < best)
        {
            best = distance;
            result = k;
        }
    }
    return result;
}

void LayerItem::hideVisibilityCheckbox()
{
    if (visibilityCheckbox != nullptr)
        visibilityCheckbox->setVisible (false);
}

void LayerItem::selectSourceImage()
{
    auto* f = frame();
    if (f == nullptr)
        return;
    f->setActiveTool (nullptr);
    auto* wizard = new SelectSourceWizard (this, *f);
    // Set before the wizard builds its components, so getSourceWizard already finds it during that
    // call. The row keeps no ownership and must not delete it.
    sourceWizard = wizard;
    wizard->buildComponents (f->getEffectControlPanel(), nullptr);
}

void LayerItem::layerNameChanged (const juce::String& newName)
{
    layer.setName (newName);
}

//--------------------------------------------------------------------------------------------------
// Sub-layer rows

SubLayerItem::SubLayerItem (Layer& sub, LayerItem& parent) : LayerItem (sub), subLayer (sub), parentItem (&parent)
{
    // Copied once, here. If the parent row has no owner yet when it creates its sub-rows, they
    // keep null and ignore clicks.
    owner = parent.owner;
}

juce::Image SubLayerItem::getBackgroundImage (bool selected) const
{
    return picture (selected ? Picture::subRowBackgroundSelected : Picture::subRowBackground);
}

// Replaces the base version without calling it. centerItem stays null, since the name is only a
// child here, and so does subLayerContainer, so addSubLayerItem must not be called on a sub-row.
void SubLayerItem::createContent()
{
    background = new SxImageComponent ({});
    sxSetBounds (*background, "0, 0, left + parent.width, top + " + juce::String (kSubRowHeight));
    addAndMakeVisible (background);
    background->setImage (getBackgroundImage (subLayer.isSelected()), juce::RectanglePlacement::stretchToFit);

    auto* name = new SubLayerCenterItem (subLayer.getDisplayName(), this);
    name->createContent();
    name->setSize (100, 20);
    addAndMakeVisible (name);
    name->setCentrePosition (130, 14);
    name->ownerItem = this;

    visibilityCheckbox = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityCheckbox);
    sxSetBounds (*visibilityCheckbox, "43, 3, left + 20, top + 20");
    visibilityCheckbox->setTooltip ("Click to hide or show the chosen layer");
    showVisibility (subLayer.isVisible(), false);
    visibilityCheckbox->addListener (this);
}

void SubLayerItem::updateComponent()
{
    const Layer* parentLayer = subLayer.getParent();
    // Dimming depends on the parent layer, so a sub-row has to be updated when its parent's
    // visibility changes; the parent row's updateComponent does that for all its sub-rows.
    showVisibility (subLayer.isVisible(), parentLayer != nullptr && !parentLayer->isVisible());
    if (background != nullptr)
        background->setImage (getBackgroundImage (subLayer.isSelected()), juce::RectanglePlacement::stretchToFit);
}

void SubLayerItem::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "layerVisibleCheckbox")
    {
        subLayer.setVisible (!subLayer.isVisible());
        subLayer.subLayerVisibilityChanged();
        updateComponent();
        return;
    }
    LayerItem::controlChanged (control);
}

void SubLayerItem::mouseDown (const juce::MouseEvent&)
{
    // Acting on the press as well as the release means the sub-row is already selected when a drag
    // begins.
    if (!isBeingDragged && owner != nullptr)
        owner->selectLayerItem (this, false, false);
}

void SubLayerItem::mouseUp (const juce::MouseEvent&)
{
    if (!isBeingDragged && owner != nullptr)
        owner->selectLayerItem (this, false, false);
}

//--------------------------------------------------------------------------------------------------
// Rows with a blend-mode chooser

CompositeModeLayerItem::CompositeModeLayerItem (Layer& l, int* value) : LayerItem (l), compositeModeValue (value) {}

CompositeModeLayerItem::~CompositeModeLayerItem()
{
    // comboLook is destroyed right after this body, before the base class and its children, so the
    // chooser must let go of it now or it would be left with a look that no longer exists.
    if (paintComboBox != nullptr)
        paintComboBox->setLookAndFeel (nullptr);
}

const juce::StringArray& CompositeModeLayerItem::modeNames()
{
    // The position in this list is the stored mode, so "Multiply" is stored as 2. Reordering or
    // inserting names would change the meaning of values already stored.
    static const juce::StringArray names{"Normal",      "Darken",     "Multiply",   "Color Burn",
                                         "Lighten",     "Screen",     "Color Dodge", "Overlay",
                                         "Soft Light",  "Hard Light", "Vivid Light", "Linear Light"};
    return names;
}

juce::Image CompositeModeLayerItem::getBackgroundImage (bool selected) const
{
    return picture (selected ? Picture::compositeBackgroundSelected : Picture::compositeBackground);
}

void CompositeModeLayerItem::createContent()
{
    // The base part goes first so that the chooser lies in front of the background. It also makes
    // the strip 61 high, which leaves room for the chooser between y 38 and 55.
    LayerItem::createContent();
    paintComboBox = new SxComboBox ("paintComboBox", false);
    paintComboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    paintComboBox->setColour (juce::ComboBox::textColourId, juce::Colours::black);
    comboLook = std::make_unique<juce::LookAndFeel_V4>();
    comboLook->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
    comboLook->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (139, 139, 139));
    comboLook->setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    comboLook->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    paintComboBox->setLookAndFeel (comboLook.get());
    paintComboBox->setTooltip ("Controls Layer Opacity");
    addAndMakeVisible (paintComboBox);
    sxSetBounds (*paintComboBox, "80, 38, left + 100, top + 17");
    paintComboBox->addListener (this);
    // A combo box keeps id 0 for "nothing selected", so ids start at 1: a stored mode of 2 selects
    // id 3, "Multiply".
    int id = 1;
    for (const auto& name : modeNames())
        paintComboBox->addItem (name, id++);
    if (compositeModeValue != nullptr)
        paintComboBox->setSelectedId (*compositeModeValue + 1, juce::dontSendNotification);
}

void CompositeModeLayerItem::controlChanged (juce::Component* control)
{
    if (control == paintComboBox && paintComboBox != nullptr && compositeModeValue != nullptr)
    {
        *compositeModeValue = paintComboBox->getSelectedId() - 1;
        // The mode is already written when this runs, so the layer sees the new value. The
        // chooser's name matches none of the base row's controls, so the base only passes the
        // event on to the layer, and the render and snapshot are left to the lines below.
        LayerItem::controlChanged (control);
        // Like opacity, a new blend mode shows in the next render and is one undo step.
        LayerManager* manager = owner != nullptr ? owner->layerManager : layer.getManager();
        if (manager != nullptr)
            manager->invalidateFrom (&layer, true);
        if (auto* f = frame())
            f->pushUndoState();
        return;
    }
    // A chooser without a bound value also ends up here: the layer is told, but no mode is written
    // and no undo snapshot is taken.
    LayerItem::controlChanged (control);
}
