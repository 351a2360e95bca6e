// The kit's sliders: value text and typed text, the 8-bit clamp, writing the model before the
// listeners, re-reading it silently, the composite layouts, the colour-chip sliders and the
// image-list sliders with the panels' list factory.
#include "KitTestSupport.h"
#include "WindowTestSupport.h"
#include "ui/SxChipSliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The range decides the form: with a range of 2.9 the value is multiplied by 100, with 3.0 it is
// shown as it is. The range does not scale the value, so 1.0 in a range of 2.9 reads 100, not 34.
TEST (SliderText, ValuesOfSmallRangesReadAsWholePercentagesHalvesToEven)
{
    struct Case
    {
        double value, range;
        const char* suffix;
        const char* text;
    };
    // The halves tell rounding to even from rounding up: 2.5 gives 2 but 3.5 gives 4, and 0.125
    // becomes 12.5 and then 12 while 0.375 becomes 37.5 and then 38. The value -0.004 becomes -0.4
    // and must read 0 without a minus sign.
    const Case cases[] = {
        {0.5, 1.0, "", "50"},          {0.5, 1.0, "%", "50%"}, {2.5, 3.0, "", "2"},
        {3.5, 3.0, "", "4"},           {0.125, 1.0, "", "12"}, {0.375, 1.0, "", "38"},
        {1.0, 2.9, "", "100"},         {-0.004, 1.0, "", "0"}, {255.0, 255.0, "", "255"},
        {12.5, 100.0, " px", "12 px"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sxSliderValueText (c.value, c.range, c.suffix), c.text) << c.value << " / " << c.range;
    // NaN has no whole number to round to, so it must come out as a plain 0.
    EXPECT_EQ (sxSliderValueText (std::numeric_limits<double>::quiet_NaN(), 1.0, ""), "0");
}

// The way back from text to value: a number typed for a small range is a percentage and is divided
// by 100, so 45 gives 0.45, while 20 in a range of 100 stays 20.
TEST (SliderText, TypedTextDropsBlanksSuffixAndPlusSignsAndReadsTheLeadingNumber)
{
    struct Case
    {
        const char* text;
        double range;
        const char* suffix;
        double value;
    };
    // Plus signs and blanks are dropped wherever they stand before the number, but a minus sign
    // counts: -20% gives -0.2, as nothing is clamped at this point. Text without a leading number
    // gives 0.
    const Case cases[] = {
        {"+ 45%", 1.0, "%", 0.45},        {"45 %", 1.0, "%", 0.45}, {"abc", 1.0, "%", 0.0},
        {"  + +12", 10.0, "", 12.0},      {"-20%", 1.0, "%", -0.2}, {"20px", 100.0, "px", 20.0},
        {"7.5 and more", 100.0, "", 7.5}, {"", 1.0, "%", 0.0},
    };
    // Compared with the small tolerance of EXPECT_DOUBLE_EQ, since a percentage such as 0.45 has
    // no exact binary form.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (sxSliderTextValue (c.text, c.range, c.suffix), c.value) << c.text;
}

// Cutting is not rounding: 12.9 gives 12 and 0.99 gives 0. Values outside 0 to 255 stop at the
// nearer end, so 300 gives 255 and -5 gives 0.
TEST (SliderText, EightBitValuesAreCutTowardZeroAndClamped)
{
    struct Case
    {
        double value;
        int byte;
    };
    for (const Case c : {Case{12.9, 12}, Case{300.0, 255}, Case{-5.0, 0}, Case{255.9, 255}, Case{0.99, 0}})
        EXPECT_EQ (sxSliderByteValue (c.value), c.byte) << c.value;
    // Converting NaN to an integer type is undefined in C++, so it has to be caught before any
    // cast.
    EXPECT_EQ (sxSliderByteValue (std::nan ("")), 0);
}

//==============================================================================
namespace
{
// Records the model values as the slider listeners see them.
struct ModelListener : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* s) override
    {
        sliders.push_back (s);
        // Copies the model's value at the moment of the call, which shows whether the model was
        // written before or after the listeners were told. The -1 marks a call made while no float
        // was watched.
        floatsSeen.push_back (watchedFloat != nullptr ? *watchedFloat : -1.0f);
    }
    std::vector<juce::Slider*> sliders;
    std::vector<float> floatsSeen;
    // Optional and not owned; the float must outlive the notifications.
    float* watchedFloat = nullptr;
};

