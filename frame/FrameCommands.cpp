// The main component as command target and menu-bar model, and its keys: Tab toggles the side
// panels, holding Space switches to the pan tool, other keys go to the effect layer and then to
// the current tool.
//
// On this system the application menu's items live in the ordinary menus: Quit at the end of
// File, Preferences at the end of Edit, About at the end of Help. Cut, Copy, Paste, Paste and
// Match Style, Delete and Check for Updates have nothing behind them, so they are registered
// disabled rather than reported as done.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "platform/SettingsFiles.h"

namespace
{
// One command as the framework is told of it. The table is the single list of this component's
// commands: getAllCommands registers its rows and getCommandInfo reads the texts and shortcuts
// from it. A new command needs a row here and a case in perform.
struct CommandEntry
{
    int id;
    const char* name;
    const char* description;
    int key; // 0: none
    int modifiers;
};

// The framework's command modifier is Ctrl on Windows and Linux and the Command key on a Mac, so
// one table serves both.
constexpr int cmd = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// In the order getAllCommands lists them.
const CommandEntry commandTable[] = {
    {GenericAppComponent::kCommandGetPhoto, "Get Photo...", "Opens a photo", 'o', cmd},
    {GenericAppComponent::kCommandOpenProject, "Open Project", "Opens a Project File", 0, 0},
    {GenericAppComponent::kCommandSavePreset, "Save Preset", "Saves your current effect into a preset", 's', cmd | shift},
    {GenericAppComponent::kCommandSavePhoto, "Save Photo...", "Saves your current photo", 's', cmd},
    {GenericAppComponent::kCommandSaveProject, "Save Project", "Saves your current effect into a project", 0, 0},
    {GenericAppComponent::kCommandNewProject, "New Project", "Start a new workspace", 'n', cmd},
    {GenericAppComponent::kCommandPreferences, "Preferences", "Preferences", ',', cmd},
    {GenericAppComponent::kCommandPrint, "Print", "Print", 'p', cmd},
    {GenericAppComponent::kCommandUndo, "Undo", "This will revert your last change", 'z', cmd},
    {GenericAppComponent::kCommandRedo, "Redo", "This will Apply your last change back", 'z', cmd | shift},
    {GenericAppComponent::kCommandCut, "Cut", "Cuts the selection", 'x', cmd},
    {GenericAppComponent::kCommandCopy, "Copy", "Copies the selection", 'c', cmd},
    {GenericAppComponent::kCommandPaste, "Paste", "Pastes the clipboard", 'v', cmd},
    {GenericAppComponent::kCommandPasteAndMatchStyle, "Past and Match Style", "Pastes the clipboard in the current style",
     'v', cmd | alt | shift},
    {GenericAppComponent::kCommandDelete, "Delete", "Deletes the selection", 0, 0},
    {GenericAppComponent::kCommandSelectAll, "Select All", "Selects All", 'a', cmd},
    {GenericAppComponent::kCommandZoomIn, "Zoom In", "Shows the picture larger", '=', cmd},
    {GenericAppComponent::kCommandZoomOut, "Zoom Out", "Shows the picture smaller", '-', cmd},
    {GenericAppComponent::kCommandFitInWindow, "Fit In Window", "Fits the whole picture into the window", '0', cmd},
    {GenericAppComponent::kCommandActualSize, "Actual Size", "Shows the picture at its own size", '1', cmd},
    {GenericAppComponent::kCommandHidePanels, "Hide Panels", "Hides or shows the side panels", juce::KeyPress::tabKey,
     0},
    {GenericAppComponent::kCommandAbout, "About", "", 0, 0},
    {GenericAppComponent::kCommandInfo, "Parlume Info", "", 0, 0},
    {GenericAppComponent::kCommandProductTips, "Product Tips", "", 0, 0},
    {GenericAppComponent::kCommandSecondProductTips, "Product Tips", "", 0, 0},
    {GenericAppComponent::kCommandProducts, "Parlume Products", "", 0, 0},
    {GenericAppComponent::kCommandCheckForUpdates, "Check for Updates", "", 0, 0},
    {GenericAppComponent::kCommandRevealPresetFolder, "Reveal Preset Folder", "", 0, 0},
    {GenericAppComponent::kCommandDefineDefaults, "Define Current Settings as Defaults", "", 0, 0},
    {GenericAppComponent::kCommandResetDefaults, "Reset Default Settings", "", 0, 0},
    {GenericAppComponent::kCommandPenGesture, "Pen Gesture", "", 0, 0},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an id without a
// row.
const CommandEntry* findCommand (int id)
{
    for (const auto& entry : commandTable)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Tells whether typed keys belong to a text field, where Space has to write a blank and not switch
// tools.
bool isTextEditorFocused()
{
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}
} // namespace

// Gives the save command its name and description for a host code. Codes other than those tested
// here get the plain "Save Photo..." text.
GenericAppComponent::CommandText GenericAppComponent::savePhotoCommandText (int hostCode)
{
    // Tried in this order: the generic plug-in hosts, then Lightroom, then Photos.
    for (int code : {2, 9, 10, 11})
        if (hostCode == code)
            return {"Apply to Photo...", "Save your changes and go back to Host."};
    if (hostCode == 4)
        return {"Apply to Photo...", "Save your changes and go back to Lightroom."};
    if (hostCode == 8)
        return {"Apply to Photo...", "Save your changes and go back to Photos."};
    return {"Save Photo...", "Saves your current photo"};
}

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    // Commands this component does not handle go on to the nearest parent component that is a
    // command target.
    return findFirstTargetParentComponent();
}

void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& entry : commandTable)
        commands.add (entry.id);
}

