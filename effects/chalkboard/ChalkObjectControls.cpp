// The edit controls of the chalk objects (clip art and images): the button bar and the column
// with the chalk control, and for images the shading and outline controls below it.
#include "effects/chalkboard/EffectArtwork.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "ui/GenericImageListInterface.h"
#include "ui/SxChipSliders.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLayoutController.h"
#include "ui/SxSlider.h"

namespace
{
// The four sizes are in pixels. The controls below are created with width 0 and one of these
// heights, and then go into the column as full width items or as a pair.
constexpr int columnSpacing = 5;
constexpr int chalkControlHeight = 60;
constexpr int sliderHeight = 44;
constexpr int segmentControlHeight = 50;

// Makes one picture button of the bar. The normal picture also serves while the mouse is over the
// button, and the second variant shows while it is pressed. The size comes from the layout string,
// not from the picture. The pointer goes back to the caller, which keeps it as a member.
SxImageButton* addBarButton (SxComponent& panel, juce::Button::Listener& listener, const char* name,
                             const char* picture, const char* tooltip, const char* layout)
{
    auto* button = new SxImageButton (name);
    const juce::Image normal = effectArtwork (picture, false);
    button->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, effectArtwork (picture, true), 1.0f, {});
    button->setTooltip (tooltip);
    button->addListener (&listener);
    panel.addAndMakeVisible (button);
    sxSetBounds (*button, layout);
    return button;
}

// Binds the slider straight to the caller's float, so that value has to live as long as the
// control. The listener is added after the binding, so a change notice sent during the binding
// itself does not reach it.
SxLabelSlider* makeLabelSlider (const char* name, const char* caption, float* value, const char* tooltip,
                                juce::Slider::Listener& listener)
{
    auto* control = new SxLabelSlider (name, nullptr, caption, false);
    control->setSize (0, sliderHeight);
    control->bindValue (value);
    control->addListener (&listener);
    control->slider->setTooltip (tooltip);
    return control;
}

// Like the slider above, this works directly on the caller's value, here an int. The segments
// appear in the order of choices, and rebuildSegments runs once, after the last of them has been
// added.
SxLabelSegmentController* makeSegmentControl (const char* name, const char* caption, int* value,
                                              std::initializer_list<const char*> choices, const char* tooltip,
                                              SxControlChangedCallback& callback)
{
    auto* control = new SxLabelSegmentController (name, caption, value, 0, false);
    control->setSize (0, segmentControlHeight);
    for (const char* choice : choices)
        control->addSegment (choice, 1);
    control->setSegmentTooltip (tooltip);
    control->rebuildSegments();
    control->changeCallback = &callback;
    return control;
}
} // namespace

// True means that the panel built earlier is on show again and nothing may be built. The panel
// moves into the given container with its old size, and updateControls then brings the controls in
// line with the object.
bool SxChalkboardFunItem::reshowEditControls (SxComponent* container)
{
    if (popoverPanel == nullptr)
        return false;
    container->addAndMakeVisible (popoverPanel);
    updateControls();
    return true;
}

// Starts an empty panel as large as the container is now. Call it only when reshowEditControls has
// returned false, since it replaces popoverPanel. The list is emptied first, so that it names only
// controls of the new panel.
SxComponent& SxChalkboardFunItem::makeEditControls (SxComponent& container)
{
    controls.clear();
    popoverPanel = new SxComponent ({});
    // The controls write the object's values, which a render pass reads.
    popoverPanel->boundModelLock = this;
    // The size has to be set before the bar is added, because addButtonBar works out its width
    // from the panel.
    popoverPanel->setSize (container.getWidth(), container.getHeight());
    container.addAndMakeVisible (popoverPanel);
    return *popoverPanel;
}

// The background goes in first so that the buttons added after it lie in front. The buttons have
// fixed places: the last one starts at 180 and is 26 wide, so the panel needs at least 206 pixels
// to show all three.
void SxChalkboardFunItem::addButtonBar (SxComponent& panel)
{
    auto* bar = new SxImageComponent ({});
    bar->setImage (effectArtwork (effectart::objectBar, false), juce::RectanglePlacement::stretchToFit);
    // Leaves 5 pixels free on either side: a panel 260 wide gets a bar 250 wide. The buttons are
    // 24 high and start at 2, which centres them in the 28 of the bar.
    bar->setBounds (5, 0, panel.getWidth() - 10, 28);
    panel.addAndMakeVisible (bar);

    rotateRightButton =
        addBarButton (panel, *this, "rotateRightButton", effectart::rotateRight, "Rotate your object 90 degrees to the right.",
                      "32, 2, left + 26, top + 24");
    flipHorizontalButton = addBarButton (panel, *this, "flipHorizontalButton", effectart::flipHorizontal, "Flip the image horizontally.",
                                         "105, 2, left + 26, top + 24");
    flipVerticleButton = addBarButton (panel, *this, "flipVerticleButton", effectart::flipVertical, "Flip the image vertically.",
                                       "180, 2, left + 26, top + 24");
}

