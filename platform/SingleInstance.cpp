#include "platform/SingleInstance.h"

#include "platform/OutsideText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sx
{
namespace
{
constexpr char kMagic[4] = {'S', 'X', 'H', '1'};
constexpr char kAck = 'K';
constexpr int kConnectionDeadlineMs =
    2000; // shorter than a client's wait, so one stalled client never fails the next
constexpr int kHandOverDeadlineMs = 5000;
// Connections served at once; more are closed at once (each one served has its own deadline).
constexpr size_t kMaxConnections = 16;

juce::String describeErrno (const juce::String& what)
{
    return what + ": " + juce::String (std::strerror (errno));
}

// The folder is ours alone: a real folder (not a link), owned by this user, closed to others.
bool isPrivateFolder (const juce::File& folder, juce::String& errorMessage)
{
    struct stat info
    {
    };
    const auto path = folder.getFullPathName();
    if (::lstat (path.toRawUTF8(), &info) != 0)
    {
        errorMessage = describeErrno ("cannot inspect " + path);
        return false;
    }
    if (!S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
    {
        errorMessage = path + " is not a folder of this user";
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod (path.toRawUTF8(), 0700) != 0)
    {
        errorMessage = describeErrno ("cannot close " + path + " to other users");
        return false;
    }
    return true;
}

bool makeSocketAddress (const juce::File& file, sockaddr_un& address)
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    const auto path = file.getFullPathName();
    const size_t length = std::strlen (path.toRawUTF8());
    if (length + 1 > sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.toRawUTF8(), length + 1);
    return true;
}

bool peerIsThisUser (int fd)
{
    ucred credentials{};
    socklen_t size = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof (credentials) && credentials.uid == ::getuid();
}

int remainingMs (juce::uint32 deadline)
{
    const auto now = juce::Time::getMillisecondCounter();
    return now >= deadline ? 0 : static_cast<int> (deadline - now);
}

// Reads or writes exactly size bytes before the deadline (milliseconds counter); gives up at once
// when wakeFd (if not -1) becomes readable.
bool transferFully (int fd, void* data, size_t size, juce::uint32 deadline, bool reading, int wakeFd = -1)
{
    auto* bytes = static_cast<char*> (data);
    size_t done = 0;
    while (done < size)
    {
        pollfd entries[2] = {{fd, static_cast<short> (reading ? POLLIN : POLLOUT), 0}, {wakeFd, POLLIN, 0}};
        const int wait = remainingMs (deadline);
        const int ready = ::poll (entries, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (wakeFd >= 0 && entries[1].revents != 0))
            return false;
        const ssize_t n = reading ? ::recv (fd, bytes + done, size - done, 0)
                                  : ::send (fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t> (n);
    }
    return true;
}

bool sendPaths (int fd, const std::vector<juce::String>& paths, juce::uint32 deadline)
{
    juce::MemoryOutputStream message;
    message.write (kMagic, sizeof (kMagic));
    const auto count = static_cast<uint32_t> (paths.size());
    message.write (&count, sizeof (count));
    for (const auto& path : paths)
    {
        const auto* utf8 = path.toRawUTF8();
        const auto length = static_cast<uint32_t> (std::strlen (utf8));
        message.write (&length, sizeof (length));
        message.write (utf8, length);
    }
    return transferFully (fd, const_cast<void*> (message.getData()), message.getDataSize(), deadline, false);
}

} // namespace

bool SingleInstance::readHandOver (int fd, std::vector<juce::String>& paths, juce::uint32 deadline, int wakeFd)
{
    char magic[4];
    uint32_t count = 0;
    if (!transferFully (fd, magic, sizeof (magic), deadline, true, wakeFd) || std::memcmp (magic, kMagic, 4) != 0 ||
        !transferFully (fd, &count, sizeof (count), deadline, true, wakeFd) || count > kMaxPaths)
        return false;
    std::vector<char> buffer;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        if (!transferFully (fd, &length, sizeof (length), deadline, true, wakeFd) || length > kMaxPathBytes)
            return false;
        buffer.assign (length, 0);
        if (length > 0 && !transferFully (fd, buffer.data(), length, deadline, true, wakeFd))
            return false;
        // A path that is not UTF-8 cannot become a string; it is left out.
        if (auto path = stringFromOutsideUtf8 (buffer.data(), length))
            paths.push_back (std::move (*path));
    }
    return true;
}

namespace
{

// Connects to the running copy (which may still be setting its socket up) and hands the paths over.
bool handOver (const juce::File& socketFile, const std::vector<juce::String>& paths,
               juce::String& errorMessage)
{
    sockaddr_un address{};
    if (!makeSocketAddress (socketFile, address))
    {
        errorMessage = "socket path too long: " + socketFile.getFullPathName();
        return false;
    }
    const auto deadline = juce::Time::getMillisecondCounter() + kHandOverDeadlineMs;
    while (true)
    {
        // Non-blocking: a connect to a listener whose queue is full fails at once (EAGAIN) instead of
        // waiting without end, and is tried again until the deadline.
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
        {
            errorMessage = describeErrno ("cannot create a socket");
            return false;
        }
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        {
            char reply = 0;
            bool ok = peerIsThisUser (fd);
            if (!ok)
                errorMessage = "the running copy belongs to another user";
            else if (!(ok = sendPaths (fd, paths, deadline) &&
                            transferFully (fd, &reply, 1, deadline, true) && reply == kAck))
                errorMessage = "the running copy did not acknowledge the hand-over";
            ::close (fd);
            return ok;
        }
        errorMessage = describeErrno ("cannot reach the running copy");
        ::close (fd);
        if (remainingMs (deadline) == 0)
            return false;
        juce::Thread::sleep (50);
    }
}
} // namespace

juce::File SingleInstance::runtimeFolder (const juce::String& appName, juce::String& errorMessage)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto folder = runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime)
                            ? juce::File (runtime).getChildFile (appName)
                            : juce::File ("/tmp").getChildFile (appName + "-" + juce::String (::getuid()));
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
    {
        errorMessage = describeErrno ("cannot create " + folder.getFullPathName());
        return {};
    }
    return isPrivateFolder (folder, errorMessage) ? folder : juce::File();
}

