// The frame's preset roads: naming and writing a user preset (the container, the replace prompt,
// refused names, a failed write), choosing and applying preset files of every layout, and the
// random look with its undo step.
#include "FrameFixture.h"
#include "imaging/PresetContainer.h"
#include "imaging/PropertyPairs.h"
#include "panels/PresetManager.h"
#include "support/FileSizeLimit.h"
#include "support/RefusedThreads.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A main component that answers the replace prompt itself and notes alerts instead of showing them.
class PresetProbe : public GenericAppComponent
{
public:
    // The answer is given inside the call, on the caller's own stack, so a test must set `replace`
    // before it enters the name. Each question's name is kept in `asked`, which lets a test count
    // how often the frame asked.
    void askToReplacePreset (const juce::String& name, std::function<void (bool)> answer) override
    {
        asked.add (name);
        answer (replace);
    }
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }

    // The next effect preset's read waits on its thread, once asked, until let go.
    std::function<void()> presetReadHold() const override
    {
        // The exchange clears the flag as it reads it, so one request holds one read. A second
        // preset chosen while the first is held gets an empty function here and is read without
        // waiting.
        if (!holdNextRead.exchange (false))
            return {};
        // The function runs on the reading thread. It raises `readHeld` so the test knows the read
        // has begun, then polls every millisecond until `letReadGo` is set. A test that never sets
        // it leaves that thread waiting.
        return [this]
        {
            readHeld = true;
            while (!letReadGo)
                juce::Thread::sleep (1);
        };
    }

    juce::StringArray asked, alerts;
    bool replace = true;
    // These are atomic because the test's thread and the reading thread both touch them, and
    // mutable because `presetReadHold` is const yet has to use up the request.
    mutable std::atomic<bool> holdNextRead{false}, readHeld{false}, letReadGo{false};
};

class PresetRoads : public sxtest::FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new PresetProbe(); }
    PresetProbe& probe() { return static_cast<PresetProbe&> (*main); }

    // The photo is loaded before the folder is asked for, because the preset folder is named after
    // the effect on the photo. The folder is then created so that tests can put files in it
    // directly.
    void SetUp() override
    {
        FrameFixture::SetUp();
        loadPhoto (40, 30, 40, 30);
        presets = main->getPresetFolder();
        presets.createDirectory();
    }

    // Enters a name as the naming dialog would report it.
    void enterName (const juce::String& name)
    {
        // The frame must add the dialog as its last child, since that is where it is looked up. A
        // failed assertion here leaves only this helper, and the calling test goes on.
        main->showSavePresetDialog();
        auto* dialog =
            dynamic_cast<SxNamingDialog*> (main->getChildComponent (main->getNumChildComponents() - 1));
        ASSERT_NE (dialog, nullptr);
        main->presetNameEntered (name, dialog);
        dialog->close (dialog->cancelButton);
        // The condition is never true, so the pump runs for its whole limit and the dialog's
        // closing can finish before the next name is entered.
        pumpUntil ([] { return false; }, 300); // the dialog slides away and deletes itself
    }

    // A preset file whose settings set the effect's opacity.
    static SxPropertySet opacitySettings (float opacity)
    {
        SxPropertySet set;
        set.setFloat ("layerOpacity", opacity);
        return set;
    }

    juce::File presets;
};

// A file that is missing or cannot be read gives an empty block, as the result of the load is not
// checked here.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

