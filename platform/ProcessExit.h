#pragma once
// Ending the process on quit: what must survive is saved before, files still being written are
// waited for, and then the process ends at once with the given status, without running
// destructors or exit handlers (standard output and error are flushed first).
//
// Writers that may still run when the user quits (photos encoded in the background, for example)
// hold a FileWriteInProgress for as long as they write.
namespace sx
{
class FileWriteInProgress
{
public:
    FileWriteInProgress();
    ~FileWriteInProgress();
    FileWriteInProgress (const FileWriteInProgress&) = delete;
    FileWriteInProgress& operator= (const FileWriteInProgress&) = delete;
};

// How many FileWriteInProgress objects live right now.
int filesBeingWritten();

// Blocks until no file is being written or the time-out (milliseconds; negative waits without a
// limit) has passed; true when none is being written.
bool waitForFileWrites (int timeoutMs);

// Waits for the files being written, then ends the process with the status.
[[noreturn]] void exitProcess (int status);
} // namespace sx