struct Sliders : ::testing::Test
{
    // Declared first so that JUCE is running before the host is built and shuts down after the
    // host is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CanvasKitHost host;
};
} // namespace

TEST_F (Sliders, AChangeWritesTheModelBeforeTheListenersHearOfIt)
{
    SxSlider control ("opacity", nullptr);
    float value = 0.0f;
    std::uint8_t byte = 0;
    ModelListener listener;
    listener.watchedFloat = &value;
    control.bindValue (&value);
    // The slider can feed a float and an 8-bit value at once; each gets its own conversion of the
    // same slider value.
    control.slider->boundByte = &byte;
    control.addListener (&listener);
    // The range set at construction ends at 1.0 and would clip the 300 used below. The current 0.5
    // lies in both ranges, so the listener hears nothing of this step.
    control.slider->setRange (0.0, 400.0, 0.1);

    // The synchronous notification calls the listeners before setValue returns, so no message loop
    // is needed.
    control.slider->setValue (300.0, juce::sendNotificationSync);
    EXPECT_EQ (value, 300.0f);
    EXPECT_EQ (byte, 255); // clamped, not wrapped to 44
    // The single entry of 300 proves the order: a listener called before the model was written
    // would have seen 0.
    EXPECT_EQ (listener.floatsSeen, std::vector<float>{300.0f});

    control.slider->setValue (12.9, juce::sendNotificationSync);
    EXPECT_EQ (byte, 12);
    EXPECT_FLOAT_EQ (value, 12.9f);
}

// Binding only connects the model; the slider keeps its starting 0.5 until updateComponent reads
// the bound value.
TEST_F (Sliders, BindingDoesNotMoveTheSliderUpdateReadsItSilently)
{
    SxSlider control ("amount", nullptr);
    ModelListener listener;
    control.addListener (&listener);
    float value = 0.8f;
    control.bindValue (&value);
    EXPECT_EQ (control.slider->getValue(), 0.5);
    control.updateComponent();
    EXPECT_FLOAT_EQ (static_cast<float> (control.slider->getValue()), 0.8f);

    std::uint8_t byte = 1; // with both bound the 8-bit value wins
    control.slider->setRange (0.0, 255.0, 1.0);
    control.slider->boundByte = &byte;
    control.updateComponent();
    EXPECT_EQ (control.slider->getValue(), 1.0);
    // JUCE delivers asynchronous change messages through the message loop, so the loop runs
    // briefly before the listener's list may count as empty.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (listener.sliders.empty());
}

TEST_F (Sliders, TheInnerSliderIsSetUpAsTheKitWantsIt)
{
    SxSlider control ("amount", nullptr);
    // The inner slider takes its bounds from the control's size, so a size is needed before they
    // can be checked.
    control.setSize (200, 20);
    auto& s = *control.slider;
    EXPECT_EQ (s.getName(), "amount");
    EXPECT_EQ (s.getMinimum(), 0.0);
    EXPECT_EQ (s.getMaximum(), 1.0);
    EXPECT_EQ (s.getInterval(), 0.01);
    EXPECT_EQ (s.getValue(), 0.5);
    EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (s.isScrollWheelEnabled());
    EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearHorizontal);
    // The slider stops 5 pixels short of the control's right edge: 200 - 5 = 195.
    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (0, 0, 195, 20));
    // The slider's own text conversion follows the percentage rule with halves to even, so 12.5
    // reads 12.
    EXPECT_EQ (s.getTextFromValue (0.125), "12");
    s.setTextValueSuffix ("%");
    // The suffix set just before is the one stripped from typed text. Changing it on the slider
    // also changes what can be typed.
    EXPECT_DOUBLE_EQ (s.getValueFromText ("+ 45%"), 0.45);

    control.setSliderEnabled (false);
    EXPECT_FALSE (s.isEnabled());
}