// The file's layout is checked against the effect's own settings: a 12-byte header, the settings,
// then the thumbnail up to the last byte. A body of 100 bytes would put the thumbnail at offset
// 112.
TEST_F (PresetRoads, SavedPresetIsAContainerEndingWithItsThumbnail)
{
    ASSERT_TRUE (presets.getFullPathName().endsWith ("EffectPresets/" + effect->getEffectName()));
    effect->loadSettings (opacitySettings (0.5f), {});
    ASSERT_TRUE (main->savePreset ("Sunset", false));
    const auto bytes = fileBytes (presets.getChildFile ("Sunset.pre"));
    const auto header = sx::PresetContainerHeader::read (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (header.has_value());

    // The body is built again from the effect rather than from `opacitySettings`, because a saved
    // preset holds everything the effect saves, and its length decides where the thumbnail starts.
    SxPropertySet body;
    effect->saveSettings (body, {});
    juce::MemoryOutputStream bodyBytes;
    body.writeToStream (bodyBytes);
    EXPECT_EQ (header->thumbnailOffset, 12 + static_cast<int> (bodyBytes.getDataSize()));
    EXPECT_EQ (static_cast<size_t> (header->thumbnailOffset + header->thumbnailLength), bytes.getSize());
    const auto thumbnail = sx::readContainerThumbnail (presets.getChildFile ("Sunset.pre"));
    // The thumbnail is 400 by 400 although the photo is 40 by 30, so its size does not follow the
    // photo's.
    EXPECT_EQ (thumbnail.getWidth(), 400);
    EXPECT_EQ (thumbnail.getHeight(), 400);
    const auto contents = sx::readPresetData (bytes.getData(), bytes.getSize());
    EXPECT_EQ (contents.layout, sx::PresetLayout::container);
    EXPECT_FLOAT_EQ (contents.settings.getFloatValue ("layerOpacity", 0.0f), 0.5f);
}

// Each case plants old files, enters the name "Sunset" through the dialog, and then looks at what
// is left in the folder. Both the .pre and the .prel file count as an existing preset.
TEST_F (PresetRoads, AnExistingNameAsksFirstAndReplacingClearsTheOldFiles)
{
    EXPECT_EQ (GenericAppComponent::replacePresetMessage ("Sunset"),
               "You already have a preset named \"Sunset\". Would you like to replace it?");
    struct Case
    {
        // The names are separated by spaces, so a planted name cannot contain one. An empty string
        // plants nothing.
        const char* existing; // files there before
        bool answer;
        bool asks;
    };
    const Case cases[] = {
        {"Sunset.pre Sunset.jpg", true, true},
        {"Sunset.prel", true, true},
        {"Sunset.pre Sunset.jpg", false, true},
        {"sunset.pre SUNSET.jpg", true, true}, // letter case ignored, as on the presets' own disks
        {"", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.existing);
        // Emptying the folder keeps one case's files from counting as existing presets, or as
        // leftovers, in the next.
        presets.deleteRecursively();
        presets.createDirectory();
        for (const auto& name : juce::StringArray::fromTokens (c.existing, " ", {}))
            presets.getChildFile (name).replaceWithText ("old");
        probe().asked.clear();
        probe().replace = c.answer;
        enterName ("Sunset");
        EXPECT_EQ (probe().asked.size(), c.asks ? 1 : 0);
        // A name with nothing to replace is written without a question, so it counts as replaced.
        // Only the third case, asked and answered no, gives false.
        const bool replaced = c.answer || !c.asks;
        // A new container starts with "VER3" while the planted files hold "old", so the first
        // bytes tell which of the two is there.
        EXPECT_EQ (presets.getChildFile ("Sunset.pre").loadFileAsString().startsWith ("VER3"), replaced);
        // One file left means that the old thumbnail, a .prel file and names differing only in
        // letter case were all removed with the replacement. A refusal must leave the old preset's
        // contents as they were.
        if (replaced)
            EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1) << "only Sunset.pre";
        else
            EXPECT_EQ (presets.getChildFile ("Sunset.pre").loadFileAsString(), "old");
    }
}

