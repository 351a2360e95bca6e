#pragma once
// GenericAppComponent: the frame's central object. It is the main window's content, owns the two
// settings files, the layer manager and the canvas, implements the callbacks by which layers and
// their manager ask for renders and images, runs the render pipeline, the frame's numbered
// one-shot timers and the modal-panel protocol, and is the command target and menu model of the
// application. Other code reaches the one instance through getGenericAppComponent() and calls its
// virtual operations; a product derives from it (through GenericAppComponentLayers) and
// overrides the hooks it configures.
//
// Everything runs on the message thread, except the render passes of the render pipeline
// (RenderPipeline.cpp), which run on a RenderThread or an activity window's worker and reach the
// component only through getPreviewScale and the layer callbacks, and the project and preset files
// read on the threads of projectReads and presetReads.
#include "frame/BackgroundReads.h"
#include "frame/DocumentRequests.h"
#include "frame/EffectCategory.h"
#include "frame/LaunchKeys.h"
#include "frame/OpenFailureSummary.h"
#include "frame/PhotoOpening.h"
#include "frame/SettingsSaveNotice.h"
#include "frame/SxUndo.h"
#include "panels/ColorHistoryAddon.h"
#include "model/BuiltInPresetFiles.h"
#include "model/LayerCallbacks.h"
#include "model/LayerHost.h"
#include "model/LayerManager.h"
#include "model/LayerUiInterfaces.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxBounds.h"
#include "imaging/codecs/PhotoProperties.h"
#include "panels/PresetManagerCallback.h"
#include "platform/HostKinds.h"
#include "platform/SettingsAutoSave.h"
#include "ui/KitHost.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxTool.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <atomic>
#include <thread>
#include <vector>

class EaseComponentAnimator;
struct SettingsLoadNotes;
struct StoredSettingsRefusal;
class FrameLayerPanelLink;
class GenericAppComponentStretchableLayoutResizerBar;
class LayerController;
class SxPopoverComboBox;
class EaseComponentAnimatorLinkedBottomToTopComponent;
class GenericAppDocument;
class Layer;
class SxCheckbox;
class SxColorComponent;
class SxLabel;
class SxMainMenuButton;
class SxMainTabController;
class SxAlertComponent;
class SxRoundRectangleButton;
class SxTabSegmentController;
class SxToolTabController;
class PresetManager;
class RenderThread;
class SxActivityContainer;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct HostHandOffState;
namespace sx
{
struct PresetContents;
}

// What the person is told when an address cannot be opened: the title and a message that names
// the address to open by hand (for a mail address, the address alone).
struct UrlOpenFailure
{
    juce::String title, message;
};
UrlOpenFailure urlOpenFailure (const juce::String& url);

