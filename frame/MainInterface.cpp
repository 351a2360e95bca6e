// The window content of the main component: the top bar with its buttons, the preset browser at
// the bottom, the effect control panel on the right with its title, tab row and pages, the arrows
// that hide and show that panel, the tool strip above the canvas, the notification panel and the
// pan tool. Every component is placed by a layout expression, so the whole interface follows the
// window's size; the expressions refer to each other by component ID ("topBar",
// "effectControlComponent", "presetControlComponent", "subToolBarComp").
#include "frame/FrameArtwork.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/LayerPanelLink.h"
#include "panels/LayerArtwork.h"
#include "panels/LayerController.h"
#include "ui/BoundsExpression.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxCheckbox.h"
#include "ui/SxLabel.h"
#include "ui/SxMainMenuButton.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxToolTabController.h"
#include "platform/SettingsFiles.h"

namespace
{
namespace art = sx::frameart;

// The strip is made with new and only attached to the parent, because a JUCE parent does not own
// its children. An empty id leaves the component ID unset, so no layout expression can name such a
// strip.
SxColorComponent* addColourStrip (juce::Component& parent, const juce::String& id, int r, int g, int b)
{
    auto* strip = new SxColorComponent();
    strip->setPackedColor (sxPackColor (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g),
                                        static_cast<juce::uint8> (b), 255));
    if (id.isNotEmpty())
        strip->setComponentID (id);
    parent.addAndMakeVisible (strip);
    return strip;
}

// One picture serves the normal, hover and pressed states with transparent overlays, so the arrow
// looks the same in all three. The button comes back without a parent, bounds or listener; the
// caller adds these.
juce::ImageButton* makeArrow (const juce::String& name, const juce::Image& image, const juce::String& tip)
{
    auto* arrow = new juce::ImageButton (name);
    arrow->setImages (false, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                      juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack);
    arrow->setTooltip (tip);
    return arrow;
}

// The x of the middle group's k-th slot (crop, undo, zoom in, pan, zoom out, redo, comparison).
juce::String middleGroupExpression (int offsetText)
{
    // The argument is a distance in pixels, not a slot number; callers step it by 62, which leaves
    // 12 pixels between buttons 50 wide. The 256 is the effect panel's width. In a window 1024
    // wide the base is (1024 - 386) / 2 = 319, so crop with -23 starts at 296 and undo with 39
    // starts at 358.
    return "(parent.width - 256 - 130)/2 + " + juce::String (offsetText) + ", 1, left + 50, top + 30";
}
} // namespace

// The taller browser needs at least two categories and a host outside the four numbers tested
// here; every other case gets 155.
int GenericAppComponent::getPresetBrowserHeight() const
{
    const bool genericPluginHost = isHost (2) || isHost (9) || isHost (10) || isHost (11);
    return categories.size() >= 2 && !genericPluginHost ? 185 : 155;
}