TEST_F (Sliders, ThreeSlidersShareTheWidthInThirdsWithTheirCaptions)
{
    juce::Component parent;
    parent.setSize (300, 100);
    SxLabelThreeSliders control ("rgb", nullptr, "Red", "Green", "Blue");
    // No bounds are set on the control; it takes the parent's width of 300 and gives itself a
    // height of 44. The parent therefore needs its size beforehand.
    parent.addAndMakeVisible (control);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (0, 0, 300, 44));
    // A third is 100 pixels. The sliders meet without gaps at 105 and 200 and the last ends at
    // 300, so the middle one is only 95 wide.
    EXPECT_EQ (control.slider->getBounds(), juce::Rectangle<int> (5, 10, 100, 34));
    EXPECT_EQ (control.secondSlider->getBounds(), juce::Rectangle<int> (105, 10, 95, 34));
    EXPECT_EQ (control.thirdSlider->getBounds(), juce::Rectangle<int> (200, 10, 100, 34));
    // Each caption starts 5 pixels left of its slider, at 0, 100 and 195. All are 190 wide and so
    // reach over their neighbour's area.
    EXPECT_EQ (control.firstLabel->getBounds(), juce::Rectangle<int> (0, 0, 190, 23));
    EXPECT_EQ (control.secondLabel->getBounds(), juce::Rectangle<int> (100, 0, 190, 23));
    EXPECT_EQ (control.thirdLabel->getBounds(), juce::Rectangle<int> (195, 0, 190, 23));
    // The second slider carries the control's name rather than one of its own, so a listener
    // should compare pointers or use the component ID.
    EXPECT_EQ (control.secondSlider->getName(), "rgb");
    EXPECT_EQ (control.thirdSlider->getComponentID(), "thirdSlider");

    float a = 0.1f, b = 0.2f, c = 0.3f;
    control.bindValue (&a);
    control.bindSecondValue (&b);
    control.bindThirdValue (&c);
    // One call reads all three bound values; the third is checked as the one furthest from the
    // base control.
    control.updateComponent();
    EXPECT_FLOAT_EQ (static_cast<float> (control.thirdSlider->getValue()), 0.3f);

    ModelListener listener;
    // A null listener must be accepted and ignored, and must not disturb the real one added next.
    control.addListener (nullptr);
    control.addListener (&listener);
    control.secondSlider->setValue (0.7, juce::sendNotificationSync);
    control.thirdSlider->setValue (0.9, juce::sendNotificationSync);
    // Adding the listener once to the control is enough to hear the second and third slider, with
    // one call for each change.
    EXPECT_EQ (listener.sliders, (std::vector<juce::Slider*>{control.secondSlider, control.thirdSlider}));
    EXPECT_FLOAT_EQ (b, 0.7f);

    control.setSliderEnabled (false);
    EXPECT_FALSE (control.thirdSlider->isEnabled());
    parent.removeChildComponent (&control);
}

//==============================================================================
namespace
{
// Serves both callback interfaces with one object. The lists of pickers and colours grow together,
// so equal indexes belong to the same report.
struct ChipRecorder : SxControlChangedCallback, SxColorPickerCallback
{
    void controlChanged (juce::Component* c) override { changed.push_back (c); }
    void colorChanged (juce::Button* picker, SxPackedColor colour) override
    {
        pickers.push_back (picker);
        colours.push_back (colour);
    }
    std::vector<juce::Component*> changed;
    std::vector<juce::Button*> pickers;
    std::vector<SxPackedColor> colours;
};

// A list that records how the sliders drive it.
struct RecordingList : GenericImageList
{
    // The three flags are kept in the order in which the factory receives them, so the tests can
    // check each by position.
    RecordingList (bool f1, bool f2, const juce::String& l, bool f3)
        : GenericImageList ("ImageListMainComponent"), flags{f1, f2, f3}, layout (l)
    {
    }
    void setContent (const juce::String& group, const juce::String& database) override
    {
        // Joins both arguments so that one comparison covers them; an empty database leaves the
        // bar at the end.
        contents.push_back (group + "|" + database);
    }
    void selectItem (const juce::String& item) override { selected.push_back (item); }
    void rebuild() override
    {
        ++rebuilds;
        // Packs width and height into one number, so 50 by 50 gives 50050. Taken during the
        // rebuild, it shows whether the list already had its final size then.
        sizeAtRebuild = getBounds().getWidth() * 1000 + getHeight();
    }
    bool flags[3];
    juce::String layout;
    std::vector<juce::String> contents, selected;
    int rebuilds = 0, sizeAtRebuild = 0;
};

// The list factory is a global setting. The destructor puts an empty one back, even when a failed
// ASSERT leaves the test early, so no later test builds recording lists by accident.
struct ListFactoryScope
{
    ListFactoryScope()
    {
        // Hands out a new list for each call and keeps no pointer to it; the tests reach the list
        // through the slider's imageList.
        setGenericImageListFactory ([] (bool f1, bool f2, const juce::String& layout, bool f3)
                                    { return new RecordingList (f1, f2, layout, f3); });
    }
    ~ListFactoryScope() { setGenericImageListFactory ({}); }
};
} // namespace

