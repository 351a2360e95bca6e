#pragma once
// Which host application launched this copy of the program, decided from what the launch shows:
// the names of the parent process (platform/ProcessNames.h) and the command line. A product
// whose plug-in launch switch is on asks this once, at start-up; the answer is a host name and the
// host code that follows from it (0: an ordinary launch).
//
// The rules, in order (a later one that applies wins):
// 1. A parent process whose executable or command name contains "lightroom" (ignoring case) names
//    the host "lightroom".
// 2. Otherwise a parent process whose executable or command name is "affinityphoto" or
//    "affinityphoto2" (ignoring case) names "Affinity" or "Affinity2", only when both hand-off
//    files (the image and the flag file) lie in the hand-off folder: without them the launch is
//    an ordinary one.
// 3. A host marker as the command line's first argument names the host by itself: a word of at
//    most 64 ASCII letters and digits containing "Photoshop" or "PHOTOS" (as the hosts' plug-ins
//    write them). Only the first argument can be one, and only a bare word: a photo's path or
//    file name ("/media/PHOTOS/a.jpg", "Photoshop edit.jpg", "PHOTOS.jpg") is never a marker.
//    The marker is taken off the start of the command line; the rest is left as it was.
// The host code follows from the name, ignoring case: containing "lightroom" 4, "photoshop" 2,
// "paintshop" 9; equal to "affinity" 10, "affinity2" 11; any other name 0.
#include <juce_core/juce_core.h>

#include <vector>

namespace sx
{
struct LaunchFacts
{
    std::vector<juce::String> parentNames; // the parent process's executable and command names
    juce::String commandLine;              // as the application was given it: arguments joined by
                                           // spaces, one that holds a space in double quotes
    bool handOffFilesPresent = false;      // both the image and the flag file are in the folder
};

struct LaunchingHost
{
    juce::String name;        // empty for an ordinary launch
    int code = 0;             // 0, or one of 2, 4, 9, 10, 11
    juce::String marker;      // the host marker taken off the command line; empty when none
    juce::String commandLine; // the command line without the marker
};

// The host code a host name stands for (0 when none).
int hostCodeForName (const juce::String& name);

LaunchingHost detectLaunchingHost (const LaunchFacts& facts);
} // namespace sx
