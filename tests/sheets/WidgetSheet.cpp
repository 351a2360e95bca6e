// A sheet of every widget and look of the kit, rendered off screen for people to look at:
// sx_widget_sheet [file], by default <build>/ui/widget-sheet.png.
#include "SheetMain.h"
#include "ui/TestHost.h"
#include "ui/ActivityIndicator.h"
#include "ui/KitArtwork.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxCheckbox.h"
#include "ui/SxLabel.h"
#include "ui/SxMainMenuButton.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxPanelComponent.h"
#include "ui/SxRoundedComponent.h"
#include "ui/SxSlideInComponent.h"
#include "ui/SxWizardController.h"
#include "ui/looks/SxComboBoxLookAndFeel.h"
#include "ui/looks/SxMainLookAndFeel.h"
#include "ui/looks/SxMainWindowLookAndFeel.h"
#include "ui/looks/SxSliderLookAndFeel.h"

namespace
{
// Paints a look's drawing operation into its bounds.
struct LookSample : juce::Component
{
    // Must be set before the first paint, since calling an empty std::function throws.
    std::function<void (juce::Graphics&, int, int)> draw;
    void paint (juce::Graphics& g) override { draw (g, getWidth(), getHeight()); }
};

// The least a BubbleComponent needs to exist: drawBubble takes one as an argument, and the class
// is abstract. Its content stays blank because the sheet is about the bubble's outline.
struct Bubble : juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

struct Caption : juce::Label
{
    explicit Caption (const juce::String& text) : juce::Label ({}, text)
    {
        setColour (juce::Label::textColourId, juce::Colour (0xffa0a0a0));
        setFont (juce::Font (11.0f));
    }
};

// The surface everything is placed on, at fixed coordinates. It deletes whatever is still its
// child when it ends, so widgets can be handed over straight from new, while a component that is a
// local object or a member of another object has to be removed before that.
class Sheet : public juce::Component
{
public:
    // The lowest placement ends at 1050 + 230 = 1280, and its caption at 1298; the widest rows end
    // at 1220. Anything placed beyond these bounds is cut off in the picture.
    static constexpr int width = 1240, height = 1320;

    Sheet() { setSize (width, height); }
    ~Sheet() override { deleteAllChildren(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3c3c3c)); }

    // Adds the component at the given place, with a caption under it if there is one, and returns
    // the same pointer in its own type so that a call can be chained to it. From here on the
    // sheet's destructor deletes the component unless it is removed first.
    template <class C> C* place (C* c, int x, int y, int w, int h, const juce::String& caption = {})
    {
        addAndMakeVisible (c);
        c->setBounds (x, y, w, h);
        if (caption.isNotEmpty())
        {
            auto* label = new Caption (caption);
            addAndMakeVisible (label);
            // At least 120 wide, so that a caption under a small widget is readable: a width of 40
            // would give 48.
            label->setBounds (x - 4, y + h + 2, juce::jmax (w + 8, 120), 16);
        }
        return c;
    }

    // Places a drawing function as if it were a widget. The function runs when the sheet is
    // painted, not here, so whatever it captures by reference must live until the snapshot is
    // taken.
    LookSample* sample (int x, int y, int w, int h, const juce::String& caption,
                        std::function<void (juce::Graphics&, int, int)> draw)
    {
        auto* s = new LookSample();
        s->draw = std::move (draw);
        return place (s, x, y, w, h, caption);
    }
};

