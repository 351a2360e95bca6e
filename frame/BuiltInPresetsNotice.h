#pragma once
// What the person is told of built-in presets that could not be written into their folder (a full
// disk, a file-size limit): one alert for all of them, naming the presets (as many names as fit,
// then how many more), with the system's reasons; and the log's account, every file with its own
// reason. The files that were never written are written by the next launch.
#include "model/BuiltInPresetFiles.h"

#include <functional>
#include <vector>

inline constexpr const char* kBuiltInPresetsNotWrittenTitle = "Presets Not Written";

// Whether a message shows whole where it is told.
using BuiltInPresetsNoticeFits = std::function<bool (const juce::String& message)>;

// The alert's message for the failures (at least one): the presets they belong to, each once, in
// the order of the failures, and their reasons, each once, as sentences. With fits, the names
// listed are the first that let the message fit, one at least.
juce::String builtInPresetsNotWrittenMessage (const std::vector<PresetFileFailure>& failures,
                                              const BuiltInPresetsNoticeFits& fits = {});

// The log's account: one line for the failures, then each file's path and reason on a line of its
// own.
juce::String builtInPresetsNotWrittenLog (const std::vector<PresetFileFailure>& failures);
