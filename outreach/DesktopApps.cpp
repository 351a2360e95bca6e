#include "outreach/DesktopApps.h"

#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "platform/FolderWalk.h"
#include "platform/ChildStart.h"
#include "platform/OnDemandLibrary.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"
#include "platform/TextPieces.h"
#include "platform/ThreadRoom.h"

// Only the declarations: GIO is opened when the first entry is read, not linked.
#include <gio/gdesktopappinfo.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>

namespace sx::desktop
{
namespace
{
constexpr juce::int64 maxEntryBytes = 256 * 1024;
constexpr const char* kNoThreadForLaunch =
    "The system lets this user start no more threads (the limit on the threads and processes of a "
    "user, \"ulimit -u\", is reached). Close other programs, or raise the limit, and try again.";
constexpr juce::int64 maxIconBytes = 4 * 1024 * 1024;

// Text from an entry: GLib checks its key files' UTF-8 less strictly than the framework needs.
juce::String textFrom (const char* text)
{
    return text != nullptr ? sx::stringFromOutsideUtf8 (text, std::strlen (text)).value_or (juce::String()) : juce::String();
}

juce::StringArray splitList (const char* text)
{
    return sx::nonEmptyPieces (textFrom (text), ";");
}

// GIO's functions (and GLib's and GObject's, which it brings with it), found at the first use.
struct Gio
{
    decltype (&g_object_unref) objectUnref = nullptr;
    decltype (&g_free) free = nullptr;
    decltype (&g_error_free) errorFree = nullptr;
    decltype (&g_key_file_new) keyFileNew = nullptr;
    decltype (&g_key_file_load_from_data) keyFileLoadFromData = nullptr;
    decltype (&g_key_file_unref) keyFileUnref = nullptr;
    decltype (&g_desktop_app_info_new_from_keyfile) appInfoFromKeyFile = nullptr;
    decltype (&g_desktop_app_info_get_is_hidden) appInfoIsHidden = nullptr;
    decltype (&g_desktop_app_info_get_string) appInfoGetString = nullptr;
    decltype (&g_desktop_app_info_get_categories) appInfoCategories = nullptr;
    decltype (&g_app_info_should_show) appInfoShouldShow = nullptr;
    decltype (&g_app_info_get_name) appInfoName = nullptr;
    decltype (&g_app_info_get_supported_types) appInfoSupportedTypes = nullptr;
    decltype (&g_desktop_app_info_launch_uris_as_manager) appInfoLaunchUris = nullptr;
    decltype (&g_file_new_for_path) fileForPath = nullptr;
    decltype (&g_file_get_uri) fileUri = nullptr;
    juce::String problem; // empty when every function was found
};

const Gio& gio()
{
    static const Gio loaded = []
    {
        Gio g;
        auto library = OnDemandLibrary::open ({"libgio-2.0.so.0"}, "sending pictures to other applications");
        library.find (g.objectUnref, "g_object_unref");
        library.find (g.free, "g_free");
        library.find (g.errorFree, "g_error_free");
        library.find (g.keyFileNew, "g_key_file_new");
        library.find (g.keyFileLoadFromData, "g_key_file_load_from_data");
        library.find (g.keyFileUnref, "g_key_file_unref");
        library.find (g.appInfoFromKeyFile, "g_desktop_app_info_new_from_keyfile");
        library.find (g.appInfoIsHidden, "g_desktop_app_info_get_is_hidden");
        library.find (g.appInfoGetString, "g_desktop_app_info_get_string");
        library.find (g.appInfoCategories, "g_desktop_app_info_get_categories");
        library.find (g.appInfoShouldShow, "g_app_info_should_show");
        library.find (g.appInfoName, "g_app_info_get_name");
        library.find (g.appInfoSupportedTypes, "g_app_info_get_supported_types");
        library.find (g.appInfoLaunchUris, "g_desktop_app_info_launch_uris_as_manager");
        library.find (g.fileForPath, "g_file_new_for_path");
        library.find (g.fileUri, "g_file_get_uri");
        g.problem = library.problem();
        return g;
    }();
    return loaded;
}

// A desktop entry is an application entry: the interface's cast without its run-time type check,
// which would call into GObject.
GAppInfo* asAppInfo (GDesktopAppInfo* info)
{
    return reinterpret_cast<GAppInfo*> (info);
}

struct GObjectUnref
{
    void operator() (gpointer p) const
    {
        if (p != nullptr)
            gio().objectUnref (p);
    }
};
using AppInfoPtr = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;

// GLib's threads that GIO starts on the roads below: its worker, when the first entry is made, and
// the session bus's, when an application is launched. GLib ends the process when it cannot make
// one of them, so the room for those not yet running is made sure of first (platform/ThreadRoom.h);
// without it, nothing is asked of GIO. The threads stay for the rest of the process.
constexpr const char* kGlibWorker = "gmain";
constexpr const char* kSessionBusWorker = "gdbus";

std::mutex& glibThreadsStarting()
{
    static std::mutex lock;
    return lock;
}

// Whether GLib's named threads run, or could be started a moment ago. Called with
// glibThreadsStarting held, which is held on until GIO has started them.
bool roomForGlibThreads (std::initializer_list<const char*> names)
{
    int missing = 0;
    for (const char* name : names)
        missing += sx::processHasThreadNamed (name) ? 0 : 1;
    return missing == 0 || sx::roomForThreads (missing);
}

// The entry parsed from its bytes: GIO never opens the file itself.
AppInfoPtr entryFromBytes (const void* data, size_t size)
{
    const Gio& api = gio();
    if (api.problem.isNotEmpty())
        return nullptr;
    static std::atomic<bool> workerRuns{false};
    std::unique_lock<std::mutex> starting (glibThreadsStarting(), std::defer_lock);
    if (!workerRuns.load())
    {
        starting.lock();
        if (!roomForGlibThreads ({kGlibWorker}))
            return nullptr;
    }
    GKeyFile* keys = api.keyFileNew();
    GError* failure = nullptr;
    AppInfoPtr info;
    if (api.keyFileLoadFromData (keys, static_cast<const char*> (data), size, G_KEY_FILE_NONE, &failure))
        info.reset (api.appInfoFromKeyFile (keys));
    if (starting.owns_lock())
        workerRuns = sx::processHasThreadNamed (kGlibWorker);
    if (failure != nullptr)
        api.errorFree (failure);
    api.keyFileUnref (keys);
    return info;
}

// Through the guarded reader: a FIFO or a device named like an entry is passed over at once.
AppInfoPtr openEntry (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (sx::readRegularFile (file, maxEntryBytes, bytes) != sx::FileReadStatus::ok)
        return nullptr;
    return entryFromBytes (bytes.getData(), bytes.getSize());
}

// The launched application starts as every program the program starts (platform/ChildStart.h).
void resetSignalsInLaunchedChild (gpointer)
{
    sx::resetSignalsForNewProgram();
}

juce::Image decodeIcon (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (sx::readRegularFile (file, maxIconBytes, bytes) != sx::FileReadStatus::ok)
        return {};
    sx::DecodeLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = uint64_t{1} << 22;
    return sx::loadOutsidePicture (bytes.getData(), bytes.getSize(), limits);
}
} // namespace

std::optional<DesktopApp> readDesktopEntry (const void* data, size_t size)
{
    if (data == nullptr || size > (size_t)maxEntryBytes)
        return std::nullopt;
    auto info = entryFromBytes (data, size);
    if (info == nullptr)
        return std::nullopt;
    const Gio& api = gio();
    if (! api.appInfoShouldShow (asAppInfo (info.get())) || api.appInfoIsHidden (info.get()))
        return std::nullopt;
    DesktopApp app;
    app.name = textFrom (api.appInfoName (asAppInfo (info.get())));
    if (auto* icon = api.appInfoGetString (info.get(), "Icon"))
    {
        app.iconName = textFrom (icon);
        api.free (icon);
    }
    if (auto* const* types = api.appInfoSupportedTypes (asAppInfo (info.get())))
        for (auto* const* t = types; *t != nullptr; ++t)
            if (auto type = textFrom (*t); type.isNotEmpty())
                app.mimeTypes.add (type);
    app.categories = splitList (api.appInfoCategories (info.get()));
    return app;
}

juce::Array<juce::File> dataFolders()
{
    juce::Array<juce::File> folders;
    auto addIfAbsolute = [&] (const juce::String& path) {
        if (juce::File::isAbsolutePath (path))
            folders.addIfNotAlreadyThere (juce::File (path));
    };
    const auto home = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    addIfAbsolute (home.isNotEmpty() ? home : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share").getFullPathName());
    auto dirs = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share";
    for (const auto& d : juce::StringArray::fromTokens (dirs, ":", {}))
        addIfAbsolute (d);
    return folders;
}

juce::Array<juce::File> applicationFolders()
{
    juce::Array<juce::File> folders;
    for (const auto& d : dataFolders())
        folders.add (d.getChildFile ("applications"));
    return folders;
}

std::vector<DesktopApp> findApplications (const juce::Array<juce::File>& folders, const std::function<bool()>& shouldStop)
{
    std::map<juce::String, DesktopApp> byId;
    sx::FolderWalkLimits limits;
    limits.maxDepth = 4;
    limits.shouldStop = shouldStop;
    for (const auto& folder : folders)
    {
        for (const auto& file : sx::findRegularFiles (folder, ".desktop", limits).files)
        {
            if (shouldStop != nullptr && shouldStop())
                break;
            // The desktop ID: the path below the folder with "/" turned into "-".
            const auto id = file.getRelativePathFrom (folder).replaceCharacter ('/', '-');
            if (byId.count (id) != 0)
                continue;
            juce::MemoryBlock bytes;
            if (sx::readRegularFile (file, maxEntryBytes, bytes) != sx::FileReadStatus::ok)
                continue;
            auto app = readDesktopEntry (bytes.getData(), bytes.getSize());
            if (! app)
                continue;
            app->desktopId = id;
            app->entryFile = file;
            byId.emplace (id, std::move (*app));
        }
    }
    std::vector<DesktopApp> apps;
    for (auto& [id, app] : byId)
        apps.push_back (std::move (app));
    std::stable_sort (apps.begin(), apps.end(), [] (const DesktopApp& a, const DesktopApp& b) {
        return a.name.compareNatural (b.name) < 0;
    });
    return apps;
}

std::vector<DesktopApp> sendToCandidates (const std::vector<DesktopApp>& apps, const juce::String& ownDesktopId)
{
    std::vector<DesktopApp> result;
    juce::StringArray names;
    auto isOwn = [&] (const DesktopApp& app) { return app.desktopId.equalsIgnoreCase (ownDesktopId); };
    for (const auto& app : apps)
        if (! isOwn (app) && app.mimeTypes.contains ("image/png") && app.categories.contains ("Photography"))
        {
            result.push_back (app);
            names.add (app.name);
            break;
        }
    for (const auto& app : apps)
        if (! isOwn (app) && app.desktopId.containsIgnoreCase ("parlume") && ! names.contains (app.name))
        {
            result.push_back (app);
            names.add (app.name);
        }
    return result;
}

juce::Image loadIcon (const DesktopApp& app, const juce::Array<juce::File>& folders)
{
    if (app.iconName.isEmpty())
        return {};
    if (app.iconName.startsWithChar ('/'))
        return decodeIcon (juce::File (app.iconName));
    // A theme name is a plain name (the framework takes one starting with "~" for the home folder).
    if (app.iconName.containsAnyOf ("/\\") || app.iconName.contains ("..") || app.iconName.startsWithChar ('~'))
        return {};
    for (const char* size : {"256x256", "128x128", "96x96", "64x64", "48x48", "32x32"})
        for (const auto& folder : folders)
            if (auto image = decodeIcon (folder.getChildFile ("icons/hicolor").getChildFile (size).getChildFile ("apps").getChildFile (app.iconName + ".png"));
                image.isValid())
                return image;
    for (const auto& folder : folders)
        if (auto image = decodeIcon (folder.getChildFile ("pixmaps").getChildFile (app.iconName + ".png")); image.isValid())
            return image;
    return {};
}

bool launchWithFile (const DesktopApp& app, const juce::File& file, juce::String& error)
{
    const Gio& api = gio();
    if (api.problem.isNotEmpty())
    {
        error = api.problem;
        return false;
    }
    auto noRoom = [&error]
    {
        const std::lock_guard<std::mutex> starting (glibThreadsStarting());
        if (roomForGlibThreads ({kGlibWorker, kSessionBusWorker}))
            return false;
        error = kNoThreadForLaunch;
        return true;
    };
    if (noRoom())
        return false;
    auto info = openEntry (app.entryFile);
    if (info == nullptr)
    {
        error = "The application's desktop entry cannot be read.";
        return false;
    }
    // Held on through the launch, which starts the session bus's thread.
    const std::lock_guard<std::mutex> starting (glibThreadsStarting());
    if (!roomForGlibThreads ({kSessionBusWorker}))
    {
        error = kNoThreadForLaunch;
        return false;
    }
    GFile* target = api.fileForPath (file.getFullPathName().toRawUTF8());
    char* uri = api.fileUri (target);
    GList uris {uri, nullptr, nullptr};
    GError* failure = nullptr;
    // As GIO launches an entry on files, with the signals put back between its fork and the exec.
    const bool started = api.appInfoLaunchUris (info.get(), &uris, nullptr, G_SPAWN_SEARCH_PATH,
                                                resetSignalsInLaunchedChild, nullptr, nullptr, nullptr, &failure);
    if (! started)
        error = failure != nullptr ? juce::String::fromUTF8 (failure->message) : juce::String ("The application did not start.");
    if (failure != nullptr)
        api.errorFree (failure);
    api.free (uri);
    api.objectUnref (target);
    return started;
}
} // namespace sx::desktop
