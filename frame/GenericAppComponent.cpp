#include "frame/GenericAppComponent.h"
#include "platform/ThreadStart.h"
#include "platform/UserSettings.h"
#include "platform/LaunchTrace.h"

#include "ui/EaseComponentAnimator.h"
#include "ui/KitArtwork.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxFocusReturn.h"
#include "ui/SxMainTabController.h"
#include "frame/BuiltInPresetsNotice.h"
#include "frame/FramePanelFactory.h"
#include "frame/LayerPanelLink.h"
#include "panels/LayerController.h"
#include "frame/GenericAppDocument.h"
#include "frame/MainLookAndFeel.h"
#include "frame/OpenGLView.h"
#include "frame/OpenGLWarmUp.h"
#include "frame/RenderThread.h"
#include "platform/HostNames.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/PresetManager.h"
#include "platform/SettingsFiles.h"
#include "platform/UrlOpener.h"

#include <system_error>

namespace
{
GenericAppComponent* mainComponent = nullptr;
FramePanelFactory panelFactory;
} // namespace

GenericAppComponent* getGenericAppComponent()
{
    return mainComponent;
}

GenericAppComponent::GenericAppComponent() : juce::ImageComponent (juce::String())
{
    mainComponent = this;
    setMainComponent (this);
    settings = std::make_unique<sx::ApplicationSettings>();
    setLayerHost (this);
    if (getLayerUiFactory() == nullptr)
        setLayerUiFactory (&panelFactory);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    commandManager->registerAllCommandsForTarget (this);
    // Menus and keys reach this component first, wherever the keyboard focus is.
    commandManager->setFirstCommandTarget (this);
    if (auto* app = juce::JUCEApplication::getInstance())
        commandManager->registerAllCommandsForTarget (app);
    addKeyListener (commandManager->getKeyMappings());
    addKeyListener (&launchKeys); // heard first: listeners added later are asked before
    setApplicationCommandManagerToWatch (commandManager.get());

    mainLookAndFeel = createMainLookAndFeel();
    setLookAndFeel (mainLookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (mainLookAndFeel.get());

    hostCode = 0;
    addMouseListener (this, true);
}

GenericAppComponent::~GenericAppComponent()
{
    sx::setSettingsDamageListener ({});
    sx::setUserSettingsStore (nullptr);
    stopPreviewRender();
    stopWorkerThread();
    stopTimers();
    hideStatusSpinner();
    // Effect prototypes live on in the layer registry; the artwork they started decoding must not
    // run on past the window into the end of the process.
    for (auto& category : categories)
        for (Layer* effect : category.effects)
            effect->finishArtworkAhead();
    if (startArtworkAhead.joinable())
        startArtworkAhead.join();
    // The layer panel's rows show the stack's layers: they go first.
    if (effectControlComponent != nullptr)
        effectControlComponent->removeComponentListener (this);
    delete layerPanel;
    layerPanel = nullptr;
    // In layered mode every layer of the stack may have built its control pages: they go with the
    // layers (the tab controller lets go of them first).
    if (effectArea != nullptr && layerManager != nullptr)
    {
        if (mainTabController != nullptr)
            mainTabController->removeAllPages();
        const auto layers = layerManager->getLayers();
        for (size_t i = 1; i < layers.size(); ++i)
            layers[i]->removeControls();
    }
    // Effect prototypes in the stack belong to the layer registry: take them out before the
    // manager deletes its layers.
    if (layerManager != nullptr)
        for (auto& category : categories)
            for (Layer* effect : category.effects)
                if (layerManager->findLayer (effect) >= 0)
                    layerManager->detachLayer (effect);
    layerManager.reset();
    releaseImages();
    cropSource.reset();
    removeMouseListener (this);
    // The tools go with the children (the pan tool) and the layers: no link may outlive them.
    if (document != nullptr)
        document->currentTool = nullptr;
    currentTool = nullptr;
    // In the tool-tab layout the pan tool is not one of the children: it goes here.
    if (panTool != nullptr && panTool->getParentComponent() == nullptr)
    {
        std::erase (applicationTools, panTool);
        delete panTool;
        panTool = nullptr;
    }
    if (animator != nullptr)
        animator->cancelAllAnimations (false);
    if (linkedAnimator != nullptr)
        linkedAnimator->cancelAllAnimations (false);
    // The effect's pages belong to the effect; its tool panel to the tool holder.
    if (mainTabController != nullptr)
        mainTabController->removeAllPages();
    if (subToolInsideControlComponent != nullptr)
        subToolInsideControlComponent->deleteAllChildren();
    deleteAllChildren();
    document = nullptr;
    presetBrowser = nullptr;
    setApplicationCommandManagerToWatch (nullptr);
    if (commandManager != nullptr)
        removeKeyListener (commandManager->getKeyMappings());
    removeKeyListener (&launchKeys);
    setLookAndFeel (nullptr);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == mainLookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    if (mainComponent == this)
        mainComponent = nullptr;
    if (&getLayerHost() == this)
        setLayerHost (nullptr);
    if (getLayerUiFactory() == &panelFactory)
        setLayerUiFactory (nullptr);
}

void GenericAppComponent::stopTimers()
{
    for (int id :
         {kTimerHideEffectPanel, kTimerShowEffectPanel, kTimerPresetLoad, kTimerPresetLoadCheck,
          kTimerProjectSave, kTimerPhotosFollowUp, kTimerPresetBrowserRebuild, kTimerClosePreferences,
          kTimerInitialiseComplete, kTimerPresetThumbnails, kTimerDefaultSettingsNotice, kTimerFitCanvas,
          kTimerHandOffReload, kTimerCanvasFocus, kTimerResumeRender})
        stopTimer (id);
}

void GenericAppComponent::releaseImages()
{
    finishKeepingOriginal();
    photoAsOpened.reset();
    originalKeptInFile = false;
    const juce::ScopedLock replacing (photoImagesLock);
    originalImage.reset();
    workingImage.reset();
    renderResult = nullptr;
    hiResResult.reset();
}

sx::SettingsFile* GenericAppComponent::getUserSettings() const
{
    return settings != nullptr ? settings->getUserSettings() : nullptr;
}

//--------------------------------------------------------------------------------------------------
// Start-up and quit

void GenericAppComponent::stopWorkerThread()
{
    if (workerThread != nullptr)
        workerThread->stopThread (-1);
    workerThread.reset();
}

void GenericAppComponent::startUp()
{
    detectLaunchingHost();
    const auto appName = getApplicationName();
    sx::setHostNames ({appName, getResourcePackName()});

    // The settings files are read through the guard; a damaged one is moved aside and the user
    // hears of it once start-up is complete (of one found later, at once).
    juce::Component::SafePointer<GenericAppComponent> self (this);
    sx::setSettingsDamageListener (
        [self] (const juce::String& message)
        {
            auto take = [self, message]
            {
                if (self != nullptr)
                    self->settingsFileSetAside (message);
            };
            if (juce::MessageManager::existsAndIsCurrentThread())
                take();
            else
                juce::MessageManager::callAsync (take);
        });
    const auto mainOptions = sx::settingsFileOptions (appName, appName);
    const auto defaultsOptions = sx::settingsFileOptions (appName + "_DefaultLayerSettings", appName);
    if (settingsSaveNotice == nullptr)
        settingsSaveNotice = std::make_unique<SettingsSaveNotice> (
            [this] (const juce::String& title, const juce::String& message) { showErrorAlert (title, message); });
    // A second start-up replaces the files: their saves go first, while the files are there.
    settingsAutoSave.reset();
    defaultSettingsAutoSave.reset();
    settings->setStorageParameters (mainOptions);
    auto* values = getUserSettings();
    settingsAutoSave = std::make_unique<sx::SettingsAutoSave> (*values);
    useImageLocation = values->getBoolValue ("useImageLocation", true);
    lastVersionNumber = values->getIntValue ("lastVersionNumber", 0);
    values->setValue ("lastVersionNumber", kVersionNumber);

    defaultSettings = std::make_unique<sx::ApplicationSettings>();
    defaultSettings->setStorageParameters (defaultsOptions);
    defaultSettingsAutoSave = std::make_unique<sx::SettingsAutoSave> (*defaultSettings->getUserSettings());
    // The remembered folders and choices, read now with the others rather than by the first open
    // panel.
    sx::setUserSettingsStore (std::make_shared<sx::PropertiesFileSettingsStore> (sx::userDefaultsFile()));

    layerManager = std::make_unique<LayerManager>();
    layerManager->setCallback (this);
    startHandOffIfLaunchedByHost();
    sx::launchMark ("start-up: settings read");
    createEffectLayers();
    for (auto& category : categories)
        for (Layer* effect : category.effects)
            effect->decodeArtworkAhead();
    // When no thread can be made, what draws the artwork decodes it, as without decoding ahead.
    startArtworkAhead = sx::startThreadIfPossible ("artwork decoded ahead",
                                                   [names = getArtworkShownAtStart()]
                                                   {
                                                       for (const char* name : names)
                                                           sxKitArtwork (name);
                                                   });
    // A window that will draw through OpenGL has its driver loaded beside the building. Loading
    // holds the C library's loader lock, which every new thread waits for: the artwork's threads
    // above start first.
    if (mainWindow != nullptr && sx::isOpenGLViewEnabled (&values->propertySet()))
        sx::startOpenGLWarmUp();
    sx::launchMark ("start-up: effect made");

    document = new GenericAppDocument (isHost (kNoHost));
    addAndMakeVisible (document);
    juce::RelativeRectangle ("30, 34, left+parent.width - 300, top+parent.height - 150")
        .applyToComponent (*document);
    colorHistory.setApplicationName (getApplicationName());
    colorHistory.load(); // a damaged history is set aside and told
    sx::launchMark ("start-up: document made");

    // Built-in presets: effects without a preset folder of more than one file get theirs written;
    // effects that have presets are rewritten only when the defaults version says so, and
    // otherwise get only those an earlier launch could not write. Failures are told once start-up
    // is complete.
    const int defaultsVersion = getDefaultPresetsVersion();
    const bool rewriteAll =
        defaultsVersion != -1 && lastVersionNumber < defaultsVersion && lastVersionNumber < kVersionNumber;
    tellBuiltInPresetFailures (writeBuiltInPresets (rewriteAll));
    sx::launchMark ("start-up: built-in presets written");
}

std::vector<PresetFileFailure> GenericAppComponent::writeBuiltInPresets (bool rewriteAll)
{
    std::vector<PresetFileFailure> failures;
    for (auto& category : categories)
        for (Layer* effect : category.effects)
        {
            const auto failed = effect->writeDefaultPresets (!effect->hasPresets() || rewriteAll
                                                                 ? BuiltInPresetWrite::replacingOurs
                                                                 : BuiltInPresetWrite::missingOnly);
            failures.insert (failures.end(), failed.begin(), failed.end());
        }
    return failures;
}

std::vector<const char*> GenericAppComponent::getArtworkShownAtStart() const
{
    return {sx::kitart::busyBackground};
}

void GenericAppComponent::settingsFileSetAside (const juce::String& message)
{
    tellAfterStartUp ("Settings Reset", message);
}

void GenericAppComponent::tellBuiltInPresetFailures (const std::vector<PresetFileFailure>& failures)
{
    if (failures.empty())
        return;
    juce::Logger::writeToLog (builtInPresetsNotWrittenLog (failures));
    tellAfterStartUp (kBuiltInPresetsNotWrittenTitle,
                      builtInPresetsNotWrittenMessage (failures, &SxAlertComponent::messageShowsWhole));
}

void GenericAppComponent::tellAfterStartUp (const juce::String& title, const juce::String& message)
{
    startUpProblems.emplace_back (title, message);
    if (startUpProblemsTold)
        tellStartUpProblems();
}

void GenericAppComponent::tellStartUpProblems()
{
    startUpProblemsTold = true;
    for (const auto& [title, message] : std::exchange (startUpProblems, {}))
        showErrorAlert (title, message);
}

void GenericAppComponent::initialiseComplete()
{
    sxStartReturningKeyboardFocus (*this);
    setWantsKeyboardFocus (true);
    // A dialog opened meanwhile (by a click) keeps the keyboard and stays above the window.
    const bool dialogUp = sx::dialogIsUp();
    if (isShowing() && !dialogUp)
        grabKeyboardFocus();
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this && !dialogUp)
        window->toFront (true);
    // The side panels open as they were left.
    auto* values = getUserSettings();
    const bool presetsOpened = values == nullptr || values->getBoolValue ("PresetManagerOpened", true);
    const bool effectOpened = values == nullptr || values->getBoolValue ("effectControlComponentOpened", true);
    if (presetsOpened && presetControlComponent != nullptr && presetControlComponent->getY() >= getHeight())
        presetBrowserButtonClicked ("upArrowButton");
    if (effectOpened && effectControlComponent != nullptr && effectControlComponent->getX() >= getWidth() &&
        leftArrowButton != nullptr)
        clickControl (leftArrowButton);
    okToSave = true;
    if (isHost (kAnyHost))
        startTimer (kTimerHandOffReload, 325);
    startUpSheets();
    // Once the start's own steps are done (a dialog a key opens runs a loop of its own); keys typed
    // meanwhile are still kept, after the others.
    typeKeysKeptAtLaunch();
}

