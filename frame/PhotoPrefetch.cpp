#include "frame/PhotoPrefetch.h"
#include "platform/LaunchTrace.h"
#include "platform/ThreadStart.h"

#include <pthread.h>
#include <sys/stat.h>
#include <thread>

namespace sx
{
namespace
{
// What tells one version of a file from another without reading it.
struct FileStamp
{
    bool exists = false;
    dev_t device{};
    ino_t inode{};
    off_t size{};
    timespec modified{}, changed{};

    static FileStamp of (const juce::File& file)
    {
        FileStamp stamp;
        struct stat info{};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        stamp.changed = info.st_ctim;
        return stamp;
    }

    bool operator== (const FileStamp& other) const
    {
        auto same = [] (const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return exists && other.exists && device == other.device && inode == other.inode &&
               size == other.size && same (modified, other.modified) && same (changed, other.changed);
    }
};

struct Prefetch
{
    juce::File file;
    // Written by the thread, read after it has been joined.
    FileStamp stamp;
    OpenedPhoto photo;
    std::thread thread;

    ~Prefetch()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::unique_ptr<Prefetch>& current()
{
    static std::unique_ptr<Prefetch> prefetch;
    return prefetch;
}
} // namespace

void startPhotoPrefetch (const juce::File& file)
{
    dropPhotoPrefetch();
    launchMark ("prefetch: start");
    auto prefetch = std::make_unique<Prefetch>();
    prefetch->file = file;
    auto load = [p = prefetch.get()]
    {
        pthread_setname_np (pthread_self(), "photo prefetch");
        // Stamped before reading: a file changed while it is read no longer matches.
        p->stamp = FileStamp::of (p->file);
        p->photo = loadPhotoForOpening (p->file);
    };
    prefetch->thread = startThreadIfPossible ("the first photo's decoding", load);
    // Without a thread the photo is decoded when it opens, as without a prefetch.
    if (prefetch->thread.joinable())
        current() = std::move (prefetch);
}

std::optional<OpenedPhoto> takePrefetchedPhoto (const juce::File& file)
{
    auto prefetch = std::move (current());
    if (prefetch == nullptr)
        return std::nullopt;
    prefetch->thread.join();
    launchMark ("prefetch: joined");
    if (prefetch->file != file || !prefetch->photo.ok() || !(prefetch->stamp == FileStamp::of (file)))
        return std::nullopt;
    return std::move (prefetch->photo);
}

void dropPhotoPrefetch()
{
    current().reset();
}
} // namespace sx