TEST_F (Sliders, AChipSliderStoresAndReportsEveryPickedColourEvenTheSameOne)
{
    SxPackedColor colour = sxPackColor (1, 2, 3, 255);
    SxColorChipSelectionSlider control ("chalk", nullptr, "Chalk Color", &colour, false, false);
    ChipRecorder recorder;
    control.changeCallback = &recorder;
    EXPECT_EQ (control.colorPicker->getName(), "chalkColor");
    // The picker starts with the kit's colour and not with the bound 1, 2, 3, so building the
    // control does not read the model.
    EXPECT_EQ (sxPackedFromColour (control.colorPicker->getColour()), sxChipStartColour);

    const auto red = sxPackColor (255, 0, 0, 255);
    control.colorChanged (control.colorPicker, red);
    // The second pick brings no new colour but must still be reported, so there is no early return
    // for an equal value. Both reports name the control, not its picker.
    control.colorChanged (control.colorPicker, red);
    EXPECT_EQ (colour, red);
    EXPECT_EQ (recorder.changed, (std::vector<juce::Component*>{&control, &control}));
    EXPECT_EQ (sxPackedFromColour (control.colorPicker->getColour()), red);
}

TEST_F (Sliders, ImageListSlidersConfigureTheirListsAndPassColoursOn)
{
    // The factory must be in place before a slider is built, because the list is created during
    // construction.
    ListFactoryScope factory;
    SxPackedColor colour = 0;
    juce::Component parent;
    parent.setSize (256, 100);
    SxColorChipImageListSlider chip ("fill", nullptr, "Chalk Fill", &colour, "Chalkboard-Textures2",
                                     "Chalk Fill", true);
    parent.addAndMakeVisible (chip);
    auto* list = dynamic_cast<RecordingList*> (chip.imageList);
    // Stops the test here if the list is missing or of another type, as the checks below use the
    // pointer.
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (list->flags[0]);
    EXPECT_FALSE (list->flags[1] || list->flags[2]);
    EXPECT_EQ (list->layout, "0, 0, left + parent.width, top + parent.height");
    EXPECT_EQ (list->contents, std::vector<juce::String>{"Chalkboard-Textures2|"});
    EXPECT_EQ (list->columns, 3);
    EXPECT_EQ (list->itemSize, 65);
    EXPECT_TRUE (list->plainPanel);
    EXPECT_EQ (list->title, "Chalk Fill");
    // A single rebuild, made after the settings and the size, and not repeated when the slider
    // joined its parent.
    EXPECT_EQ (list->rebuilds, 1);
    EXPECT_EQ (list->sizeAtRebuild, 50 * 1000 + 50);
    // The list keeps 5 pixels free at the right: it starts at 256 - 55 = 201 and ends at 251.
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (256 - 55, 10, 50, 50));

    ChipRecorder recorder;
    chip.colorCallback = &recorder;
    chip.colorChanged (chip.colorPicker, sxPackColor (9, 8, 7, 255));
    EXPECT_EQ (colour, sxPackColor (9, 8, 7, 255));
    // The outer callback gets the picker itself as the sender, and the bound colour is stored as
    // well.
    EXPECT_EQ (recorder.pickers, std::vector<juce::Button*>{chip.colorPicker});
    parent.removeChildComponent (&chip);

    SxLabelImageListSlider captioned ("smudge", nullptr, "Erased Board", "Chalkboard-Smudges", "Erased Board",
                                      true, true, "0, 0, 50, 50", false, true, false);
    auto* smudges = dynamic_cast<RecordingList*> (captioned.imageList);
    ASSERT_NE (smudges, nullptr);
    EXPECT_TRUE (smudges->flags[0] && smudges->flags[1]);
    EXPECT_EQ (smudges->layout, "0, 0, 50, 50");
    EXPECT_EQ (smudges->getName(), "smudge");
    EXPECT_FALSE (smudges->itemDisplay);
    EXPECT_TRUE (smudges->panelDisplay);
    juce::String item ("Smudge 3.jpg");
    // Without a bound item name the update must select nothing, not an empty name. Once a name is
    // bound, the same call passes it to the list.
    captioned.updateComponent();
    EXPECT_TRUE (smudges->selected.empty());
    captioned.boundItemName = &item;
    captioned.updateComponent();
    EXPECT_EQ (smudges->selected, std::vector<juce::String>{"Smudge 3.jpg"});
}