// The build order follows the layout expressions. The top bar comes first because later steps read
// its height, the preset browser precedes the effect panel that may end at its top, and the tool
// strip follows the panel whose left edge bounds it. The canvas depends on all of these, so it is
// placed after them.
void GenericAppComponent::buildInterface()
{
    setSize (1024, 768);
    if (auto* values = getUserSettings())
    {
        // The flag is written out at once instead of waiting for a later save. Without a settings
        // object this step is skipped.
        values->setValue ("freshProject", true);
        sx::saveSettings (*values);
    }
    // Tool tips are on when there are no settings or the key was never stored; only a stored false
    // turns them off.
    const bool toolTipsOn = getUserSettings() == nullptr || getUserSettings()->getBoolValue ("showToolTips", true);
    if (toolTipsOn)
        enableToolTips();
    else
        disableToolTips();

    animator = std::make_unique<EaseComponentAnimator>();
    linkedAnimator = std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponent>();

    buildTopBar();

    // The preset browser starts below the window's bottom edge.
    presetControlComponent = createPresetBrowser();
    // The ID has to match the name used in the expressions of the effect panel and the canvas,
    // which take this component's top as their lower limit.
    presetControlComponent->setComponentID ("presetControlComponent");
    addAndMakeVisible (presetControlComponent);
    // A full-height effect panel keeps its 256 pixels on the right to itself, so the browser stops
    // short of it. Otherwise the browser takes the whole width and the panel ends at the browser's
    // top.
    const juce::String presetWidth = isEffectPanelFullHeight() ? "parent.width - 256" : "parent.width";
    sxSetBounds (*presetControlComponent, "0, parent.height, left + " + presetWidth + ", top + " +
                                              juce::String (getPresetBrowserHeight()));
    if (categories.size() >= 2)
        showPresetCategory (getCurrentCategoryName(), currentCategory, false);

    buildEffectPanel();

    // The arrows that hide and show the effect panel.
    arrowRightButton = makeArrow ("arrowRightButton", sxKitArtwork (art::arrowHide), "Click to hide the Adjust Tab.");
    addAndMakeVisible (arrowRightButton);
    sxSetBounds (*arrowRightButton, "parent.width - 256 - 33, 33, left + 41, top + 30");
    // The effect panel starts outside the window, so the arrow that hides it begins fully
    // transparent and the one that shows it begins opaque and enabled.
    arrowRightButton->setAlpha (0.0f);
    arrowRightButton->addListener (this);
    leftArrowButton = makeArrow ("leftArrowButton", sxKitArtwork (art::arrowShow), "Click to show the Adjust Tab.");
    addAndMakeVisible (leftArrowButton);
    sxSetBounds (*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    leftArrowButton->setAlpha (1.0f);
    leftArrowButton->setEnabled (true);
    leftArrowButton->addListener (this);
    // Components added later lie in front, so the browser is raised again to cover the effect
    // panel and the arrows. The false keeps it from becoming the active component.
    presetControlComponent->toFront (false);

    buildToolStrip();

    // The canvas fills what the other parts leave, and reaches one pixel under the panel and the
    // browser. Its top is the strip's lower edge: 33 + 30 = 63 in the tool-tab layout, and 0 + 30
    // = 30 while the strip is hidden behind the top bar.
    if (document != nullptr)
        sxSetBounds (*document, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - "
                                "left + 1, top + presetControlComponent.top - top + 1");
    // The shadow falls on the area below the bar, so it has to be raised above the canvas and the
    // tool strip, which would otherwise cover it.
    topBarShadow->toFront (false);

    // A null result means that there is no panel. An existing one starts with empty bounds, so it
    // is a child of the frame but covers nothing until it is given a size.
    notificationPanel = createNotificationPanel();
    if (notificationPanel != nullptr)
    {
        addAndMakeVisible (notificationPanel);
        sxSetBounds (*notificationPanel, "0, 0, 0, 0");
    }

    // The pan tool: the frame's own canvas tool, current from the start.
    const bool toolTabs = usesToolTabLayout();
    SxTool* pan = toolTabs ? createPanTool (sxKitArtwork (art::panToolSmall), sxKitArtwork (art::panToolSmallSelected),
                                            sxKitArtwork (art::panToolSmallSelected))
                           : createPanTool (sxKitArtwork (art::panTool), sxKitArtwork (art::panToolOver),
                                            sxKitArtwork (art::panToolDown));
    if (pan != nullptr)
    {
        panTool = pan;
        pan->setName ("panTool");
        // In the tool-tab layout the tool is only registered here, not added to the frame. In the
        // other layout it fills the gap left between zoom in (offset 101) and zoom out (offset
        // 225), at offset 163.
        if (!toolTabs)
        {
            addAndMakeVisible (pan);
            sxSetBounds (*pan, middleGroupExpression (-62 + 165 + 60));
            // Drawn in the top bar as a tool beside the buttons: a click chooses it, and leaves
            // the keys (the space bar, the zoom keys) where they were.
            pan->setInterceptsMouseClicks (true, false);
            pan->setMouseClickGrabsKeyboardFocus (false);
        }
        applicationTools.push_back (pan);
        pan->setTooltip ("Use this to move the image within the app.");
    }

    // This runs after the build steps because they fill frameControls and create the pan tool.
    setActiveTool (panTool);
    disableControls();
    setWantsKeyboardFocus (true);
    // JUCE gives keyboard focus only to a component that is on screen, hence the test. The
    // document asks second, so it ends up with the focus when there is one.
    if (isShowing())
    {
        grabKeyboardFocus();
        if (document != nullptr)
            document->grabKeyboardFocus();
    }
    // The timer starts whether or not the frame was showing above; its first tick comes about 600
    // milliseconds later.
    startTimer (kTimerCanvasFocus, 600);
}

// Creates the bar, its shadow and the buttons, which are children of the frame and not of the bar.
// Their bounds are therefore in window coordinates, and the bar must be added first so that the
// buttons lie in front of it.
void GenericAppComponent::buildTopBar()
{
    topBar = addColourStrip (*this, "topBar", 65, 65, 65);
    sxSetBounds (*topBar, "0, 0, left+parent.width, top+33");

    topBarShadow = new juce::ImageComponent ("topBarShadow");
    topBarShadow->setComponentID ("topBarShadow");
    topBarShadow->setImage (sxKitArtwork (sx::frameart::topBarShadow), juce::RectanglePlacement::stretchToFit);
    // The shadow lies over the canvas, so it must let the mouse through to whatever is below it.
    topBarShadow->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (topBarShadow);
    topBarShadow->toBehind (topBar);
    topBarShadow->setEnabled (false);
    // The bar's height is copied into the text as a number, giving the shadow the rows 33 to 41.
    // Unlike the width, which refers to the bar by ID, it does not follow a later change of the
    // bar's height.
    sxSetBounds (*topBarShadow, "0, " + juce::String (topBar->getHeight()) + ", topBar.width, top+8");

    // Makes a button, places it and connects it. Zoom buttons report to the document, and get no
    // listener when there is none; the others report to this component. Setting tip after
    // construction makes it the tooltip in force, whatever the constructor did with firstTip.
    auto addButton = [this] (const juce::String& name, const char* icon, const juce::String& firstTip,
                             const juce::String& tip, const juce::String& expression, bool zoom)
    {
        auto* button = new SxMainMenuButton (name, sxKitArtwork (icon), firstTip);
        button->setTooltip (tip);
        addAndMakeVisible (button);
        sxSetBounds (*button, expression);
        if (zoom)
        {
            if (document != nullptr)
                button->addListener (document);
        }
        else
            button->addListener (this);
        // The web-page buttons work without a photo; the others wait for one.
        if (name != "infoButton" && name != "productsButton")
            frameControls.push_back (button);
        return button;
    };

    // Hosts 5 and 6 count as an ordinary run: they get the load button and, having no entry in the
    // host choice below, the save icon too.
    const bool ordinaryRun = isHost (kNoHost) || isHost (5) || isHost (6);
    if (ordinaryRun)
    {
        auto* getPhoto = addButton ("getPhotoButton", art::getPhoto, "Click to get your photo!",
                                    "Load a photo from your hard drive. ", "16, 1, left + 50, top + 30", false);
        getPhotoButton = getPhoto;
    }

    // The save button: an icon in an ordinary run, an "Apply to Photo" text button inside a host.
    struct HostSave
    {
        // The corner value is passed on to the rounded button. A null tip marks the case without a
        // host button, and its corner of -1 is then never used.
        int corner;
        const char* tip;
    };
    const bool genericHost = isHost (2) || isHost (9) || isHost (10) || isHost (11);
    // The first matching host decides. The generic group is the same set of four numbers that
    // getPresetBrowserHeight tests.
    const HostSave hostSave = genericHost ? HostSave{0, "Apply your image back to Host."}
                              : isHost (4) ? HostSave{1, "Apply your image back to Lightroom."}
                              : isHost (3) ? HostSave{1, "Apply your image back to Aperture."}
                              : isHost (kPhotosEditingHost) ? HostSave{1, "Apply your image back to Photos."}
                                           : HostSave{-1, nullptr};
    if (hostSave.tip != nullptr)
    {
        auto* apply = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, hostSave.corner,
                                                  sxPackColor (79, 195, 212, 255), sxPackColor (129, 129, 129, 255),
                                                  sxPackColor (39, 39, 39, 255), sxPackColor (49, 49, 49, 255));
        apply->setTooltip (hostSave.tip);
        addAndMakeVisible (apply);
        sxSetBounds (*apply, "15, 5, left + 130, top + 24");
        apply->addListener (this);
        frameControls.push_back (apply);
        savePhotoButton = apply;
    }
    else
    {
        savePhotoButton = addButton ("savePhotoButton", art::save, "Click to save your photo!",
                                     "Save your image to your hard drive.", "82, 1, left + 50, top + 30", false);
    }
    // The ID is set for both kinds of save button, because the checkbox below is placed from
    // savePhotoButton.right. The icon ends at 82 + 50 = 132 and puts the checkbox at 152; the text
    // button ends at 145 and puts it at 165.
    savePhotoButton->setComponentID ("savePhotoButton");

    // The centred group is shifted further right when the manual-render pair sits next to save.
    int centreShift = 140;
    if (isManualRenderEnabled())
    {
        // Only the tool-tab placement at the end of this method reads the shift;
        // middleGroupExpression does not use it.
        centreShift = 200;
        auto* values = getUserSettings();
        // Rendering is automatic unless the settings exist and hold a stored true.
        const bool manual = values != nullptr && values->getBoolValue ("manualRedraw", false);
        renderingModeCheckbox = new SxCheckbox ("renderingModeCheckbox", {}, this);
        renderingModeCheckbox->setComponentID ("renderingModeCheckbox");
        renderingModeCheckbox->checkedImage = sxKitArtwork (art::renderChecked);
        renderingModeCheckbox->uncheckedImage = sxKitArtwork (art::renderUnchecked);
        if (renderingModeCheckbox->label != nullptr)
            renderingModeCheckbox->label->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
        renderingModeCheckbox->imageButton->setTooltip (
            "Controls how rendering is handled. Automatically render when you make a change or manual updating by "
            "hitting the 'Render' button.");
        addAndMakeVisible (renderingModeCheckbox);
        sxSetBounds (*renderingModeCheckbox, "savePhotoButton.right + 20, 4, left + 30, top + 24");
        renderingModeCheckbox->setChecked (manual);
        frameControls.push_back (renderingModeCheckbox);

        renderButton = new SxRoundRectangleButton ("renderButton", "Render", "Render the project. (Ctrl/Cmd R)", 3,
                                                   sxPackColor (69, 69, 69, 255), sxPackColor (129, 129, 129, 255),
                                                   sxPackColor (79, 195, 212, 255), sxPackColor (59, 59, 59, 255));
        // The button is added without being shown, and then made visible only in manual mode. It
        // joins frameControls either way.
        addChildComponent (renderButton);
        sxSetBounds (*renderButton, "renderingModeCheckbox.right + 5, 6, left + 75, top + 20");
        renderButton->setVisible (manual);
        renderButton->addListener (this);
        frameControls.push_back (renderButton);
    }

    // Crop is made only in an ordinary run. Without it cropButton is not set here, so later code
    // has to allow for its absence, as the loop below does.
    if (hasCropButton() && ordinaryRun)
        cropButton = addButton ("cropButton", art::crop, "Click to Crop your Image!",
                                "Cut off unwanted areas around the image.", middleGroupExpression (-188 + 165), false);
    undoButton = addButton ("undoButton", art::undo, "Click to undo your last change!", "Undo the last edit",
                            middleGroupExpression (-146 + 165 + 20), false);
    zoomInButton = addButton ("zoomInButton", art::zoomIn, "Click to zoom in!", "Zoom in to examine small details.",
                              middleGroupExpression (-104 + 165 + 40), true);
    zoomOutButton = addButton ("zoomOutButton", art::zoomOut, "Click to zoom out!",
                               "Zoom Out to view a larger proportion of your image.",
                               middleGroupExpression (-20 + 165 + 80), true);
    redoButton = addButton ("redoButton", art::redo, "Click to redo your last change!",
                            "Redo the last edit that was undone.", middleGroupExpression (22 + 165 + 100), false);
    if (hasOriginalButton())
    {
        originalButton = addButton ("originalButton", art::compare, "Click to go to the website!",
                                    "Hold down to view the original image for a quick comparison.",
                                    middleGroupExpression (64 + 165 + 120), false);
        // The comparison is shown while the button is held, so it needs both the press and the
        // release; a plain click, reported after the release, would not do.
        originalButton->reportsPressAndRelease = true;
        // Press and release reach the handler through the hold reports alone.
        originalButton->removeListener (this);
    }
    infoButton = addButton ("infoButton", art::info, "Click to go to the website!",
                            "Opens the Info Page for this product. Internet connection required to view Info Page "
                            "using web browser.",
                            "parent.width - 180, 1, left + 50, top + 30", false);
    productsButton = addButton ("productsButton", art::products, "Click to go to the website!",
                               "Takes you to our website.", "parent.width - 126, 1, left + 50, top + 30", false);
    randomizeButton = addButton ("randomizeButton", art::randomize, {},
                                 "Randomizes the Styles. This feature creates thousands of variations by switching "
                                 "'Styles' and adjusting their settings.",
                                 "parent.width - 68, 1, left + 50, top + 30", false);
    // The button is hidden, not left out, so randomizeButton stays a valid pointer and remains in
    // frameControls.
    if (isLayeredMode() && !showsLayerPanel())
        randomizeButton->setVisible (false);

    // These bounds replace those given when the buttons were made, and the order differs as well:
    // zoom in now comes before undo, and zoom out after redo.
    if (usesToolTabLayout())
    {
        // The tool-tab layout centres the middle group on the window.
        const juce::String base = "(parent.width / 2 - 25) - ";
        int k = 0;
        for (auto* button : {cropButton, zoomInButton, undoButton, redoButton, zoomOutButton, originalButton})
        {
            // The counter advances for a missing button too, so the others keep their places. With
            // a width of 1024 and a shift of 140 the base is 487: crop starts at 487 - 320 + 140 =
            // 307, and redo, with slot 140, at 487, exactly in the middle.
            const int slot = 320 - 60 * k++;
            if (button != nullptr)
                sxSetBounds (*button, base + juce::String (slot) + " + " + juce::String (centreShift) +
                                          ", 1, left + 50, top + 30");
        }
    }
}