TEST_F (PresetRoads, TheReplaceQuestionsKeepTheFileOnReturnAndEscape)
{
    // The alerts need a window of their own to receive key presses, which is not possible without
    // a display.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    main->addToDesktop (0);
    main->setVisible (true);
    // The frame's own questions, not the probe's stand-in.
    using Ask = void (*) (GenericAppComponent&, std::function<void (bool)>);
    // The qualified calls bypass virtual dispatch; a plain call would reach the probe's override
    // for presets, which answers at once and shows no alert. `Ask` is a plain function pointer, so
    // the lambdas capture nothing and are handed the frame.
    const struct
    {
        const char* title;
        Ask ask;
    } questions[] = {
        {"Replace Preset?", [] (GenericAppComponent& frame, std::function<void (bool)> answer)
         { frame.GenericAppComponent::askToReplacePreset ("Kept", std::move (answer)); }},
        {"Replace Project?", [] (GenericAppComponent& frame, std::function<void (bool)> answer)
         { frame.GenericAppComponent::askToReplaceProject ("Kept", std::move (answer)); }},
    };
    const struct
    {
        const char* name;
        juce::KeyPress key;
        // Return and Escape must both answer no, so that a key pressed out of habit cannot
        // overwrite a file. Replacing takes the deliberate Alt+R.
        bool replaces;
    } presses[] = {
        {"Return", juce::KeyPress (juce::KeyPress::returnKey), false},
        {"Escape", juce::KeyPress (juce::KeyPress::escapeKey), false},
        {"Alt+R", juce::KeyPress ('r', juce::ModifierKeys::altModifier, 0), true},
    };
    for (const auto& question : questions)
        for (const auto& press : presses)
        {
            SCOPED_TRACE (juce::String (question.title) + " " + press.name);
            // The answers are collected in a list and not in one bool, so that no answer can be
            // told from a no, and a second answer before the check would also fail it.
            std::vector<bool> answers;
            question.ask (*main, [&] (bool replace) { answers.push_back (replace); });
            // Index 0 is the frontmost modal component, which is the alert just opened provided
            // that none is left from the round before.
            auto* alert = dynamic_cast<juce::AlertWindow*> (
                juce::ModalComponentManager::getInstance()->getModalComponent (0));
            ASSERT_NE (alert, nullptr);
            EXPECT_EQ (alert->getName(), question.title);
            // The key is sent through the window's peer, so it takes the same way through focus
            // and shortcuts as a key pressed on the keyboard.
            alert->getPeer()->handleKeyPress (press.key);
            ASSERT_TRUE (sxtest::waitUntil ([&] { return !answers.empty(); })) << "no answer";
            EXPECT_EQ (answers, std::vector<bool> ({press.replaces}));
            // The old alert must be gone before the next round, which would otherwise find it when
            // it asks for the frontmost modal component.
            EXPECT_TRUE (
                sxtest::waitUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
        }
}

// Each name is tried on both roads, the dialog's and a direct `savePreset`, because the refusal
// has to hold in each of them.
TEST_F (PresetRoads, NamesThatLeaveTheFolderOrSplitFavouritesAreRefused)
{
    for (auto* name : {"../x", "a/b", "..", ".", "A;B", "line\nbreak"})
    {
        SCOPED_TRACE (name);
        probe().alerts.clear();
        enterName (name);
        // The alerts are counted before `savePreset` is called directly, so this is the one alert
        // that the dialog's road raised.
        EXPECT_EQ (probe().alerts.size(), 1);
        EXPECT_FALSE (main->savePreset (name, false));
    }
    // With "../x" taken as a path, the preset would land beside the folder as x.pre. The count
    // below includes folders, since "a/b" could leave a folder named "a".
    EXPECT_FALSE (presets.getParentDirectory().getChildFile ("x.pre").exists());
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetRoads, AFailedWriteIsReportedAndKeepsTheOldFiles)
{
    // A folder in the target's place: the rename cannot land, whoever runs the test.
    presets.getChildFile ("Sunset.pre").createDirectory();
    // The old thumbnail shows the order of the steps: old files may be removed only after the new
    // preset is in place, so a failed save must leave this one untouched.
    presets.getChildFile ("Sunset.jpg").replaceWithText ("old thumbnail");
    EXPECT_FALSE (main->savePreset ("Sunset", false));
    ASSERT_EQ (probe().alerts.size(), 1);
    EXPECT_TRUE (probe().alerts[0].startsWith ("Preset Not Saved"));
    EXPECT_TRUE (presets.getChildFile ("Sunset.pre").isDirectory());
    EXPECT_EQ (presets.getChildFile ("Sunset.jpg").loadFileAsString(), "old thumbnail");
    // Only files are counted, so the folder named Sunset.pre is left out and the one file is
    // Sunset.jpg.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

TEST_F (PresetRoads, AWriteTheDiskRefusesIsReportedWithItsReason)
{
    // A file-size limit of nothing stands in for a full disk: every write fails with the system's
    // reason, which the message must carry.
    presets.getChildFile ("Sunset.pre").replaceWithText ("old");
    // Writing past the file-size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead, and that is the reason the alert must
    // carry.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again without special rights.
    rlimit small = saved;
    small.rlim_cur = 0;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored. The
    // limit holds for the whole process, so a failure reported earlier could not be written to a
    // results file either.
    const bool written = main->savePreset ("Sunset", false);
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (written);
    ASSERT_EQ (probe().alerts.size(), 1);
    EXPECT_EQ (probe().alerts[0],
               "Preset Not Saved: The preset \"Sunset\" could not be saved. Writing the file failed: " +
                   juce::String (std::strerror (EFBIG)));
    EXPECT_EQ (presets.getChildFile ("Sunset.pre").loadFileAsString(), "old");
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

// The save is repeated with room for different numbers of bytes, so the write breaks off at
// different points. Each time the target holds either the whole new preset or the old contents,
// never a part.
TEST_F (PresetRoads, ADiskThatFillsUpPartWayKeepsTheOldPresetAndSaysWhy)
{
    effect->loadSettings (opacitySettings (0.5f), {});
    // A first save of the same settings gives both the exact size needed and the bytes that a
    // successful save must produce.
    ASSERT_TRUE (main->savePreset ("Spare", false));
    const auto whole = fileBytes (presets.getChildFile ("Spare.pre"));
    const auto size = static_cast<int64_t> (whole.getSize());
    const auto target = presets.getChildFile ("Sunset.pre");
    for (const auto level : sxtest::fillLevels (size, 24 * 1024, 400))
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (size) + " bytes");
        ASSERT_TRUE (target.replaceWithText ("old"));
        probe().alerts.clear();
        bool saved = false;
        {
            // The limit object lives in a block of its own around the save, so that the checks and
            // the next round's planting of "old" happen outside it.
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            saved = main->savePreset ("Sunset", false);
        }
        // Room for exactly `size` bytes is enough and one byte less is not, so a temporary file
        // may not need more space than the finished preset.
        ASSERT_EQ (saved, level >= size);
        if (saved)
            EXPECT_EQ (fileBytes (target), whole);
        else
        {
            EXPECT_EQ (target.loadFileAsString(), "old");
            EXPECT_EQ (
                probe().alerts.joinIntoString ("|"),
                "Preset Not Saved: The preset \"Sunset\" could not be saved. Writing the file failed: " +
                    juce::String (std::strerror (EFBIG)));
        }
        // The two files are Spare.pre and Sunset.pre; a third would be a temporary file left by
        // the save.
        EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file left";
    }
}

TEST_F (PresetRoads, APresetThatIsNoRegularFileOrListsFarTooManySettingsIsReportedAndChangesNothing)
{
    const auto pipe = presets.getChildFile ("Pipe.pre");
    // Opening a pipe for reading normally blocks until something opens it for writing, so the
    // preset must be refused by its kind before an ordinary open could hang.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = presets.getChildFile ("Zero.pre");
    // The link leads to a device that never reaches an end of file. Reading it whole would not
    // finish, so the check has to look at what the link points to.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    // A saved preset of 100000 settings in a megabyte, its opacity among them.
    const auto crowded = presets.getChildFile ("Crowded.pre");
    {
        // The file's opacity of 0.25 differs from the 0.5 the effect is given below, so settings
        // applied in spite of the alert would show.
        auto settings = opacitySettings (0.25f);
        juce::StringArray keys, values;
        for (int i = 0; i < 100000; ++i)
        {
            keys.add ("k" + juce::String (i));
            values.add ("v");
        }
        sx::appendPairs (settings.getAllProperties(), std::move (keys), std::move (values));
        juce::FileOutputStream out (crowded);
        ASSERT_TRUE (sx::writePresetContainer (out, settings, {}));
    }
    effect->loadSettings (opacitySettings (0.5f), {});
    for (const auto& [file, problem] :
         {std::pair{pipe, "is not a regular file"}, std::pair{zero, "is not a regular file"},
          std::pair{crowded, "is damaged: it lists more settings than any preset holds"}})
    {
        SCOPED_TRACE (file.getFileName());
        probe().alerts.clear();
        // The undo position is compared as well as the opacity, because a refused preset must not
        // leave an undo step that changes nothing.
        const int undoBefore = main->getUndoRing().getCurrentIndex();
        main->presetSelected (file.getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy() && probe().alerts.size() > 0; }));
        EXPECT_EQ (probe().alerts[0], "Cannot Apply Preset: The preset \"" + file.getFileName() + "\" " +
                                          problem + ". Nothing was changed.");
        EXPECT_FLOAT_EQ (effect->getOpacity(), 0.5f);
        EXPECT_EQ (main->getUndoRing().getCurrentIndex(), undoBefore);
    }
}

