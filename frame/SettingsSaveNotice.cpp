#include "frame/SettingsSaveNotice.h"

#include <mutex>

namespace
{
// Files named in the alert; more are counted.
constexpr size_t kSettingsFilesNamed = 3;
} // namespace

struct SettingsSaveNotice::State
{
    explicit State (ShowAlert s) : show (std::move (s)) {}

    ShowAlert show;
    std::mutex lock;
    std::vector<sx::SettingsSaveFailure> waiting; // failures the alert on its way will name
    bool told = false;                            // the session's alert is shown or on its way
};

SettingsSaveNotice::SettingsSaveNotice (ShowAlert show) : state (std::make_shared<State> (std::move (show)))
{
    sx::setSettingsSaveFailureListener (
        [state = state] (const sx::SettingsSaveFailure& failure)
        {
            const std::lock_guard<std::mutex> guard (state->lock);
            if (state->told && state->waiting.empty())
                return;
            for (const auto& known : state->waiting)
                if (known.file == failure.file)
                    return;
            state->waiting.push_back (failure);
            if (state->told)
                return;
            state->told = true;
            // Shown once the message thread comes round, with whatever failed meanwhile.
            juce::MessageManager::callAsync (
                [weak = std::weak_ptr<State> (state)]
                {
                    const auto alive = weak.lock();
                    if (alive == nullptr)
                        return;
                    std::vector<sx::SettingsSaveFailure> failures;
                    {
                        const std::lock_guard<std::mutex> guard (alive->lock);
                        failures.swap (alive->waiting);
                    }
                    alive->show (kTitle, describe (failures));
                });
        });
}

SettingsSaveNotice::~SettingsSaveNotice()
{
    sx::setSettingsSaveFailureListener ({});
}

juce::String SettingsSaveNotice::describe (const std::vector<sx::SettingsSaveFailure>& failures)
{
    // The kit's alert holds a few lines: the files are named, the first reason given (the others
    // are in the log; a folder that refuses one file mostly refuses them all).
    juce::StringArray named;
    for (size_t i = 0; i < failures.size() && i < kSettingsFilesNamed; ++i)
        named.add (failures[i].what + " (" + failures[i].file.getFileName().quoted() + ")");
    if (failures.size() > kSettingsFilesNamed)
        named.add (juce::String (static_cast<int> (failures.size() - kSettingsFilesNamed)) + " more");
    auto text = named.size() > 1
                    ? named.joinIntoString (", ", 0, named.size() - 1) + " and " + named[named.size() - 1]
                    : named[0];
    text = text.substring (0, 1).toUpperCase() + text.substring (1) + " cannot be kept. ";
    auto reason = failures.empty() ? juce::String() : failures.front().reason;
    if (reason.isNotEmpty() && !reason.endsWithChar ('.'))
        reason << ".";
    return text + reason + (failures.size() > 1 ? " The files keep" : " The file keeps") +
           " what was saved before.";
}