// A document without an image counts as no picture. Get Photo's state and both key handlers depend
// on this test.
bool GenericAppComponent::isPictureShown() const
{
    return document != nullptr && document->getImage() != nullptr;
}

// Describes one command to the framework: its texts, its default shortcut and whether it can be
// used now. The state is worked out anew at each call, so the framework has to be told to ask
// again when the controls or the picture change.
void GenericAppComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto* entry = findCommand (commandID);
    // An id that is not in the table leaves the result as it came.
    if (entry == nullptr)
        return;
    juce::String name = entry->name, description = entry->description;
    // Two commands have texts that depend on the running program: the save command on its host,
    // About on the application's name.
    if (commandID == kCommandSavePhoto)
    {
        const auto text = savePhotoCommandText (hostCode);
        name = text.name;
        description = text.description;
    }
    else if (commandID == kCommandAbout)
        name = "About " + getApplicationName();
    result.setInfo (name, description, "General", 0);
    // Key 0 has to be skipped, or the command would be given a shortcut without a key.
    if (entry->key != 0)
        result.addDefaultKeypress (entry->key, juce::ModifierKeys (entry->modifiers));

    // A preview render's overlay holds the controls until the person's input comes: a command (a
    // menu's item, a shortcut) is such input, and the render gives way to it (perform).
    const bool enabled = controlsEnabled || isHeldOnlyByPreviewRender();
    const bool host = isHost (kAnyHost);
    // Get Photo is held back only when a picture is shown and the controls are disabled. With no
    // picture it stays usable even then, so that a first photo can be opened.
    const bool getPhotoEnabled = !(isPictureShown() && !enabled);
    bool active = true;
    switch (commandID)
    {
    // These stay usable while the controls are disabled.
    case kCommandPreferences:
    case kCommandHidePanels:
    case kCommandInfo:
    case kCommandProducts:
    case kCommandRevealPresetFolder:
    case kCommandAbout:
        active = true;
        break;
    case kCommandCut:
    case kCommandCopy:
    case kCommandPaste:
    case kCommandPasteAndMatchStyle:
    case kCommandDelete:
    case kCommandCheckForUpdates:
        active = false; // nothing behind them
        break;
    case kCommandGetPhoto:
        active = getPhotoEnabled && !host;
        break;
    case kCommandPenGesture:
        active = getPhotoEnabled;
        break;
    // Opening or starting a project depends on the host alone, not on the controls; saving one,
    // below, needs both.
    case kCommandOpenProject:
    case kCommandNewProject:
        active = !host;
        break;
    case kCommandSaveProject:
        active = enabled && !host;
        break;
    // All other commands, such as undo, zoom and Save Photo, follow the state of the controls.
    default:
        active = enabled;
        break;
    }
    result.setActive (active);
}