// A preset the program saved, cut short at points through its header, its settings and its
// thumbnail, or emptied: choosing it is refused and told, and nothing changes (what a cut file still
// holds was applied: another look, or a board without its chalk).
TEST_F (PresetRoads, APresetCutShortOrEmptyIsRefusedAndChangesNothing)
{
    effect->loadSettings (opacitySettings (0.25f), {});
    ASSERT_TRUE (main->savePreset ("Sunset", false));
    const auto whole = fileBytes (presets.getChildFile ("Sunset.pre"));
    const auto header = sx::PresetContainerHeader::read (whole.getData(), whole.getSize());
    ASSERT_TRUE (header.has_value());
    // The saved file holds 0.25 and the effect now has 0.5, so any part of a cut file that was
    // applied would be seen.
    effect->loadSettings (opacitySettings (0.5f), {});
    const size_t bodyEnd = static_cast<size_t> (header->thumbnailOffset);
    // The cuts fall within the first four bytes (3), one byte short of the 12-byte header (11), in
    // the settings (20 and the middle), at their end, and in the thumbnail. At `bodyEnd` the
    // settings are complete and only the thumbnail is missing, yet the file is still refused.
    for (const size_t kept : {size_t (0), size_t (3), size_t (11), size_t (20), bodyEnd / 2, bodyEnd - 1, bodyEnd,
                              bodyEnd + 10, whole.getSize() - 1})
    {
        SCOPED_TRACE (std::to_string (kept) + " of " + std::to_string (whole.getSize()) + " bytes");
        const auto cut = presets.getChildFile ("Cut.pre");
        {
            // A JUCE file stream opened on an existing file appends to it, so the last round's
            // file is deleted first. The block closes the stream before the preset is chosen.
            cut.deleteFile();
            juce::FileOutputStream out (cut);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (out.write (whole.getData(), kept));
        }
        probe().alerts.clear();
        const int undoBefore = main->getUndoRing().getCurrentIndex();
        main->presetSelected (cut.getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy() && probe().alerts.size() > 0; }));
        EXPECT_EQ (probe().alerts[0], juce::String ("Cannot Apply Preset: The preset \"Cut.pre\" ") +
                                          (kept == 0 ? "is empty" : "is damaged: it ends early") +
                                          ". Nothing was changed.");
        EXPECT_FLOAT_EQ (effect->getOpacity(), 0.5f);
        EXPECT_EQ (main->getUndoRing().getCurrentIndex(), undoBefore);
    }
}