// Builds the panel in one of two forms. The layered form is handed to buildLayeredEffectPanel,
// which makes its own tab row and pages; the plain form puts a title and the tab row in the title
// bar with the pages below.
void GenericAppComponent::buildEffectPanel()
{
    auto* panel = addColourStrip (*this, "effectControlComponent", 52, 52, 52);
    effectControlComponent = panel;
    const juce::String bottom = isEffectPanelFullHeight() ? "parent.height" : "presetControlComponent.top";
    // The left edge equals the window's width, so the panel starts just outside the window. Parts
    // that refer to effectControlComponent.left, such as the canvas and the tool strip, therefore
    // begin at full width.
    sxSetBounds (*panel, "parent.width, topBar.height, left + 256, " + bottom);

    effectTitleBar = addColourStrip (*panel, {}, 77, 77, 77);
    sxSetBounds (*effectTitleBar, "0,0,parent.width, 30");
    // The early return means that effectTitleLabel is not created in layered mode. The layer list
    // added there starts at the top of the panel and covers the title bar.
    if (isLayeredMode())
    {
        buildLayeredEffectPanel (*panel);
        return;
    }

    effectTitleLabel = new SxLabel ({}, {});
    effectTitleLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    effectTitleLabel->setJustificationType (juce::Justification::centred);
    effectTitleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    effectTitleLabel->setInterceptsMouseClicks (false, false);
    effectTitleBar->addAndMakeVisible (effectTitleLabel);
    sxSetBounds (*effectTitleLabel, "0,5, parent.width, top + 23");

    tabRow = new SxTabSegmentController();
    tabRow->centred = false;
    effectTitleBar->addAndMakeVisible (tabRow);
    sxSetBounds (*tabRow, "40, 0, parent.width, parent.height");

    mainTabController = new SxMainTabController();
    panel->addAndMakeVisible (mainTabController);
    sxSetBounds (*mainTabController, "0, 30, left + parent.width, parent.height");
    // The tab row and the pages refer to each other, so both links must be set, and replacing
    // either component means updating the other.
    mainTabController->tabRow = tabRow;
    tabRow->mainTabController = mainTabController;
    panel->setComponentID ("effectControlComponent");
}

