// Project files in the main component: opening with the "Save Project?" question, loading a checked
// project into the document, and saving the document as a project.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "frame/UndoSnapshots.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/SettingsLoadNotes.h"
#include "model/SubLayerStorage.h"
#include "panels/PresetManagerCategory.h"
#include "platform/LaunchTrace.h"
#include "platform/PathNames.h"
#include "platform/SettingsFiles.h"

#include <new>

std::optional<GenericAppComponent::OpenableProject>
GenericAppComponent::readOpenableProject (const juce::File& file, juce::String& title, juce::String& error)
{
    // A layer of the stack that refuses its stored settings refuses the project, from their text
    // alone, read once with the reader's check that they read back: the board's settings are read
    // out of it only for a project that opens.
    StoredSettingsRefusal refusal;
    auto document = sx::project::readProjectFile (
        file, error,
        [&refusal] (const SxPropertySet& body, const juce::String& key, const juce::String& text)
        { return LayerManager::checkStoredLayerText (body, key, text, refusal); });
    if (refusal.refuses())
    {
        title = refusal.title;
        error = refusal.describe ("The project " + file.getFileName().quoted());
        return {};
    }
    if (!document.has_value())
    {
        title = "Cannot Open Project";
        return {};
    }
    OpenableProject project{std::move (*document), {}};
    SxPropertySet settings;
    if (readSettingsFromText (project.document.body, "EffectDictionary1", settings))
    {
        if (const Layer* prototype = findLayerPrototype (project.document.body.getValue ("ClassName1")))
            prototype->prepareStoredSettings (settings);
        project.effectSettings = std::move (settings);
        // Read once: the text, as large as the board, need not be kept beside what it reads as.
        project.document.body.removeValue ("EffectDictionary1");
    }
    return project;
}

void GenericAppComponent::readProjectThen (const juce::File& file,
                                           std::function<void (GenericAppComponent&, ProjectRead&&)> then)
{
    const bool reading = projectReads.start (
        [this, file, then, hold = projectReadHold()]() -> BackgroundReads::Finish
        {
            if (hold)
                hold();
            auto read = std::make_shared<ProjectRead>();
            read->project = readOpenableProject (file, read->title, read->error);
            return [this, read, then] (bool stillWanted)
            {
                sx::launchMark ("project: file read");
                // A project that cannot open is told even when something else has opened since;
                // one that can opens only while nothing has taken its place.
                read->stillWanted = stillWanted;
                if (stillWanted || !read->project.has_value())
                    then (*this, std::move (*read));
            };
        });
    if (!reading)
    {
        ProjectRead refused;
        refused.title = "Cannot Open Project";
        refused.error = "The project " + file.getFileName().quoted() +
                        " could not be read: no thread could be started for it. Nothing was changed.";
        then (*this, std::move (refused));
    }
}

void GenericAppComponent::openProjectWithPrompt (const juce::File& file)
{
    if (requestWaits ({OpenRequestKind::project, file}))
        return;
    sx::launchMark ("project: opening");
    // The last request is what opens: this one takes the place of a project still being read.
    projectReads.forget();
    readProjectThen (file,
                     [file] (GenericAppComponent& self, ProjectRead&& read)
                     {
                         // A file that cannot be opened, or that the document cannot take, is
                         // refused before anything is asked.
                         if (!read.project.has_value())
                         {
                             self.showErrorAlert (read.title, read.error);
                             if (read.stillWanted)
                                 self.requests.openedNothing();
                             return;
                         }
                         if (self.requests.readWaits ({OpenRequestKind::project, file}))
                             return;
                         if (self.hasUnsavedWork())
                             self.askBeforeOpeningProject (file, std::move (*read.project));
                         else
                             self.openCheckedProject (file, std::move (*read.project));
                     });
}

