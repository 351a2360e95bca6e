#pragma once
// Installed desktop applications, found through their XDG ".desktop" entries (the folders
// "applications" under $XDG_DATA_HOME and every $XDG_DATA_DIRS entry, earlier folders winning for
// one desktop ID), read and launched through GIO's desktop-entry support: the command line comes
// from the entry's Exec key and is started as an argument list, never through a shell.
//
// GLib ends the process when it cannot make a thread it needs: its worker, started by the first
// entry read, and the session bus's, started by a launch. Neither is asked of GIO without room for
// them (platform/ThreadRoom.h); without it an entry is not read (as an entry that is no
// application) and a launch is refused with a reason.
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

namespace sx::desktop
{
struct DesktopApp
{
    juce::String desktopId;   // "org.example.Viewer.desktop"
    juce::String name;        // the entry's Name
    juce::String iconName;    // the entry's Icon (a theme name or an absolute path)
    juce::File entryFile;     // the .desktop file
    juce::StringArray mimeTypes, categories;
};

// The application folders in the order they are searched.
juce::Array<juce::File> applicationFolders();

// Every visible application entry of the folders (Type=Application, not NoDisplay or Hidden),
// each desktop ID once, sorted by name. The folders are walked with platform/FolderWalk (each
// folder once however links loop, four levels deep at most) and the entries read through
// platform/RegularFileRead (regular files of at most 256 KiB); anything else is passed over.
// shouldStop, when given, is asked as the search goes and ends it early with what was found.
std::vector<DesktopApp> findApplications (const juce::Array<juce::File>& folders,
                                          const std::function<bool()>& shouldStop = nullptr);

// One entry's bytes (at most 256 KiB) as a visible application, without its desktop ID and file;
// nothing when they are no such entry.
std::optional<DesktopApp> readDesktopEntry (const void* data, size_t size);

// Which applications a picture may be sent to: the first "photos" application (one that opens
// image/png and lists the category Photography), then every application of the maker (a desktop
// ID containing "parlume", in any case), never the program itself (ownDesktopId) and never two of
// one name; in name order within each group.
std::vector<DesktopApp> sendToCandidates (const std::vector<DesktopApp>& apps, const juce::String& ownDesktopId);

// The application's icon: an absolute Icon path, or the name looked up in the hicolor theme of the
// data folders (largest PNG first); null when none is found or decodes. Icons are read as regular
// files of at most 4 MiB and decoded by the photo decoders within 2^22 pixels.
juce::Image loadIcon (const DesktopApp& app, const juce::Array<juce::File>& dataFolders);

// Starts the application on the file as its Exec line says, with every signal at its default
// handling and none blocked (platform/ChildStart.h). False (with a reason) when the entry cannot be
// read or the program cannot be started, or when GLib could not make the threads it starts for the
// launch (it would end the process).
bool launchWithFile (const DesktopApp& app, const juce::File& file, juce::String& error);

// The data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS; the usual defaults when unset).
juce::Array<juce::File> dataFolders();
} // namespace sx::desktop