TEST_F (PresetRoads, EveryLayoutAppliesTheSameSettingsAndTextChangesNothing)
{
    const auto settings = opacitySettings (0.25f);
    juce::MemoryOutputStream body;
    settings.writeToStream (body);
    {
        juce::FileOutputStream out (presets.getChildFile ("Container.pre"));
        ASSERT_TRUE (sx::writePresetContainer (out, settings, {}));
    }
    // The short layout is the magic number followed directly by the settings, with no thumbnail
    // offset or length and no thumbnail.
    juce::MemoryOutputStream shortContainer;
    shortContainer.writeInt (sx::kShortContainerMagic);
    shortContainer << body.getMemoryBlock();
    presets.getChildFile ("Short.pre")
        .replaceWithData (shortContainer.getData(), shortContainer.getDataSize());
    presets.getChildFile ("List.pre").replaceWithText (settings.createXml()->toString());
    presets.getChildFile ("Text.pre").replaceWithText ("just some words\n");

    auto* values = main->getUserSettings();
    for (auto* name : {"Container.pre", "Short.pre", "List.pre"})
    {
        SCOPED_TRACE (name);
        // The opacity is put back to 1.0 before each file, so that the 0.25 found afterwards comes
        // from this file and not from the one before.
        effect->loadSettings (opacitySettings (1.0f), {});
        const int undoBefore = main->getUndoRing().getCurrentIndex();
        main->presetSelected (presets.getChildFile (name).getFullPathName());
        // The settings are checked as soon as the read is over, without waiting for the render:
        // applying the preset and adding the undo step do not depend on it.
        ASSERT_TRUE (pumpUntil ([&] { return !main->isReadingPreset(); }));
        EXPECT_FLOAT_EQ (effect->getOpacity(), 0.25f);
        EXPECT_NE (main->getUndoRing().getCurrentIndex(), undoBefore);
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
    }

    // The flag is set by hand to see that it survives. Text holds no settings, so choosing it must
    // not mark the project as worked on.
    values->setValue ("freshProject", true);
    values->setValue ("freshProjectUndoCount", 0);
    const int undoBefore = main->getUndoRing().getCurrentIndex();
    const int rendersBefore = effect->renders;
    main->presetSelected (presets.getChildFile ("Text.pre").getFullPathName());
    // The choice still leads to a render although nothing changed, and waiting for it makes sure
    // the text file has been dealt with before the checks.
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy() && effect->renders > rendersBefore; }));
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), undoBefore) << "nothing changed, nothing to undo";
    EXPECT_TRUE (values->getBoolValue ("freshProject", false));
}

