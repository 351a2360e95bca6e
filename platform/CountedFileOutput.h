#pragma once
// An output stream onto a file that counts every byte the disk takes. The framework's own file
// stream drops the rest of a write the system took only in part (a disk that fills up in the
// middle of a buffer) and so reports success for a file that lacks its end. This one writes until
// every byte is in or the system refuses with a reason, which is kept; finish() then checks that
// the file holds exactly what was written and waits for the disk. One thread at a time.
#include <juce_core/juce_core.h>

#include <vector>

namespace sx
{
class CountedFileOutputStream : public juce::OutputStream
{
public:
    // Opens the file for writing and empties it; the file is created when missing.
    explicit CountedFileOutputStream (const juce::File& file);
    ~CountedFileOutputStream() override;

    bool openedOk() const { return descriptor >= 0; }
    // Whether anything failed so far (opening included). The first failure's reason stays.
    bool failed() const { return reason.isNotEmpty(); }
    // The system's description of the first failure ("No space left on device").
    const juce::String& getFailure() const { return reason; }

    // Writes what is buffered, checks that the file is as long as the furthest byte written, makes
    // it reach the disk and closes it. False (with getFailure) when any of it, or any write
    // before, failed. Nothing can be written afterwards.
    bool finish();

    void flush() override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    bool write (const void* data, size_t size) override;

private:
    bool writeBuffered();
    bool writeAll (const char* data, size_t size);
    void fail (int code);

    int descriptor = -1;
    std::vector<char> buffer;
    size_t buffered = 0;
    juce::int64 position = 0; // where the next byte goes
    juce::int64 end = 0;      // one past the furthest byte written
    juce::String reason;

    JUCE_DECLARE_NON_COPYABLE (CountedFileOutputStream)
};
} // namespace sx
