/*
 * Builds widgets filled with fixed sample data and collects them, each with a title, in
 * controlSamples. Where a sample has several controls or works on outside data, a Holder is the
 * parent: it takes the controls as children and keeps the colours, values or managers they are
 * given pointers to. Single self-contained widgets are returned without one. In the bars, tabs and
 * lists the order matters: entries are added first, then the build or layout call runs, and only
 * then is a selection made or a size read.
 */
#include "ui/KitControlSamples.h"

#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxChipSliders.h"
#include "ui/SxComboBox.h"
#include "ui/SxCustomImageComponent.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxMainTabController.h"
#include "ui/SxPopoverComboBox.h"
#include "ui/SxPreferenceComponent.h"
#include "ui/SxTabTextAnimationComponent.h"
#include "ui/SxToolTabController.h"
#include "ui/looks/SxSliderLookAndFeel.h"

namespace sx::samples
{
namespace
{
// A sample's component: deletes its children, then what it keeps alive for them.
class Holder : public juce::Component
{
public:
    Holder (int width, int height) { setSize (width, height); }
    // Children are deleted first because they were handed raw pointers to the kept objects. Those
    // then go one by one from the back, the reverse of the order they were kept in, so a later
    // object may depend on an earlier one.
    ~Holder() override
    {
        deleteAllChildren();
        while (!kept.empty())
            kept.pop_back();
    }