void GenericAppComponent::typeKeysKeptAtLaunch()
{
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<GenericAppComponent> (this)]
        {
            if (self != nullptr)
                if (auto* window = self->getTopLevelComponent();
                    window != nullptr && self->launchKeys.typeNext (*window))
                    self->typeKeysKeptAtLaunch();
        });
}

bool GenericAppComponent::requestQuit()
{
    quitRequested = true;
    if (isHost (kAnyHost))
    {
        showPluginQuitAlert();
        return false;
    }
    finishKeepingOriginal();
    SxImageRgbaBytes::deleteTempFile ("origBeforeEdit.tmp");
    return true;
}

bool GenericAppComponent::isHost (int kind) const
{
    switch (kind)
    {
    case kHostCodes5To7:
        return hostCode == 5 || hostCode == 6 || hostCode == 7;
    case kAnyHost:
        return hostCode == 2 || hostCode == 3 || hostCode == 4 || hostCode == 8 || hostCode == 9 ||
               hostCode == 10 || hostCode == 11;
    default:
        return hostCode == kind;
    }
}

void GenericAppComponent::photoLoaded()
{
    enableControls();
    if (isShowing())
        grabKeyboardFocus();
    repaintDocument();
}

void GenericAppComponent::enableControls()
{
    if (workingImage == nullptr || modalPanelOpen)
        return;
    setFrameControlsEnabled (true);
}