class GenericAppComponent : public juce::ImageComponent,
                            public LayerManagerCallback,
                            public LayerCallback,
                            public LayerHost,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::MenuBarModel,
                            public juce::ApplicationCommandTarget,
                            public SegmentControllerCallback,
                            public SxKitHost,
                            public juce::ComponentListener,
                            public PresetManagerCallback
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    // The version that runs: major * 65536 + minor * 256 + patch.
    static constexpr int kVersionNumber = 69120;
    static constexpr const char* kVersionText = "1.14";

    //----------------------------------------------------------------------------------------------
    // Start-up and quit.
    virtual void stopWorkerThread();
    virtual void startUp();
    // The start's last step: the window takes the keys, the start's sheets show (startUpSheets),
    // and the keys typed as the window came up are carried out (keepKeysUntilStarted).
    virtual void initialiseComplete();
    // The launch has begun: keys typed before initialiseComplete are kept for it (frame/LaunchKeys.h).
    void keepKeysUntilStarted() { launchKeys.keepUntilReady(); }
    // A key that reached the window before the frame took keys: true when it was kept.
    bool keepsKeyUntilStarted (const juce::KeyPress& key) { return launchKeys.keep (key); }
    // What a product shows over the window as the start ends (its start-up tips), before the keys
    // typed ahead are carried out: a panel they open shows above it.
    virtual void startUpSheets() {}
    // Tells the user of what start-up found wrong: the damaged settings files it moved aside, the
    // built-in presets it could not write. Those found later are told as they are found.
    void tellStartUpProblems();
    virtual bool requestQuit();
    bool isHost (int kind) const override;
    virtual void createEffectLayers() {}
    // The kit pictures the window shows soon after it opens (the busy overlay of the first render,
    // and whatever a product adds); startUp decodes them on a thread of their own.
    virtual std::vector<const char*> getArtworkShownAtStart() const;
    virtual void applicationResumed() {}
    virtual void photoLoaded();
    virtual void enableControls();
    virtual void disableControls();

    //----------------------------------------------------------------------------------------------
    // Identity and switches (a product overrides some of them).
    virtual juce::String getHashtag() const { return {}; }
    virtual int getDefaultPresetsVersion() const { return -1; }
    virtual int getPresetCleanupVersion() const { return -1; }
    virtual juce::String getResourcePackName() { return getApplicationName(); }
    virtual bool isPluginLaunchEnabled() const { return false; }
    bool isLayeredMode() const override { return false; }
    bool isPresetBrowserOptionOn() const override { return false; }
    int getMaxLayers() override { return 10; }
    virtual bool hasCropButton() const { return true; }
    virtual bool isOkToSave() const { return okToSave; }
    juce::String getApplicationName() override { return "Brightwell"; }
    virtual juce::String getMakerName() const { return "Parlume"; }
    virtual juce::String getBundleIdentifier() const { return "com.parlume.brightwell"; }
    virtual bool isLayerPanelEnabled() const { return isLayeredMode(); }
    virtual bool isCanvasBackgroundEnabled() const { return true; }
    juce::String getProjectExtension() const override { return "jhp"; }
    virtual bool isManualRenderEnabled() const { return false; }
    bool usesToolTabLayout() override { return false; }
    virtual bool hasOriginalButton() const { return true; }
    virtual bool rendersPreviewAfterHiRes() const { return true; }
    bool showsUndoRenderStatus() override { return true; }
    virtual SxBounds getPreviewBox() const { return {0.0f, 0.0f, 1300.0f, 1300.0f}; }
    virtual SxBounds getLargePhotoBox() const { return {0.0f, 0.0f, 3199.0f, 3199.0f}; }
    virtual bool isPhotoSizeLimited() const { return false; }
    virtual int getMaxPhotoSize() const { return 4096; }
    virtual bool isSourceWizardEnabled() const { return false; }
    virtual bool isWorkingImageSoftened() const { return false; }
    virtual bool isPluginMode() const { return isHost (kAnyHost); }

    //----------------------------------------------------------------------------------------------
    // Rendering (RenderPipeline.cpp).
    bool isBusy() const override { return busy; }
    virtual bool shouldShowRenderStatus();
    float getPreviewScale() override;
    void renderRequested (bool showStatus, const SxBounds* area) override;
    void startPreviewRender (bool showStatus, const SxBounds* area) override;
    virtual void rerender();
    // Shows the stack's output as the last render left it, rendering on the message thread only
    // the layers marked dirty since (LayerManager::refreshLayers).
    virtual void fetchRenderResult();
    // Whether something changed during the running preview render that it did not draw: a
    // preview request it dropped, or a layer marked dirty again.
    bool changedDuringRender() const;
    // Renders the area at once on the message thread; while a preview render runs the area is
    // kept and rendered when that pass completes.
    void renderArea (const SxBounds* area, bool callerFlag) override;
    // Renders the areas asked for during the last preview pass (nothing when none were).
    void renderDeferredArea();
    virtual void renderComplete();
    // Starts a preview render's thread; false when none could be made (the process at its limit).
    virtual bool startRenderThread (juce::Thread& thread) { return thread.startThread(); }
    void repaintDocument() override;
    // The canvas shows the image from now on (one the canvas kept is let go).
    virtual void showImage (SxImageRgbaBytes* image);
    // The full-resolution render; the caller owns one reference of the result (null without a
    // photo or a stack). Without memory for it, or for the preview drawn again after it, it is
    // told as a pass's failure is, and the canvas keeps the picture it showed.
    virtual SxImageRgbaBytes* renderHiRes();
    // Whether the last full-resolution render gave nothing because it failed and said so.
    bool hiResFailureTold() const { return hiResFailureWasTold; }
    void selectionChanged() override {}

    // Takes a running preview render down: its pass stops at its next checkpoint (between two
    // placed objects), leaving its layers dirty, and is shown nowhere.
    void stopPreviewRender();
    // Stops a running preview render and drops it unshown, with its status overlay, the areas kept
    // for after it and a render waiting to go on: the document it renders is being replaced.
    void dropPreviewRender();
    // The person pressed a mouse button or a key while a preview render runs (its status overlay
    // offers the input here): the render stops at its next checkpoint, keeping what it built, the
    // overlay goes and the window is no longer busy, so that the input reaches the window as if no
    // render were running. The render goes on, on a render thread, once the input is handled (no
    // mouse button held, no menu, dialog or panel up), unless the input started a render of its own.
    void giveWayToInput();
    // Whether a preview render runs, or waits to go on after input (giveWayToInput): passes on
    // this thread wait for it, as their layers may be dirty with its work.
    bool isPreviewRenderUnderway() const;
    // The picture a save keeps as its thumbnail (a preset's, a project's): the whole picture as it
    // looks now, or, when that cannot be drawn, the last whole one the canvas showed.
    //
    // Made on the message thread as the save begins, for the save's length. A preview render
    // still running, or stopped for the person's input, has drawn only part of the layers' caches,
    // and a pass that failed (out of memory) left them dirty: the save then must wait for a
    // render (mustRender), and does so on its activity window's worker (on the message thread,
    // behind the window's overlay, only when no worker can be started). The running render is
    // taken over as it is (its overlay goes, its pass runs on to its end on its own thread) and
    // the frame's renders are held meanwhile, so nothing the message thread does in the activity
    // window's loop starts a pass beside it. finish() then waits for that pass and renders what is
    // left over the whole picture. Otherwise the picture is the one the canvas shows, as it is.
    //
    //   PictureForSave picture (*this);         // message thread
    //   ... on the save's worker (or here when !mustRender()): picture.finish(), then the save,
    //   ... which takes the thumbnail from get() (saveProject does so by itself)
    //   picture.show();                          // message thread, once the worker has ended
    class PictureForSave
    {
    public:
        // Throws std::bad_alloc, and changes nothing, when there is no memory for a copy of the
        // canvas's picture (kept in case the render fails).
        explicit PictureForSave (GenericAppComponent& owner);
        // Shows and lets go (show()) when that was not done.
        ~PictureForSave();
        PictureForSave (const PictureForSave&) = delete;
        PictureForSave& operator= (const PictureForSave&) = delete;

        // Whether finish() renders: a render was under way, or the layers were left dirty.
        bool mustRender() const { return renders; }
        // Once: waits for the taken-over render's pass to end and renders the rest of the picture
        // (when mustRender), and returns the picture the thumbnail is made from: the rendered
        // picture; when the pass failed, the picture the canvas showed when the save began; null
        // when there is none. The save's worker while the message thread waits in the activity
        // window's loop; the message thread itself only when !mustRender().
        const SxImageRgbaBytes* finish();
        // finish()'s picture (null before it).
        const SxImageRgbaBytes* get() const { return picture; }
        // Message thread, after the worker has ended: the picture rendered is shown and the render
        // completed, a failure of its pass is told, and the frame's renders go on (one starts for
        // what was asked meanwhile).
        void show();

    private:
        GenericAppComponent& owner;
        std::unique_ptr<RenderThread> takenOver; // its pass runs to its end, shown nowhere
        bool renders = false, finished = false, shown = false, rendersWereHeld = false;
        SxImageRef<SxImageRgbaBytes> shownBefore; // the canvas's picture as the save began
        SxImageRgbaBytes* rendered = nullptr;     // the top layer's output
        const SxImageRgbaBytes* picture = nullptr;
        LayerManager::PassFailure failure;
    };
    // Whether the frame's controls are held by a running preview render's overlay alone (no other
    // panel is up): the commands stay active then, and a command performed makes the render give
    // way as a press or a key does.
    bool isHeldOnlyByPreviewRender() const;

    // A one-shot flag: the next preview render shows no status text.
    bool quietRender = false;
    // While set, preview requests are dropped.
    bool renderBlocked = false;

    //----------------------------------------------------------------------------------------------
    // The photo and its images (the photo-open road fills them).
    SxImageRgbaBytes* getWorkingImage() override { return workingImage.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return originalImage.get(); }
    // Replaces the full-size photo and the working image (either may be null) and lets go of the
    // previous ones.
    void setPhotoImages (SxImageRef<SxImageRgbaBytes> original, SxImageRef<SxImageRgbaBytes> working);
    // "Get Photo..." (PhotoOpen.cpp): the open panel, then openImage for an existing file (whose
    // opening names it in "ImagePath"), or openProjectWithPrompt for a project file, as for a drop.
    // With useImageLocation on, a cancelled panel empties "ImagePath".
    virtual void getPhoto();
    // The drop test: photos and projects by their endings; nothing in a host application.
    virtual bool isInterestedInFileDrag (const juce::StringArray& files);
    // Opens a photo file as the document (PhotoOpen.cpp): a file that cannot be decoded is refused
    // with an alert and changes nothing; otherwise the photo's resolution and camera data are kept,
    // the working image and the stack are made anew, undo starts over and the first render runs.
    virtual void openImage (const juce::File& file, bool fitAfterwards);
    // Fits the picture into the canvas again once the window has settled (frame timer 8200,
    // 1500 ms): for a document opened while the side panels are still coming in.
    void fitCanvasOnceLaidOut();
    // True while the side panels are about to be brought in at start (the start-up timer is
    // pending) or the effect panel or the preset browser is sliding: the canvas's size is not yet
    // the one it will keep.
    bool areSidePanelsMoving() const;
    // Opens a project file, asking about unsaved changes first. Nothing until projects exist.
    // Project files (ProjectRoads.cpp). Both roads read and check the whole file on a thread of its
    // own (projectReads) while the window goes on answering, and act on it back on the message
    // thread; a later request takes the place of a project still being read (which is then only
    // told when it cannot open): another project at once, a photo once it has opened.
    // openProjectWithPrompt refuses a file that cannot be opened before anything is asked, then
    // asks "Save Project?" (askToSaveBeforeReplacing) when the document has unsaved changes: No
    // opens what was read, and after Yes's save the file is read again (loadProject), since the
    // save may have written it. loadProject replaces the document once the file has read (a bad
    // file leaves everything as it was and says so), asking "Save Project?" first when the work was
    // changed while the file was read; saveProject writes the document (any thread: the save runs
    // under an activity window) and says whether it worked. Its thumbnail is the picture of the
    // save's PictureForSave when one is under way, else the one the canvas shows.
    void openProjectWithPrompt (const juce::File& file) override;
    void loadProject (const juce::File& file);
    // True from the moment a project's read starts until what it found has been acted on.
    bool isReadingProject() const { return projectReads.isReading(); }
    // How the work the file replaces went: thrown away (No), or saved first (Yes), perhaps into the
    // very file that is to open, which must then be read as the save left it.
    enum class ReplacedWork
    {
        discarded,
        saved
    };
    // Asks "Save Project?" before the file replaces a document with unsaved changes, in the kit's
    // dialog look over the main window. Yes (the default) saves first (in place when
    // savesProjectInPlace, after which replace runs with ReplacedWork::saved once the save worked;
    // otherwise in the save dialog, with the file waiting in "NeedsToLoadImagePath" until the
    // project is written, then opened from the file as it is by then); No runs replace at once
    // with ReplacedWork::discarded, and since it throws the work away only a click on it or Alt+N
    // takes it; Cancel (also Escape) keeps the work.
    // From the asking until the answer has been carried out, nothing replaces the work asked
    // about: a file handed over, dropped or read meanwhile waits, and is then taken as
    // DocumentRequests (requests) says.
    void askToSaveBeforeReplacing (const juce::File& file,
                                   std::function<void (GenericAppComponent&, ReplacedWork)> replace);
    // The end of the save dialog's road that Yes took: the project was written (saved), or the
    // dialog was cancelled or the save refused. The file waiting for the save opens only after a
    // save, and not when a request made meanwhile takes its place.
    void savedBeforeReplacing (bool saved);
    // Test products hold a project's read open with the step this gives, run on the reading thread
    // before the file is read (touching nothing of the component), to land input while it runs.
    // The product reads straight through.
    virtual std::function<void()> projectReadHold() const { return {}; }
    // The same for an effect preset's read (presetSelected), before its file is read.
    virtual std::function<void()> presetReadHold() const { return {}; }
    // A project read and checked whole, with the stored settings of its stack's first layer (those
    // the effect takes when it is of their class) already read out of their text.
    struct OpenableProject
    {
        sx::project::ProjectDocument document;
        std::optional<SxPropertySet> effectSettings;
    };
    // Reads a project and checks that the document can take it (none of its layers refuses its
    // stored settings); nothing when it cannot, with the alert's title and message. Any thread: it
    // touches nothing of the component.
    static std::optional<OpenableProject> readOpenableProject (const juce::File& file, juce::String& title,
                                                               juce::String& error);
    // What a read of a project found: the project, or why it cannot open.
    struct ProjectRead
    {
        std::optional<OpenableProject> project;
        juce::String title, error;
        bool stillWanted = true; // false once something else has taken the place of what it opens
    };
    // Reads the file on projectReads' thread, then hands what it found to then on the message
    // thread (a project that can open, only when no photo has taken its place meanwhile).
    void readProjectThen (const juce::File& file,
                          std::function<void (GenericAppComponent&, ProjectRead&&)> then);
    // Replaces the document with a project that was read and checked (the second half of
    // loadProject).
    void openCheckedProject (const juce::File& file, OpenableProject&& project);
    // Its middle, while renders are held: the project's photo, its stack with the board read into
    // it, the colour history and the first undo snapshot; the render is asked for, to run once
    // the hold is let go.
    void setUpProjectDocument (OpenableProject& project, SettingsLoadNotes& notes);
    bool saveProject (const juce::File& file, juce::String& error) override;
    // The open document's file ("ImagePath") when it is a project; none for a photo.
    juce::File getOpenProjectFile() const;
    // Whether Save Project writes the open project over its own file without asking: not when the
    // document is a photo, nor when its project's load left something out (told as "Damaged
    // Project"), whose file still holds what this document lacks. Such a project's first save asks
    // where, its own name offered, so that writing over it goes through "Replace File?"; once the
    // person has saved it over that file (noteProjectWrittenWhereChosen), later saves go in place.
    bool savesProjectInPlace() const;
    // A project written where the person chose in the save dialog.
    void noteProjectWrittenWhereChosen (const juce::File& file);
    // The colour history kept beside the document.
    ColorHistoryAddon& getColorHistory() { return colorHistory; }
    // Files the system handed over together (PhotosExchange.cpp). Only a Photos editing hand-over
    // does anything: a path inside the Photos extension's container together with a well-formed
    // adjustment-data file (".photosData") switches to Photos mode, where the photo opens and the
    // earlier edit is applied again after the first render. Anything else is ignored.
    virtual void openFiles (const std::vector<juce::String>& files);
    // Switches to host code 8 and puts up the "Apply to Photo" button.
    virtual void enterPhotosMode();
    // The top bar's save button; in Photos mode the "Apply to Photo" button.
    juce::Button* getSavePhotoButton() const { return savePhotoButton; }
    // The ".photosData" file handed over in Photos mode; empty otherwise.
    juce::String adjustmentDataPath;
    // The stack for a new (or cropped) photo, from the working image fitted into the preview box
    // (softened first when isWorkingImageSoftened): single-effect mode keeps the photo layer and
    // the effect, which takes the new photo; layered mode starts a new stack with the photo layer
    // and either the stored start-up look ("Define Current Settings as Defaults", when the product
    // offers it) or the first effect. Either way undo starts over and the photo renders. The
    // working image is the one workingImageMade holds when the caller made it ahead (before it
    // changed anything: it may fail for want of memory), else made here.
    virtual void setupLayersForNewImage (bool reset);
    // The working image of a photo: fitted into the preview box, softened when
    // isWorkingImageSoftened. Throws std::bad_alloc without memory for it.
    SxImageRef<SxImageRgbaBytes> makeWorkingImage (const SxImageRgbaBytes& photo) const;
    // The bytes of the pictures the document holds (the photo, its working image, the layers'
    // renders and kept images), which a new photo gives back as it takes its place.
    size_t picturesOfTheDocument() const;
    SxImageRef<SxImageRgbaBytes> workingImageMade;
    // Shows effect 0 of the current category and renders.
    virtual void showFirstEffect();
    // The undo ring (UndoRing.cpp): pushUndoState stores a snapshot of the current state and
    // counts it as an unsaved change; undo and redo restore a neighbouring snapshot and render.
    // None of them does anything without a photo.
    void pushUndoState() override;
    // The settings of a document just opened, a photo or a project alike, written to the file at
    // once: "ImagePath" names it, nothing waits to replace it ("NeedsToLoadImagePath" empty), and
    // it has no unsaved changes ("freshProject" true, "freshProjectUndoCount" emptied), so the
    // opening's own snapshot counts 1 and the first change after it marks the document changed.
    void noteDocumentOpened (const juce::File& file);
    // The settings after the document was saved as a project: no unsaved change, and the saved
    // state counted as one snapshot, so that the first change after the save marks the document
    // changed (an emptied count would let that change go without "Save Project?").
    void noteProjectSaved();
    virtual void undo();
    virtual void redo();
    SxUndo& getUndoRing() { return undoRing; }

    // Save Photo and Print (SavePhoto.cpp), from the full-resolution render. Saving asks for a
    // place and format, then writes in the background and reports a failure; inside a host
    // application it applies the result there instead (applyForHost).
    virtual void savePhoto();
    virtual void print();
    virtual void applyForHost();
    // Apply in place (Photos, and hosts 3 and 4): the full-resolution render is written over the
    // photo that was handed over, in the format its name says, through a temporary file, then (in
    // Photos mode) the adjustment data; then the program quits. A failure is reported, leaves the
    // photo as it was and keeps the program running. True when everything was written.
    virtual bool applyInPlace();
    // Ends the program after a successful Apply (settings saved, status 0).
    virtual void quitAfterApply();
    // The look as Apply records it: the effect's settings, or the whole stack in layered mode.
    SxPropertySet currentLookSettings();

    //----------------------------------------------------------------------------------------------
    // The plug-in hand-off (HostHandOff.cpp), for host codes 2, 9, 10 and 11: the host writes the
    // image into the shared hand-off folder and waits; Apply writes the result back in the host's
    // layout and then the completion marker. Only a launch by a host starts one, and only with the
    // plug-in launch switch on: the product's is off (tests turn it on in a test product).
    // Start-up's first step, only with the plug-in launch switch on: the host that launched this
    // copy, told by the parent process's names and the command line (platform/LaunchingHost.h),
    // sets the host code; a host marker at the start of the command line is taken off it and off
    // the paths to open, so that it is never opened as a photo.
    void detectLaunchingHost();
    // Starts a hand-off when this launch is one: the host code, the folder, the files checked
    // (ending the process with status 174 when the flag or the image file is missing).
    virtual void startHandOffIfLaunchedByHost();
    virtual void resolveHandOffFolder();
    virtual void checkHandOffFiles();
    // Reads the image file (and deletes it) into the photo and the selection; false, with the
    // photo untouched, when the file is refused (reported).
    bool readHandOffImage (const juce::File& path, bool headerOnly);
    virtual void convertFromHostProfile (SxImageRgbaBytes*& image);
    virtual void convertToHostProfile (SxImageRgbaBytes*& image);
    // The photo comes back through the mask where the host did not select; the result's alpha is
    // multiplied by the photo's.
    virtual void applyHostImageFix (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo,
                                    const SxImageAlphaByte& mask);
    virtual void startHandOffSession();
    // The result in the host's layout (empty when the layout is not one the program converts).
    juce::MemoryBlock convertToHostLayout (SxImageRgbaBytes*& result);
    // Apply for a plug-in host: the image file rewritten, then the marker; false (reported, the
    // marker not written, the program running) on any failure.
    virtual bool applyHandOff();
    // The recorded edit written back to the host: the effect's settings (the stack in layered mode)
    // and "EffectName", as an XML property-list document.
    juce::String effectActionData();
    std::shared_ptr<HostHandOffState> handOff;
    // The photo's resolution (72 where the file gave none) and camera data, as read when it was
    // opened; they are written into saved photos.
    float getPhotoDpiX() const { return photoOrigin.properties.dpiX; }
    float getPhotoDpiY() const { return photoOrigin.properties.dpiY; }
    const sx::PhotoExif& getPhotoExif() const { return photoOrigin.properties.exif; }
    // Tells the user of a failure (an alert sheet over the main component).
    void showErrorAlert (const juce::String& title, const juce::String& message) override;
    // Tells the user that a file could not be opened: its name as they know it, and the title and
    // message its own alert would show; the failure is logged in those words. While the alert of
    // earlier open failures still shows, this one joins it (which then counts them and names the
    // first few); otherwise it starts a new alert. So the names of one launch or one hand-over,
    // opened in turn, are told in one alert, and a flood of them in one alert too.
    void tellOpenFailure (const juce::String& name, const juce::String& title, const juce::String& message);

    //----------------------------------------------------------------------------------------------
    // Effect categories (the effect control panel builds on them).
    void addEffectPrototype (Layer* prototype);
    void addEffectCategory (const juce::String& name, const juce::Image& icon);
    virtual const std::vector<EffectCategory>& getCategories() const { return categories; }
    virtual int getCurrentCategoryIndex() const { return currentCategory; }
    virtual juce::String getCurrentCategoryName() const;
    virtual juce::Image getCurrentCategoryImage() const;
    virtual std::vector<juce::Image> getCategoryIcons() const;
    virtual std::vector<juce::String> getCategoryNames() const;
    // Makes the category current (clamped into the list; the current one changes nothing), stores
    // "LastCategory", points the preset browser at it and shows the effect of that index in it.
    virtual void selectCategory (int index, int effectIndex, bool flag);
    // The first category of that name, ignoring case (category 0 when none has it).
    virtual void selectCategoryByName (const juce::String& name, int effectIndex, bool flag);
    // Stops the preset-thumbnail worker and starts timer 3005 (500 ms).
    virtual void restartPresetThumbnails();
    // Brings effect index of the current category into the stack as layer 1 (the prototype
    // itself, never deleted), selected and invalidated, then fills the effect control panel with
    // its title, its control pages and its tool panel. Nothing without a photo layer, and nothing
    // when that effect is already layer 1.
    virtual void showEffect (int index, bool requestRender);
    virtual void installEffectLayer (Layer* layer, bool select);

    //----------------------------------------------------------------------------------------------
    // Timers, controls and modal panels. Every deferred step of the frame is a numbered one-shot
    // timer; a product's override passes the ids it does not handle on to this one.
    enum FrameTimer
    {
        kTimerHideEffectPanel = 100,
        kTimerShowEffectPanel = 101,
        kTimerPresetLoad = 300,
        kTimerPresetLoadCheck = 302,
        kTimerProjectSave = 303,
        kTimerPhotosFollowUp = 304,
        kTimerPresetBrowserRebuild = 500,
        kTimerClosePreferences = 601,
        kTimerInitialiseComplete = 1000,
        kTimerPresetThumbnails = 3005,
        kTimerDefaultSettingsNotice = 4001,
        kTimerFitCanvas = 8200,
        kTimerHandOffReload = 8300,
        kTimerCanvasFocus = 9000,
        kTimerResumeRender = 9100
    };
    void timerCallback (int timerId) override;
    // The preferences panel while it is open (closed and deleted by timer 601).
    juce::Component* preferencesPanel = nullptr;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void buttonStateChanged (juce::Button*) override {}
    // The frame's control handler (FrameControls.cpp): the crop call-out by pointer, then every
    // control of the interface by its component name.
    void controlChanged (juce::Component* control) override;
    virtual void clickControl (juce::Component* control) { controlChanged (control); }
    // The canvas shows the working photo (true) or the effect's result (false).
    virtual void showOriginal (bool down);
    virtual bool isShowingOriginal() const { return showingOriginal; }
    virtual void showAboutBox();
    virtual void showPreferences();
    // "Select All": the key goes to the current tool while nothing holds the interface.
    virtual void selectAll();
    virtual void newProject (bool) {}
    virtual void openProjectPanel() {}
    // Writes the document as a project; openPending: for "Save Project?"'s Yes, whose road ends in
    // savedBeforeReplacing. The frame itself writes none.
    virtual void saveProjectAs (bool openPending)
    {
        if (openPending)
            savedBeforeReplacing (false);
    }
    virtual bool hasSecondProductTips() const { return false; }
    virtual void showSecondProductTips() {}
    virtual bool hasDefaultSettingsMenu() const { return false; }
    virtual bool hasProjectMenu() const { return false; }
    virtual bool hasNewProjectCommand() const { return false; }
    virtual bool hasRevealPresetFolderCommand() const { return false; }
    // The panel toggle of Tab and "Hide Panels": hides whichever side panel shows, or shows both.
    virtual void togglePanels();
    bool isEffectPanelShown() const;
    bool isPresetBrowserShown() const;
    // The modal-panel protocol is the kit's (SxKitHost::showModalPanel / closeModalPanel); the
    // frame disables its controls while a panel is up and enables them when the last one goes.

    void setActiveTool (LayerTool* tool) override;
    SxTool* getActiveTool() override { return currentTool; }
    SxTool* getPanTool() override { return panTool; }
    SxTool* getDefaultTool() override { return panTool; }
    const std::vector<SxTool*>& getApplicationTools() override { return applicationTools; }
    virtual void enableToolTips() override;
    virtual void disableToolTips() override;
    // Rewrites the built-in presets of every effect, then lets the preset browser refresh.
    void rebuildDefaultPresets() override;

    // The kit's view of the frame.
    juce::Component& asComponent() override { return *this; }
    sx::ApplicationSettings& getApplicationProperties() override { return *settings; }
    SxKitCanvas* getCanvas() override;
    juce::Component* getMainWindow() override { return mainWindow; }
    juce::Component* getEffectControlComponent() override { return effectControlComponent; }
    SxMainTabController* getMainTabController() override { return mainTabController; }
    SxImageRgbaBytes* getRenderResult() override { return renderResult; }
    // The window that holds this component (set by the main window).
    juce::Component* mainWindow = nullptr;

    virtual void quitApplication();
    // Hands a web or mail address to the desktop's opener; when no opener can be started, or it
    // finds no browser or mail program, an alert gives the person the address (urlOpenFailure).
    virtual void openURL (const juce::String& url);
    virtual void openStorePage();
    virtual void openInfoPage() {}
    virtual juce::String getInfoPageURL() const { return {}; }
    virtual bool hasProductTips() const { return false; }
    virtual void openProductTips() {}
    virtual juce::String getSupportText() const { return {}; }
    // Builds the whole window content (MainInterface.cpp): the top bar and its buttons, the preset
    // browser, the effect control panel with its title, tab row and pages, the arrows that hide and
    // show it, the tool strip, the canvas's place, the notification panel and the pan tool.
    virtual void buildInterface();
    virtual void finishInterface() {}
    // Layout switches of the interface's variants (all off in the product).
    virtual bool isEffectPanelFullHeight() const { return false; }
    virtual bool usesPresetCategories() const { return false; }
    virtual bool showsLayerPanel() const { return false; }

    //----------------------------------------------------------------------------------------------
    // Layered mode (LayerPanelWiring.cpp): with isLayeredMode on, the effect column holds the layer
    // panel over the effect area with a splitter between them.

    // The layer panel (ID "layerContainer", a child of the effect panel); null unless layered.
    LayerController* getLayerPanel() const { return layerPanel; }
    // The layer limit the panel reads.
    virtual int getMaxLayerCount() { return getMaxLayers(); }
    // The panel's single selected layer changed (null: none or several): its controls show in the
    // effect area, or none.
    virtual void showLayerControls (Layer* layer);
    // The add-layer list: one item per layer style (the effects of every category); a choice
    // makes the layer (createLayerFromPrototype) and hands it to the panel.
    virtual void fillNewLayerMenu (SxPopoverComboBox& list);
    virtual void newLayerChosen (SxPopoverComboBox& list, int index);
    virtual Layer* createLayerFromPrototype (const Layer& prototype);
    // Lays out the layer panel, the splitter and the effect area in the effect column.
    void layoutLayerColumn (bool storeSizes);
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    // The preset browser is 185 high with several categories (outside generic plug-in hosts).
    int getPresetBrowserHeight() const;

    // Components the interface registers as its top-bar controls: disabled with the interface
    // (except the get-photo button) and enabled again when a photo is shown and no panel is up.
    std::vector<juce::Component*> frameControls;
    juce::Component* getPhotoButton = nullptr;

    //----------------------------------------------------------------------------------------------
    // Hooks the panels, tools and outreach fill in. Each has a working default, so the interface
    // stands without them.

    // The style browser at the bottom (ID "presetControlComponent"), built at the browser's height
    // (PresetRoads.cpp).
    virtual juce::Component* createPresetBrowser();
    // Hands the browser a button of that name, as its own button handler takes it
    // ("upArrowButton", "presetArrowDownButton", "randomizeEffectButton").
    virtual void presetBrowserButtonClicked (const juce::String& buttonName);
    // The browser's title and category strip follow the current category.
    virtual void showPresetCategory (const juce::String& title, int index, bool rebuild);
    // The browser shows the presets of the effect of that type name.
    virtual void showEffectPresets (const juce::String& typeName);
    // The frame's pan tool (SxPanTool) from its three pictures (normal, over, down).
    virtual SxTool* createPanTool (const juce::Image& normal, const juce::Image& over,
                                   const juce::Image& down);
    // The crop panel for the photo as opened (reporting to this component); null until crop
    // exists. cropPanelRectangle reads the rectangle and aspect preset the user chose from it,
    // cropPanelSetRectangle gives it the last ones.
    virtual juce::Component* createCropPanel (SxImageRgbaBytes& source, int side);
    virtual bool isCropApplyButton (juce::Component* control) const;
    virtual SxBounds cropPanelRectangle (int& aspectPreset) const;
    virtual void cropPanelSetRectangle (const SxBounds& rect, int aspectPreset);
    // The notification panel (null until outreach provides it).
    virtual juce::Component* createNotificationPanel() { return nullptr; }
    // Asks the notification panel for the maker's announcements; run after each new photo.
    virtual void checkNotifications() {}

    //----------------------------------------------------------------------------------------------
    // Crop (FrameControls.cpp).
    // Opens the call-out over the photo as it was opened. A missing or unreadable
    // "origBeforeEdit.tmp" tells the user and changes nothing.
    virtual void openCropCallOut();
    // Crops the photo as opened to the rectangle (normalised, clamped into 0..1) and makes the
    // stack again. A rectangle that leaves no pixel, or no photo to crop from, tells the user and
    // leaves photo, stack and undo as they were; false then.
    virtual bool applyCrop (SxBounds rect, int aspectPreset);
    // Forgets the crop source and the call-out (its dismissal).
    void closeCropCallOut();
    SxBounds getLastCropRectangle() const { return lastCropRect; }

    //----------------------------------------------------------------------------------------------
    // Status overlay.
    void showStatusSpinner (const juce::String& text, bool animate, bool show) override;
    void hideStatusSpinner() override;
    SxActivityContainer* getStatusOverlay() const { return statusOverlay; }

    //----------------------------------------------------------------------------------------------
    // Menus, commands and keys (FrameCommands.cpp).
    enum FrameCommand
    {
        kCommandSavePreset = 0x2000,
        kCommandSavePhoto = 0x2001,
        kCommandUndo = 0x2002,
        kCommandRedo = 0x2003,
        kCommandCut = 0x2004,
        kCommandCopy = 0x2005,
        kCommandPaste = 0x2006,
        kCommandPasteAndMatchStyle = 0x2007,
        kCommandDelete = 0x2008,
        kCommandSelectAll = 0x2009,
        kCommandPreferences = 0x2010,
        kCommandGetPhoto = 0x2011,
        kCommandPrint = 0x2012,
        kCommandZoomIn = 0x3001,
        kCommandZoomOut = 0x3002,
        kCommandFitInWindow = 0x3003,
        kCommandActualSize = 0x3004,
        kCommandHidePanels = 0x3005,
        kCommandInfo = 0x4001,
        kCommandProducts = 0x4002,
        kCommandProductTips = 0x4004,
        kCommandCheckForUpdates = 0x4005,
        kCommandRevealPresetFolder = 0x4006,
        kCommandSecondProductTips = 0x4007,
        kCommandAbout = 0x4008,
        kCommandDefineDefaults = 0x4101,
        kCommandResetDefaults = 0x4102,
        kCommandOpenProject = 0x5000,
        kCommandSaveProject = 0x5001,
        kCommandNewProject = 0x5002,
        kCommandPenGesture = 0x11101
    };
    // The text of "Save Photo..." by host code.
    struct CommandText
    {
        juce::String name, description;
    };
    static CommandText savePhotoCommandText (int hostCode);
    // Shows the preset browser's root folder in the file browser (with the browser).
    virtual void revealPresetFolder() {}
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int, int) override {}
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;
    juce::ApplicationCommandManager& getCommandManager() { return *commandManager; }
    // Keys of the canvas: Space holds the pan tool, Tab toggles the panels, other keys go to the
    // effect layer and then to the current tool.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseUp (const juce::MouseEvent&) override {}
    // Whether a picture is on the canvas.
    bool isPictureShown() const;
    // Whether the key is held now (the keyboard's state; tests substitute their own).
    virtual bool isKeyCurrentlyDown (int keyCode) const
    {
        return juce::KeyPress::isKeyCurrentlyDown (keyCode);
    }

    //----------------------------------------------------------------------------------------------
    // Presets (PresetRoads.cpp): the style browser at the bottom of the window, saving the current
    // look as a preset, applying a chosen preset file, randomizing and switching the effect.

    // The style browser (the interface's "presetControlComponent"; null before it is built).
    PresetManager* getPresetBrowser() const { return presetBrowser; }
    // The preset folder of the effect in the stack (of the current category's first effect before
    // a photo is open); EffectPresets itself in layered mode.
    virtual juce::File getPresetFolder();
    // "Save Preset": asks for a name with the naming dialog.
    virtual void showSavePresetDialog() override;
    virtual void presetNameEntered (const juce::String& name, SxNamingDialog* dialog);
    // Asks "Replace Preset?" and tells the answer (true for OK) on the message thread.
    virtual void askToReplacePreset (const juce::String& name, std::function<void (bool)> answer);
    static juce::String replacePresetMessage (const juce::String& name);
    // The category browser's "Replace Project?" question, asked the same way.
    void askToReplaceProject (const juce::String& name, std::function<void (bool)> answer) override;
    // "Save selected Layer(s) as Preset" (layered mode): the selected layers as a layer preset.
    virtual void showSaveLayerPresetDialog();
    // Writes the effect's settings and a thumbnail of the current look as name.pre (through a
    // temporary file: a failure keeps the old preset and is reported). True when written. In
    // layered mode the whole stack is written on an activity window's worker.
    virtual bool savePreset (const juce::String& name, bool layered);
    // savePreset's file work in the folder, without the interface (a worker may run it while the
    // message thread waits), with the thumbnail made from picture (none when null): the file
    // written, or why not (empty when refused without a word).
    struct PresetWrite
    {
        bool written = false;
        juce::File file;
        juce::String problem;
    };
    PresetWrite writePresetFile (const juce::File& folder, const juce::String& name, bool layered,
                                 const SxImageRgbaBytes* picture);
    // A preset was chosen: read at once up to 4999 KiB, else 100 ms after "Loading Preset" shows,
    // and applied once read. Dropped while a preview renders or the frame is busy. An effect
    // preset is read on a thread of its own (presetReads: the file, and the board's stored
    // pictures decoded ahead as a project's are) while the window goes on answering; a later
    // choice, a change of the work or an undo or redo made before the read ends takes its place.
    // Once applied, its board is the effect's, but the canvas shows the board before it until its
    // render has drawn it: an object the person adds meanwhile joins the board shown, and the
    // preset gives way (addingToTheBoardShown).
    void presetSelected (const juce::String& path) override;
    // True from a preset's read until what it found has been acted on (or it was given up).
    bool isReadingPreset() const { return presetReads.isReading(); }
    // LayerHost: an effect preset applied whose picture has not been shown yet, with nothing done
    // to the work since, is taken back as an undo takes it before the object is added (the
    // object's step then takes the place of its redo); its render stops as for input, and the
    // board is drawn once the object has been added.
    void addingToTheBoardShown() override;
    void presetsChanged (const juce::String& path) override;
    void refreshPreviewsSoon() override;
    void randomizeEffect() override;
    void switchEffect (int index) override;
    virtual int randomEffectIndex();
    // Single-effect mode: a random effect of the current category with every layer randomized.
    // Layered mode: a random built-in layer preset (loadPreset).
    virtual void randomizeAll();
    // The effect names (resource-pack groups) from which layered mode's random look draws its
    // built-in presets; none in the frame, so the random look does nothing there.
    virtual juce::StringArray getExtraPresetList() { return {}; }
    virtual bool randomizesLayerPresets() const { return false; }
    // Layered mode: a random ".pre" item of a random group of getExtraPresetList replaces the stack
    // (the category browser first shows the category named like the group).
    virtual void loadPreset();
    // Deletes the contents of the product's data folder (only for a preset-cleanup version; none
    // in this product).
    virtual void clearPresetFolder();
    // "Define Current Settings as Defaults": the effect's settings become "startupLayerSettings" of
    // the defaults file; the notice follows (timer 4001).
    virtual void saveStartupSettings();
    bool hasWorkingImage() override { return workingImage != nullptr; }
    juce::StringArray getCurrentEffectTypeNames() override;
    juce::StringArray getCurrentEffectFolderNames() override;
    juce::String getStackEffectFolderName() override;
    juce::StringArray getCategoryNames() override;
    // The preset file the last choice named (applied by timer 300).
    juce::File pendingPresetFile;
    // The preset file last applied from the browser: the selection frame returns to it when a chosen
    // preset is refused.
    juce::File appliedPresetFile;
    // A preset just saved, shown as selected in the browser once it has been rebuilt.
    juce::File savedPresetToShow;

    //----------------------------------------------------------------------------------------------
    // Members other Parts read.
    sx::ApplicationSettings* getSettings() const { return settings.get(); }
    sx::ApplicationSettings* getDefaultSettings() const { return defaultSettings.get(); }
    // The main settings file's values (null before startUp).
    sx::SettingsFile* getUserSettings() const;
    LayerManager* getLayerManager() const { return layerManager.get(); }
    GenericAppDocument* getDocument() const { return document; }
    bool areControlsEnabled() const { return controlsEnabled; }
    bool isModalPanelOpen() const { return modalPanelOpen; }
    int getLastVersionNumber() const { return lastVersionNumber; }
    int hostCode = 0;