void GenericAppComponent::askBeforeOpeningProject (const juce::File& file, OpenableProject&& read)
{
    auto project = std::make_shared<OpenableProject> (std::move (read));
    askToSaveBeforeReplacing (file,
                              [file, project] (GenericAppComponent& owner, ReplacedWork work) mutable
                              {
                                  if (work == ReplacedWork::discarded)
                                  {
                                      // Behind an alert shown meanwhile it is read again once the
                                      // alert has closed, the answer holding.
                                      if (!owner.requests.readWaits ({OpenRequestKind::project, file, false,
                                                                      owner.requests.workChangesSoFar()}))
                                          owner.openCheckedProject (file, std::move (*project));
                                      return;
                                  }
                                  // The save may have written this very file (the open project
                                  // saved in place): what opens is what the file holds now, not
                                  // the copy read before the question.
                                  project.reset();
                                  owner.loadProject (file);
                              });
}

void GenericAppComponent::askBeforeOpeningPhoto (const OpenRequest& request)
{
    // The photo takes the place of a project still being read.
    projectReads.forget();
    // It replaces the work only through the frame's opener, which marks the work as gone once the
    // photo opened: a refused photo leaves the work unsaved and still asked about.
    askToSaveBeforeReplacing (request.file,
                              [request] (GenericAppComponent& self, ReplacedWork)
                              {
                                  self.openAnsweredPhoto ({OpenRequestKind::photo, request.file,
                                                           request.fitAfterwards,
                                                           self.requests.workChangesSoFar()});
                              });
}

void GenericAppComponent::openAnsweredPhoto (const OpenRequest& request)
{
    if (requestWaits (request))
        return;
    if (request.answeredAt != requests.workChangesSoFar() && hasUnsavedWork())
        askBeforeOpeningPhoto (request);
    else
        openRequestedPhoto (request.file, request.fitAfterwards);
}

bool GenericAppComponent::requestWaits (const OpenRequest& request)
{
    if (requests.refusesAtOnce (request))
    {
        // Told at once beside the alert that shows, as the photo road tells why it cannot open.
        openPhoto (request.file, request.fitAfterwards);
        return true;
    }
    return requests.waits (request);
}

bool GenericAppComponent::hasUnsavedWork() const
{
    auto* values = getUserSettings();
    return values != nullptr && !values->getBoolValue ("freshProject", true);
}

void GenericAppComponent::makeRequest (const OpenRequest& request)
{
    if (request.kind == OpenRequestKind::project && request.answeredAt.has_value())
        readAnsweredProject (request.file, *request.answeredAt);
    else if (request.kind == OpenRequestKind::project)
        openProjectWithPrompt (request.file);
    else if (request.answeredAt.has_value() || request.askedOverUnsavedWork)
        openAnsweredPhoto (request);
    else
        openImage (request.file, request.fitAfterwards);
}

void GenericAppComponent::actOnRequest (const OpenRequest& request)
{
    // The person has just chosen to keep this work: whatever was answered before, it is asked
    // about (once an alert shown meanwhile has closed).
    makeRequest ({request.kind, request.file, request.fitAfterwards, std::nullopt, true});
}

void GenericAppComponent::openGivingUpTheWork (const OpenRequest& request)
{
    if (request.kind == OpenRequestKind::project)
        loadProject (request.file);
    else
        openAnsweredPhoto ({request.kind, request.file, request.fitAfterwards, requests.workChangesSoFar()});
}

void GenericAppComponent::askToSaveBeforeReplacing (
    const juce::File& file, std::function<void (GenericAppComponent&, ReplacedWork)> replace)
{
    // Requests wait while it is asked (the question's owner being a member, the answer comes only
    // while this component is there).
    auto* over = mainWindow != nullptr ? static_cast<juce::Component*> (mainWindow) : this;
    requests.ask (over,
                  [this, file, replace = std::move (replace)] (DocumentRequests::Answer answer)
                  {
                      if (answer ==
                          DocumentRequests::Answer::yes) // save first; the file opens once it is saved
                      {
                          saveBeforeReplacing (file, replace);
                          return;
                      }
                      // A request made while the question was up takes the place of the file asked about.
                      const auto waiting = requests.endQuestion();
                      // No: what replaces the work opens; only its opening marks the work as gone.
                      if (answer == DocumentRequests::Answer::no)
                      {
                          if (waiting.has_value())
                              openGivingUpTheWork (*waiting);
                          else
                              replace (*this, ReplacedWork::discarded);
                      }
                      else if (waiting.has_value()) // Cancel: the work stays, and the request is asked about
                          actOnRequest (*waiting);
                  });
}

