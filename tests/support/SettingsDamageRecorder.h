#pragma once
// Records the damaged settings files told while it lives (the listener the frame installs in the
// product), and checks that one was kept aside byte for byte and told once.
#include "platform/SettingsFiles.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace sxtest
{
class SettingsDamageRecorder
{
public:
    SettingsDamageRecorder()
    {
        sx::setSettingsDamageListener (
            [this] (const juce::String& message)
            {
                const std::lock_guard<std::mutex> guard (lock);
                told.add (message);
            });
    }
    ~SettingsDamageRecorder() { sx::setSettingsDamageListener ({}); }

    juce::StringArray messages()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return told;
    }

    // The file was moved to "<name>.damaged" with the bytes it held, and told once, by name.
    void expectKeptAsideAndTold (const juce::File& file, const std::string& bytes)
    {
        juce::MemoryBlock kept;
        EXPECT_TRUE (file.getSiblingFile (file.getFileName() + ".damaged").loadFileAsData (kept));
        EXPECT_EQ (kept, juce::MemoryBlock (bytes.data(), bytes.size()));
        const auto all = messages();
        ASSERT_EQ (all.size(), 1) << all.joinIntoString ("|");
        const auto name = file.getFileName();
        EXPECT_TRUE (all[0].startsWith ("The settings file \"" + name + "\" could not be read (")) << all[0];
        EXPECT_TRUE (all[0].endsWith ("The damaged file was kept as \"" + name + ".damaged\".")) << all[0];
    }

private:
    std::mutex lock;
    juce::StringArray told;
};
} // namespace sxtest