protected:
    friend class RenderThread;
    friend class RenderPreviewCompleteMessage;
    friend class RenderHiResActivityThread;

    void resized() override;
    void disableFrameControls() override;
    void restoreFrameControls() override;
    void refreshCommandStates() override;

    // Both read through sx::SettingsFile and written only through sx::saveSettings.
    std::unique_ptr<sx::ApplicationSettings> settings;
    std::unique_ptr<sx::ApplicationSettings> defaultSettings;
    // Tells the person once in a session when settings cannot be kept.
    std::unique_ptr<SettingsSaveNotice> settingsSaveNotice;
    // The delayed saves of the two, and their last saves when the component goes (before them).
    std::unique_ptr<sx::SettingsAutoSave> settingsAutoSave;
    std::unique_ptr<sx::SettingsAutoSave> defaultSettingsAutoSave;
    // Problems found at start-up (an alert's title and message each), told once it is complete.
    std::vector<std::pair<juce::String, juce::String>> startUpProblems;
    bool startUpProblemsTold = false; // start-up's have been told: later ones are told at once
    // Tells a problem once start-up's are told, at once after that.
    void tellAfterStartUp (const juce::String& title, const juce::String& message);
    // Takes a damaged settings file's sentence from any thread (installed at start-up).
    void settingsFileSetAside (const juce::String& message);
    // Writes every effect's built-in presets: all of them with rewriteAll or where the effect has
    // no presets yet, otherwise only those an earlier launch could not write. The files that could
    // not be written.
    std::vector<PresetFileFailure> writeBuiltInPresets (bool rewriteAll);
    // Tells built-in presets that could not be written, in one alert, and logs each file.
    void tellBuiltInPresetFailures (const std::vector<PresetFileFailure>& failures);
    std::unique_ptr<LayerManager> layerManager;
    GenericAppDocument* document = nullptr;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    // Keys typed as the window came up, kept until initialiseComplete.
    sx::LaunchKeys launchKeys;
    // Types them, one per turn of the message loop.
    void typeKeysKeptAtLaunch();
    std::unique_ptr<juce::LookAndFeel> mainLookAndFeel;

    // Held while the photo's images are replaced, and by the render thread while it reads their size.
    juce::CriticalSection photoImagesLock;
    SxImageRef<SxImageRgbaBytes> originalImage;
    SxImageRef<SxImageRgbaBytes> workingImage;
    SxImageRgbaBytes* renderResult = nullptr; // the layer manager's, shown on the canvas
    // The last whole picture, which the canvas shows when the passes since have drawn none (the
    // preview after a full-resolution render ran out of memory); until the canvas shows another.
    SxImageRef<SxImageRgbaBytes> keptOnCanvas;
    SxImageRef<SxImageRgbaBytes> hiResResult;
    bool hiResFailureWasTold = false;
    PhotoOrigin photoOrigin; // of the photo shown
    // The project the document was opened from when its load left something out; none otherwise.
    juce::File projectWithPartsLeftOut;
    SxUndo undoRing;
    ColorHistoryAddon colorHistory;

    int lastVersionNumber = 0;
    bool okToSave = true;
    bool busy = false;
    bool controlsEnabled = false;
    bool modalPanelOpen = false;
    bool photoLoadedOnce = false;
    bool photosFollowUpStarted = false;
    SxActivityContainer* statusOverlay = nullptr;
    std::unique_ptr<juce::Thread> workerThread;
    SxBounds deferredArea;           // areas refused during a preview pass (the empty value: none)
    bool previewWantedAgain = false; // a preview request was dropped during the running render
    // A preview render stopped for input goes on over resumeArea once the input is handled (timer
    // 9100, every kResumeRenderPollMs while it is not).
    bool renderResumeWanted = false;
    SxBounds resumeArea;
    static constexpr int kResumeRenderPollMs = 20;
    void resumePreviewRender();
    // The layers are about to change under the person's input: a running preview render stops as
    // for input, and the whole picture is rendered once the input is handled (or by the render the
    // input asks for).
    void renderWholeOnceInputIsHandled();
    // While a document is being replaced (a project's photo set up before its board is read into
    // the stack), renders asked for are only noted; the replacing road renders once it is whole.
    bool rendersHeld = false;
    bool heldRenderWanted = false;
    // A document was replaced: once the new one's render is complete, what the old one held and
    // the render did not take up again goes back to the system (startUndoForNewStack).
    bool returnsFreedMemoryAfterRender = false;
    SxTool* currentTool = nullptr;
    SxTool* panTool = nullptr;
    std::vector<SxTool*> applicationTools;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    juce::Component* effectControlComponent = nullptr;
    // Layered mode only (children of the effect panel, except the link).
    LayerController* layerPanel = nullptr;
    juce::Component* effectArea = nullptr;
    GenericAppComponentStretchableLayoutResizerBar* layerSplitter = nullptr;
    juce::StretchableLayoutManager splitterLayout;
    juce::ImageButton* randomizeEffectButton = nullptr;
    std::unique_ptr<FrameLayerPanelLink> layerPanelLink;
    // The layer styles of the add-layer list shown last, by row (null for a heading).
    std::vector<Layer*> newLayerChoices;

    std::vector<EffectCategory> categories;
    int currentCategory = 0;

    // The interface (children of this component, built once by buildInterface).
    SxColorComponent* topBar = nullptr;
    juce::ImageComponent* topBarShadow = nullptr;
    // The top bar's save button; inside a host (Photos mode too) the "Apply to Photo" button.
    juce::Button* savePhotoButton = nullptr;
    SxCheckbox* renderingModeCheckbox = nullptr;
    SxRoundRectangleButton* renderButton = nullptr;
    SxMainMenuButton* cropButton = nullptr;
    SxMainMenuButton* undoButton = nullptr;
    SxMainMenuButton* redoButton = nullptr;
    SxMainMenuButton* zoomInButton = nullptr;
    SxMainMenuButton* zoomOutButton = nullptr;
    SxMainMenuButton* originalButton = nullptr;
    SxMainMenuButton* infoButton = nullptr;
    SxMainMenuButton* productsButton = nullptr;
    SxMainMenuButton* randomizeButton = nullptr;
    juce::Component* presetControlComponent = nullptr;
    SxColorComponent* effectTitleBar = nullptr;
    SxLabel* effectTitleLabel = nullptr;
    SxTabSegmentController* tabRow = nullptr;
    SxMainTabController* mainTabController = nullptr;
    juce::ImageButton* arrowRightButton = nullptr;
    juce::ImageButton* leftArrowButton = nullptr;
    SxColorComponent* subToolBarComp = nullptr;
    juce::Component* subToolInsideControlComponent = nullptr;
    SxToolTabController* toolTabController = nullptr;
    juce::Component* notificationPanel = nullptr;
    std::unique_ptr<EaseComponentAnimator> animator;
    std::unique_ptr<EaseComponentAnimatorLinkedBottomToTopComponent> linkedAnimator;

    // Crop: the photo as opened while the call-out is up, the call-out and its panel, and the
    // last rectangle and aspect preset (kept between crops).
    SxImageRef<SxImageRgbaBytes> cropSource;
    juce::Component* cropPanel = nullptr;
    juce::Component* cropCallOut = nullptr;
    SxBounds lastCropRect{50000.0f, 50000.0f, -50000.0f, -50000.0f};
    int lastCropAspect = 0;

    bool showingOriginal = false;
    // Space held: the tool that was current before the pan tool took over.
    SxTool* toolBeforeTemporaryPan = nullptr;
    bool temporaryPanActive = false;
    bool tabWasDown = false;

    // The layer that keys go to: the selected one in layered mode, else the effect.
    Layer* keyTargetLayer() const;
    // Steps of buildInterface.
    void buildTopBar();
    void buildEffectPanel();
    void buildLayeredEffectPanel (juce::Component& panel);
    void buildToolStrip();
    void hideEffectPanel();
    void showEffectPanel();
    void closePreferences();
    // Fills the effect control panel for the layer (title, pages, tool panel).
    void showEffectControls (Layer& layer);
    // Puts the effect's tool panel into the tool strip, or hides the strip behind the top bar.
    void showEffectToolPanel (Layer& layer);

    // The two shapes of setupLayersForNewImage's stack.
    void setupEffectStack (const SxImageRef<SxImageRgbaBytes>& working, bool reset);
    void setupLayeredStack (const SxImageRef<SxImageRgbaBytes>& working, bool reset);
    // The undo ring begun anew for the new stack: the replaced document's steps go (the memory it
    // held goes back to the system once the new document is drawn), and the new document's first
    // step is stored.
    void startUndoForNewStack();
    // Layered mode: the stored start-up look replaces the layers above the photo (false when the
    // product offers no default settings or none usable are stored).
    bool loadStartupSettings();
    // openImage's work; false when the photo was refused (or the file does not exist).
    bool openPhoto (const juce::File& file, bool fitAfterwards);
    // openPhoto for a request acted on now: a refused photo leaves the request it was to replace
    // to be made (DocumentRequests::openedNothing).
    void openRequestedPhoto (const juce::File& file, bool fitAfterwards);
    // What a file handed to the window asks for: to become the document, as a photo or a project.
    using OpenRequest = DocumentRequests::Request;
    using OpenRequestKind = DocumentRequests::Kind;
    // Whether the caller leaves the request: it waits (requests.waits), or it is a photo refused
    // at once, told beside the alert that shows (requests.refusesAtOnce).
    bool requestWaits (const OpenRequest& request);
    // The project save the person named in the save panel is under way from projectSaveChosen
    // until projectSaveEnded (written or refused): requests made meanwhile wait for it.
    void projectSaveChosen() { requests.saveBegins(); }
    void projectSaveEnded() { requests.saveEnds(); }
    // "Save Project?" before a photo replaces the work (a product that keeps projects): the photo
    // takes the place of a project still being read, and opens after No or once Yes has saved
    // (openAnsweredPhoto).
    void askBeforeOpeningPhoto (const OpenRequest& request);
    // A photo the person answered "Save Project?" for: it opens, or waits as any request does, and
    // is asked about over unsaved work (askedOverUnsavedWork, the work having been kept), or only
    // over changes made since the answer (answeredAt, after No or Yes's save).
    void openAnsweredPhoto (const OpenRequest& request);
    // Brings a snapshot of the undo ring back (UndoRing.cpp); an empty one changes nothing.
    virtual void restoreUndoSnapshot (const SxPropertySet& snapshot);
    // Single-effect mode: the snapshot's effect shown and its settings loaded, without a render.
    void loadEffectSnapshot (const SxPropertySet& snapshot);

    // Steps of the frame timers that belong to the interface, presets, the Photos exchange and the
    // host hand-off; empty until those provide them.
    virtual void finishEffectPanelHide();
    virtual void finishEffectPanelShow();
    // Reads the pending preset (presetSelected) and applies it once read: an effect preset on
    // presetReads' thread, a layered one here.
    virtual void loadPendingPreset();
    // The second half of an effect preset's loading: what its read found, applied to the effect, or
    // why not told.
    void applyPresetContents (sx::PresetContents&& contents);
    // Layered mode: a layer preset adds its layers, any other preset replaces the stack.
    void loadLayeredPreset();
    // The pending preset file could not be read (problem follows its name): the user is told.
    void tellUnreadablePreset (const juce::String& problem);
    // The pending preset was applied without what the notes hold: the user is told once, the
    // preset named as kind ("The layer preset") and file name; nothing when the notes are empty.
    void tellPresetPartsLeftOut (const juce::String& kind, const SettingsLoadNotes& notes);
    // Tells why the chosen preset changed nothing, and puts the browser's selection back on the
    // preset that is applied.
    void refusePreset (const juce::String& title, const juce::String& message);
    // Refuses the pending preset, named as kind ("The layer preset") and file name, when its layers
    // refuse its stored settings; false (nothing told) when they take them.
    bool refusesPresetSettings (const juce::String& kind, const StoredSettingsRefusal& refusal);
    // Layered mode: a stored stack replaces the layers above the photo (false when refused; an
    // empty set changes nothing); what its layers leave out goes into notes when given.
    bool applyStackPreset (const SxPropertySet& settings, bool randomizeVariants,
                           SettingsLoadNotes* notes = nullptr);
    // After a preset changed the stack: the selected layer's controls, an undo step and a render.
    void showChangedStack();
    virtual void reapplyPhotosAdjustments();
    virtual void rebuildPresetBrowser();
    // The preset-thumbnail renderer (PresetRoads.cpp, off in the product): timer 3005 starts a
    // worker that renders the presets the browser shows without a rendered thumbnail over the
    // photo, one by one, and hands each thumbnail to the browser.
    virtual bool rendersPresetThumbnails() const { return false; }
    virtual void startPresetThumbnailRenderer();
    // The running thumbnail worker (null when none runs).
    juce::Thread* getWorkerThread() const { return workerThread.get(); }
    virtual void reloadHandOffImage();
    // Plug-in hosts composite the result through their selection mask (area null: the whole
    // picture); nothing for an ordinary run.
    virtual void compositeHostSelection (const SxBounds* area);
    // Asks "Quit or Apply?" inside a host (an alert sheet reporting its "Apply", "Quit" and
    // "Cancel" buttons to controlChanged).
    virtual void showPluginQuitAlert();

    PresetManager* presetBrowser = nullptr;     // a child
    SxNamingDialog* openNamingDialog = nullptr; // the "Save Preset" dialog while it is up

