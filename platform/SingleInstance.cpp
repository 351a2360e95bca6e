/*
 * Lets one copy of the program per user run and passes the file names of later launches to it over
 * a Unix socket. claim() decides by a file lock: the holder of the lock binds the socket, and a
 * launch that finds it taken sends its names in batches and waits for one acknowledgement byte per
 * batch. In the running copy the same rounds of poll, read and accept are driven either by a
 * listener thread or by calls to serveWaiting(). Each client's bytes pass through a
 * HandOverParser, and a whole message goes to the receiver before it is acknowledged. The lock
 * must be held from before the old socket file is removed until after the own one is, or one copy
 * could delete another's socket.
 */
#include "platform/SingleInstance.h"
#include "platform/ThreadStart.h"

#include "platform/OutsideText.h"
#include "platform/PathNames.h"
#include "platform/ShortenedText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace sx
{
namespace
{
// Opens each message; the parser refuses one whose first four bytes differ.
constexpr char kMagic[4] = {'S', 'X', 'H', '1'};
constexpr char kAck = 'K';
// The first byte of the mark of a name too long to send.
constexpr char kOverlongMark = '\0';
// A later launch's pause between tries.
constexpr int kRetryPauseMs = 100;

// Reads errno, so it has to run before any other call that may change it, close() included.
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
    // lstat() does not follow a link, so a link to a folder fails the S_ISDIR test below instead
    // of passing for its target.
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
    // The mask picks the group and other bits: mode 0755 gives 055 and is cut to 0700, while 0700
    // gives 0 and is left alone.
    if ((info.st_mode & 077) != 0 && ::chmod (path.toRawUTF8(), 0700) != 0)
    {
        errorMessage = describeErrno ("cannot close " + path + " to other users");
        return false;
    }
    return true;
}

// False when the path and its closing zero do not fit in sun_path (108 bytes on Linux, so at most
// 107 bytes of path). errno says nothing about that, so callers word the message themselves.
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

// The kernel supplies these credentials, not the other side's messages. A failed query counts as a
// stranger.
bool peerIsThisUser (int fd)
{
    ucred credentials{};
    socklen_t size = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof (credentials) && credentials.uid == ::getuid();
}

// Gives 0 once the deadline has come, never a negative number, because poll() takes a negative
// timeout as a wait without end.
int remainingMs (juce::uint32 deadline)
{
    const auto now = juce::Time::getMillisecondCounter();
    return now >= deadline ? 0 : static_cast<int> (deadline - now);
}

// Reads or writes exactly size bytes before the deadline (milliseconds counter).
bool transferFully (int fd, void* data, size_t size, juce::uint32 deadline, bool reading)
{
    auto* bytes = static_cast<char*> (data);
    size_t done = 0;
    while (done < size)
    {
        pollfd entry{fd, static_cast<short> (reading ? POLLIN : POLLOUT), 0};
        // The time left is worked out anew for each wait, so many small pieces or interrupted
        // calls do not stretch the total.
        const int ready = ::poll (&entry, 1, remainingMs (deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would by default end the process.
        const ssize_t n = reading ? ::recv (fd, bytes + done, size - done, 0)
                                  : ::send (fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero from recv() means the other side closed the connection before all the bytes came.
        if (n <= 0)
            return false;
        done += static_cast<size_t> (n);
    }
    return true;
}

// The entry that stands for a name too long to send: the mark, then the name as it is told of.
std::string overlongEntry (const juce::String& printable)
{
    return kOverlongMark + SingleInstance::overlongNameShown (printable).toStdString();
}

// One message of the entries [first, last): at most kMaxPaths of at most kMaxPathBytes bytes each.
bool sendEntries (int fd, std::vector<std::string>::const_iterator first,
                  std::vector<std::string>::const_iterator last, juce::uint32 deadline)
{
    // The layout is the magic, a 32-bit count, then for each entry a 32-bit length and its bytes.
    // One entry "/a" makes 4 + 4 + 4 + 2 = 14 bytes. Numbers are in the machine's own byte order,
    // as both ends run on the same machine.
    juce::MemoryOutputStream message;
    message.write (kMagic, sizeof (kMagic));
    const auto count = static_cast<uint32_t> (last - first);
    jassert (count <= SingleInstance::kMaxPaths);
    message.write (&count, sizeof (count));
    for (auto entry = first; entry != last; ++entry)
    {
        const auto length = static_cast<uint32_t> (entry->size());
        jassert (length <= SingleInstance::kMaxPathBytes);
        message.write (&length, sizeof (length));
        message.write (entry->data(), length);
    }
    // The const_cast is sound because transferFully() only reads from the buffer when its last
    // argument is false.
    return transferFully (fd, const_cast<void*> (message.getData()), message.getDataSize(), deadline, false);
}

// The listener's side of the wire format, fed with whatever bytes have arrived.
class HandOverParser
{
public:
    enum class State
    {
        reading,
        complete,
        malformed
    };

    // Takes bytes in any pieces; bytes after a complete message are ignored.
    State feed (const char* data, size_t size)
    {
        while (size > 0 && state == State::reading)
        {
            // Never takes more than the current stage lacks. The 14-byte message above is cut into
            // 8, 4 and 2 bytes, with a step() after each, whether it came in one piece or byte by
            // byte.
            const size_t take = std::min (size, wanted - pending.size());
            pending.insert (pending.end(), data, data + take);
            data += take;
            size -= take;
            if (pending.size() == wanted)
                step();
        }
        return state;
    }

    State current() const { return state; }
    // An empty entry is kept as an empty path, so these hold what was sent, in the order it was
    // sent.
    std::vector<juce::String> paths;
    std::vector<juce::String> unreadableNames; // printable forms
    std::vector<juce::String> overlongNames;   // as the sender shortened them

private:
    enum class Stage
    {
        header,
        length,
        path
    };

    // Empties pending, so a stage must have finished with its bytes before it calls this.
    void expect (Stage next, size_t bytes)
    {
        stage = next;
        wanted = bytes;
        pending.clear();
    }

    // Called once per finished entry. The header stage lets no count of 0 through to here, so the
    // decrement cannot wrap around.
    void nextPath()
    {
        if (--remaining == 0)
            state = State::complete;
        else
            expect (Stage::length, sizeof (uint32_t));
    }

    // Runs when pending holds exactly the bytes its stage asked for, and either asks for the next
    // piece or settles the state.
    void step()
    {
        switch (stage)
        {
        case Stage::header:
        {
            // The count follows the four magic bytes; memcpy is used because the buffer promises
            // no alignment for a uint32_t.
            std::memcpy (&remaining, pending.data() + 4, sizeof (remaining));
            if (std::memcmp (pending.data(), kMagic, 4) != 0 || remaining > SingleInstance::kMaxPaths)
                state = State::malformed;
            else if (remaining == 0)
                state = State::complete;
            else
                expect (Stage::length, sizeof (uint32_t));
            break;
        }
        case Stage::length:
        {
            uint32_t length = 0;
            std::memcpy (&length, pending.data(), sizeof (length));
            // The length is checked before any of the entry's bytes are gathered, which bounds how
            // much pending can grow. A length equal to the limit is accepted.
            if (length > SingleInstance::kMaxPathBytes)
                state = State::malformed;
            else if (length == 0)
            {
                // Finished here and not through the path stage: feed() steps only when bytes
                // arrive, so an empty last entry would leave the message incomplete for good. It
                // also means the path stage has at least one byte to look at.
                paths.emplace_back();
                nextPath();
            }
            else
                expect (Stage::path, length);
            break;
        }
        case Stage::path:
            // A name that is not UTF-8 cannot become a path; the person is told of it, as of a
            // name that was too long to send.
            if (auto path = stringFromOutsideUtf8 (pending.data(), pending.size()))
                paths.push_back (std::move (*path));
            else if (auto overlong = pending[0] == kOverlongMark
                                         ? stringFromOutsideUtf8 (pending.data() + 1, pending.size() - 1)
                                         : std::nullopt;
                     overlong && overlong->isNotEmpty())
                overlongNames.push_back (std::move (*overlong));
            else
                unreadableNames.push_back (printableBytes (pending.data(), pending.size()));
            // Whichever list took the entry, it counts as one; the mark is looked at only after
            // the whole entry was refused as UTF-8, so it relies on a leading zero byte being
            // refused there.
            nextPath();
            break;
        }
    }

    State state = State::reading;
    Stage stage = Stage::header;
    size_t wanted = sizeof (kMagic) + sizeof (uint32_t);
    uint32_t remaining = 0;
    std::vector<char> pending;
};

constexpr size_t kReadChunk = 65536;
} // namespace

// Reads one message from fd and appends its names to the lists, which stay untouched unless the
// message is complete. Either name list may be null. A wakeFd of 0 or more ends the wait early as
// soon as anything happens on it; a negative one is left out of the poll.
bool SingleInstance::readHandOver (int fd, std::vector<juce::String>& paths, juce::uint32 deadline,
                                   int wakeFd, std::vector<juce::String>* unreadableNames,
                                   std::vector<juce::String>* overlongNames)
{
    HandOverParser parser;
    std::vector<char> chunk (kReadChunk);
    while (parser.current() == HandOverParser::State::reading)
    {
        pollfd entries[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll (entries, wakeFd >= 0 ? 2 : 1, remainingMs (deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (wakeFd >= 0 && entries[1].revents != 0))
            return false;
        const ssize_t n = ::recv (fd, chunk.data(), chunk.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        parser.feed (chunk.data(), static_cast<size_t> (n));
    }
    // The loop also ends on a malformed message, which must not deliver the entries gathered
    // before the fault.
    if (parser.current() != HandOverParser::State::complete)
        return false;
    paths.insert (paths.end(), parser.paths.begin(), parser.paths.end());
    if (unreadableNames != nullptr)
        unreadableNames->insert (unreadableNames->end(), parser.unreadableNames.begin(),
                                 parser.unreadableNames.end());
    if (overlongNames != nullptr)
        overlongNames->insert (overlongNames->end(), parser.overlongNames.begin(),
                               parser.overlongNames.end());
    return true;
}

namespace
{
// Connects to the running copy (which may still be setting its socket up) and hands the entries
// [first, last) over in one message; a refused connect, or a connection closed before the
// acknowledgement (the running copy was busy with other clients), is tried again until the deadline.
bool handOver (const juce::File& socketFile, std::vector<std::string>::const_iterator first,
               std::vector<std::string>::const_iterator last, juce::String& errorMessage)
{
    sockaddr_un address{};
    if (!makeSocketAddress (socketFile, address))
    {
        errorMessage = "socket path too long: " + socketFile.getFullPathName();
        return false;
    }
    // One deadline covers all tries for this message; claim() calls this once per batch, so each
    // batch starts with the full time.
    const auto deadline = juce::Time::getMillisecondCounter() + SingleInstance::kHandOverDeadlineMs;
    juce::String lastProblem;
    while (true)
    {
        // Non-blocking: a connect to a listener whose queue is full fails at once (EAGAIN) instead of
        // waiting without end.
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
        {
            errorMessage = describeErrno ("cannot create a socket");
            return false;
        }
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        {
            // Checked before anything is sent, so the names do not reach another user's process.
            // This ends the hand-over at once, as another try would meet the same owner.
            if (!peerIsThisUser (fd))
            {
                ::close (fd);
                errorMessage = "the running copy belongs to another user";
                return false;
            }
            char reply = 0;
            const bool acknowledged = sendEntries (fd, first, last, deadline) &&
                                      transferFully (fd, &reply, 1, deadline, true) && reply == kAck;
            ::close (fd);
            if (acknowledged)
                return true;
            // The connection was made this time, so an earlier connect error no longer explains
            // the failure.
            lastProblem = {};
        }
        else
        {
            // The text is made before close(), which could overwrite errno.
            lastProblem = describeErrno ("cannot reach it");
            ::close (fd);
        }
        // Tested after a try, so even a very late launch gets one attempt.
        if (remainingMs (deadline) == 0)
        {
            errorMessage = "the running copy did not answer";
            if (lastProblem.isNotEmpty())
                errorMessage << " (" << lastProblem << ")";
            return false;
        }
        juce::Thread::sleep (std::min (kRetryPauseMs, remainingMs (deadline)));
    }
}
} // namespace

bool SingleInstance::isTooLongToHandOver (const juce::String& path)
{
    // Counts UTF-8 bytes, not characters, since the limit applies to what is sent: "é" counts as
    // 2.
    return path.getNumBytesAsUTF8() > kMaxPathBytes;
}

juce::String SingleInstance::overlongNameShown (const juce::String& printable)
{
    // For "/home/me/music/" the closing slash goes first, then everything up to the last one,
    // which leaves "music". Without the trim the result would be empty.
    auto lastPart = printable.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false);
    // A name made only of slashes has no last part and is shown whole.
    if (lastPart.isEmpty())
        lastPart = printable;
    return shortenedInMiddle (lastPart, kOverlongNameShown);
}

// Returns an empty File, with errorMessage set, when no private folder can be had. Without a
// usable XDG_RUNTIME_DIR it falls back to /tmp, where the user's number keeps users apart: "app"
// for user 1000 gives /tmp/app-1000.
juce::File SingleInstance::runtimeFolder (const juce::String& appName, juce::String& errorMessage)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto folder = runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime)
                            ? juce::File (runtime).getChildFile (appName)
                            : juce::File ("/tmp").getChildFile (appName + "-" + juce::String (::getuid()));
    // A folder that already exists is no error here; isPrivateFolder() then decides whether it
    // will do.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
    {
        errorMessage = describeErrno ("cannot create " + folder.getFullPathName());
        return {};
    }
    return isPrivateFolder (folder, errorMessage) ? folder : juce::File();
}

std::unique_ptr<SingleInstance> SingleInstance::claim (const juce::String& appName,
                                                       const std::vector<juce::String>& paths,
                                                       Outcome& outcome, juce::String& errorMessage,
                                                       const std::vector<std::string>& unreadableNames)
{
    // The default also covers failures below: without a folder or lock file the program still
    // starts as primary, with errorMessage set and an instance that listens to nothing.
    outcome = Outcome::primary;
    const auto folder = runtimeFolder (appName, errorMessage);
    if (folder == juce::File())
        return std::unique_ptr<SingleInstance> (new SingleInstance (-1, -1, {}));

    const auto lockPath = folder.getChildFile ("instance.lock").getFullPathName();
    // O_CLOEXEC matters for the lock: a program started from this one would otherwise inherit the
    // descriptor and keep the lock held after this copy ended.
    const int lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
    {
        errorMessage = describeErrno ("cannot open " + lockPath);
        return std::unique_ptr<SingleInstance> (new SingleInstance (-1, -1, {}));
    }

    const auto socketFile = folder.getChildFile ("instance.sock");
    // LOCK_NB makes the call fail at once instead of waiting for the running copy to end. The
    // kernel drops the lock when its holder ends, even after a crash, so the file itself may stay.
    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (lockFd);
        // The paths, then the names that are not UTF-8: the receiver finds these are not and
        // tells the person.
        std::vector<std::string> entries;
        const auto here = juce::File::getCurrentWorkingDirectory();
        for (const auto& path : paths)
        {
            // Relative names are resolved here because the running copy may have another working
            // directory. An empty path stays empty instead of turning into this folder.
            const auto absolute = path.isEmpty() ? path : fileFromPathName (path, here).getFullPathName();
            entries.push_back (isTooLongToHandOver (absolute) ? overlongEntry (absolute)
                                                              : absolute.toStdString());
        }
        for (const auto& name : unreadableNames)
            entries.push_back (name.size() <= kMaxPathBytes
                                   ? name
                                   : overlongEntry (printableBytes (name.data(), name.size(), name.size())));
        // At least one message, so that a launch without names still brings the running copy forward.
        outcome = Outcome::handedOver;
        auto first = entries.cbegin();
        do
        {
            // Takes up to kMaxPaths entries: one more than that makes two messages, and no entries
            // make one message with a count of 0.
            const auto last = first + std::min<std::ptrdiff_t> (kMaxPaths, entries.cend() - first);
            if (!handOver (socketFile, first, last, errorMessage))
            {
                // Batches acknowledged before this one stay delivered; only the rest is given up.
                outcome = Outcome::failed;
                break;
            }
            first = last;
        } while (first != entries.cend());
        // Null means this launch is not the running copy; outcome tells whether its names arrived.
        return nullptr;
    }

    // This copy is the running one: replace a socket left behind by a copy that ended abruptly.
    ::unlink (socketFile.getFullPathName().toRawUTF8());
    sockaddr_un address{};
    int listenFd = -1;
    if (!makeSocketAddress (socketFile, address))
        errorMessage = "socket path too long: " + socketFile.getFullPathName();
    else if ((listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) < 0)
        errorMessage = describeErrno ("cannot create a socket");
    else if (::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 ||
             ::listen (listenFd, static_cast<int> (kMaxConnections)) != 0)
    {
        errorMessage = describeErrno ("cannot listen on " + socketFile.getFullPathName());
        ::close (listenFd);
        // Marks the socket as absent, so later calls and the destructor leave it alone.
        listenFd = -1;
    }
    // The lock is kept even when listening failed, so this copy remains the only one; later
    // launches then report that they could not reach it.
    return std::unique_ptr<SingleInstance> (
        new SingleInstance (lockFd, listenFd, listenFd >= 0 ? socketFile : juce::File()));
}

// One accepted client: its descriptor (non-blocking), what it has sent so far, and its times.
struct SingleInstance::Connection
{
    // Nothing closes this automatically: whoever takes a Connection out of its list must close it,
    // exactly once.
    int fd = -1;
    // Set when the client is accepted and not moved by later data, so a slow sender cannot hold
    // its place for ever.
    juce::uint32 deadline = 0;
    // Renewed with each piece received; decides who gives way when all places are taken.
    juce::uint32 lastHeard = 0;
    HandOverParser parser;
};

// Takes over both descriptors; -1 stands for one that could not be had.
SingleInstance::SingleInstance (int lock, int listen, juce::File socket)
    : lockFd (lock), listenFd (listen), socketFile (std::move (socket))
{
}

// The order matters. The thread is joined first because it uses the descriptors closed below, and
// the lock goes last: released earlier, a new copy could bind its socket and have it removed by
// the unlink here.
SingleInstance::~SingleInstance()
{
    if (listener.joinable())
    {
        stopping = true;
        const char wake = 0;
        // With no clients the listener's poll() waits without end, so the flag alone would not be
        // noticed; this byte ends the wait.
        [[maybe_unused]] const auto written = ::write (wakeFds[1], &wake, 1);
        listener.join(); // closes the connections it still held
    }
    for (const auto& c : heldConnections)
        ::close (c.fd);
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

// True also when there is no socket or the thread already runs; newReceiver is then dropped. On
// false the receiver may be kept already, which lets serveWaiting() do the work on its caller's
// thread.
bool SingleInstance::startListening (Receiver newReceiver)
{
    if (listenFd < 0 || listener.joinable())
        return true;
    // Stored before the thread starts, since the thread reads it without a lock.
    receiver = std::move (newReceiver);
    // A pipe left from an earlier failed start is used again.
    if (wakeFds[0] < 0 && ::pipe2 (wakeFds, O_CLOEXEC) != 0)
        return false;
    listener = startThreadIfPossible ("the hand-over's listener", [this] { listenLoop(); });
    return listener.joinable();
}

// Does one round without waiting, for use while no listener thread runs. Unfinished clients stay
// in heldConnections until the next call, so it has to be called repeatedly.
void SingleInstance::serveWaiting()
{
    if (listenFd >= 0 && receiver && !listener.joinable())
        serveRound (heldConnections, false);
}

void SingleInstance::listenLoop()
{
    // Local to the thread, so the list needs no lock.
    std::vector<Connection> connections;
    while (serveRound (connections, true))
    {
    }
    for (const auto& c : connections)
        ::close (c.fd);
}

// Returns false when the rounds should end: on a stop request or a poll error other than an
// interruption.
bool SingleInstance::serveRound (std::vector<Connection>& connections, bool mayWait)
{
    // Places 0 and 1 are fixed and the clients follow in list order, so client i is entry i + 2.
    // If the pipe was never made, its -1 is skipped by poll().
    std::vector<pollfd> entries{{wakeFds[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
    int wait = -1;
    for (const auto& c : connections)
    {
        entries.push_back ({c.fd, POLLIN, 0});
        const int left = remainingMs (c.deadline);
        // The nearest deadline sets the wait: with 400 and 150 ms left it is 150. With no clients
        // it stays at -1, which means no limit.
        wait = wait < 0 ? left : std::min (wait, left);
    }
    if (::poll (entries.data(), entries.size(), mayWait ? wait : 0) < 0)
        return errno == EINTR;
    if (stopping || (entries[0].revents & POLLIN) != 0)
        return false;

    // Clients first, then the late ones, each closed when finished with or past its deadline.
    std::vector<Connection> kept;
    for (size_t i = 0; i < connections.size(); ++i)
    {
        auto& c = connections[i];
        // Any event counts, not just readable data, so a hang-up or error also reaches serve(),
        // where recv() reports it. Waiting data is read before the deadline is looked at, so a
        // message completed just in time still counts.
        const bool finished = (entries[i + 2].revents != 0 && serve (c)) || remainingMs (c.deadline) == 0;
        if (finished)
            ::close (c.fd);
        else
            kept.push_back (std::move (c));
    }
    connections = std::move (kept);
    // Accepting comes last because it adds and removes connections, which would break the match
    // between entries and the list above.
    if ((entries[1].revents & POLLIN) != 0)
        acceptWaiting (connections);
    return true;
}

void SingleInstance::acceptWaiting (std::vector<Connection>& connections)
{
    // A few at a time, so the clients already held are read again soon.
    for (size_t accepted = 0; accepted < kMaxConnections; ++accepted)
    {
        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // The listening socket is non-blocking, so an empty queue ends up here too; a later round
        // tries again.
        if (fd < 0)
            return;
        if (!peerIsThisUser (fd))
        {
            ::close (fd);
            continue;
        }
        // Times are compared by signed difference so that the order survives the counter's wrap:
        // 0xFFFFFFFB against 5 gives -10, and the first is rightly the older.
        if (connections.size() >= kMaxConnections)
        {
            // Every place is taken: the client that has been quiet longest makes room.
            auto quietest = std::min_element (connections.begin(), connections.end(),
                                              [] (const Connection& a, const Connection& b)
                                              { return static_cast<juce::int32> (a.lastHeard - b.lastHeard) < 0; });
            ::close (quietest->fd);
            connections.erase (quietest);
        }
        Connection c;
        c.fd = fd;
        c.lastHeard = juce::Time::getMillisecondCounter();
        c.deadline = c.lastHeard + kConnectionDeadlineMs;
        // A launcher sends its message as it connects: it is usually there already.
        if (serve (c))
            ::close (fd);
        else
            connections.push_back (std::move (c));
    }
}

// Reads once and returns true when the caller should close the connection, false when more is to
// come. A single read per call keeps a busy client from holding up the others.
bool SingleInstance::serve (Connection& c)
{
    char chunk[kReadChunk];
    const ssize_t n = ::recv (c.fd, chunk, sizeof (chunk), 0);
    // Normal for a client just accepted that has sent nothing yet.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    if (n <= 0)
        return true; // closed or broken before the message was whole
    c.lastHeard = juce::Time::getMillisecondCounter();
    switch (c.parser.feed (chunk, static_cast<size_t> (n)))
    {
    case HandOverParser::State::reading:
        return false;
    case HandOverParser::State::malformed:
        return true;
    case HandOverParser::State::complete:
        break;
    }
    // Runs before the acknowledgement, so a launcher that gets the byte knows the names were
    // passed on. It is called on the listener thread, or on the caller's thread under
    // serveWaiting().
    if (receiver)
        receiver (c.parser.paths, c.parser.unreadableNames, c.parser.overlongNames);
    // One byte into an empty socket buffer: it never waits.
    [[maybe_unused]] const auto sent = ::send (c.fd, &kAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    return true;
}
} // namespace sx