void GenericAppComponent::disableControls()
{
    setFrameControlsEnabled (false);
}

void GenericAppComponent::setFrameControlsEnabled (bool enabled)
{
    controlsEnabled = enabled;
    for (auto* control : frameControls)
        control->setEnabled (enabled);
    if (presetBrowser != nullptr)
        presetBrowser->setEnabled (enabled);
    // The get-photo button stays usable: it is the way to a first photo.
    if (getPhotoButton != nullptr)
        getPhotoButton->setEnabled (true);
    menuItemsChanged();
}

void GenericAppComponent::resized()
{
    juce::ImageComponent::resized();
    layoutLayerColumn (true);
}

//--------------------------------------------------------------------------------------------------
// Modal panels, tools and outside pages

void GenericAppComponent::disableFrameControls()
{
    modalPanelOpen = true;
    disableControls();
}

void GenericAppComponent::restoreFrameControls()
{
    modalPanelOpen = false;
    enableControls();
    // The last panel has gone: the keys (shortcuts, the tools' keys) come to this component again
    // unless one of its own controls holds them, where the panel left them with the window. A
    // dialog window that is up (a render ending behind it) keeps them: taking them would move the
    // system's focus away from it while the person types into it.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    const bool dialogUp = modal != nullptr && modal->getTopLevelComponent() != getTopLevelComponent();
    if (isShowing() && !hasKeyboardFocus (true) && !dialogUp)
        grabKeyboardFocus();
}

