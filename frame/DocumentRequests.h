#pragma once
// DocumentRequests: when a request to replace the document is acted on, and the "Save Project?"
// question asked before one replaces unsaved work. A request is a file handed over by a later
// launch, dropped on the window or chosen in a panel (the frame's openImage and
// openProjectWithPrompt), or a project whose read has finished (the end of such a request made
// earlier). What is later wins:
//
// - A request made when nothing stands in its way is acted on at once. It is later than a request
//   that waits (one that arrived while a panel was open), which it takes the place of once it has
//   opened its file or is asked about: the photo chosen in Get Photo's panel opens and stays, not
//   the file handed over while the panel was open. When its file is refused before that (it
//   cannot be read), the request it was to replace waits again, as if made then.
// - In the way stand: the question, from its asking until its answer has been carried out (the
//   save in place, the save dialog and its save); a modal loop run inside a call, whose caller is
//   still under way (an activity window's wait: "Saving Project...", Save's full-resolution
//   render; Get Photo's or Open Project's panel); a window of its own waiting for the person's
//   answer (the Save Image or print panel, a question); an alert sheet, until it has closed; and
//   the project save the person named in Save Project's panel, until it is written. A request made
//   then waits, in place of any that waited before it (the last one wins), and the caller does
//   nothing more with it.
// - While an alert is all that stands in the way, what a request made then can learn without
//   replacing the work or holding the window is learnt at once, so that a file that cannot be
//   opened is told at once: a project is read (on its thread) and only its read's end waits, as
//   any read's end does; a photo whose name no file that could open answers to (nothing is there,
//   or a folder, a device, a pipe) is refused and told beside the alert's failures
//   (refusesAtOnce), and neither waits nor takes the place of a request that waits. A photo that
//   may open waits (it would be decoded on the window's thread).
// - A read that finishes while a request waits is earlier than that request, and is dropped (the
//   frame still tells a project that cannot be opened); otherwise it waits as a request does.
// - The person's answer holds for the request it was given for: a project read or a photo opened
//   after "No" (or after Yes's save) that has to wait is not asked about when made again, unless
//   the work has changed since the answer.
// - Under the question the request that waited is the frame's to take when the answer has been
//   carried out (endQuestion): after No it opens in place of the file asked about, without asking;
//   after Yes's save, or when the work was kept (Cancel, a save cancelled or refused), it is made
//   as a request made then, but asked about over unsaved work whatever it is (the person has just
//   chosen to keep that work).
// - Otherwise it is made again (makeAgain) as a request made at the moment the panels, loops,
//   save and alerts have closed and the person's choice in them has been acted on (a choice that
//   opened a file took its place): looked for every 50 ms while it waits.
// One question at a time: no request is acted on under it. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class DocumentRequests : private juce::Timer
{
public:
    enum class Kind
    {
        photo,
        project
    };
    struct Request
    {
        Kind kind = Kind::photo;
        juce::File file;
        bool fitAfterwards = false; // a photo's: fitted again once the window has settled
        // A project read or a photo opened after the person answered "Save Project?" for it: the
        // work's changes counted then (workChangesSoFar). It is asked about again only over changes
        // made since.
        std::optional<unsigned> answeredAt = std::nullopt;
        // A photo made again once the person has kept the work (Cancel, a save cancelled or
        // refused): it is asked about over unsaved work even where photos otherwise open unasked.
        bool askedOverUnsavedWork = false;
    };

    // makeAgain makes a request that waited again, as the frame makes a request handed over; it
    // comes back here through waits.
    explicit DocumentRequests (std::function<void (const Request&)> makeAgain);
    ~DocumentRequests() override;

    // A request made now: true when it waits (the caller leaves it), false when the caller acts on
    // it now; a request that waited is then kept aside until this one has opened its file or been
    // asked about (opened, ask), or waits again when its file is refused (openedNothing).
    bool waits (const Request& request);
    // The read of a project, requested earlier, has finished and would replace the document: true
    // when the caller leaves it (a later request waits, or it waits itself as a request).
    bool readWaits (const Request& request);
    // Whether the request, made now, is a photo that no file by its name could give while an
    // alert is all that stands in the way: the caller then refuses it at once, and it changes
    // nothing of the request that waits.
    bool refusesAtOnce (const Request& request) const;
    // The request acted on has opened its file.
    void opened() { keptAside.reset(); }
    // The request acted on opened nothing (its file was refused): the request it took the place of,
    // if any, waits again.
    void openedNothing();

    // The project save the person named in the save panel is under way from saveBegins until
    // saveEnds (written or refused): requests wait for it.
    void saveBegins() { saveUnderWay = true; }
    void saveEnds() { saveUnderWay = false; }

    // Whether a panel or a modal loop stands in a request's way now (the question apart).
    static bool panelOrLoopOpen();
    // Whether an alert sheet shows (modal, not yet closed).
    static bool alertShows();

    enum class Answer
    {
        yes,
        no,
        cancel
    };
    // Asks "Save Project?" about the unsaved work, in the kit's dialog look over the component: Yes
    // (the default) saves, No gives the work up (a click on it or Alt+N only), Cancel (also Escape)
    // keeps it. From now until endQuestion requests wait for the answer. answered gets the answer
    // (not once this object has gone).
    void ask (juce::Component* over, std::function<void (Answer)> answered);
    bool isAsking() const { return asking; }
    // The answer has been carried out: the request that waited meanwhile, if any.
    std::optional<Request> endQuestion();

    // The changes made to the documents opened (each undo step pushed counts one): a change made
    // while a project is read is told by the count it left behind.
    void noteWorkChanged() { ++workChanges; }
    unsigned workChangesSoFar() const { return workChanges; }

private:
    void timerCallback() override;
    // Something other than the question stands in a request's way.
    bool inTheWay() const { return saveUnderWay || panelOrLoopOpen() || alertShows(); }
    // An alert is all that stands in a request's way.
    bool onlyAnAlertInTheWay() const
    {
        return !asking && !saveUnderWay && !panelOrLoopOpen() && alertShows();
    }
    // The request waits, the last one made.
    void wait (const Request& request);

    std::function<void (const Request&)> makeAgain;
    bool asking = false;
    bool saveUnderWay = false;
    std::optional<Request> waiting;
    // The request that waited and that the one acted on now is to take the place of.
    std::optional<Request> keptAside;
    unsigned workChanges = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DocumentRequests)
};