// A preset is read on a thread of its own and applied once read, unless what the person did while
// it was read has taken its place: another preset chosen, a change of the work, an undo.
TEST_F (PresetRoads, APresetStillBeingReadGivesWayToWhatIsDoneMeanwhile)
{
    for (auto [name, opacity] : {std::pair{"Chosen", 0.3f}, {"Later", 0.7f}})
    {
        juce::FileOutputStream out (presets.getChildFile (juce::String (name) + ".pre"));
        ASSERT_TRUE (sx::writePresetContainer (out, opacitySettings (opacity), {}));
    }
    struct Case
    {
        const char* meanwhile;
        std::function<void()> act;
        float opacity; // the effect's once the read is over
    };
    // Each case ends on an opacity of its own: 0.3 is the held preset, 0.7 the later one, 0.5 the
    // change, and 0.9 the undo step. The value therefore tells which of them won.
    const Case cases[] = {
        {"nothing", [] {}, 0.3f},
        {"another preset chosen",
         [this] { main->presetSelected (presets.getChildFile ("Later.pre").getFullPathName()); }, 0.7f},
        {"a change of the work",
         [this]
         {
             effect->loadSettings (opacitySettings (0.5f), {});
             main->pushUndoState();
         },
         0.5f},
        {"an undo", [this] { main->undo(); }, 0.9f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.meanwhile);
        // Two steps are pushed, 0.9 and then 1.0, so the work starts at 1.0 and an undo made
        // during the read goes back to 0.9.
        for (const float opacity : {0.9f, 1.0f})
        {
            effect->loadSettings (opacitySettings (opacity), {});
            main->pushUndoState();
        }
        // Both flags are cleared before the hold is requested. A `letReadGo` still true from the
        // last round would let the read pass before the case's action was taken.
        probe().readHeld = probe().letReadGo = false;
        probe().holdNextRead = true;
        main->presetSelected (presets.getChildFile ("Chosen.pre").getFullPathName());
        // The action may only come once the read is known to be under way; otherwise it could come
        // before the read and test nothing.
        ASSERT_TRUE (pumpUntil ([this] { return probe().readHeld.load(); }));
        c.act();
        probe().letReadGo = true;
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingPreset() && !main->isBusy(); }));
        EXPECT_FLOAT_EQ (effect->getOpacity(), c.opacity);
    }
}