void GenericAppComponent::refreshCommandStates()
{
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
}

SxKitCanvas* GenericAppComponent::getCanvas()
{
    return document;
}

void GenericAppComponent::enableToolTips()
{
    if (tooltipWindow != nullptr || getUserSettings() == nullptr ||
        !getUserSettings()->getBoolValue ("showToolTips", true))
        return;
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
    tooltipWindow->setMillisecondsBeforeTipAppears (800);
    tooltipWindow->setLookAndFeel (mainLookAndFeel.get());
}

void GenericAppComponent::disableToolTips()
{
    tooltipWindow.reset();
}

void GenericAppComponent::rebuildDefaultPresets()
{
    const auto failures = writeBuiltInPresets (true);
    rebuildPresetBrowser();
    tellBuiltInPresetFailures (failures);
}

void GenericAppComponent::setActiveTool (LayerTool* layerTool)
{
    SxTool* tool = asCanvasTool (layerTool);
    if (tool == currentTool)
        return;
    if (currentTool != nullptr)
        currentTool->setSelected (false);
    currentTool = nullptr;
    if (document != nullptr)
        document->currentTool = nullptr;
    if (tool != nullptr)
    {
        currentTool = tool;
        tool->setDocument (document);
        if (document != nullptr)
            document->currentTool = tool;
        tool->setSelected (true);
    }
    else if (document != nullptr)
        document->setMouseCursor (juce::MouseCursor::NormalCursor);
    repaintDocument();
}

