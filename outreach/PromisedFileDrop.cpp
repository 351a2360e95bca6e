/*
 * Each drop passes from a fresh folder to the single pending slot, and from there to the list of
 * clean-ups. finish is the one way out of the pending slot, whether the files arrived, the polls
 * ran out or a newer drop took over. Many clean-ups can wait at once, but they share one timer,
 * set for whichever falls due first.
 */
#include "outreach/PromisedFileDrop.h"

namespace sx
{
PromisedFileDrop::PromisedFileDrop (Deliver deliverDrop, juce::File root, Clock clockSource)
    : deliver (std::move (deliverDrop)),
      temporaryRoot (root == juce::File() ? juce::File::getSpecialLocation (juce::File::tempDirectory) : root),
      clock (clockSource ? std::move (clockSource) : Clock ([] { return juce::Time::getMillisecondCounter(); }))
{
}

PromisedFileDrop::~PromisedFileDrop()
{
    stopTimer (pollTimerId);
    stopTimer (cleanupTimerId);
}

bool PromisedFileDrop::isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/')
        && ! name.containsChar ('\\') && ! name.containsChar (0);
}

juce::File PromisedFileDrop::createDropFolder()
{
    const auto folder = temporaryRoot.getChildFile (juce::Uuid().toDashedString());
    // The parent must exist already: only the new folder itself is made.
    if (! temporaryRoot.isDirectory() || folder.exists() || ! folder.createDirectory())
        return {};
    return folder;
}

bool PromisedFileDrop::acceptPromise (const juce::File& folder, const juce::StringArray& names,
                                      juce::Point<int> position)
{
    if (folder == juce::File() || folder.getParentDirectory() != temporaryRoot || ! folder.isDirectory())
        return false;

    // Refused names are left out and the rest still count: "a.png" with "../b.png" makes a drop of
    // one file.
    Drop drop {folder, {}, position, 0};
    for (const auto& name : names)
        if (isPlainFileName (name))
            drop.paths.add (folder.getChildFile (name).getFullPathName());
    if (drop.paths.isEmpty())
    {
        // Nothing has been queued for this folder yet, so it is deleted here; a drop already
        // pending is left waiting.
        folder.deleteRecursively();
        return false;
    }

    // A drop still waiting for its files is given up for the new one, but keeps its clean-up.
    if (pending.has_value())
        finish (false);
    pending = std::move (drop);
    startTimer (pollTimerId, pollIntervalMs);
    return true;
}

void PromisedFileDrop::poll()
{
    if (! pending.has_value())
        return;
    bool allThere = true;
    for (const auto& path : pending->paths)
        allThere = allThere && juce::File (path).existsAsFile();
    if (allThere)
    {
        finish (true);
        return;
    }
    // The old count is compared: polls 1 to 29 see 0 to 28 and return, the 30th sees 29 and gives
    // up.
    if (pending->polls++ < maxPolls - 1)
        return;
    finish (false);
}

void PromisedFileDrop::finish (bool deliverDrop)
{
    stopTimer (pollTimerId);
    // The slot is emptied and the clean-up queued before deliver runs, so a callback that accepts
    // another promise finds no pending drop.
    auto drop = std::move (*pending);
    pending.reset();
    cleanups.push_back ({drop.folder, drop.paths, clock() + (juce::uint32)cleanupDelayMs});
    scheduleCleanupTimer();
    if (deliverDrop && deliver)
        deliver (drop.paths, drop.position);
}

void PromisedFileDrop::cleanUpDue()
{
    const auto now = clock();
    for (auto it = cleanups.begin(); it != cleanups.end();)
    {
        // The signed difference survives the counter's wrap: at 4294963200 a clean-up is due at
        // 5904, and now - due gives -10000, not yet due.
        if ((juce::int32)(now - it->due) >= 0)
        {
            for (const auto& path : it->paths)
                juce::File (path).deleteFile();
            // The folder is ours alone; whatever else the source left in it goes too.
            it->folder.deleteRecursively();
            it = cleanups.erase (it);
        }
        else
            ++it;
    }
    scheduleCleanupTimer();
}

void PromisedFileDrop::scheduleCleanupTimer()
{
    stopTimer (cleanupTimerId);
    if (cleanups.empty())
        return;
    const auto now = clock();
    juce::int32 wait = cleanupDelayMs;
    // Clean-ups due in 4000 and 9000 ms give a wait of 4000; an overdue one goes negative and is
    // raised to 1 ms below.
    for (const auto& c : cleanups)
        wait = juce::jmin (wait, (juce::int32)(c.due - now));
    startTimer (cleanupTimerId, juce::jmax (1, (int)wait));
}

void PromisedFileDrop::timerCallback (int timerId)
{
    if (timerId == pollTimerId)
        poll();
    else if (timerId == cleanupTimerId)
        cleanUpDue();
}
} // namespace sx
