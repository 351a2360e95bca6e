#pragma once
// What a program started by the program begins with, as to signals. The program ignores SIGXFSZ
// and handles others itself; a program it starts must begin with every signal at its default
// handling and none blocked. While an InheritedSignals lives, this test process has what a child
// could wrongly inherit (SIGXFSZ ignored, SIGUSR1 blocked on this thread); a signal recorder is a
// script that writes the masks it started with, as the system shows them, into a record file.
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <pthread.h>

namespace sxtest
{
class InheritedSignals
{
public:
    InheritedSignals()
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        sigset_t blocked;
        sigemptyset (&blocked);
        sigaddset (&blocked, SIGUSR1);
        ::pthread_sigmask (SIG_BLOCK, &blocked, &previousMask);
    }
    ~InheritedSignals()
    {
        ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        std::signal (SIGXFSZ, previousHandler);
    }
    InheritedSignals (const InheritedSignals&) = delete;
    InheritedSignals& operator= (const InheritedSignals&) = delete;

private:
    void (*previousHandler) (int) = SIG_DFL;
    sigset_t previousMask{};
};

// The masks a started program found: the signals it ignored and those it had blocked.
struct StartingSignals
{
    uint64_t ignored = 0, blocked = 0;
};

// A script that writes its process's "SigBlk:" and "SigIgn:" lines into record when it is started
// (by exec, so the masks are the ones the script was started with).
inline void writeSignalRecorder (const juce::File& script, const juce::File& record)
{
    script.replaceWithText ("#!/bin/sh\nexec grep -E '^Sig(Blk|Ign):' /proc/self/status > '" +
                                record.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);
}

// The masks in a recorder's record, once it was written whole; nothing before.
inline std::optional<StartingSignals> readSignalRecord (const juce::File& record)
{
    const auto text = record.loadFileAsString();
    if (!text.contains ("SigIgn:") || !text.endsWithChar ('\n'))
        return std::nullopt;
    const auto mask = [&text] (const char* name)
    {
        return static_cast<uint64_t> (text.fromFirstOccurrenceOf (name, false, false)
                                          .upToFirstOccurrenceOf ("\n", false, false)
                                          .trim()
                                          .getHexValue64());
    };
    return StartingSignals{mask ("SigIgn:"), mask ("SigBlk:")};
}
} // namespace sxtest