void GenericAppComponent::quitApplication()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void GenericAppComponent::openURL (const juce::String& url)
{
    if (!sx::isOpenableUrl (url))
    {
        juce::Logger::writeToLog ("Not opening the address " + url.quoted());
        return;
    }
    // No opener, or one that finds no browser or mail program: the person is told, with the
    // address to use by hand.
    juce::Component::SafePointer<GenericAppComponent> self (this);
    auto tell = [self, url]
    {
        if (self != nullptr)
        {
            const auto failure = urlOpenFailure (url);
            self->showErrorAlert (failure.title, failure.message);
        }
    };
    if (!sx::openUrl (url, [tell] { juce::MessageManager::callAsync (tell); }))
        tell();
}

UrlOpenFailure urlOpenFailure (const juce::String& url)
{
    if (url.startsWithIgnoreCase ("mailto:"))
    {
        const auto address = juce::URL::removeEscapeChars (
            url.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("?", false, false));
        return {"Cannot Start E-mail", "No e-mail program could be started. You can write to " + address +
                                           " with the e-mail program you use."};
    }
    return {"Cannot Open Web Page",
            "No web browser could be started. You can open this address in your browser yourself: " + url};
}

void GenericAppComponent::openStorePage()
{
    openURL ("https://www.parlume.com/apps/");
}

//--------------------------------------------------------------------------------------------------
// Status overlay

void GenericAppComponent::showStatusSpinner (const juce::String& text, bool animate, bool show)
{
    const bool created = statusOverlay == nullptr;
    if (created)
        statusOverlay = new SxActivityContainer();
    if (!show)
        return;
    if (document != nullptr)
    {
        if (created || statusOverlay->getParentComponent() != document)
            document->addAndMakeVisible (statusOverlay);
        statusOverlay->setCentrePosition (document->getWidth() / 2, document->getHeight() / 2);
    }
    statusOverlay->setTitle (text);
    if (animate)
    {
        statusOverlay->setIndicatorValue (false);
        statusOverlay->startActivity();
    }
    else
        statusOverlay->setIndicatorValue (true);
}

