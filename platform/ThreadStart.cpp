/*
 * Turns the exceptions of a refused std::thread start into a log line and an empty thread, so that
 * callers test joinable() instead of catching.
 */
#include "platform/ThreadStart.h"

#include <juce_core/juce_core.h>

namespace sx
{
void noteRefusedStart (const char* what, const char* why)
{
    juce::Logger::writeToLog (juce::String ("No thread could be started for ") + what + ": " + why);
}

std::thread startThreadIfPossible (const char* what, std::function<void()> body)
{
    try
    {
        return std::thread (std::move (body));
    }
    catch (const std::system_error& refused)
    {
        noteRefusedStart (what, refused.what());
    }
    catch (const std::bad_alloc&)
    {
        noteRefusedStart (what, "there is not enough memory for it");
    }
    // Reached only after a refusal.
    return {};
}
} // namespace sx