void GenericAppComponent::saveBeforeReplacing (
    const juce::File& file, const std::function<void (GenericAppComponent&, ReplacedWork)>& replace)
{
    auto* settings = getUserSettings();
    if (!savesProjectInPlace())
    {
        // Through the save dialog, whose road ends in savedBeforeReplacing.
        if (settings != nullptr)
        {
            settings->setValue ("NeedsToLoadImagePath", file.getFullPathName());
            sx::saveSettings (*settings);
        }
        saveProjectAs (true);
        return;
    }
    // In place the save is done here (requests handed over during its wait have waited too); the
    // chosen file opens only once it worked.
    saveProjectAs (false);
    const bool saved = settings != nullptr && settings->getBoolValue ("freshProject", false);
    if (const auto waiting = requests.endQuestion())
        actOnRequest (*waiting);
    else if (saved)
        replace (*this, ReplacedWork::saved);
}

void GenericAppComponent::savedBeforeReplacing (bool saved)
{
    auto* values = getUserSettings();
    const auto pending = values != nullptr
                             ? sx::fileFromKeptPathName (values->getValue ("NeedsToLoadImagePath"))
                             : juce::File();
    if (values != nullptr)
        values->setValue ("NeedsToLoadImagePath", juce::String());
    if (const auto waiting = requests.endQuestion())
    {
        actOnRequest (*waiting);
        return;
    }
    // After a failed save nothing waits any more, as after a cancelled dialog.
    if (!saved || !pending.existsAsFile())
        return;
    if (PresetManagerCategory::isProjectFile (pending, getProjectExtension()))
        loadProject (pending);
    else
        GenericAppComponent::openImage (pending, false);
}

void GenericAppComponent::loadProject (const juce::File& file)
{
    readAnsweredProject (file, requests.workChangesSoFar());
}

void GenericAppComponent::readAnsweredProject (const juce::File& file, unsigned changesBefore)
{
    // Everything is read and checked before the open document is touched. The window goes on
    // answering meanwhile: a change made to the work during the read is asked about before the
    // project replaces it, as any unsaved change is. A read that has to wait keeps the count, so
    // that it is not asked about again over what the answer gave up or saved.
    readProjectThen (file,
                     [file, changesBefore] (GenericAppComponent& self, ProjectRead&& read)
                     {
                         if (!read.project.has_value())
                         {
                             self.tellOpenFailure (file.getFileName(), read.title, read.error);
                             if (read.stillWanted)
                                 self.requests.openedNothing();
                             return;
                         }
                         if (self.requests.readWaits ({OpenRequestKind::project, file, false, changesBefore}))
                             return;
                         if (self.requests.workChangesSoFar() != changesBefore && self.hasUnsavedWork())
                             self.askBeforeOpeningProject (file, std::move (*read.project));
                         else
                             self.openCheckedProject (file, std::move (*read.project));
                     });
}

void GenericAppComponent::openCheckedProject (const juce::File& file, OpenableProject&& openable)
{
    auto& project = openable.document;
    stopWorkerThread();
    noteDocumentOpened (file);
    photoOrigin.path = file.getFullPathName();
    if (mainWindow != nullptr)
        mainWindow->setName (file.getFileName());
    if (project.dpiX.has_value())
        photoOrigin.properties.dpiX = *project.dpiX;
    if (project.dpiY.has_value())
        photoOrigin.properties.dpiY = *project.dpiY;
    photoOrigin.properties.exif = {};
    lastCropRect = SxBounds::empty();

    // What the board leaves out of its stored settings (an object that does not read, a damaged
    // picture) is told once the rest has opened.
    SettingsLoadNotes notes;
    // The stack is made for the photo first and the board read into it afterwards: the one render
    // waits until the board is there, so that the new photo's own object is never drawn and the
    // board's masks are built by that render's thread, not by the message thread finishing a
    // render that started before the board was read.
    heldRenderWanted = false;
    {
        const juce::ScopedValueSetter<bool> hold (rendersHeld, true);
        // A render of the document being replaced ends here unshown: while it ran the project's
        // render would be refused, and its completion would draw the whole board instead.
        dropPreviewRender();
        setUpProjectDocument (openable, notes);
    }
    sx::launchMark ("project: board read");
    if (heldRenderWanted)
        rerender();
    if (document != nullptr)
        document->fitToWindow (false);
    if (!notes.isEmpty())
    {
        // The file keeps what the board lost (perhaps to be mended by hand): no save goes over it
        // unasked.
        projectWithPartsLeftOut = file;
        showErrorAlert ("Damaged Project", notes.describe ("The project " + file.getFileName().quoted()));
    }
}

