// The product as a process of its own whose renders the test holds, for the tests that end it (a
// quit, a window close, a signal) while a save waits for a render. Once its first render is over
// it adds a clip-art object whose mask build, on any thread but the message thread, waits until the
// file that SX_LET_GO_FILE names exists (tests/app/HeldMaskBuild.h): the adding is a change of the
// work, and every render after it holds until then. It says on its standard output, a line each,
// what the test waits for:
//   "render held"      a mask build began to wait;
//   "modal <what>"     the front modal component changed: an activity window by its text, any
//                      other by its name, "<name> (opening)" until it has the keys and, for a
//                      naming dialog, has come down; "none" when there is none;
//   "text <text>"      the text box with the keyboard focus holds that text now;
//   "quit asked"       a quit (the Quit command, the window closed, a signal) reached the
//                      application;
//   "quit waits shown" the front modal component shows that a quit waits (ui/QuitWaitNotice.h);
//   "write held"       a file whose path holds SX_FAILED_WRITE_MARK is being written, and waits,
//                      before it goes to the disk, until the file SX_WRITE_GO_FILE names exists;
//                      then the disk refuses it as a full disk does (ENOSPC).
// Everything else is the product's.
#include "HeldMaskBuild.h"
#include "app/ChalkboardApp.h"
#include "app/ChalkboardAppComponent.h"
#include "app/ProductEntry.h"
#include "model/LayerManager.h"
#include "ui/QuitWaitNotice.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxNamingDialog.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
void say (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

// What the front modal component is, as said on the output.
juce::String modalNow()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    if (modal == nullptr)
        return "none";
    if (auto* activity = dynamic_cast<SxActivityContainer*> (modal))
        return activity->getTitle();
    // Typing reaches it: its window has the display's keys and it the keyboard, a text box with
    // the keys has its text selected whole (typing replaces it), and a naming dialog has come down.
    auto* peer = modal->getPeer();
    bool ready = peer != nullptr && peer->isFocused() && modal->hasKeyboardFocus (true);
    auto* box = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    if (box != nullptr)
        ready = ready && box->getHighlightedRegion().getLength() == box->getTotalNumChars();
    // A dialog window (the save panel) is ready once its name box has the keys.
    if (dynamic_cast<juce::DialogWindow*> (modal) != nullptr)
        ready = ready && box != nullptr && !box->isEmpty();
    if (auto* naming = dynamic_cast<SxNamingDialog*> (modal))
        ready = ready && !naming->animator.isAnimating (naming) && naming->nameBox->hasKeyboardFocus (false);
    return modal->getName() + (ready ? "" : " (opening)");
}

class HeldRenderComponent : public ChalkboardAppComponent
{
public:
    void renderComplete() override
    {
        ChalkboardAppComponent::renderComplete();
        rendered = true;
    }

private:
    // Every 10 ms on the message thread (modal loops included).
    struct Watch : juce::Timer
    {
        explicit Watch (HeldRenderComponent& c) : component (c) { startTimer (10); }
        ~Watch() override { stopTimer(); }
        void timerCallback() override { component.watch(); }
        HeldRenderComponent& component;
    };

    void watch()
    {
        if (!held.letGo && letGoFile.existsAsFile())
            held.letGo = true;
        if (!added && rendered && !isBusy())
            addHeldObject();
        if (const bool holding = held.holding; holding != saidHolding)
        {
            saidHolding = holding;
            if (holding)
                say ("render held");
        }
        if (const auto modal = "modal " + modalNow(); modal != saidModal)
        {
            saidModal = modal;
            say (modal);
        }
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && !saidQuitWaits)
            if (auto* line = modal->findChildWithID (sx::quitWaitsLineID);
                line != nullptr && line->isShowing())
            {
                saidQuitWaits = true;
                say ("quit waits shown");
            }
        if (auto* box = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
            if (const auto text = "text " + box->getText(); text != saidText)
            {
                saidText = text;
                say (text);
            }
    }

    // As clip art is added: one undo step, and a render of the board.
    void addHeldObject()
    {
        auto* effect = dynamic_cast<ChalkboardEffect*> (getLayerManager()->getFirstEffectLayer());
        if (effect == nullptr)
            return;
        added = true;
        auto* item = new sxtest::MaskBuildHeldObject (held);
        item->picture.reset (new SxImageRgbaBytes (60, 40));
        item->picture->fill (sxPackColor (240, 240, 240, 255));
        item->scale = {160.0f, 110.0f};
        item->center = {600.0f, 450.0f};
        effect->addItem (item);
        item->refresh();
        effect->pushUndo();
        effect->notifyChanged (nullptr);
    }

    const juce::File letGoFile{juce::SystemStats::getEnvironmentVariable ("SX_LET_GO_FILE", {})};
    sxtest::HeldWait held;
    bool rendered = false, added = false, saidHolding = false, saidQuitWaits = false;
    juce::String saidModal, saidText;
    Watch watching{*this};
};

class HeldRenderApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new HeldRenderComponent(); }
    void systemRequestedQuit() override
    {
        say ("quit asked");
        ChalkboardApp::systemRequestedQuit();
    }
};
} // namespace

// The program's own fsync: the writers make a file's bytes reach the disk with it before it takes
// the place of the file it replaces.
extern "C" int fsync (int fd)
{
    static const auto real = reinterpret_cast<int (*) (int)> (::dlsym (RTLD_NEXT, "fsync"));
    const auto mark = juce::SystemStats::getEnvironmentVariable ("SX_FAILED_WRITE_MARK", {});
    if (mark.isNotEmpty())
    {
        char path[4096] = {};
        const auto length =
            ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), path, sizeof (path) - 1);
        if (length > 0 && juce::String::fromUTF8 (path, int (length)).contains (mark))
        {
            say ("write held");
            const juce::File go (juce::SystemStats::getEnvironmentVariable ("SX_WRITE_GO_FILE", {}));
            while (!go.existsAsFile())
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            errno = ENOSPC;
            return -1;
        }
    }
    return real (fd);
}

int main (int argc, char* argv[])
{
    return runProduct (argc, argv, []() -> juce::JUCEApplicationBase* { return new HeldRenderApp(); });
}