    // Takes ownership and returns a raw pointer that stays valid until the Holder is destroyed,
    // which is long enough for any child that uses it.
    template <class T> T* keep (std::unique_ptr<T> object)
    {
        auto* raw = object.get();
        kept.push_back (std::shared_ptr<T> (std::move (object)));
        return raw;
    }
    // The child must come from new, because deleteAllChildren frees it later. Its own type is
    // returned so that the caller can go on configuring it.
    template <class C> C* place (C* child, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (child);
        sxClearPositioner (*child); // placed by numbers, not by its own expression
        child->setBounds (bounds);
        return child;
    }

private:
    // shared_ptr<void> remembers the deleter of the type it was created with, so an int, a colour
    // and a LayerManager can share this list and still be destroyed correctly.
    std::vector<std::shared_ptr<void>> kept;
};

// A tool of the sample strip: shows the house icon and reports its selection.
class SampleTool : public SxTool
{
public:
    explicit SampleTool (const juce::String& name)
        : SxTool (name, sxKitArtwork (kitart::tabHome), sxKitArtwork (kitart::tabHome),
                  sxKitArtwork (kitart::tabHomeSelected))
    {
    }
};

// Takes ownership of a heap-allocated widget that needs no Holder.
template <class C> std::unique_ptr<juce::Component> sized (C* component, int width, int height)
{
    component->setSize (width, height);
    return std::unique_ptr<juce::Component> (component);
}

std::unique_ptr<juce::Component> comboBox (bool fontChooser)
{
    auto* box = new SxComboBox (fontChooser ? "fontComboBox" : "paintComboBox", fontChooser);
    const juce::StringArray items = fontChooser ? juce::StringArray{"DejaVu Sans", "DejaVu Serif"}
                                                : juce::StringArray{"Normal", "Multiply", "Screen"};
    // Ids start at 1 because JUCE combo boxes reserve 0 for "nothing selected".
    for (int i = 0; i < items.size(); ++i)
        box->addItem (items[i], i + 1);
    // Id 2 is the second item: "DejaVu Serif" in the font chooser, "Multiply" otherwise.
    box->setSelectedId (2, juce::dontSendNotification);
    return sized (box, 180, 26);
}

// The pop-over is kept rather than placed: only the list built from it is shown, in a call-out
// that points at the button. The button is centred in the holder, as 80 + 100 / 2 = 130 is half of
// 260.
std::unique_ptr<juce::Component> popoverInCallOut()
{
    auto holder = std::make_unique<Holder> (260, 190);
    auto* anchor = holder->place (new SxThreeImageButton ("openButton", "Open", true), {80, 6, 100, 26});
    auto* popover =
        holder->keep (std::make_unique<SxPopoverComboBox> ("openProjectImageComboBox", 120, 150, true));
    popover->addHeading ("Recent", 12.0f, juce::Colour (160, 160, 160));
    popover->addItem ("Open Image", 14.0f, juce::Colour (250, 250, 250));
    popover->addItem ("Open Project", 14.0f, juce::Colour (250, 250, 250));
    auto* list = popover->buildList();
    auto* box = new SxCallOutBox (*list, anchor->getBounds(), holder.get(), true);
    box->backgroundAlpha = 1.0f;
    return holder;
}

std::unique_ptr<juce::Component> colourChips()
{
    auto holder = std::make_unique<Holder> (120, 30);
    auto* plain = holder->place (
        new SxColorPicker ("plainChip", juce::Colour (79, 195, 212), juce::Colours::white, false),
        {4, 4, 23, 23});
    (void)plain;
    auto* clear = holder->place (
        new SxColorPicker ("alphaChip", juce::Colours::white, juce::Colours::white, false), {40, 4, 23, 23});
    clear->setShowsAlpha (true);
    clear->setPackedColor (0xFFFFFF00); // white at alpha 0: the checkerboard
    holder->place (
        new SxColorPicker ("blackFrameChip", juce::Colour (230, 120, 40), juce::Colours::black, false),
        {76, 4, 23, 23});
    return holder;
}

std::unique_ptr<juce::Component> labelColourPicker()
{
    auto holder = std::make_unique<Holder> (256, 35);
    // The picker gets a pointer to this colour, so the colour is kept by the holder and outlives
    // it.
    auto* colour = holder->keep (std::make_unique<SxPackedColor> (sxPackColor (230, 200, 60, 255)));
    // Added without place(), so the picker keeps the positioner that place() would remove.
    holder->addAndMakeVisible (new SxLabelColorPicker ("chalkColor", "Chalk Color", colour, false, false));
    return holder;
}

std::unique_ptr<juce::Component> colourSelector()
{
    auto* selector = new SxColorSelector (SxColorSelector::kitSections, 4, 7);
    // JUCE does not take ownership of a look-and-feel, so this one has to outlive the selector.
    selector->setLookAndFeel (getSliderLookAndFeel());
    selector->setCurrentColour (juce::Colour (79, 195, 212), juce::dontSendNotification);
    return sized (selector, 300, 300);
}

// Stacks four slider kinds, each inside a row Holder of its own, so that a control which positions
// itself by its own expression does so relative to its row and not to the whole sample.
std::unique_ptr<juce::Component> sliders()
{
    auto holder = std::make_unique<Holder> (256, 44 + 34 + 44 + 20 + 20);
    auto* level = new SxLabelSlider ("amount", nullptr, "Amount", false);
    auto* compact = new SxLabelSlider ("size", nullptr, "Size", true);
    auto* triple = new SxLabelThreeSliders ("rgb", nullptr, "Red", "Green", "Blue");
    auto* bare = new SxSlider ("opacity", nullptr);
    int y = 0;
    for (auto* control : std::initializer_list<SxSlider*>{level, compact, triple, bare})
    {
        // With y advancing by 44, 34, 44 and 20, the rows start at 0, 44, 78 and 122. The compact
        // row is still 44 high, so it reaches to 88 and overlaps the next row by 10 pixels.
        auto* row = holder->place (new Holder (256, 44), {0, y, 256, control == bare ? 20 : 44});
        row->addAndMakeVisible (control);
        if (control == bare)
            control->setBounds (0, 0, 256, 20);
        // Set without notification, so that filling in a sample value does not set off change
        // handling.
        control->slider->setValue (control == compact ? 0.3 : 0.65, juce::dontSendNotification);
        y += control == compact ? 34 : control == bare ? 20 : 44;
    }
    bare->setSliderEnabled (false);
    return holder;
}

// Three rows of 44, 60 and 60 pixels start at 0, 44 and 104 and fill the holder's 164 exactly. The
// two colours are kept because the first two sliders are given pointers to them.
std::unique_ptr<juce::Component> chipSliders()
{
    auto holder = std::make_unique<Holder> (256, 44 + 60 + 60);
    auto* colour = holder->keep (std::make_unique<SxPackedColor> (sxPackColor (240, 240, 230, 255)));
    auto* fill = holder->keep (std::make_unique<SxPackedColor> (sxPackColor (120, 200, 90, 255)));
    auto* a = new SxColorChipSelectionSlider ("chalk", nullptr, "Chalk", colour, false, false);
    auto* b = new SxColorChipImageListSlider ("fill", nullptr, "Chalk Fill", fill, "Chalkboard-Textures2",
                                              "Chalk Fill", false);
    auto* c = new SxLabelImageListSlider ("smudge", nullptr, "Erased Board", "Chalkboard-Smudges",
                                          "Erased Board", false, false, {}, true, true, false);
    int y = 0;
    for (auto* control : std::initializer_list<SxSlider*>{a, b, c})
    {
        const int h = control == a ? 44 : 60;
        auto* row = holder->place (new Holder (256, h), {0, y, 256, h});
        row->addAndMakeVisible (control);
        control->updateComponent();
        control->slider->setValue (0.4, juce::dontSendNotification);
        y += h;
    }
    return holder;
}

// The bars start at 0, 35, 70 and 120: the first two are 27 high with a gap of 8 below each, the
// last two 50 high with no gap.
std::unique_ptr<juce::Component> segmentBars()
{
    auto holder = std::make_unique<Holder> (256, 27 + 8 + 27 + 8 + 50 + 50);
    auto* plain = holder->place (new SegmentController (1), {10, 0, 236, 27});
    plain->addSegments ("None", 1);
    plain->addSegments ("Round", 1);
    plain->addSegments ("Square", 1);
    plain->buildButtons();
    plain->setSelectedSegment (1);

    auto* scrolling = holder->place (new SxScrollingSegmentController (1), {0, 35, 256, 27});
    // Three segments of 100 need 300 pixels in a bar 256 wide, so there is something to scroll.
    scrolling->segmentWidth = 100;
    for (const char* title : {"Custom", "Square", "Wide"})
        scrolling->addSegment (title);
    scrolling->buildComponents();
    // place() already set 256 x 27 before the components existed, and JUCE calls resized() only
    // when the size really changes. Setting 256 again would do nothing, hence the step to 257 and
    // back.
    scrolling->setSize (257, 27); // lays the arrows out
    scrolling->setSize (256, 27);

    // Both label bars below are given this one int, so it must outlive them and they show the same
    // choice.
    auto* value = holder->keep (std::make_unique<int> (1));
    for (const juce::uint8 layout : {juce::uint8 (0), juce::uint8 (1)})
    {
        auto* bar = new SxLabelSegmentController ("Edge Style", "Edge Style", value, layout, false);
        holder->place (bar, {0, layout == 0 ? 70 : 120, 256, 50});
        bar->addSegment ("Soft", 1);
        bar->addSegment ("Hard", 1);
        bar->rebuildSegments();
        bar->updateComponent();
    }
    return holder;
}

std::unique_ptr<juce::Component> tabs()
{
    auto holder = std::make_unique<Holder> (256, 40 + 30);
    auto* row = holder->place (new SxTabSegmentController(), {0, 30, 256, 40});
    row->centred = false;
    for (int i = 0; i < 3; ++i)
        row->addTab (sxCreateTabButton (sxKitArtwork (kitart::tabHome),
                                        sxKitArtwork (kitart::tabHomeSelected),
                                        sxKitArtwork (kitart::tabHomeSelected)));
    // Has to run before the bubble is placed, which reads the bounds of a laid-out tab.
    row->layoutTabs();
    row->selectTab (1, false, false);

    auto* bubble = sxCreateTabTitleBubble ("Adjust");
    holder->addAndMakeVisible (bubble);
    // Relies on the label being the bubble's first child; the cast is unchecked, so a change in
    // how sxCreateTabTitleBubble builds it must be followed here.
    auto* label = static_cast<SxLabel*> (bubble->getChildComponent (0));
    const int width = label->getTextWidth() + 30;
    // Centres the bubble over the second tab; the tab's x can be used as it is because the row
    // starts at x = 0. The top is 30 - 9 - 20 = 1, which leaves 9 pixels between bubble and row. A
    // text 40 wide gives a bubble of 70, 15 pixels spare on each side.
    bubble->setBounds (row->tabs[1]->getBounds().getCentreX() - width / 2, 30 - 9 - 20, width, 20);
    label->setCentrePosition (width / 2, 10);
    return holder;
}

// The layer gets its tools and is selected before the strip is made, so the strip finds them when
// it is rebuilt. The manager is kept, so it is destroyed after the strip that points to it.
std::unique_ptr<juce::Component> toolStrip()
{
    auto holder = std::make_unique<Holder> (300, 30);
    auto* manager = holder->keep (std::make_unique<LayerManager>());
    auto* layer = new Layer();
    layer->addTool (new SampleTool ("brushOnTool"), true);
    layer->addTool (new SampleTool ("brushOffTool"), false);
    manager->addLayer (layer);
    manager->selectLayer (layer, true);
    auto* strip = holder->place (new SxToolTabController (manager), {0, 0, 300, 30});
    strip->rebuildToolInterface (true, true);
    return holder;
}

std::unique_ptr<juce::Component> imageWells()
{
    auto holder = std::make_unique<Holder> (256, 130);
    holder->place (new SxCustomImageComponent ("emptyWell", "Source Image"), {0, 0, 256, 60});
    auto* filled =
        holder->place (new SxCustomImageComponent ("filledWell", "Source Image"), {0, 70, 256, 60});
    // A local picture, gone when this function returns, so the well must not go on using the
    // pointer after setPreview.
    SxImageRgbaBytes picture (300, 200);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.setPixel (sxPackColor (x * 255 / 300, y * 255 / 200, 160, 255), x, y);
    filled->setPreview (&picture);
    return holder;
}

std::unique_ptr<juce::Component> tabPage()
{
    // Sized before the scroller and items are created, and laid out once both items are in.
    auto* page = new SxMainTabComponent (0, 1);
    page->setSize (256, 150);
    page->createScroller (8, 10);
    page->appendItem (new SxLabelSlider ("pageAmount", nullptr, "Amount", false));
    page->appendItem (new SxLabelSlider ("pageSize", nullptr, "Size", false));
    page->layoutItems();
    return std::unique_ptr<juce::Component> (page);
}
} // namespace

// Each call builds a fresh, independent set, and the caller owns it. The order of the add calls is
// the order of the result.
std::vector<ControlSample> controlSamples()
{
    std::vector<ControlSample> samples;
    const auto add = [&samples] (const char* name, std::unique_ptr<juce::Component> component) {
        samples.push_back ({name, std::move (component)});
    };
    add ("SxComboBox", comboBox (false));
    add ("SxComboBox (font chooser)", comboBox (true));
    add ("SxPopoverComboBox in an SxCallOutBox", popoverInCallOut());
    add ("SxColorPicker (plain, alpha, black frame)", colourChips());
    add ("SxLabelColorPicker", labelColourPicker());
    add ("SxColorSelector", colourSelector());
    add ("SxLabelSlider, compact, SxLabelThreeSliders, disabled SxSlider", sliders());
    add ("SxColorChipSelectionSlider, SxColorChipImageListSlider, SxLabelImageListSlider", chipSliders());
    add ("SegmentController, SxScrollingSegmentController, SxLabelSegmentController", segmentBars());
    add ("SxTabSegmentController with its title bubble", tabs());
    add ("SxMainTabComponent", tabPage());
    add ("SxToolTabController", toolStrip());
    add ("SxCustomImageComponent (empty, with a preview)", imageWells());
    add ("SxPreferenceComponent", sized (new SxPreferenceComponent(), 450, 235));
    return samples;
}
} // namespace sx::samples
