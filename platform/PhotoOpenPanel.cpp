/*
 * Turns the fixed type list and the stored folder into a request, hands it to whichever dialog is
 * in force, and writes the chosen file's folder back to the settings. The replacement runner is
 * one function-local static without a lock, so setting it and showing the panel belong on one
 * thread.
 */
#include "platform/PhotoOpenPanel.h"

#include "platform/PathNames.h"
#include "platform/UserSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx
{
namespace
{
OpenPanelRunner& customRunner()
{
    static OpenPanelRunner runner;
    return runner;
}

juce::File runFileChooser (const OpenPanelRequest& request)
{
    juce::FileChooser chooser (request.title, request.startDirectory, request.patterns, true);
    if (chooser.browseForFileToOpen())
        return chooser.getResult();
    return {};
}
} // namespace

juce::StringArray photoOpenPanelTypes()
{
    return {"NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd"};
}

juce::String photoOpenPanelPatterns()
{
    juce::StringArray patterns;
    for (const auto& type : photoOpenPanelTypes())
    {
        patterns.addIfNotAlreadyThere ("*." + type.toUpperCase());
        patterns.addIfNotAlreadyThere ("*." + type.toLowerCase());
    }
    return patterns.joinIntoString (";");
}

void setOpenPanelRunner (OpenPanelRunner runner)
{
    customRunner() = std::move (runner);
}

juce::File runPhotoOpenPanel (const OpenPanelRunner& dialog)
{
    const auto settings = userSettings();
    OpenPanelRequest request;
    request.title = "Open";
    request.patterns = photoOpenPanelPatterns();
    const auto stored = fileFromKeptPathName (settings->getValue (kLastDirectoryKey));
    // Stored text that is empty or not a full path name comes back as a default File, which
    // selects the home folder.
    request.startDirectory =
        stored != juce::File() ? stored : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // A set runner goes before the caller's dialog, and that before the framework's chooser; an
    // empty std::function counts as unset.
    const auto chosen = customRunner() ? customRunner() (request) : dialog ? dialog (request) : runFileChooser (request);
    if (chosen == juce::File())
        return {};

    settings->setValue (kLastDirectoryKey, chosen.getParentDirectory().getFullPathName());
    settings->flush();
    return chosen;
}
} // namespace sx
