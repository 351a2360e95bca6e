#pragma once
// Keeps the lines the program writes to the framework's log while it lives, in place of the logger
// that was there before.
#include <juce_core/juce_core.h>

namespace sxtest
{
class LogCapture : public juce::Logger
{
public:
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }
    LogCapture (const LogCapture&) = delete;
    LogCapture& operator= (const LogCapture&) = delete;

    // True when some line holds the text.
    bool mentions (const juce::String& text) const
    {
        const juce::ScopedLock hold (lock);
        for (const auto& line : lines)
            if (line.contains (text))
                return true;
        return false;
    }

    // How many lines hold the text.
    int count (const juce::String& text) const
    {
        const juce::ScopedLock hold (lock);
        int n = 0;
        for (const auto& line : lines)
            n += line.contains (text) ? 1 : 0;
        return n;
    }

    // The last line that holds the text; empty when none does.
    juce::String lastLineWith (const juce::String& text) const
    {
        const juce::ScopedLock hold (lock);
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains (text))
                return lines[i];
        return {};
    }

    // Every line that holds the text, in order.
    juce::StringArray linesWith (const juce::String& text) const
    {
        const juce::ScopedLock hold (lock);
        juce::StringArray found;
        for (const auto& line : lines)
            if (line.contains (text))
                found.add (line);
        return found;
    }

protected:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock hold (lock);
        lines.add (message);
    }

private:
    juce::Logger* previous;
    juce::CriticalSection lock;
    juce::StringArray lines;
};
} // namespace sxtest