TEST_F (Sliders, WithoutACaptionOrAListFactoryThereIsNoList)
{
    {
        // A factory is present in this block, so the empty caption alone explains the missing
        // list.
        ListFactoryScope factory;
        SxLabelImageListSlider bare ("bare", nullptr, {}, "group", "title", false, false, {}, true, true,
                                     false);
        EXPECT_EQ (bare.imageList, nullptr);
        EXPECT_EQ (bare.captionLabel, nullptr);
        EXPECT_EQ (bare.getNumChildComponents(), 1); // the slider only
        juce::String name ("x");
        bare.boundItemName = &name;
        // Neither the update nor the selection may touch the missing list, even though an item
        // name is bound.
        bare.updateComponent();
        bare.selectImage ("x");
    }
    // Here the caption is given but the factory went with the block above, so the other condition
    // is tested alone.
    SxLabelImageListSlider noFactory ("plain", nullptr, "Caption", "group", "title", false, false, {}, true,
                                      true, false);
    EXPECT_EQ (noFactory.imageList, nullptr);
    // There is nothing to compare; the test passes if the call returns without using the null
    // list.
    noFactory.selectImage ("x");
}

//==============================================================================
namespace
{
// Needs a real window, because the slider's value bubble appears only while a mouse drag is going
// on.
struct SliderWindow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<sxtest::TestKitHost> host;
    std::unique_ptr<sxtest::TestWindow> window;

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, but TearDown still runs. Both
        // pointers are then null, which reset accepts.
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        host = std::make_unique<sxtest::TestKitHost>();
        window = std::make_unique<sxtest::TestWindow> (300, 100);
    }
    void TearDown() override
    {
        // The window goes first, in the reverse order of creation.
        window.reset();
        host.reset();
    }

    // The defaults describe the case in which no bubble appeared.
    struct Bubble
    {
        bool shown = false, onDesktop = false;
        juce::Component* parent = nullptr;
    };

    // Where the bubble of a drag on the slider shows, while the button is held.
    Bubble bubbleOf (juce::Slider& slider)
    {
        // The slider's centre is converted to the window content's coordinates, which the mouse
        // helpers are given, so the slider may be nested at any depth.
        const auto at =
            window->content.getLocalPoint (&slider, slider.getLocalBounds().getCentre()).toFloat();
        window->moveTo (at);
        window->press (at);
        window->mouse (at.translated (5.0f, 0.0f), true);
        Bubble bubble;
        // Read before the button is released, as the slider's popup belongs to the drag. The
        // findings are copied out, so callers never touch the popup itself.
        if (auto* shown = slider.getCurrentPopupDisplay())
            bubble = {true, shown->isOnDesktop(), shown->getParentComponent()};
        window->release (at.translated (5.0f, 0.0f));
        return bubble;
    }
};
} // namespace

TEST_F (SliderWindow, WithoutAPopupParentTheFirstBubbleIsInTheMainComponentTheOthersOnTheDesktop)
{
    window->content.addAndMakeVisible (host->root);
    host->root.setBounds (0, 0, 300, 100);
    SxLabelThreeSliders control ("rgb", nullptr, "Red", "Green", "Blue");
    host->root.addAndMakeVisible (control);

    // The first slider's bubble is a child of the main component, while the second's gets a
    // desktop window of its own, though neither slider was given a popup parent here.
    const auto first = bubbleOf (*control.slider);
    EXPECT_TRUE (first.shown);
    EXPECT_EQ (first.parent, &host->root);
    const auto second = bubbleOf (*control.secondSlider);
    EXPECT_TRUE (second.shown);
    EXPECT_TRUE (second.onDesktop);
    host->root.removeChildComponent (&control);
    window->content.removeChildComponent (&host->root);
}