void GenericAppComponent::setUpProjectDocument (OpenableProject& openable, SettingsLoadNotes& notes)
{
    auto& project = openable.document;
    setPhotoImages (project.photo, workingImage);
    keepOriginalInTempFile();
    setupLayersForNewImage (false);

    auto& body = project.body;
    if (body.getAllProperties().size() == 0)
        return;
    // One effect: the stored settings go into the effect the panels show.
    if (Layer* effect = layerManager->getFirstEffectLayer())
    {
        if (openable.effectSettings.has_value() && body.getValue ("ClassName1") == effect->getClassName())
        {
            auto guard = layerManager->lockAgainstRendering();
            LayerSettingsOptions options;
            options.notes = &notes;
            effect->loadSettings (*openable.effectSettings, options);
        }
        effect->invalidate (true);
    }
    colorHistory.loadFromPropertySet (body);
    // The stored settings take the place of the opening's snapshot, which was counted already.
    undoRing.reset();
    undoRing.push (makeUndoSnapshot (*layerManager, isLayeredMode()));
    rerender();
}

juce::File GenericAppComponent::getOpenProjectFile() const
{
    auto* values = getUserSettings();
    const auto current =
        values != nullptr ? sx::fileFromKeptPathName (values->getValue ("ImagePath")) : juce::File();
    return current != juce::File() && PresetManagerCategory::isProjectFile (current, getProjectExtension())
               ? current
               : juce::File();
}

bool GenericAppComponent::savesProjectInPlace() const
{
    const auto project = getOpenProjectFile();
    return project != juce::File() && project != projectWithPartsLeftOut;
}

void GenericAppComponent::noteProjectWrittenWhereChosen (const juce::File& file)
{
    // The person chose to write the board over the file it left something out of (and confirmed
    // "Replace File?"): that was the one question.
    if (file == projectWithPartsLeftOut)
        projectWithPartsLeftOut = juce::File();
}

bool GenericAppComponent::saveProject (const juce::File& file, juce::String& error)
{
    if (originalImage == nullptr || layerManager == nullptr)
    {
        error = "There is no photo to keep in a project.";
        return false;
    }
    SxPropertySet body;
    layerManager->saveToPropertySet (body, {});
    colorHistory.saveToPropertySet (body);
    juce::MemoryBlock thumbnail;
    {
        // The canvas shows the top layer's render cache, which a preview pass rewrites: the
        // thumbnail is taken between passes. A save's road has finished the picture first.
        auto guard = layerManager->lockAgainstRendering();
        const SxImageRgbaBytes* picture = pictureForSave != nullptr ? pictureForSave->get()
                                          : document != nullptr     ? document->getImage()
                                                                    : nullptr;
        try
        {
            if (picture != nullptr)
                thumbnail = sx::makeContainerThumbnail (*picture);
        }
        catch (const std::bad_alloc&)
        {
            // Nothing is written: the project it would replace stays, and the next save tries again.
            error = "There is not enough memory for its thumbnail.";
            return false;
        }
    }
    return sx::project::writeProjectFile (file, body, *originalImage, photoOrigin.properties.dpiX,
                                          photoOrigin.properties.dpiY, thumbnail, error);
}