// Draws a pop-up menu through the look's own drawing functions, without opening one. The separator
// takes 10 pixels and the six other entries 22 each, so from 4 the list ends at 4 + 10 + 132 =
// 146, and the arrow fills 148 to 162.
void drawMenu (juce::LookAndFeel& look, juce::Graphics& g, int w, int h)
{
    look.drawPopupMenuBackground (g, w, h);
    const juce::Colour red (0xffd04040);
    // The fields stand for the arguments of drawPopupMenuItem, so that each entry shows another
    // state of an item.
    struct Entry
    {
        const char* text;
        bool separator, active, highlighted, ticked, sub;
        const char* shortcut;
        const juce::Colour* colour;
    };
    const Entry entries[] = {{"Open Photo...", false, true, false, false, false, "Ctrl+O", nullptr},
                             {"Save", false, true, true, false, false, "Ctrl+S", nullptr},
                             {"", true, true, false, false, false, "", nullptr},
                             {"Show Tool Tips", false, true, false, true, false, "", nullptr},
                             {"Recent Files", false, true, false, false, true, "", nullptr},
                             {"Coloured entry", false, true, false, false, false, "", &red},
                             {"Inactive", false, false, false, false, false, "", nullptr}};
    int y = 4;
    for (const auto& e : entries)
    {
        const int itemHeight = e.separator ? 10 : 22;
        look.drawPopupMenuItem (g, {0, y, w, itemHeight}, e.separator, e.active, e.highlighted, e.ticked,
                                e.sub, e.text, e.shortcut, nullptr, e.colour);
        y += itemHeight;
    }
    // The arrow function takes a size but no position, so the origin is moved to where the arrow
    // belongs; the saved state puts it back.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin ({0, y + 2});
    look.drawPopupMenuUpDownArrow (g, w, 14, false);
}

// Draws a menu bar of four items, 4 x 56 = 224 pixels, which is the width the sheet gives its menu
// bar samples. The component is there because the look's functions ask for one; it has no menus
// and is not shown.
void drawMenuBar (juce::LookAndFeel& look, juce::Graphics& g, int w, int h)
{
    juce::MenuBarComponent bar;
    bar.setSize (w, h);
    look.drawMenuBarBackground (g, w, h, false, bar);
    const char* items[] = {"File", "Edit", "View", "Help"};
    int x = 0;
    for (int i = 0; i < 4; ++i)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({x, 0});
        g.reduceClipRegion (0, 0, 56, h); // as the menu bar clips each item
        // The second item, "Edit", is drawn as if the mouse were over it.
        look.drawMenuBarItem (g, 56, h, i, items[i], i == 1, false, true, bar);
        x += 56;
    }
}
} // namespace

