#pragma once
// What the kit needs of the application frame, as an interface the frame's main component
// (GenericAppComponent) implements. The kit reaches the rest of the program only through the one
// main component returned by getMainComponent() and the operations below; everything else flows
// upward through the kit's callback interfaces.
//
// The modal-panel protocol (showModalPanel / closeModalPanel and the alert-sound flag) is
// implemented here, once, because every kit overlay relies on its exact rules; the frame supplies
// only the reactions that depend on its own controls (disableFrameControls and friends).
#include "imaging/SxPackedColor.h"
#include "model/SxBinding.h"
#include "platform/ApplicationSettings.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class GenericAppDocument;
class SxImageRgbaBytes;
class SxMainTabController;
class LayerTool;
class SxTool;

// Mouse events of the canvas handed to an intercept instead of the canvas's own handling, in
// canvas coordinates. The colour picker's eyedropper installs one while its call-out is open.
class GenericAppDocumentMouseInterceptCallback
{
public:
    virtual ~GenericAppDocumentMouseInterceptCallback() = default;
    virtual void canvasMouseUp (const juce::MouseEvent&) {}
    virtual void canvasMouseMove (const juce::MouseEvent&) {}
    virtual void canvasMouseDown (const juce::MouseEvent&) {}
    virtual void canvasMouseDrag (const juce::MouseEvent&) {}
    virtual void canvasMouseEnter (const juce::MouseEvent&) {}
    virtual void canvasMouseExit (const juce::MouseEvent&) {}
};

// The canvas (GenericAppDocument) as the kit sees it.
class SxKitCanvas
{
public:
    virtual ~SxKitCanvas() = default;

    virtual juce::Component& asComponent() = 0;
    // Canvas coordinates to picture pixels: ((x - x offset) / zoom, (y - y offset) / zoom).
    virtual juce::Point<float> toImagePoint (juce::Point<float> canvasPoint) const = 0;
    // Picture pixels to canvas coordinates (the inverse of toImagePoint).
    virtual juce::Point<float> imageToCanvasPoint (juce::Point<float> imagePoint) const { return imagePoint; }
    // Screen pixels per picture pixel.
    virtual float getCanvasZoom() const { return 1.0f; }
    // The frame's canvas itself, for the objects that keep it; null for other canvases.
    virtual GenericAppDocument* asDocument() { return nullptr; }
    // The picture pixel under a canvas point; 0 with no picture or outside it.
    virtual SxPackedColor getPixelColourAt (juce::Point<float> canvasPoint) const = 0;
    // One intercept at a time; null (the default) gives the canvas its events back.
    virtual void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* intercept) = 0;
};

class SxKitHost : public SxControlChangedCallback
{
public:
    SxKitHost() = default;
    virtual ~SxKitHost();
    SxKitHost (const SxKitHost&) = delete;
    SxKitHost& operator= (const SxKitHost&) = delete;

    // The main component itself: alerts and the naming dialog add themselves to it as visible
    // children; it is the pop-up parent of a slider that has none.
    virtual juce::Component& asComponent() = 0;

    //--------------------------------------------------------------------------------------------
    // Modal panels. Every kit overlay that captures input registers here when shown and
    // deregisters when it goes.

    // Stores alertSound as the alert-sound flag, makes the panel modal (no keyboard focus, no
    // completion callback, not deleted on dismissal), disables the frame's controls and refreshes
    // the menus' command states. A null panel is ignored.
    void showModalPanel (juce::Component* panel, bool alertSound);

    // Ends the panel's modal state (result 1) when it is not null. While another component is
    // still modal the flag becomes false and nothing else happens; otherwise the flag becomes true
    // and the frame may enable its controls again and refreshes its command states.
    void closeModalPanel (juce::Component* panel);

    // The alert-sound flag: true while no modal panel is up; the choice of the panel shown last
    // otherwise. The main look-and-feel plays the alert sound only while it is true.
    bool isAlertSoundEnabled = true;

    // Set as the first step of a quit request; nothing clears it.
    bool quitRequested = false;

    // "useImageLocation" as read at start-up.
    bool useImageLocation = true;

    //--------------------------------------------------------------------------------------------
    // Services of the frame.

    // The main settings; the kit reads and writes plain keys of getUserSettings() and saves the
    // file where it says so, through sx::saveSettings (the framework's own save writes nothing).
    virtual sx::ApplicationSettings& getApplicationProperties() = 0;

    // The canvas, or null before the frame has built it.
    virtual SxKitCanvas* getCanvas() = 0;
    // The main window (parent of call-outs); null until the application has created it.
    virtual juce::Component* getMainWindow() = 0;
    // The effect side panel (component ID "effectControlComponent").
    virtual juce::Component* getEffectControlComponent() = 0;
    // The main tab controller inside the effect side panel.
    virtual SxMainTabController* getMainTabController() = 0;
    // The picture the canvas shows (the current render result); may be null.
    virtual SxImageRgbaBytes* getRenderResult() = 0;

    // The application's tools, the pan tool among them.
    virtual const std::vector<SxTool*>& getApplicationTools() = 0;
    // The pan tool; the tool strip falls back to it.
    virtual SxTool* getDefaultTool() = 0;
    // Makes a tool (or none) the canvas's active tool.
    virtual void setActiveTool (LayerTool* tool) = 0;

    // controlChanged (inherited): the few kit controls that report to the frame ("originalButton",
    // "savePreferenceDoneButton", "cancelPreferenceButton").

    virtual void rebuildDefaultPresets() = 0;
    // Creates the tooltip window when "showToolTips" is on and none exists.
    virtual void enableToolTips() = 0;
    virtual void disableToolTips() = 0;

protected:
    // Reactions of the modal protocol that depend on the frame's own controls.
    // A panel went up: disable the top-bar buttons, the further controls and the tool strip.
    virtual void disableFrameControls() = 0;
    // The last panel went away: enable them again where the frame's own state allows.
    virtual void restoreFrameControls() = 0;
    // Refresh the menus' command states.
    virtual void refreshCommandStates() = 0;
};

// The one main component of the process, set by the frame when it is built and cleared when it
// goes. Null only before that (and in tests that install no host).
SxKitHost* getMainComponent();
void setMainComponent (SxKitHost* host);

// True when an alert sound may play now: the main component's flag, or true with no main component.
bool sxAlertSoundAllowed();
