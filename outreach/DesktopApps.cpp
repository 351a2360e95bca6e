#include "outreach/DesktopApps.h"

#include "imaging/codecs/ImageFileFormats.h"

#include <gio/gdesktopappinfo.h>

#include <map>

namespace sx::desktop
{
namespace
{
juce::StringArray splitList (const char* text)
{
    juce::StringArray items;
    if (text != nullptr)
        items.addTokens (juce::String::fromUTF8 (text), ";", {});
    items.removeEmptyStrings();
    return items;
}

struct GObjectUnref
{
    void operator() (gpointer p) const
    {
        if (p != nullptr)
            g_object_unref (p);
    }
};
using AppInfoPtr = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;

AppInfoPtr openEntry (const juce::File& file)
{
    return AppInfoPtr (g_desktop_app_info_new_from_filename (file.getFullPathName().toRawUTF8()));
}
} // namespace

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

std::vector<DesktopApp> findApplications (const juce::Array<juce::File>& folders)
{
    std::map<juce::String, DesktopApp> byId;
    for (const auto& folder : folders)
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.desktop"))
        {
            // The desktop ID: the path below the folder with "/" turned into "-".
            const auto id = file.getRelativePathFrom (folder).replaceCharacter ('/', '-');
            if (byId.count (id) != 0 || file.getSize() > 256 * 1024)
                continue;
            auto info = openEntry (file);
            if (info == nullptr || ! g_app_info_should_show (G_APP_INFO (info.get()))
                || g_desktop_app_info_get_is_hidden (info.get()))
                continue;
            DesktopApp app;
            app.desktopId = id;
            app.name = juce::String::fromUTF8 (g_app_info_get_name (G_APP_INFO (info.get())));
            app.entryFile = file;
            if (auto* icon = g_desktop_app_info_get_string (info.get(), "Icon"))
            {
                app.iconName = juce::String::fromUTF8 (icon);
                g_free (icon);
            }
            if (auto* const* types = g_app_info_get_supported_types (G_APP_INFO (info.get())))
                for (auto* const* t = types; *t != nullptr; ++t)
                    app.mimeTypes.add (juce::String::fromUTF8 (*t));
            app.categories = splitList (g_desktop_app_info_get_categories (info.get()));
            byId.emplace (id, std::move (app));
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
    auto decode = [] (const juce::File& file) {
        juce::MemoryBlock bytes;
        if (! file.existsAsFile() || file.getSize() > 4 * 1024 * 1024 || ! file.loadFileAsData (bytes))
            return juce::Image();
        return sx::loadImageFromMemory (bytes.getData(), bytes.getSize());
    };
    if (app.iconName.isEmpty())
        return {};
    if (juce::File::isAbsolutePath (app.iconName))
        return decode (juce::File (app.iconName));
    if (app.iconName.containsAnyOf ("/\\") || app.iconName.contains (".."))
        return {};
    for (const char* size : {"256x256", "128x128", "96x96", "64x64", "48x48", "32x32"})
        for (const auto& folder : folders)
            if (auto image = decode (folder.getChildFile ("icons/hicolor").getChildFile (size).getChildFile ("apps").getChildFile (app.iconName + ".png"));
                image.isValid())
                return image;
    for (const auto& folder : folders)
        if (auto image = decode (folder.getChildFile ("pixmaps").getChildFile (app.iconName + ".png")); image.isValid())
            return image;
    return {};
}

bool launchWithFile (const DesktopApp& app, const juce::File& file, juce::String& error)
{
    auto info = openEntry (app.entryFile);
    if (info == nullptr)
    {
        error = "The application's desktop entry cannot be read.";
        return false;
    }
    GFile* target = g_file_new_for_path (file.getFullPathName().toRawUTF8());
    GList files {target, nullptr, nullptr};
    GError* failure = nullptr;
    const bool started = g_app_info_launch (G_APP_INFO (info.get()), &files, nullptr, &failure);
    if (! started)
        error = failure != nullptr ? juce::String::fromUTF8 (failure->message) : juce::String ("The application did not start.");
    if (failure != nullptr)
        g_error_free (failure);
    g_object_unref (target);
    return started;
}
} // namespace sx::desktop