// Carries out a command from a menu, a shortcut or code. The result tells the framework whether
// the command was handled, not whether it succeeded: Zoom In without a document still returns
// true.
bool GenericAppComponent::perform (const InvocationInfo& info)
{
    // Comes before any command, because getCommandInfo offers commands while a preview render
    // holds the controls, and that render has to give way first.
    giveWayToInput();
    switch (info.commandID)
    {
    case kCommandSavePreset:
        showSavePresetDialog();
        break;
    case kCommandSavePhoto:
        savePhoto();
        break;
    case kCommandUndo:
        undo();
        break;
    case kCommandRedo:
        redo();
        break;
    case kCommandSelectAll:
        selectAll();
        break;
    case kCommandPreferences:
        showPreferences();
        break;
    case kCommandGetPhoto:
        getPhoto();
        break;
    case kCommandPrint:
        print();
        break;
    case kCommandZoomIn:
        if (document != nullptr)
            document->zoomIn();
        break;
    case kCommandZoomOut:
        if (document != nullptr)
            document->zoomOut();
        break;
    case kCommandFitInWindow:
        if (document != nullptr)
            document->fitToWindow (false);
        break;
    case kCommandActualSize:
        if (document != nullptr)
            document->showActualSize();
        break;
    case kCommandHidePanels:
        // The Tab key itself is handled in keyStateChanged; the mapping only keeps it from moving
        // the keyboard focus.
        if (info.invocationMethod != InvocationInfo::fromKeyPress)
            togglePanels();
        break;
    case kCommandInfo:
        openInfoPage();
        break;
    case kCommandProducts:
        openStorePage();
        break;
    case kCommandProductTips:
        openProductTips();
        break;
    case kCommandSecondProductTips:
        showSecondProductTips();
        break;
    case kCommandRevealPresetFolder:
        revealPresetFolder();
        break;
    case kCommandAbout:
        showAboutBox();
        break;
    case kCommandDefineDefaults:
        saveStartupSettings();
        break;
    case kCommandResetDefaults:
        // Removes the saved start-up settings from both stores, either of which may be absent. The
        // default store is then written to disk at once.
        for (auto* store : {settings.get(), defaultSettings.get()})
            if (store != nullptr && store->getUserSettings() != nullptr)
                store->getUserSettings()->removeValue ("startupLayerSettings");
        if (defaultSettings != nullptr)
            sx::saveSettings (*defaultSettings);
        break;
    case kCommandOpenProject:
        openProjectPanel();
        break;
    case kCommandSaveProject:
        saveProjectAs (false);
        break;
    case kCommandNewProject:
        newProject (true);
        break;
    case kCommandPenGesture:
        // Goes to the selected layer; with none selected the command counts as handled and does
        // nothing.
        if (layerManager != nullptr)
            if (Layer* layer = layerManager->getSelectedLayer())
                layer->penGesture();
        break;
    default:
        return false; // Cut, Copy, Paste, Delete and Check for Updates do nothing
    }
    return true;
}

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    // The positions here are the indexes getMenuForIndex switches on, so the two have to change
    // together.
    return {"File", "Edit", "Window", "Help"};
}

// Builds the menu afresh at each call, so the optional entries follow the present mode. The items
// take their text, shortcut and enabled state from the command manager, which is why only ids are
// passed.
juce::PopupMenu GenericAppComponent::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* manager = commandManager.get();
    // The framework adds nothing when the manager is null.
    auto add = [&menu, manager] (int id) { menu.addCommandItem (manager, id); };
    switch (index)
    {
    case 0:
        add (kCommandGetPhoto);
        add (kCommandSavePhoto);
        menu.addSeparator();
        if (hasProjectMenu())
        {
            add (kCommandOpenProject);
            add (kCommandSaveProject);
        }
        if (hasNewProjectCommand())
            add (kCommandNewProject);
        // If no project entry was added, the menu already ends in a separator, and the framework
        // does not add a second one after it.
        menu.addSeparator();
        add (kCommandSavePreset);
        menu.addSeparator();
        add (kCommandPrint);
        menu.addSeparator();
        // Quit is the framework's own command and has no row in the command table.
        add (juce::StandardApplicationCommandIDs::quit);
        break;
    case 1:
        add (kCommandUndo);
        add (kCommandRedo);
        menu.addSeparator();
        // The framework's own editing commands: no target of this program registers them, so the
        // framework leaves them out.
        add (juce::StandardApplicationCommandIDs::cut);
        add (juce::StandardApplicationCommandIDs::copy);
        add (juce::StandardApplicationCommandIDs::paste);
        // Only the menu entry depends on the layered mode; the command and its shortcut are
        // registered in either mode.
        if (isLayeredMode())
            add (kCommandSelectAll);
        add (juce::StandardApplicationCommandIDs::deselectAll);
        menu.addSeparator();
        add (kCommandPreferences);
        break;
    case 2:
        add (kCommandZoomIn);
        add (kCommandZoomOut);
        add (kCommandFitInWindow);
        add (kCommandActualSize);
        menu.addSeparator();
        add (kCommandHidePanels);
        break;
    case 3:
        // The separator is added inside the condition, so the group leaves no stray line when it
        // is absent. The default settings below do the same.
        if (isLayeredMode() || hasRevealPresetFolderCommand())
        {
            add (kCommandRevealPresetFolder);
            menu.addSeparator();
        }
        if (hasDefaultSettingsMenu())
        {
            add (kCommandDefineDefaults);
            add (kCommandResetDefaults);
            menu.addSeparator();
        }
        add (kCommandInfo);
        if (hasProductTips())
            add (kCommandProductTips);
        if (hasSecondProductTips())
            add (kCommandSecondProductTips);
        add (kCommandProducts);
        menu.addSeparator();
        add (kCommandAbout);
        break;
    default:
        break;
    }
    return menu;
}

