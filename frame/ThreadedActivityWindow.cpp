#include "frame/ThreadedActivityWindow.h"

#include "frame/PhotoWriteShown.h"
#include "platform/SavesUnderWay.h"
#include "ui/ModalInput.h"
#include "ui/SxActivityContainer.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& text, int stopTimeoutMs)
    : juce::Thread ("Activity Window"), overlay (std::make_unique<SxActivityContainer>()),
      stopTimeout (stopTimeoutMs)
{
    auto* main = getGenericAppComponent();
    if (main != nullptr)
        main->hideStatusSpinner();
    if (main != nullptr && main->getDocument() != nullptr)
    {
        auto* canvas = main->getDocument();
        canvas->addAndMakeVisible (*overlay);
        overlay->setCentrePosition (canvas->getWidth() / 2, canvas->getHeight() / 2);
    }
    statusText = text;
    overlay->setTitle (text);
    if (main != nullptr)
        main->showModalPanel (overlay.get(), true);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    stopThread (stopTimeout);
    if (overlay->isCurrentlyModal (false))
    {
        if (auto* main = getGenericAppComponent())
            main->closeModalPanel (overlay.get());
        else
            overlay->exitModalState (0);
    }
}

void ThreadedActivityWindow::setStatusText (const juce::String& text)
{
    const juce::ScopedLock guard (statusLock);
    statusText = text;
    overlay->setTitle (text);
}

juce::String ThreadedActivityWindow::getStatusText() const
{
    const juce::ScopedLock guard (statusLock);
    return statusText;
}

juce::Thread::Priority ThreadedActivityWindow::priorityFor (int priority)
{
    if (priority <= 1)
        return Priority::background;
    if (priority <= 3)
        return Priority::low;
    if (priority <= 6)
        return Priority::normal;
    if (priority <= 8)
        return Priority::high;
    return Priority::highest;
}

bool ThreadedActivityWindow::runThreadModal (int priority)
{
    if (!startThread (priorityFor (priority)))
    {
        runWithoutAThread();
        return true;
    }
    startTimer (50);
    overlay->startActivity();
    {
        const juce::ScopedLock guard (statusLock);
        overlay->setTitle (statusText);
    }
    if (!overlay->isCurrentlyModal (false))
        overlay->enterModalState (true, nullptr, false);
    // The overlay holds the input until the loop is over: no message is handled between its going
    // and the return (a key typed meanwhile would reach the board, or miss the dialog that may open
    // next). Someone else ending its modal state ends the wait early.
    {
        const sx::modal::NestedLoop loop;
        while (isThreadRunning() && overlay->isCurrentlyModal (false))
            if (!juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
                break;
    }
    const bool ended = overlay->isCurrentlyModal (false);
    stopThread (stopTimeout);
    finish();
    return ended;
}

void ThreadedActivityWindow::runWithoutAThread()
{
    // No thread to be had (the process is at its thread limit): the work is done here, behind the
    // overlay, which holds the person's input meanwhile and is drawn before the window stops
    // answering.
    juce::Logger::writeToLog ("No thread could be started for \"" + getStatusText() +
                              "\": done on this thread.");
    overlay->startActivity();
    if (auto* peer = overlay->getPeer())
        peer->performAnyPendingRepaintsNow();
    run();
    finish();
}

void ThreadedActivityWindow::finish()
{
    stopTimer();
    overlay->stopActivity();
    // Closed as a modal panel before it is hidden: hiding a modal component ends its modal state
    // behind the protocol's back, and the interface would stay disabled.
    if (overlay->isCurrentlyModal (false))
    {
        if (auto* main = getGenericAppComponent())
            main->closeModalPanel (overlay.get());
        else
            overlay->exitModalState (1);
    }
    overlay->setVisible (false);
}

void ThreadedActivityWindow::timerCallback()
{
    const juce::ScopedLock guard (statusLock);
    overlay->setTitle (statusText);
    overlay->setNote (sx::quitIsWaiting() ? sx::quitWaitsNote() : juce::String());
}
