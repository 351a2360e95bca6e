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
//
// The rule, road by road (a quit: Ctrl+Q, the window closed, SIGTERM; "waits" means it is kept,
// and the dialog or question up meanwhile says the program will close when the save is done):
//
//   road and moment the quit meets          | written       | failed/refused  | cancelled
//   ----------------------------------------+---------------+-----------------+----------------
//   Save Preset: the naming dialog sliding  | waits, ends   | told, stays     | -
//     away after Ok/Return; its render and  |               | ("Preset Not    |
//     write ("Saving Preset...")            |               |  Saved")        |
//   Save Preset onto an existing name:      | Replace:      | told, stays     | Cancel: stays,
//     "Replace Preset?" (on its way from    | waits, ends   |                 | quit dropped
//     the name's Ok through the question)   |               |                 |
//   Save Project in the category browser:   | Replace:      | told, stays     | Cancel: stays,
//     the name, "Replace Project?", the     | waits, ends   | ("Project Not   | quit dropped
//     save                                  |               |  Saved")        |
//   Save Project in a kit save dialog:      | Replace:      | told, stays     | Cancel: stays,
//     "Replace File?", "Saving Project..."  | waits, ends   |                 | quit dropped
//   "Save Project?" answered Yes: the save  | waits, ends   | told, stays     | -
//   Save Image: from the panel's Save       | waits, ends   | told, stays     | -
//     through its write, and "Cannot Save  |               | ("Cannot Save   |
//     Photo" until it is answered (a quit   |               |  Photo"; a quit |
//     over it is dropped: it was told)      |               |  kept dropped)  |
//   Save Image before its panel's Save: the | the quit is carried out at once (nothing is on its
//     full-resolution render, the panel     | way yet; Escape in the panel only closes it)
//   no save on its way: any dialog, alert   | the quit is carried out at once
//     or question (the naming dialog still  |
//     asking, "Save Project?", a message)   |
//
// A question a save passes through holds it with a SaveUnderWay of its road's own: end() once
// written (or the save begun holds its own), fail() once a failure or refusal is told, cancel()
// when the person cancels.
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
    // The person cancelled the save (a question answered Cancel): a quit kept meanwhile is
    // dropped, as after a failure, and the program stays where the person went back to.
    void cancel() { fail(); }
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
