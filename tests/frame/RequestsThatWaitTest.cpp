// Requests to replace the document that wait for what stands in their way, in the frame with its
// project roads: a project the person answered "No" for is not asked about again when its read
// ends under a dialog.
#include "FrameFixture.h"

#include "frame/GenericAppComponentLayers.h"
#include "support/CameraPhoto.h"
#include "support/HeldRead.h"

using sxtest::FrameFixture;

namespace
{
// The frame with projects, whose next project read is held once the test asks for it.
class HeldReadsProduct : public GenericAppComponentLayers
{
public:
    ~HeldReadsProduct() override
    {
        if (next != nullptr)
            next->release();
    }
    std::shared_ptr<sxtest::HeldRead> holdNextRead()
    {
        next = std::make_shared<sxtest::HeldRead>();
        return next;
    }
    std::function<void()> projectReadHold() const override
    {
        if (next == nullptr)
            return {};
        return [read = next] { read->holdHere(); };
    }

private:
    std::shared_ptr<sxtest::HeldRead> next;
};

class RequestsThatWait : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new HeldReadsProduct(); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        main->addEffectPrototype (effectLayer.get());
        values().setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    }

    HeldReadsProduct& product() { return static_cast<HeldReadsProduct&> (*main); }
    sx::SettingsFile& values() { return *main->getUserSettings(); }
    juce::String documentOpen() { return values().getValue ("ImagePath"); }
    bool settled() { return !main->isReadingProject() && !main->isBusy(); }

    // The work: a photo of the given size, opened, and then changed (an unsaved change) unless
    // asked not to.
    void openTheWork (int width, bool changed = true)
    {
        work = sxtest::writeCameraPhoto (folder.child ("work " + juce::String (width) + ".jpg"), width, 30,
                                         "2019:08:07 06:05:04");
        main->openImage (work, false);
        ASSERT_EQ (documentOpen(), work.getFullPathName());
        ASSERT_TRUE (pumpUntil ([this] { return settled(); }));
        if (changed)
            main->pushUndoState();
        ASSERT_EQ (values().getBoolValue ("freshProject", true), !changed);
    }

    // A project written from the document shown.
    juce::File writeProject (const juce::String& name)
    {
        const auto file = folder.child (name);
        juce::String error;
        EXPECT_TRUE (main->saveProject (file, error)) << error;
        return file;
    }

    // The window of that title that is up: "Save Project?" or a kit dialog.
    template <typename Window> static Window* windowNamed (const juce::String& title)
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = dynamic_cast<Window*> (juce::TopLevelWindow::getTopLevelWindow (i));
                window != nullptr && window->getName() == title && window->isShowing())
                return window;
        return nullptr;
    }
    static juce::AlertWindow* question() { return windowNamed<juce::AlertWindow> ("Save Project?"); }
    static juce::DialogWindow* savePanel() { return windowNamed<juce::DialogWindow> ("Save Project"); }

    // Clicks the question's answer of that text; true once the question has gone.
    static bool answer (const juce::String& text)
    {
        juce::Component::SafePointer<juce::AlertWindow> asked (question());
        if (asked == nullptr)
            return false;
        for (auto* child : asked->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == text)
                button->triggerClick();
        return pumpUntil ([&] { return asked == nullptr; });
    }

    // The name typed into Save Project's panel over the one proposed, and Return pressed in it.
    std::unique_ptr<sxtest::CountingLayer> effectLayer =
        std::make_unique<sxtest::CountingLayer> ("RequestsEffect");
    juce::File work;
};
} // namespace

// The work changed and a project asked about; another handed over meanwhile waits for the answer.
// No gives the work up for it, and its read begins; Save Project's panel is opened while it runs
// and is still up when the read ends. Once the panel has gone the project opens, not asked about
// again: unless the work was changed after No, when the change is asked about.
TEST_F (RequestsThatWait, TheAnswerNoHoldsWhenTheReadItBeganEndsUnderADialog)
{
    for (const bool changedDuringTheRead : {false, true})
    {
        SCOPED_TRACE (changedDuringTheRead ? "a change made during the read" : "nothing changed since No");
        ASSERT_NO_FATAL_FAILURE (openTheWork (40));
        const auto asked = writeProject ("asked.jhp");
        const auto handed = writeProject ("handed.jhp");
        main->openProjectWithPrompt (asked);
        ASSERT_TRUE (pumpUntil ([] { return question() != nullptr; })) << "not asked before the work goes";
        main->openProjectWithPrompt (handed);
        EXPECT_EQ (documentOpen(), work.getFullPathName());

        const auto read = product().holdNextRead();
        ASSERT_TRUE (answer ("No"));
        ASSERT_TRUE (pumpUntil ([&] { return read->isHeld(); })) << "No began no read";
        static_cast<GenericAppComponentLayers&> (*main).saveProjectAs (false);
        ASSERT_TRUE (pumpUntil ([] { return savePanel() != nullptr; }));
        if (changedDuringTheRead)
            main->pushUndoState();
        read->release();
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingProject(); }));
        EXPECT_EQ (documentOpen(), work.getFullPathName()) << "opened under the panel";

        savePanel()->closeButtonPressed(); // cancelled: nothing is saved
        ASSERT_TRUE (pumpUntil (
            [&]
            { return question() != nullptr || (documentOpen() == handed.getFullPathName() && settled()); }));
        if (changedDuringTheRead)
        {
            ASSERT_NE (question(), nullptr) << "the change made after No was lost unasked";
            EXPECT_EQ (documentOpen(), work.getFullPathName());
            ASSERT_TRUE (answer ("No"));
            ASSERT_TRUE (pumpUntil ([&] { return documentOpen() == handed.getFullPathName() && settled(); }));
        }
        else
            EXPECT_EQ (question(), nullptr) << "asked again about the work No gave up";
        EXPECT_TRUE (values().getBoolValue ("freshProject", false));
        if (question() != nullptr)
            answer ("Cancel");
    }
}