std::unique_ptr<SingleInstance> SingleInstance::claim (const juce::String& appName,
                                                       const std::vector<juce::String>& paths,
                                                       Outcome& outcome, juce::String& errorMessage)
{
    outcome = Outcome::primary;
    const auto folder = runtimeFolder (appName, errorMessage);
    if (folder == juce::File())
        return std::unique_ptr<SingleInstance> (new SingleInstance (-1, -1, {}));

    const auto lockPath = folder.getChildFile ("instance.lock").getFullPathName();
    const int lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
    {
        errorMessage = describeErrno ("cannot open " + lockPath);
        return std::unique_ptr<SingleInstance> (new SingleInstance (-1, -1, {}));
    }

    const auto socketFile = folder.getChildFile ("instance.sock");
    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (lockFd);
        std::vector<juce::String> absolute;
        const auto here = juce::File::getCurrentWorkingDirectory();
        for (const auto& path : paths)
            absolute.push_back (path.isEmpty() ? path : here.getChildFile (path).getFullPathName());
        outcome = handOver (socketFile, absolute, errorMessage) ? Outcome::handedOver : Outcome::failed;
        return nullptr;
    }

    // This copy is the running one: replace a socket left behind by a copy that ended abruptly.
    ::unlink (socketFile.getFullPathName().toRawUTF8());
    sockaddr_un address{};
    int listenFd = -1;
    if (!makeSocketAddress (socketFile, address))
        errorMessage = "socket path too long: " + socketFile.getFullPathName();
    else if ((listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) < 0)
        errorMessage = describeErrno ("cannot create a socket");
    else if (::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 ||
             ::listen (listenFd, 8) != 0)
    {
        errorMessage = describeErrno ("cannot listen on " + socketFile.getFullPathName());
        ::close (listenFd);
        listenFd = -1;
    }
    return std::unique_ptr<SingleInstance> (
        new SingleInstance (lockFd, listenFd, listenFd >= 0 ? socketFile : juce::File()));
}

SingleInstance::SingleInstance (int lock, int listen, juce::File socket)
    : lockFd (lock), listenFd (listen), socketFile (std::move (socket))
{
}

SingleInstance::~SingleInstance()
{
    if (listener.joinable())
    {
        stopping = true;
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write (wakeFds[1], &wake, 1);
        listener.join();
        // The wake byte stays unread, so connections still being served give up too.
        std::lock_guard<std::mutex> guard (connectionsLock);
        for (auto& connection : connections)
            connection->thread.join();
        connections.clear();
    }
    for (int fd : wakeFds)
        if (fd >= 0)
            ::close (fd);
    if (listenFd >= 0)
    {
        ::close (listenFd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
        ::close (lockFd); // releases the lock
}

void SingleInstance::startListening (Receiver newReceiver)
{
    if (listenFd < 0 || listener.joinable() || ::pipe2 (wakeFds, O_CLOEXEC) != 0)
        return;
    receiver = std::move (newReceiver);
    listener = std::thread ([this] { listenLoop(); });
}

void SingleInstance::listenLoop()
{
    while (!stopping)
    {
        pollfd entries[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
        if (::poll (entries, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (stopping || (entries[1].revents & POLLIN) != 0)
            return;
        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Each connection is served on a thread of its own with its own deadline, so a client that
        // stalls holds up nobody else.
        std::lock_guard<std::mutex> guard (connectionsLock);
        reapConnections();
        if (connections.size() >= kMaxConnections)
        {
            ::close (fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        auto* done = &connection->done;
        connection->thread = std::thread (
            [this, fd, done]
            {
                serveConnection (fd);
                *done = true;
            });
        connections.push_back (std::move (connection));
    }
}

void SingleInstance::serveConnection (int fd)
{
    std::vector<juce::String> paths;
    const auto deadline = juce::Time::getMillisecondCounter() + kConnectionDeadlineMs;
    if (peerIsThisUser (fd) && readHandOver (fd, paths, deadline, wakeFds[0]))
    {
        if (receiver)
            receiver (paths);
        transferFully (fd, const_cast<char*> (&kAck), 1, deadline, false, wakeFds[0]);
    }
    ::close (fd);
}

void SingleInstance::reapConnections()
{
    for (auto it = connections.begin(); it != connections.end();)
    {
        if ((*it)->done)
        {
            (*it)->thread.join();
            it = connections.erase (it);
        }
        else
        {
            ++it;
        }
    }
}
} // namespace sx
