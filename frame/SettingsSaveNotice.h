#pragma once
// Tells the person once in a session which settings cannot be kept and why. Settings files whose
// saves fail (platform/SettingsSaveFailures) before the alert shows are named together in one
// alert; failures after it are only logged, however often the writers try again. The files keep
// what was saved before. Made and destroyed on the message thread; failures arrive on any.
#include "platform/SettingsSaveFailures.h"

#include <functional>
#include <memory>
#include <vector>

class SettingsSaveNotice
{
public:
    using ShowAlert = std::function<void (const juce::String& title, const juce::String& message)>;

    // Listens for failed settings saves until destroyed; show puts up the alert.
    explicit SettingsSaveNotice (ShowAlert show);
    ~SettingsSaveNotice();

    SettingsSaveNotice (const SettingsSaveNotice&) = delete;
    SettingsSaveNotice& operator= (const SettingsSaveNotice&) = delete;

    static constexpr const char* kTitle = "Settings Cannot Be Kept";
    // The alert's text for the failures (at least one): the first few files and the first reason.
    static juce::String describe (const std::vector<sx::SettingsSaveFailure>& failures);

private:
    struct State;
    std::shared_ptr<State> state;
};
