#include "platform/CountedFileOutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sx
{
namespace
{
constexpr size_t kBufferBytes = 64 * 1024;
} // namespace

CountedFileOutputStream::CountedFileOutputStream (const juce::File& file)
{
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        fail (errno);
    else
        buffer.resize (kBufferBytes);
}

CountedFileOutputStream::~CountedFileOutputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

void CountedFileOutputStream::fail (int code)
{
    if (reason.isEmpty())
        reason = std::strerror (code != 0 ? code : EIO);
}

bool CountedFileOutputStream::writeAll (const char* data, size_t size)
{
    // The bytes go where the buffer starts: position counts what is buffered already.
    auto offset = static_cast<off_t> (position) - static_cast<off_t> (buffered);
    while (size > 0)
    {
        const auto count = ::pwrite (descriptor, data, size, offset);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            fail (errno);
            return false;
        }
        if (count == 0)
        {
            // The system took nothing and named no reason: the disk has no room left.
            fail (ENOSPC);
            return false;
        }
        data += count;
        size -= static_cast<size_t> (count);
        offset += count;
    }
    return true;
}

bool CountedFileOutputStream::writeBuffered()
{
    if (buffered == 0)
        return !failed();
    const bool ok = !failed() && writeAll (buffer.data(), buffered);
    buffered = 0;
    return ok;
}

void CountedFileOutputStream::flush()
{
    writeBuffered();
}

bool CountedFileOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0 || descriptor < 0 || !writeBuffered())
        return false;
    position = newPosition;
    return true;
}

bool CountedFileOutputStream::write (const void* data, size_t size)
{
    if (descriptor < 0 || failed())
        return false;
    const auto* bytes = static_cast<const char*> (data);
    if (buffered + size > buffer.size())
    {
        if (!writeBuffered())
            return false;
        if (size >= buffer.size())
        {
            if (!writeAll (bytes, size))
                return false;
            position += static_cast<juce::int64> (size);
            end = std::max (end, position);
            return true;
        }
    }
    std::memcpy (buffer.data() + buffered, bytes, size);
    buffered += size;
    position += static_cast<juce::int64> (size);
    end = std::max (end, position);
    return true;
}

bool CountedFileOutputStream::finish()
{
    if (descriptor < 0)
        return false;
    writeBuffered();
    if (!failed())
    {
        struct stat written
        {
        };
        if (::fstat (descriptor, &written) != 0)
            fail (errno);
        else if (written.st_size != static_cast<off_t> (end))
            reason = "The disk holds " + juce::String (static_cast<juce::int64> (written.st_size)) +
                     " of its " + juce::String (end) + " bytes";
        else if (::fsync (descriptor) != 0)
            fail (errno);
    }
    if (::close (descriptor) != 0)
        fail (errno);
    descriptor = -1;
    return !failed();
}
} // namespace sx
