#pragma once
// One running copy of the application per user, and the hand-over of a later launch's files to it.
//
// The first copy takes an exclusive lock on "instance.lock" and listens on the Unix socket
// "instance.sock", both in a folder of the user's own: "$XDG_RUNTIME_DIR/<app>" (or, when that
// variable is unset or relative, "/tmp/<app>-<uid>"), created with mode 0700 and refused when it
// is a symbolic link, belongs to another user or is open to others. A later copy finds the lock
// taken, connects, sends its paths and waits for the first copy's acknowledgement; it then ends.
//
// Both ends check the peer's user id (SO_PEERCRED) and drop a peer of another user. The message
// is bounded: at most kMaxPaths paths of at most kMaxPathBytes bytes each, and the listener refuses
// a message beyond those bounds whole. So the later launch never sends one: more names go in
// several messages, and a name longer than kMaxPathBytes (no file has such a path) travels as a
// mark that it was too long, with its last part shortened, for the running copy to tell of it. A
// name on the later launch's command line that is not valid UTF-8 cannot become a path; it travels
// as its bytes, and the running copy, which judges every name it receives, hands it to the receiver
// as an unreadable name (in printable form) so that the person is told there, as a first launch
// tells of one.
//
// One listener thread serves every connection side by side from one poll loop (or, when no thread
// can be made for it, the caller's calls of serveWaiting do, without waiting): up to
// kMaxConnections at once, each closed at its deadline (kConnectionDeadlineMs after it was
// accepted, however slowly it sends), and a new connection is still accepted when all are taken:
// the one that has been idle longest is closed for it. So silent or dripping clients cannot keep a
// later launch out. A later launch tries again (a new connection) when its connection is refused
// or closed before the acknowledgement, until kHandOverDeadlineMs have passed; then it reports
// that the running copy did not answer.
//
// Wire format (native byte order, the same machine on both ends): the four bytes "SXH1", a
// uint32 count, then per name a uint32 byte length and its bytes (UTF-8 for every path); the reply
// is the one byte 'K' once every name has been read. A name whose first byte is NUL (which no path
// and no command-line argument holds) stands for a name too long to send: the UTF-8 after the NUL
// is that name's last part, at most kOverlongNameShown characters, shortened in the middle.
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sx
{
class SingleInstance
{
public:
    static constexpr uint32_t kMaxPaths = 1024;
    static constexpr uint32_t kMaxPathBytes = 16384;
    static constexpr size_t kMaxConnections = 16;
    // Shorter than a client's wait, so a stalled client never outlasts the next one's patience.
    static constexpr int kConnectionDeadlineMs = 2000;
    static constexpr int kHandOverDeadlineMs = 5000;
    // The longest part of a name too long to send that is sent to be told of, in characters.
    static constexpr int kOverlongNameShown = 255;

    // Called on the listener thread with the paths of one hand-over, the names in it that are
    // not valid UTF-8 (in printable form, see printableBytes) and the shortened last parts of the
    // names that were too long to send.
    using Receiver = std::function<void (const std::vector<juce::String>& paths,
                                         const std::vector<juce::String>& unreadableNames,
                                         const std::vector<juce::String>& overlongNames)>;

    enum class Outcome
    {
        primary,    // this copy holds the lock; startListening hands later launches over
        handedOver, // another copy runs and has acknowledged the paths: end this one
        failed      // another copy runs but the hand-over did not complete (see errorMessage)
    };

    // Tries to become the running copy of the named application; when another copy runs, sends
    // it the paths (made absolute against the current folder by fileFromPathName) and, after them,
    // the bytes of the names that are not valid UTF-8 instead, kMaxPaths names a message; a name
    // longer than kMaxPathBytes goes as the mark of one too long. The outcome is handedOver once
    // every message is acknowledged. A folder or socket that cannot be set up makes this copy run
    // on its own as the primary, without a listener.
    static std::unique_ptr<SingleInstance> claim (const juce::String& appName,
                                                  const std::vector<juce::String>& paths, Outcome& outcome,
                                                  juce::String& errorMessage,
                                                  const std::vector<std::string>& unreadableNames = {});

    ~SingleInstance();
    SingleInstance (const SingleInstance&) = delete;
    SingleInstance& operator= (const SingleInstance&) = delete;

    // Whether a path is too long to hand over (longer than kMaxPathBytes in UTF-8): it names no
    // file either, and is told of as such a name, in either copy.
    static bool isTooLongToHandOver (const juce::String& path);
    // How a name too long to hand over is told of: the last part of its printable form (of a
    // folder's name, the folder's last part), cut in the middle to kOverlongNameShown characters.
    static juce::String overlongNameShown (const juce::String& printable);

    // Starts the listener thread (once); later launches' paths go to the receiver. False when no
    // thread can be made for it: later launches' connections then wait (the system holds them,
    // within each launch's patience) for serveWaiting.
    bool startListening (Receiver receiver);

    // For a copy whose listener thread could not be made: serves, without waiting, what later
    // launches have connected or sent since the last call, as the listener thread would, calling
    // the receiver on this thread. Call it now and then (a tenth of a second apart, say) on one
    // thread, the message thread's timer for one. Does nothing while the listener thread runs.
    void serveWaiting();

    // Whether this copy accepts hand-overs (false when the socket could not be set up).
    bool isListening() const { return listenFd >= 0; }

    // The private folder of the named application's lock and socket; created (0700) when missing.
    // A default File when it cannot be made safe.
    static juce::File runtimeFolder (const juce::String& appName, juce::String& errorMessage);

    // Reads one hand-over message from a connected socket (the listener's side of the wire
    // format) before the deadline (milliseconds counter); false when it is malformed, too large,
    // cut short or late, or when wakeFd (if not -1) becomes readable. Names that are not valid
    // UTF-8 go, in printable form, to unreadableNames, and the marks of names too long to send to
    // overlongNames, when given.
    static bool readHandOver (int fd, std::vector<juce::String>& paths, juce::uint32 deadline,
                              int wakeFd = -1, std::vector<juce::String>* unreadableNames = nullptr,
                              std::vector<juce::String>* overlongNames = nullptr);

private:
    struct Connection;

    SingleInstance (int lockFd, int listenFd, juce::File socketFile);
    void listenLoop();
    // One round of the listener's: waits (when mayWait) until a client connects or sends, a
    // connection's deadline passes or the listener is woken to stop, then serves what has come;
    // false once it is to stop.
    bool serveRound (std::vector<Connection>& connections, bool mayWait);
    void acceptWaiting (std::vector<Connection>& connections);
    // Reads what the connection has sent; true when it is finished with (answered or refused).
    bool serve (Connection& connection);

    int lockFd = -1;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    juce::File socketFile;
    Receiver receiver;
    std::thread listener;
    // The connections served by serveWaiting, without the listener thread.
    std::vector<Connection> heldConnections;
    std::atomic<bool> stopping{false};
};
} // namespace sx