// A component made while no thread could be started has no thread for its reads: a preset chosen
// and a project opened are told and change nothing, and with threads to be had again the next
// choice is read (and applied, or found not to be a project).
TEST_F (PresetRoads, ReadsWithoutTheirThreadAreToldAndTheNextIsRead)
{
    // The old component is destroyed first, and only the making of the new one happens while
    // threads are refused. The photo is then loaded again, as the new component has none.
    main.reset();
    {
        sxtest::RefusedThreads refused;
        main.reset (createComponent());
    }
    main->startUp();
    main->setSize (1000, 700);
    main->getDocument()->setSize (800, 600);
    loadPhoto (40, 30, 40, 30);
    {
        juce::FileOutputStream out (presets.getChildFile ("Chosen.pre"));
        ASSERT_TRUE (sx::writePresetContainer (out, opacitySettings (0.3f), {}));
    }
    const auto project = folder.child ("board.jhp");
    ASSERT_TRUE (project.replaceWithText ("not a project"));
    effect->loadSettings (opacitySettings (0.5f), {});
    // The preset is chosen before the project is opened, which fixes the order of the alerts
    // compared below. The return value tells whether both reads and any render came to an end.
    auto chooseAndOpen = [&]
    {
        probe().alerts.clear();
        main->presetSelected (presets.getChildFile ("Chosen.pre").getFullPathName());
        main->openProjectWithPrompt (project);
        return pumpUntil (
            [&] { return !main->isReadingPreset() && !main->isReadingProject() && !main->isBusy(); });
    };
    {
        // The refusal covers the waiting too, so a thread cannot be started late for either read.
        sxtest::RefusedThreads refused;
        ASSERT_TRUE (chooseAndOpen());
    }
    EXPECT_EQ (
        probe().alerts,
        juce::StringArray ("Cannot Apply Preset: The preset \"Chosen.pre\" could not be read: no thread "
                           "could be started for it. Nothing was changed.",
                           "Cannot Open Project: The project \"board.jhp\" could not be read: no thread "
                           "could be started for it. Nothing was changed."));
    EXPECT_FLOAT_EQ (effect->getOpacity(), 0.5f);

    // The same component now reads both. The preset is applied without an alert, and the one alert
    // left is about the project's contents rather than a thread.
    ASSERT_TRUE (chooseAndOpen());
    EXPECT_FLOAT_EQ (effect->getOpacity(), 0.3f);
    EXPECT_EQ (probe().alerts,
               juce::StringArray ("Cannot Open Project: The project file cannot be read. It may be "
                                  "damaged or not a project."));
}