void GenericAppComponent::hideStatusSpinner()
{
    if (statusOverlay == nullptr)
        return;
    if (auto* parent = statusOverlay->getParentComponent())
        parent->removeChildComponent (statusOverlay);
    delete statusOverlay;
    statusOverlay = nullptr;
}

//--------------------------------------------------------------------------------------------------
// Frame timers

void GenericAppComponent::timerCallback (int timerId)
{
    switch (timerId)
    {
    case kTimerHideEffectPanel:
        finishEffectPanelHide();
        break;
    case kTimerShowEffectPanel:
        finishEffectPanelShow();
        break;
    case kTimerPresetLoad:
        stopTimer (kTimerPresetLoad);
        stopTimer (kTimerPresetLoadCheck);
        // A chosen preset is not loaded while a preview renders; choosing it again loads it.
        if (getRunningRenderThread() != nullptr || busy)
            return;
        loadPendingPreset();
        break;
    case kTimerPhotosFollowUp:
        reapplyPhotosAdjustments();
        break;
    case kTimerPresetBrowserRebuild:
        rebuildPresetBrowser();
        break;
    case kTimerClosePreferences:
        if (preferencesPanel != nullptr)
        {
            auto* panel = preferencesPanel;
            preferencesPanel = nullptr;
            closeModalPanel (panel);
            delete panel;
        }
        break;
    case kTimerPresetThumbnails:
        if (rendersPresetThumbnails() && (workingImage == nullptr || !controlsEnabled || busy))
        {
            startTimer (kTimerPresetThumbnails, 100); // retry until the renderer can start
            return;
        }
        // Stopped first: a renderer that finds no thread starts the timer again.
        stopTimer (kTimerPresetThumbnails);
        if (rendersPresetThumbnails())
            startPresetThumbnailRenderer();
        return;
    case kTimerDefaultSettingsNotice:
        juce::NativeMessageBox::showMessageBoxAsync (
            juce::MessageBoxIconType::InfoIcon, "Default Settings",
            "Your current layers and effects have been saved as a default setting. The next time you open an "
            "image these settings will be applied automatically");
        break;
    case kTimerFitCanvas:
        // The canvas takes the room the side panels leave: while they are still being brought in
        // at start, or sliding, the fit waits for the size they settle at.
        if (areSidePanelsMoving())
        {
            startTimer (kTimerFitCanvas, 100);
            return;
        }
        if (document != nullptr)
            document->fitToWindow (false);
        break;
    case kTimerHandOffReload:
        stopTimer (kTimerHandOffReload);
        reloadHandOffImage();
        break;
    case kTimerResumeRender:
        stopTimer (kTimerResumeRender);
        resumePreviewRender(); // may start the timer again
        return;
    case kTimerCanvasFocus:
    {
        // The canvas takes the keys the start-up left with the window or this component; a dialog
        // or box that a shortcut typed at once opened keeps them.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const bool keysUnclaimed = focused == nullptr || focused == this || focused == getTopLevelComponent();
        if (document != nullptr && document->isShowing() && keysUnclaimed)
            document->grabKeyboardFocus();
        break;
    }
    default:
        break;
    }
    stopTimer (timerId);
}

//--------------------------------------------------------------------------------------------------
// Images of the photo

void GenericAppComponent::setPhotoImages (SxImageRef<SxImageRgbaBytes> original,
                                          SxImageRef<SxImageRgbaBytes> working)
{
    if (original.get() != originalImage.get())
        finishKeepingOriginal();
    const juce::ScopedLock replacing (photoImagesLock);
    originalImage = std::move (original);
    workingImage = std::move (working);
}
