#pragma once
// Saves the person asked for, and a quit that waits for them.
//
// A save the person asked for (Save Preset, Save Project, Save Image) is under way from the moment
// it is asked (the person's Return or Ok, a dialog's closing slide included) until its file is
// written, or given up (a panel cancelled, a failure told): the save's road holds a SaveUnderWay
// for that long. A dialog's or question's answer on its way to its owner holds one as well, since
// the owner may start a save with it: from the key or click that gave it until the owner has been
// told. Such a save may wait for a render in its activity window, or for the
// person's answer in its panel, while the window goes on answering. A quit asked for meanwhile (the
// Quit command, the window closed, a termination signal) is kept rather than carried out: it would
// end the process before the file is written. Once the last save under way has ended, the quit kept
// is carried out, posted to the message thread (it asks again then, and waits again for a save
// begun since). A save that could not be written, and said so, lets the quit go instead: carried
// out, it would take the message and the work that was not saved with it; the person quits again
// once they have read it. Message thread only.
#include <functional>

namespace sx
{
class SaveUnderWay
{
public:
    SaveUnderWay();
    ~SaveUnderWay() { end(); }
    // The save has ended (once; the destructor ends it otherwise). The last one to end carries
    // out a quit kept meanwhile.
    void end();
    // The save has ended without its file, and the person is told why: a quit kept meanwhile is
    // let go, not carried out.
    void fail();
    SaveUnderWay (const SaveUnderWay&) = delete;
    SaveUnderWay& operator= (const SaveUnderWay&) = delete;

private:
    bool ended = false;
};

// How many saves are under way now.
int savesUnderWay();

// Whether a quit is kept now, waiting for the saves under way: what waits for a save says so.
bool quitIsWaiting();

// A quit a signal asked for is seen on the message thread only a little later, when a save may
// already have failed and let go of the quits kept before it. The signal's handler notes the
// moment (async-signal-safe); a quit asked for with that note is let go when a save that was under
// way at that moment has failed since.
struct QuitMoment
{
    int savesUnderWay = 0;
    int savesFailed = 0;
};
QuitMoment quitMomentNow() noexcept;
// As quitWaitsForSaves (quit), for a quit made at that moment: true as well when the quit is let go.
bool quitWaitsForSaves (std::function<void()> quit, QuitMoment madeAt);

// A quit asked for now: true when a save is under way, and the quit is kept (in place of one kept
// before) to be carried out once none is; false when none is, and the caller quits now.
bool quitWaitsForSaves (std::function<void()> quit);
} // namespace sx
