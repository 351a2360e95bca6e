#include "platform/ThreadStart.h"

#include <juce_core/juce_core.h>

#include <system_error>

namespace sx
{
std::thread startThreadIfPossible (const char* what, std::function<void()> body)
{
    try
    {
        return std::thread (std::move (body));
    }
    catch (const std::system_error& refused)
    {
        juce::Logger::writeToLog (juce::String ("No thread could be started for ") + what + ": " +
                                  refused.what());
        return {};
    }
}
} // namespace sx