// The column starts at 25, so it overlaps the lowest 3 pixels of the bar, which ends at 28. Its
// width follows the panel through the layout string.
SxLayoutController& SxChalkboardFunItem::addControlColumn (SxComponent& panel)
{
    controlColumn = new SxLayoutController (columnSpacing);
    panel.addAndMakeVisible (controlColumn);
    sxSetBounds (*controlColumn, "0, 25, left + parent.width, top + parent.height");
    return *controlColumn;
}

// One control edits three values: the colour, its strength and the shading texture. Each reports
// to this object by its own route: the colour callback, the slider listener and the callback of
// the image list.
SxColorChipImageListSlider& SxChalkboardFunItem::makeChalkControl (const juce::String& listTitle)
{
    auto* control = new SxColorChipImageListSlider ("chalkColorPicker", nullptr, "Chalk Color", &chalkColor,
                                                    "Chalkboard-Thumbnail_Textures2", listTitle, false);
    chalkControl = control;
    control->setSize (0, chalkControlHeight);
    // The kit names the inner slider after the control; the handlers tell the strength slider
    // from the colour chip by name, so it gets its own.
    control->slider->setName ("chalkColorStrength");
    control->bindValue (&chalkColorStrength);
    control->addListener (this);
    control->colorCallback = this;
    // The control may come without an image list. Colour and strength still work then, so both
    // uses of the list are guarded.
    if (control->imageList != nullptr)
        control->imageList->callback = this;
    control->slider->setTooltip ("Adjust the strength of the chalk.");
    if (control->imageList != nullptr)
        control->imageList->setButtonTooltip ("Choose a shading style for the chalk.");
    // Shows the texture the object already uses.
    control->selectImage (shadingTextureFileName);
    return *control;
}

// The part that both kinds of object share. Null means there is nothing left for the caller to do:
// either there is no container, or the existing panel was shown again. Otherwise the column holds
// the chalk control but is not laid out yet, so the caller adds its own controls and then calls
// layoutItems and updateControls.
SxLayoutController* SxChalkboardFunItem::buildChalkPanel (SxComponent* container,
                                                          const juce::String& listTitle)
{
    // The null test has to come first, because reshowEditControls uses the container without
    // checking it.
    if (container == nullptr || reshowEditControls (container))
        return nullptr;
    SxComponent& panel = makeEditControls (*container);
    addButtonBar (panel);
    SxLayoutController& column = addControlColumn (panel);
    auto& chalk = makeChalkControl (listTitle);
    column.addFullWidthItem (&chalk, false);
    controls.push_back (&chalk);
    return &column;
}

// Clip art has the chalk control alone, so the column can be laid out at once.
void SxChalkboardFunItem::buildEditPopover (SxComponent* container)
{
    if (auto* column = buildChalkPanel (container, "Chalk Fill"))
    {
        column->layoutItems();
        updateControls();
    }
}

// Adds the image controls below the chalk control. Each is bound to a member of this object,
// reports to this object, and is entered both in the column and in controls.
void SxChalkboardImageItem::buildEditPopover (SxComponent* container)
{
    auto* built = buildChalkPanel (container, "Chalk Shading");
    if (built == nullptr)
        return;
    SxLayoutController& column = *built;

    auto* shade = makeLabelSlider ("shadeStrengthSlider", "Shade Strength", &shadeStrength,
                                   "Adjust how much shading shows up on the image.", *this);
    column.addFullWidthItem (shade, false);
    column.setSpaceAbove (shade, -5);
    controls.push_back (shade);

    auto* shadeStyle = makeSegmentControl ("shadeStyleSegmentController", "Shade Style", &shadingStyle,
                                           {"Normal", "Reverse"}, "Choose a Shading Style.", *this);
    column.addFullWidthItem (shadeStyle, false);
    column.setSpaceAbove (shadeStyle, 3);
    controls.push_back (shadeStyle);

    auto* detail = makeLabelSlider ("outlineDetailSlider", "Outline Detail", &outlineDetail,
                                    "Adjust how much detail can be seen in the outline.", *this);
    auto* accuracy = makeLabelSlider (
        "outlineAccuracySlider", "More Detail", &outlineAccuracy,
        "Add a little extra punch to the outline. The combination of Outline Detail and More Detail can be "
        "adjusted back and forth to get the perfect outline.",
        *this);
    // The two sliders share one entry in the column but are listed separately in controls, like
    // the others.
    column.addCombinedPair (detail, accuracy, false);
    controls.push_back (detail);
    controls.push_back (accuracy);

    auto* edge =
        makeSegmentControl ("edgeSegmentController", "Edge Style", &edgeStyle, {"None", "Round", "Square"},
                            "Controls the 'Edge' of the effect.", *this);
    column.addFullWidthItem (edge, false);
    column.setSpaceAbove (edge, 2);
    controls.push_back (edge);

    // Laid out once, when the last control is in; only then are the controls brought up to date.
    column.layoutItems();
    updateControls();
}