//--------------------------------------------------------------------------------------------------
// Keys

Layer* GenericAppComponent::keyTargetLayer() const
{
    // Null without a layer manager, and also when the manager has no such layer, so callers have
    // to test the result.
    if (layerManager == nullptr)
        return nullptr;
    // With layers the keys follow the selection; otherwise they go to the first effect layer.
    return isLayeredMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
}

// Offers a key to the effect layer first and to the current tool only if the layer declines it.
// True means the key is used up; false lets the framework pass it on.
bool GenericAppComponent::keyPressed (const juce::KeyPress& key)
{
    if (!isPictureShown())
        return false;
    // An open modal component keeps the keys to itself unless it lets events through to the
    // document.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (!modal->canModalEventBeSentToComponent (document))
            return false;
    // Reported as used, so neither the layer nor the tool sees the bar that switches to the pan
    // tool.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return true; // Space is handled in keyStateChanged
    Layer* target = keyTargetLayer();
    // Without a target layer the current tool gets no keys either.
    if (target == nullptr)
        return false;
    if (target->keyPressed (key))
        return true;
    // The tool gets the key only while it is selected and the frame is not busy.
    if (currentTool != nullptr && currentTool->isSelected() && !busy)
        return currentTool->keyPressed (key);
    return false;
}

// Called when any key goes down or up, without saying which, so Tab and Space are read from the
// keyboard and compared with the remembered state. The order is Tab, then Space, then the layer
// and the tool.
bool GenericAppComponent::keyStateChanged (bool isKeyDown)
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return false;
    // One toggle per press of Tab.
    const bool tabDown = isKeyCurrentlyDown (juce::KeyPress::tabKey);
    // True only at the change from up to down. If Tab is held and another key is pressed,
    // tabWasDown is already true and the panels stay as they are.
    const bool tabPressed = tabDown && !tabWasDown;
    // Stored before the test of the controls, so a press made while they are disabled is used up
    // and does not toggle the panels later.
    tabWasDown = tabDown;
    if (tabPressed)
    {
        if (!controlsEnabled)
            return false;
        togglePanels();
    }
    // From here on a picture and enabled controls are needed; without them the change counts as
    // handled.
    if (!isPictureShown() || !controlsEnabled)
        return true;

    const bool spaceDown = isKeyCurrentlyDown (juce::KeyPress::spaceKey) && !isTextEditorFocused();
    if (spaceDown)
    {
        SxTool* pan = getPanTool();
        // While the bar is held, further calls find the pan tool current and stop here, so the
        // remembered tool is not overwritten. If the person had chosen the pan tool already,
        // temporaryPanActive stays false and releasing the bar changes nothing.
        if (pan == nullptr || currentTool == pan)
            return true;
        // Has to be read before setActiveTool changes the current tool.
        toolBeforeTemporaryPan = currentTool;
        setActiveTool (pan);
        temporaryPanActive = true;
        return true;
    }
    // Reached once Space no longer counts as down, which is also the case when a text field gains
    // the focus while the bar is held.
    if (temporaryPanActive)
    {
        // The tool from before the bar was held comes back, also when that was none.
        setActiveTool (toolBeforeTemporaryPan);
        temporaryPanActive = false;
        // Cleared so that no pointer to a tool is kept after the switch back.
        toolBeforeTemporaryPan = nullptr;
        return true;
    }

    Layer* target = keyTargetLayer();
    if (target == nullptr)
        return false;
    // As in keyPressed, the layer comes first and can keep the change from the tool.
    if (target->keyStateChanged (isKeyDown))
        return true;
    // The tool's own answer is not used: once there is a target layer, the change is reported as
    // handled.
    if (currentTool != nullptr && currentTool->isSelected() && !busy)
        currentTool->keyStateChanged (isKeyDown);
    return true;
}