// Builds a background strip and, as its sibling and not its child, a transparent holder for the
// tools. Moving or hiding one does not affect the other, so a change of layout has to treat both.
void GenericAppComponent::buildToolStrip()
{
    subToolBarComp = addColourStrip (*this, "subToolBarComp", 77, 77, 77);
    // Keeping the strip behind the top bar lets it disappear without being made invisible: at the
    // top of the window its 30 pixels fit under the bar's 33.
    subToolBarComp->toBehind (topBar);
    const juce::String topBarHeight (topBar->getHeight());
    sxSetBounds (*subToolBarComp, "0, " + topBarHeight + ", effectControlComponent.left, top+30");

    subToolInsideControlComponent = new juce::Component ("subToolInsideControlComponent");
    addAndMakeVisible (subToolInsideControlComponent);
    subToolInsideControlComponent->toBehind (topBar);
    // The holder begins one pixel below the strip's top and ends level with it: rows 34 to 63
    // against 33 to 63.
    sxSetBounds (*subToolInsideControlComponent,
                 "0, 1+" + topBarHeight + ", left + effectControlComponent.left - left, top+29");

    if (usesToolTabLayout())
    {
        sxSetBounds (*subToolBarComp, "0, " + topBarHeight + ", effectControlComponent.left, top+30");
        // In the tool-tab layout the holder starts 50 pixels from the left and uses the full
        // height of the strip.
        sxSetBounds (*subToolInsideControlComponent,
                     "50, " + topBarHeight + ", left + effectControlComponent.left - left, top+30");
        toolTabController = new SxToolTabController (layerManager.get());
        subToolInsideControlComponent->addAndMakeVisible (toolTabController);
        sxSetBounds (*toolTabController, "4, 0, left + parent.width, top + parent.height");
        frameControls.push_back (toolTabController);
    }
    else
        // Hidden behind the top bar until an effect with a tool panel is shown.
        sxSetBounds (*subToolBarComp, "0, 0, effectControlComponent.left, top+30");
}

