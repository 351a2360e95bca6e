#include "frame/DocumentRequests.h"

#include "platform/RegularFileRead.h"
#include "ui/ModalInput.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxQuestion.h"

namespace
{
constexpr int kLookAgainMs = 50;
} // namespace

DocumentRequests::DocumentRequests (std::function<void (const Request&)> make) : makeAgain (std::move (make))
{
}

DocumentRequests::~DocumentRequests()
{
    stopTimer();
}

bool DocumentRequests::panelOrLoopOpen()
{
    return sx::modal::insideNestedLoop() || sx::dialogIsUp();
}

bool DocumentRequests::alertShows()
{
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (dynamic_cast<SxAlertComponent*> (juce::Component::getCurrentlyModalComponent (i)) != nullptr)
            return true;
    return false;
}

bool DocumentRequests::waits (const Request& request)
{
    // A project read behind an alert is held once read (readWaits).
    const bool readsBehindAnAlert = request.kind == Kind::project && onlyAnAlertInTheWay();
    if ((!asking && !inTheWay()) || readsBehindAnAlert)
    {
        // Made after the one that waited, which it takes the place of once it has opened or is
        // asked about.
        keptAside = std::exchange (waiting, std::nullopt);
        stopTimer();
        return false;
    }
    wait (request);
    return true;
}

bool DocumentRequests::readWaits (const Request& request)
{
    if (waiting.has_value())
        return true;
    if (!asking && !inTheWay())
        return false; // the request read goes on (what it was to replace still kept aside)
    wait (request);
    return true;
}

bool DocumentRequests::refusesAtOnce (const Request& request) const
{
    return request.kind == Kind::photo && onlyAnAlertInTheWay() && !sx::isRegularFile (request.file);
}

void DocumentRequests::openedNothing()
{
    if (auto replaced = std::exchange (keptAside, std::nullopt))
        wait (*replaced);
}

void DocumentRequests::wait (const Request& request)
{
    waiting = request;
    keptAside.reset();
    if (!asking)
        startTimer (kLookAgainMs);
}

void DocumentRequests::timerCallback()
{
    // Under a question asked since, its answer's road takes the request.
    if (asking || !waiting.has_value())
    {
        stopTimer();
        return;
    }
    if (inTheWay())
        return; // looked at again shortly
    stopTimer();
    const auto request = *std::exchange (waiting, std::nullopt);
    makeAgain (request);
}

void DocumentRequests::ask (juce::Component* over, std::function<void (Answer)> answered)
{
    jassert (!asking); // one question at a time
    asking = true;
    keptAside.reset(); // the request asked about has taken its place
    stopTimer();
    juce::WeakReference<DocumentRequests> self (this);
    sxAskQuestion ("Save Project?", "You have unsaved changes. Would you like to save?",
                   {{"Yes", false}, {"No", true}, {"Cancel", false}}, over, // No throws the unsaved work away
                   [self, answered = std::move (answered)] (int answer)
                   {
                       if (self == nullptr)
                           return;
                       answered (answer == 0 ? Answer::yes : answer == 1 ? Answer::no : Answer::cancel);
                   });
}

std::optional<DocumentRequests::Request> DocumentRequests::endQuestion()
{
    asking = false;
    return std::exchange (waiting, std::nullopt);
}