// The two sizes lie on either side of the limit for showing the overlay: the file with 4 MiB of
// padding is read without the timer, the one with 6 MiB starts it and is applied later.
TEST_F (PresetRoads, LargePresetsWaitForTheOverlayAndChoicesDuringARenderAreDropped)
{
    // Padding values make the files 4 MiB and 6 MiB.
    for (auto [name, mib] : {std::pair{"Four", 4}, {"Six", 6}})
    {
        auto set = opacitySettings (mib == 4 ? 0.4f : 0.6f);
        set.setValue ("padding", juce::String::repeatedString ("x", mib * 1024 * 1024));
        juce::FileOutputStream out (presets.getChildFile (juce::String (name) + ".pre"));
        ASSERT_TRUE (sx::writePresetContainer (out, set, {}));
    }
    main->presetSelected (presets.getChildFile ("Four.pre").getFullPathName());
    EXPECT_FALSE (main->isTimerRunning (GenericAppComponent::kTimerPresetLoad)) << "read at once";
    ASSERT_TRUE (pumpUntil ([&] { return !main->isReadingPreset(); }));
    EXPECT_FLOAT_EQ (effect->getOpacity(), 0.4f);
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));

    main->presetSelected (presets.getChildFile ("Six.pre").getFullPathName());
    EXPECT_FLOAT_EQ (effect->getOpacity(), 0.4f) << "not yet";
    EXPECT_TRUE (main->isTimerRunning (GenericAppComponent::kTimerPresetLoad));
    ASSERT_TRUE (pumpUntil ([&] { return effect->getOpacity() == 0.6f; }));
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));

    // While a preview renders, a choice is dropped.
    effect->open = false;
    main->rerender();
    // The choice has to fall while the render is under way, so the test waits until the effect is
    // really holding it.
    waitUntilRenderHeld();
    // This file would bring the opacity to 0.4, so a value still at 0.6 at the end shows that the
    // choice was dropped and not kept for after the render.
    main->presetSelected (presets.getChildFile ("Four.pre").getFullPathName());
    effect->open = true;
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
    pumpUntil ([&] { return effect->getOpacity() == 0.6f; });
    EXPECT_FLOAT_EQ (effect->getOpacity(), 0.6f);
}

TEST_F (PresetRoads, BrowserBeforeAPhotoUsesTheCategorysEffectFolder)
{
    // No photo: the preset folder comes from the current category, not from a missing stack.
    main.reset (createComponent());
    main->startUp();
    main->addEffectCategory ("Chalk", {});
    struct Prototype : sxtest::CountingLayer
    {
        juce::String getEffectName() const override { return "Prototype"; }
    };
    // The frame is handed a bare pointer and the test keeps ownership, so the frame has to be
    // destroyed before this goes out of scope, which the last line sees to.
    auto prototype = std::make_unique<Prototype>(); // the product's registry keeps its own
    main->addEffectPrototype (prototype.get());
    EXPECT_TRUE (main->getPresetFolder().getFullPathName().endsWith ("EffectPresets/Prototype"));
    main->addAndMakeVisible (main->createPresetBrowser());
    ASSERT_NE (main->getPresetBrowser(), nullptr);
    main->getPresetBrowser()->setEnabled (false);
    // The browser must come to the same folder as the frame, or it would list presets of another
    // effect.
    EXPECT_TRUE (
        main->getPresetBrowser()->getPresetFolder().getFullPathName().endsWith ("EffectPresets/Prototype"));
    main.reset();
}

TEST_F (PresetRoads, ARandomLookIsOneUndoStep)
{
    // An effect whose random look is a random opacity.
    struct RandomLayer : sxtest::CountingLayer
    {
        // `nextFloat` stays below 1, so the opacity stays below 0.5 and cannot be mistaken for the
        // starting value of 1.0.
        void randomize() override { opacity = juce::Random::getSystemRandom().nextFloat() * 0.5f; }
    };
    main.reset (createComponent());
    main->startUp();
    // One object serves as both the prototype and the photo's effect, so the test can read its
    // opacity directly. It is created with a plain new and deleted at the end.
    auto* random = new RandomLayer();
    main->addEffectPrototype (random);
    loadPhoto (40, 30, 40, 30, random);
    // The starting look is pushed so that the first undo has an opacity of 1.0 to return to.
    main->pushUndoState();
    ASSERT_FLOAT_EQ (random->getOpacity(), 1.0f);

    for (auto road : {0, 1})
    {
        SCOPED_TRACE (road);
        if (road == 0)
            main->randomizeEffect();
        else
            main->randomizeAll();
        EXPECT_LT (random->getOpacity(), 0.5f);
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
        // A single undo must bring back 1.0 on either road; a random look stored as several steps
        // would stop at a value in between.
        main->undo();
        EXPECT_FLOAT_EQ (random->getOpacity(), 1.0f);
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
        // The redo followed by an undo ends on 1.0 again, so the second road starts from the same
        // state as the first.
        main->redo();
        main->undo();
        ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
    }
    // Prototypes belong to the product's layer registry, which this test does not use.
    main.reset();
    delete random;
}