// Divides the panel into a layer list above and an effect area below, with a draggable bar in the
// 8 pixels between them. In a panel 700 high the list ends at 346, the bar takes 346 to 354 and
// the area starts at 354.
void GenericAppComponent::buildLayeredEffectPanel (juce::Component& panel)
{
    panel.setComponentID ("effectControlComponent");
    // Registers the frame for the panel's move and resize notices, which only the layered form
    // does.
    panel.addComponentListener (this);

    layerPanelLink = std::make_unique<FrameLayerPanelLink> (*this);
    layerPanel = new LayerController();
    // The list gets a plain pointer to the link that the frame holds, so layerPanelLink must not
    // be reset while the list is in use.
    layerPanel->delegate = layerPanelLink.get();
    layerPanel->layerManager = layerManager.get();
    layerPanel->setComponentID ("layerContainer");
    panel.addAndMakeVisible (layerPanel);
    sxSetBounds (*layerPanel, "0, 0, parent.width, parent.height/2 - 4");
    // The refresh comes last because the delegate, the layer manager and the bounds have to be in
    // place first.
    layerPanel->updateComponent();

    auto* area = new SxComponent ({});
    // The area has the same ID as the panel around it. A search among direct children finds the
    // panel from the frame and the area from the panel, so it matters where a lookup starts.
    area->setComponentID ("effectControlComponent");
    panel.addAndMakeVisible (area);
    area->setBounds ("0, parent.height/2 + 4, left + parent.width, parent.height");
    effectArea = area;

    auto* titleBar = addColourStrip (*area, "effectTabSegmentTitleBar", 77, 77, 77);
    sxSetBounds (*titleBar, "0,0,parent.width,30");

    tabRow = new SxTabSegmentController();
    tabRow->centred = false;
    area->addAndMakeVisible (tabRow);
    // The row starts at 62 to leave room for the caption on its left, and its right edge is that
    // of the area.
    sxSetBounds (*tabRow, "62, 0, left + parent.width - 62, 30");

    auto* adjust = new SxLabel ({}, "ADJUST");
    adjust->setFont (juce::Font (14.0f, juce::Font::plain));
    adjust->setJustificationType (juce::Justification::centredLeft);
    adjust->setColour (juce::Label::textColourId, juce::Colours::white);
    // The caption is 300 wide and added after the tab row, so it lies over the tabs. If it took
    // mouse clicks, the tabs beneath it could not be reached.
    adjust->setInterceptsMouseClicks (false, false);
    area->addAndMakeVisible (adjust);
    sxSetBounds (*adjust, "2,3, 300, top + 23");

    using sx::layerart::Picture;
    randomizeEffectButton = new juce::ImageButton ("randomizeEffectButton");
    randomizeEffectButton->setImages (false, true, true, sx::layerart::picture (Picture::die), 1.0f,
                                      juce::Colours::transparentBlack, sx::layerart::picture (Picture::dieOver), 1.0f,
                                      juce::Colours::transparentBlack, sx::layerart::picture (Picture::dieDown), 1.0f,
                                      juce::Colours::transparentBlack);
    randomizeEffectButton->setTooltip (
        "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
    // The button overlaps the tab row and, ending at 37, the first two pixels of the pages that
    // start at 35. The pages are added later and would lie over it without this setting.
    randomizeEffectButton->setAlwaysOnTop (true);
    area->addAndMakeVisible (randomizeEffectButton);
    sxSetBounds (*randomizeEffectButton, "parent.width - 50, -7, left + 44, top + 44");
    randomizeEffectButton->addListener (this);
    // With a single effect in the current category the button is hidden. The test for an empty
    // list guards the index; with no categories at all the button stays visible.
    const bool oneEffect = !categories.empty() && categories[static_cast<size_t> (currentCategory)].effects.size() == 1;
    randomizeEffectButton->setVisible (!oneEffect);

    mainTabController = new SxMainTabController();
    area->addAndMakeVisible (mainTabController);
    sxSetBounds (*mainTabController, "0, 35, left + parent.width, parent.height");
    mainTabController->tabRow = tabRow;
    tabRow->mainTabController = mainTabController;

    // The bar works on splitterLayout through its address, so the layout has to outlive the bar.
    layerSplitter = new GenericAppComponentStretchableLayoutResizerBar (&splitterLayout, *this);
    panel.addAndMakeVisible (layerSplitter);
    sxSetBounds (*layerSplitter, "0, parent.height / 2 -4, parent.width, top + 8");

    auto* values = getUserSettings();
    // In a JUCE stretchable layout negative sizes are fractions of the whole and positive ones are
    // pixels, so the stored shares are expected to be negative.
    const double layerShare = values != nullptr ? values->getDoubleValue ("layerSplitterBarSize", -0.25) : -0.25;
    const double controlShare = values != nullptr ? values->getDoubleValue ("controlSplitterBarSize", -0.75) : -0.75;
    // The items are the layer list, the bar and the effect area, each with a minimum, maximum and
    // preferred size. In a height of 700 the list and the area may each take 175 to 560 pixels,
    // while the bar is fixed at 8.
    splitterLayout.setItemLayout (0, -0.25, -0.8, layerShare);
    splitterLayout.setItemLayout (1, 8, 8, 8);
    splitterLayout.setItemLayout (2, -0.25, -0.8, controlShare);
}