private:
    struct PresetNameReceiver : SxNamingDialogCallback
    {
        explicit PresetNameReceiver (GenericAppComponent& c) : owner (c) {}
        void nameEntered (const juce::String& name, SxNamingDialog* dialog) override
        {
            owner.presetNameEntered (name, dialog);
        }
        GenericAppComponent& owner;
    };
    PresetNameReceiver presetNameReceiver{*this};
    // The open failures told since openFailureAlert went up, and that alert while it exists.
    OpenFailureSummary openFailures;
    juce::Component::SafePointer<SxAlertComponent> openFailureAlert;
    juce::StringArray currentEffectNames (juce::String (Layer::*name)() const) const;
    void releaseImages();
    // The photo as opened goes to "origBeforeEdit.tmp" on a thread of its own while the stack is
    // made and rendered; keepingOriginal is that write. finishKeepingOriginal waits for it: before
    // the file is read or deleted, before the photo it writes is let go, and when the first render
    // of the photo is complete, so that from then on the file is there as before.
    void keepOriginalInTempFile();
    void finishKeepingOriginal();
    std::thread keepingOriginal;
    // The photo as opened, what crops are made from: in memory (photoAsOpened) until the temporary
    // file is known to hold it (originalKeptInFile, set by keepingOriginal once the file is
    // written), then only there. A file that was not written for the open photo, such as one left
    // by an earlier session that this one could not replace, is never read.
    SxImageRef<SxImageRgbaBytes> photoAsOpened;
    std::atomic<bool> originalKeptInFile{false};
    // The photo as opened for a crop, or null (the user told) when it cannot be had.
    SxImageRef<SxImageRgbaBytes> photoAsOpenedForCrop (const juce::String& whatIsLeft);
    // The decoding of getArtworkShownAtStart's pictures into the image cache; waited for when the
    // component goes.
    std::thread startArtworkAhead;
    // The project files being read for opening.
    BackgroundReads projectReads;
    // The order of the requests to replace the document, the request that waits, and the "Save
    // Project?" question (askToSaveBeforeReplacing); a request that waited for a panel or a loop is
    // made again through makeRequest.
    DocumentRequests requests{[this] (const OpenRequest& request) { makeRequest (request); }};
    // The request as if made now: a project through openProjectWithPrompt (readAnsweredProject once
    // the person has answered for it), a photo through openImage (which a product that keeps
    // projects asks about over unsaved work), or openAnsweredPhoto once the person has answered.
    void makeRequest (const OpenRequest& request);
    // loadProject for a project the person answered "Save Project?" for when the work had had
    // changesBefore changes: it is asked about again only over changes made since.
    void readAnsweredProject (const juce::File& file, unsigned changesBefore);
    // The effect presets being read for applying.
    BackgroundReads presetReads;
    // The effect preset applied last, until a render has shown it: where the work stood once it was
    // applied (a change, an undo or a redo since makes it part of the work), the preset the board
    // shown had, the undo steps since it (one for each preset applied one after the other without
    // being shown) and the board shown itself, kept here as well: more presets in a row than the
    // undo ring holds push it out of the ring.
    struct PresetNotYetShown
    {
        std::pair<unsigned, int> work;
        juce::File appliedBefore;
        int steps = 1;
        SxPropertySet boardShown;
    };
    std::optional<PresetNotYetShown> presetNotYetShown;
    // The save whose picture is being finished (null outside a save): saveProject takes its
    // thumbnail from it.
    PictureForSave* pictureForSave = nullptr;
    // Where the work stands: changes made, and the undo step shown (an undo or a redo moves it).
    std::pair<unsigned, int> stateOfTheWork() const
    {
        return {requests.workChangesSoFar(), undoRing.getCurrentIndex()};
    }
    bool hasUnsavedWork() const;
    // Yes: the work saved in place, or the save dialog's road begun.
    void saveBeforeReplacing (const juce::File& file,
                              const std::function<void (GenericAppComponent&, ReplacedWork)>& replace);
    // The request as if made now, but over unsaved work always asked about.
    void actOnRequest (const OpenRequest& request);
    // The request opened in place of the work that No gave up, without asking.
    void openGivingUpTheWork (const OpenRequest& request);
    // "Save Project?" before a project that was read replaces the work; while an alert shows the
    // request waits instead, and the project is read again once it has closed.
    void askBeforeOpeningProject (const juce::File& file, OpenableProject&& project);
    void stopTimers();
    void setFrameControlsEnabled (bool enabled);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponent)
};

// The one main component of the process (null before it is constructed and after it goes).
GenericAppComponent* getGenericAppComponent();
