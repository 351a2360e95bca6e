#pragma once
// Starting other programs. This process ignores SIGXFSZ (app/ProductEntry.cpp: a write past `ulimit -f`
// fails with EFBIG instead of ending it) and handles SIGINT and SIGTERM itself; none of that is
// handed on. Every program it starts begins as a shell would start it: every signal at its default
// handling and none blocked, whichever thread starts it.
//
// Our own launches go through startProgram (spawn attributes); a launch through a library that
// forks (GIO's launch of a desktop entry) passes resetSignalsForNewProgram as the step between fork
// and exec; and resetSignalsInForkedChildren makes that step part of every fork of the process, for
// the programs the framework starts by itself (its file dialog's helpers, its settings queries).
#include <string>
#include <sys/types.h>
#include <vector>

namespace sx
{
// Starts the program arguments[0] (looked up in PATH when it names no folder) with the arguments,
// in this process's environment, without a shell. The process id, or -1 when it could not be
// started (arguments empty, no such program, no resources).
pid_t startProgram (const std::vector<std::string>& arguments);

// Puts every signal back to its default handling and unblocks all of them: for a forked child
// before it runs the new program. Only async-signal-safe calls.
void resetSignalsForNewProgram() noexcept;

// From now on, every child this process forks runs resetSignalsForNewProgram first. Once at
// start-up; a later call does nothing more.
void resetSignalsInForkedChildren();
} // namespace sx