// Fills the sheet, takes a single snapshot, writes it and then takes everything down in a set
// order. No message loop runs here, so timers and animations make no progress of their own: the
// code calls the timer callbacks itself and jumps animations to their end before the snapshot.
// Returns false when the file could not be opened or the picture not written.
bool writeWidgetSheet (const juce::File& file)
{
    bool written = false;
    juce::ScopedJuceInitialiser_GUI gui;
    SxMainLookAndFeel mainLook;
    // Set before any widget is made, so that widgets which ask for the default look while being
    // built get this one.
    juce::LookAndFeel::setDefaultLookAndFeel (&mainLook);
    sxtest::TestKitHost host;
    {
        SxMainWindowLookAndFeel windowLook;
        SxComboBoxLookAndFeel comboLook (false);
        // Declared after the looks, so that it and the widgets it still holds are destroyed before
        // them.
        Sheet sheet;

        // Basic widgets.
        auto* spinner = sheet.place (new ActivityIndicator(), 20, 20, 100, 100, "ActivityIndicator");
        // Called by hand in place of the timer, which needs a message loop to fire.
        spinner->timerCallback();
        spinner->timerCallback();
        sheet.place (new ActivityIndicator(), 140, 20, 100, 100, "still")->setStill (true);
        auto* fill = sheet.place (new ColorComponent(), 260, 20, 40, 40, "ColorComponent");
        fill->colour = juce::Colour (0xffc06030);
        sheet.place (new SxColorComponent(), 320, 20, 40, 40, "SxColorComponent")
            ->setPackedColor (0x00FF00FF);
        sheet.place (new WhiteTurquoiseBorderComponent(), 260, 80, 40, 40, "border");
        sheet.place (new WhiteTurquoiseThickBorderComponent(), 320, 80, 40, 40, "thick");
        sheet.place (new SxBorderComponent (juce::Colours::orange), 380, 80, 40, 40, "SxBorder");
        auto* label = sheet.place (new SxLabel ("label", "SxLabel measures itself"), 380, 20, 170, 22);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        sheet.place (new SxRoundedComponent ("rounded", true, false, false, true, 4.5f), 580, 20, 200, 130,
                     "SxRoundedComponent: title + footer");
        sheet.place (new SxRoundedComponent ("roundedShadow", false, true, true, false, 4.5f), 800, 0, 260,
                     170, "shadow, rounded top only");

        // Buttons.
        const int by = 200;
        sheet.place (new SxThreeImageButton ("outlined", "Apply", false), 20, by, 100, 23, "three-piece");
        sheet.place (new SxThreeImageButton ("filled", "Apply", true), 140, by, 100, 23, "filled");
        sheet
            .place (new SxThreeImageButton ("disabled", "Apply", true), 260, by, 100, 23, "filled, disabled")
            ->setEnabled (false);
        sheet.place (new SxThreeImageButton ("pressed", "Apply", false), 380, by, 100, 23, "pressed")
            ->setState (juce::Button::buttonDown);
        const auto turquoise = sxPackColor (79, 195, 212, 255);
        sheet.place (new SxRoundRectangleButton ("cancel", "Cancel", {}, 3, sxPackColor (75, 75, 75, 255),
                                                 sxPackColor (75, 75, 75, 255), turquoise,
                                                 sxPackColor (59, 59, 59, 255)),
                     500, by, 71, 22, "rounded caption");
        sheet
            .place (new SxRoundRectangleButton ("ok", "Ok", {}, 3, turquoise, turquoise,
                                                sxPackColor (81, 196, 212, 255),
                                                sxPackColor (61, 176, 192, 255)),
                    590, by, 71, 22, "pressed")
            ->setState (juce::Button::buttonDown);
        auto icon = sxKitArtwork (sx::kitart::checkboxChecked);
        sheet.place (new SxMainMenuButton ("menu", icon, "tip"), 690, by, 51, 30, "top bar");
        sheet.place (new SxMainMenuButton ("menuPressed", icon, "tip"), 760, by, 51, 30, "pressed")
            ->setState (juce::Button::buttonDown);
        sheet.place (new SxCheckbox ("unchecked", "Use image location", nullptr), 840, by, 190, 31);
        sheet.place (new SxCheckbox ("checked", "Show tool tips", nullptr), 1030, by, 190, 31)
            ->setChecked (true);

        // Panels.
        const int py = 270;
        auto* titled =
            sheet.place (new SxPanelComponent (false, false), 20, py, 260, 200, "SxPanelComponent");
        titled->setTitle ("Panel Title");
        titled->createBody();
        auto* room = sheet.place (new SxPanelComponent (false, true), 300, py, 260, 200, "buttonRoom");
        room->setTitle ("With Button Room");
        room->createBody();
        room->addAndMakeVisible (new SxThreeImageButton ("closeButton", "Apply", false));
        // The button was added last, so it is the child with the highest index.
        room->getChildComponent (room->getNumChildComponents() - 1)->setBounds (80, 170, 100, 23);
        auto* bare = sheet.place (new SxPanelComponent (true, false), 580, py, 200, 200, "noTitleBar");
        // The title is set although this panel has no title bar, so that the picture would show it
        // if it were drawn after all.
        bare->setTitle ("never shown");
        bare->createBody();
        auto* busy = sheet.place (new SxActivityContainer(), 800, py, 236, 169, "SxActivityContainer");
        busy->setTitle ("Rendering...");
        busy->indicator->timerCallback();

        // Looks.
        const int ly = 500;
        // These functions hold the looks by reference and are called during the snapshot further
        // down.
        sheet.sample (20, ly, 220, 200, "main look: pop-up",
                      [&] (juce::Graphics& g, int w, int h) { drawMenu (mainLook, g, w, h); });
        sheet.sample (260, ly, 220, 200, "main-window look: pop-up",
                      [&] (juce::Graphics& g, int w, int h) { drawMenu (windowLook, g, w, h); });
        sheet.sample (500, ly, 220, 200, "combo look: pop-up",
                      [&] (juce::Graphics& g, int w, int h) { drawMenu (comboLook, g, w, h); });
        sheet.sample (740, ly, 224, 24, "main look: menu bar",
                      [&] (juce::Graphics& g, int w, int h) { drawMenuBar (mainLook, g, w, h); });
        sheet.sample (740, ly + 50, 224, 24, "main-window look: menu bar",
                      [&] (juce::Graphics& g, int w, int h) { drawMenuBar (windowLook, g, w, h); });
        const juce::String tip = "Hold to compare the picture with the photo before the effect";
        int tipW = 0, tipH = 0;
        // The look decides the size of the tooltip, so the sample takes on exactly the size that
        // drawTooltip expects.
        mainLook.getTooltipSize (tip, tipW, tipH);
        sheet.sample (740, ly + 100, tipW, tipH, "tooltip",
                      [&] (juce::Graphics& g, int w, int h) { mainLook.drawTooltip (g, tip, w, h); });
        // Two bubbles side by side in 220 x 90: the first has its tip at y 4, above a body from 16
        // to 56, and the second its tip at y 84, below a body from 20 to 70. So both directions of
        // the tip are shown.
        sheet.sample (990, ly, 220, 90, "bubbles: window, combo",
                      [&] (juce::Graphics& g, int, int)
                      {
                          Bubble bubble;
                          windowLook.drawBubble (g, bubble, {40.0f, 4.0f}, {4.0f, 16.0f, 100.0f, 40.0f});
                          // Set after the first bubble is drawn, so that it bears on the second
                          // one alone.
                          bubble.setColour (juce::BubbleComponent::backgroundColourId,
                                            juce::Colour (0xff414141));
                          comboLook.drawBubble (g, bubble, {170.0f, 84.0f}, {114.0f, 20.0f, 100.0f, 50.0f});
                      });

        // Here y is a slot number and not a coordinate. Slots run three to a row: slot 2 lands at
        // x = 20 + 240 x 2 = 500, y = 740. Slot 3 would begin a new row at y = 800, where the
        // overlays are placed.
        auto makeSlider = [&] (int y, const juce::String& caption, juce::Slider::SliderStyle style,
                               double value, bool enabled)
        {
            auto* slider = sheet.place (new juce::Slider (style, juce::Slider::NoTextBox), 20 + 240 * (y % 3),
                                        740 + 60 * (y / 3), 200, 20, caption);
            slider->setLookAndFeel (getSliderLookAndFeel());
            slider->setRange (0.0, 1.0);
            slider->setValue (value);
            slider->setEnabled (enabled);
        };
        makeSlider (0, "slider", juce::Slider::LinearHorizontal, 0.4, true);
        makeSlider (1, "slider, disabled", juce::Slider::LinearHorizontal, 0.7, false);
        makeSlider (2, "bar style", juce::Slider::LinearBar, 0.5, true);

        auto* combo = sheet.place (new juce::ComboBox ("combo"), 740, 740, 180, 22, "combo box");
        combo->setLookAndFeel (&comboLook);
        sx::looks::setComboBoxColours (comboLook, *combo);
        combo->addItem ("Chalk White", 1);
        // Ids start at 1, since a juce::ComboBox takes 0 to mean that nothing is selected.
        combo->setSelectedId (1);
        auto* comboOff = sheet.place (new juce::ComboBox ("comboOff"), 940, 740, 180, 22, "disabled");
        comboOff->setLookAndFeel (&comboLook);
        sx::looks::setComboBoxColours (comboLook, *comboOff);
        comboOff->setEnabled (false);

        // Overlays, each on a stand-in main component of its own.
        host.root.setSize (640, 220);
        host.root.setTopLeftPosition (20, 800);
        // The root is a member of the host and not the sheet's to delete, so it has to be removed
        // from the sheet before the sheet ends. The same holds for the roots of the other two
        // hosts.
        sheet.addAndMakeVisible (host.root);
        auto* alert = new SxAlertComponent ("alert", "Too Many Layers",
                                            "The picture has as many layers as it can hold. Remove a layer "
                                            "before adding another one.",
                                            nullptr);
        // Moves what is being animated to its final place at once; otherwise the snapshot would
        // catch it at the start of its way.
        alert->animator.cancelAllAnimations (true);

        // On the heap, so that the host can be destroyed at a chosen point of the take-down and
        // not just at the end of the block.
        auto dialogHost = std::make_unique<sxtest::TestKitHost>();
        dialogHost->root.setSize (540, 220);
        dialogHost->root.setTopLeftPosition (680, 800);
        sheet.addAndMakeVisible (dialogHost->root);
        // Does nothing with the name, as nobody enters one here. The dialog is given a pointer to
        // it, so it has to live until the dialog is closed below.
        struct Owner : SxNamingDialogCallback
        {
            void nameEntered (const juce::String&, SxNamingDialog*) override {}
        } owner;
        auto* dialog = new SxNamingDialog ("PresetSaveDialog", &owner, "Save Preset");
        dialog->animator.cancelAllAnimations (true);
        dialog->nameBox->setText ("Blue Board");

        // A local object, so it is taken off the sheet again before the block ends.
        juce::Component sidePanel;
        sheet.place (&sidePanel, 20, 1050, 256, 230, "slide-in over the side panel");
        dialogHost->effectControlComponent = &sidePanel;
        struct Client : SxSlideInComponentCallback
        {
            void slideInClosed (SxSlideInComponent*) override {}
        } client;
        auto* slideIn = new SxSlideInComponentDocumentActive ("slideIn", &client);
        auto* inside = new SxCheckbox ("check", "Keep the photo's colours", nullptr);
        inside->setTopLeftPosition (20, 20);
        slideIn->open ("Source", inside, "Apply", false);
        // The order matters: first the step of the slide-in timer, then the jump to the end of the
        // animation, and after that the step of the anchor timer, which thus finds the panel in
        // its final place.
        slideIn->timerCallback (SxSlideInComponent::slideInTimer);
        slideIn->animator.cancelAllAnimations (true);
        slideIn->timerCallback (SxSlideInComponent::anchorTimer);

        auto tipsHost = std::make_unique<sxtest::TestKitHost>();
        tipsHost->root.setSize (600, 230);
        tipsHost->root.setTopLeftPosition (320, 1050);
        sheet.addAndMakeVisible (tipsHost->root);
        // The last argument clears the image, so that no stray pixels show before it is filled.
        juce::Image tipsPicture (juce::Image::ARGB, 600, 360, true);
        {
            // The block ends the Graphics object, so that drawing into the image is finished
            // before the image is handed on.
            juce::Graphics g (tipsPicture);
            g.fillAll (juce::Colour (0xff2f4a3c));
            g.setColour (juce::Colours::white);
            g.setFont (40.0f);
            g.drawText ("Start-up tips", tipsPicture.getBounds(), juce::Justification::centred);
        }
        // Gets no parent to go into; the take-down finds what it opened among the children of the
        // tips host.
        SxWizardController::show (tipsPicture, "sheetTips", true);

        // Everything is painted here, in one go and at scale 1, which gives a picture of 1240 x
        // 1320 pixels. The widgets, looks and hosts must all be alive up to this point.
        const auto picture = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
        // A FileOutputStream would add to the end of an existing file, so the old picture is
        // removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);

        for (auto* s : {static_cast<juce::Component*> (combo), static_cast<juce::Component*> (comboOff)})
            s->setLookAndFeel (nullptr);
        // No pointers to the sliders were kept, so they are found by type among the sheet's direct
        // children. One nested inside another component would be missed.
        for (int i = 0; i < sheet.getNumChildComponents(); ++i)
            if (auto* slider = dynamic_cast<juce::Slider*> (sheet.getChildComponent (i)))
                slider->setLookAndFeel (nullptr);
        for (auto* c : tipsHost->root.getChildren())
            tipsHost->closeModalPanel (c);
        tipsHost->root.deleteAllChildren();
        sheet.removeChildComponent (&tipsHost->root);
        // The hosts go in the reverse order of their making: tips, dialog, then the first one.
        // Each has its panels closed and its root taken off the sheet before it is destroyed.
        tipsHost.reset();
        // Closed while its client, the side panel and the host are all still there.
        dialogHost->closeModalPanel (slideIn);
        sidePanel.deleteAllChildren();
        sheet.removeChildComponent (&sidePanel);
        dialogHost->closeModalPanel (dialog);
        dialogHost->root.deleteAllChildren();
        sheet.removeChildComponent (&dialogHost->root);
        dialogHost.reset();
        // The hosts made later are gone by now, so the first one is made the main component again
        // before its alert is closed.
        setMainComponent (&host);
        host.closeModalPanel (alert);
        host.root.deleteAllChildren();
        sheet.removeChildComponent (&host.root);
    }
    // The main look is a local object and ends with this function, so it must not stay the
    // default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return written;
}

int main (int argc, char** argv)
{
    return sxsheets::run (argc, argv, "ui/widget-sheet.png", writeWidgetSheet);
}
