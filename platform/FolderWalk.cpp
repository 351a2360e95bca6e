/*
 * Collects the files below a folder whose names end in a suffix, going depth first over open
 * descriptors. findRegularFiles opens the start folder, records its identity and passes the
 * descriptor to Walk::enter, which calls itself for sub-folders. All levels share one result, one
 * name count and one set of identities; result.end also serves as the signal that makes every
 * level return. A descriptor goes through isNewFolder before enter gets it.
 */
#include "platform/FolderWalk.h"

#include "platform/OutsideText.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sx
{
namespace
{
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
// The count runs across folders, so shouldStop is asked at names 256, 512 and so on of the whole
// walk.
constexpr size_t kStopCheckEvery = 256;

// Not getChildFile: it takes a name starting with "~" for the home folder.
juce::File childOf (const juce::File& folder, const std::string& name)
{
    return juce::File (folder.getFullPathName() + "/" + juce::String::fromUTF8 (name.c_str()));
}

struct ClosedDir
{
    void operator() (DIR* d) const
    {
        if (d != nullptr)
            ::closedir (d);
    }
};

class Walk
{
public:
    Walk (const juce::String& suffix, const FolderWalkLimits& l)
        : nameSuffix (suffix.toStdString()), limits (l)
    {
    }

    // Takes the descriptor of an opened folder whose identity is already recorded.
    void enter (int fd, const juce::File& path, int depth)
    {
        // On success the stream owns fd and closes it; only after a failure must fd be closed by
        // hand.
        std::unique_ptr<DIR, ClosedDir> dir (::fdopendir (fd));
        if (dir == nullptr)
        {
            ::close (fd);
            return;
        }
        ++result.foldersEntered;
        std::vector<std::string> names;
        // A limit or stop ends the reading only: files among the names already gathered are still
        // reported, while the sub-folder loop returns at its first check.
        while (result.end == FolderWalkEnd::complete)
        {
            const dirent* entry = ::readdir (dir.get());
            if (entry == nullptr)
                break;
            if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
                continue;
            // Names that are not valid UTF-8 count too. With maxEntries 20000, the 20001st name
            // ends the walk and is not kept.
            if (++entries > limits.maxEntries)
                result.end = FolderWalkEnd::entryLimit;
            else if (entries % kStopCheckEvery == 0 && stopAsked())
                result.end = FolderWalkEnd::stopped;
            else if (isValidUtf8 (entry->d_name, std::strlen (entry->d_name)))
                names.emplace_back (entry->d_name);
        }
        std::sort (names.begin(), names.end());

        const int dfd = ::dirfd (dir.get());
        std::vector<std::string> subFolders;
        for (const auto& name : names)
        {
            struct stat info
            {
            };
            if (::fstatat (dfd, name.c_str(), &info, 0) != 0)
                continue; // gone, a dangling link, a link loop
            if (S_ISREG (info.st_mode))
            {
                if (endsWithSuffix (name))
                    result.files.push_back (childOf (path, name));
            }
            else if (S_ISDIR (info.st_mode) && depth < limits.maxDepth)
            {
                // With maxDepth 1, the start (depth 0) queues its sub-folders, and those (depth 1)
                // queue none.
                subFolders.push_back (name);
            }
        }
        // Opened one at a time (a folder of many folders holds no descriptors meanwhile); the
        // identity that counts is the opened descriptor's.
        for (const auto& name : subFolders)
        {
            if (result.end == FolderWalkEnd::complete && stopAsked())
                result.end = FolderWalkEnd::stopped;
            if (result.end != FolderWalkEnd::complete)
                return;
            const int sub = ::openat (dfd, name.c_str(), kFolderOpenFlags);
            if (sub < 0)
                continue;
            // enter takes over the descriptor; a folder seen before is closed here instead.
            if (isNewFolder (sub))
                enter (sub, childOf (path, name), depth + 1);
            else
                ::close (sub);
        }
    }

    // Records the folder's identity as its descriptor reports it; false when it was seen before.
    bool isNewFolder (int fd)
    {
        struct stat info
        {
        };
        return ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode) &&
               seen.emplace (info.st_dev, info.st_ino).second;
    }

    FolderWalkResult result;

private:
    bool stopAsked() const { return limits.shouldStop != nullptr && limits.shouldStop(); }

    bool endsWithSuffix (const std::string& name) const
    {
        // The size test keeps the unsigned subtraction from wrapping. An empty suffix matches
        // every name.
        return name.size() >= nameSuffix.size() &&
               name.compare (name.size() - nameSuffix.size(), nameSuffix.size(), nameSuffix) == 0;
    }

    std::string nameSuffix;
    // Held by reference, so the limits must outlive the walk.
    const FolderWalkLimits& limits;
    std::set<std::pair<dev_t, ino_t>> seen;
    size_t entries = 0;
};
} // namespace

FolderWalkResult findRegularFiles (const juce::File& folder, const juce::String& nameSuffix,
                                   const FolderWalkLimits& limits)
{
    Walk walk (nameSuffix, limits);
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), kFolderOpenFlags);
    // Recording the start as well keeps a link back to it from being walked.
    if (fd < 0 || !walk.isNewFolder (fd))
    {
        if (fd >= 0)
            ::close (fd);
        walk.result.end = FolderWalkEnd::notAFolder;
        return std::move (walk.result);
    }
    // enter asks only at every 256th name and before sub-folders, so a small flat folder would
    // never ask.
    if (limits.shouldStop != nullptr && limits.shouldStop())
    {
        ::close (fd);
        walk.result.end = FolderWalkEnd::stopped;
        return std::move (walk.result);
    }
    walk.enter (fd, folder, 0);
    return std::move (walk.result);
}
} // namespace sx
