#include "model/BuiltInPresetFiles.h"
#include "platform/ThreadRoom.h"
#include "platform/ThreadStart.h"
#include "model/Layer.h"
#include "imaging/PresetContainer.h"
#include "imaging/PropertyPairs.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/TextPieces.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace
{
// The record of the built-in files written into a preset folder, one "<name>\t<fingerprint>" line
// each.
constexpr const char* kBuiltInRecord = ".builtin-presets";
constexpr juce::int64 kMaxBuiltInRecordBytes = juce::int64{1} << 20;

juce::String fingerprint (const void* data, size_t size)
{
    // 64-bit FNV-1a: enough to tell the program's own bytes from a user's edit.
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const uint8_t*> (data)[i]) * 1099511628211ull;
    return juce::String::toHexString (static_cast<juce::int64> (h));
}

// A preset folder is the user's: a FIFO or a device by a built-in preset's name has no
// fingerprint (and so is never replaced), instead of blocking start-up.
juce::String fingerprintOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    return sx::readRegularFile (file, sx::kMaxPresetBytes, bytes) == sx::FileReadStatus::ok
               ? fingerprint (bytes.getData(), bytes.getSize())
               : juce::String();
}

// Whether anything has the name: a file, a folder, a device, or a symbolic link, dangling or not.
bool nameIsTaken (const juce::File& file)
{
    struct stat entry
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &entry) == 0;
}

// The record's names and fingerprints (empty when there is none, or it cannot be read), a name
// listed twice with its last fingerprint. Names are kept as the file system keeps them, letter case
// included, and gathered through a hash table; lines without a tab or a plain file name make
// nothing, so a record of a million lines reads at once.
juce::StringPairArray readRecord (const juce::File& record)
{
    juce::StringPairArray written (false);
    juce::MemoryBlock bytes;
    if (sx::readRegularFile (record, kMaxBuiltInRecordBytes, bytes) != sx::FileReadStatus::ok)
        return written;
    const auto text = sx::stringFromOutsideUtf8 (bytes.getData(), bytes.getSize()).value_or (juce::String());
    juce::StringArray names, fingerprints;
    for (const auto& line : sx::nonEmptyPieces (text, "\r\n"))
    {
        const auto tab = line.indexOfChar ('\t');
        if (tab < 0)
            continue;
        // The program lists plain file names only: a name holding a path was never written by it
        // (and the framework makes a file of "x////…" in time growing with its square).
        const auto name = line.substring (0, tab);
        if (!isPlainFileName (name))
            continue;
        names.add (name);
        fingerprints.add (line.substring (tab + 1));
    }
    sx::appendPairs (written, std::move (names), std::move (fingerprints));
    return written;
}

// The preset a file belongs to: its name without the extension.
juce::String presetOf (const juce::String& fileName)
{
    return fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}

// Of the presets, those the person has made their own or removed a file of: a recorded file of
// the preset that is gone or no longer matches its fingerprint, or anything else in the folder
// bearing the preset's name in any letter case. One walk over the record and one over the folder.
std::set<juce::String> presetsNotOursAndWhole (const juce::File& folder,
                                               const std::set<juce::String>& presets,
                                               const juce::StringPairArray& written)
{
    std::set<juce::String> touched;
    const auto& names = written.getAllKeys();
    for (int i = 0; i < names.size(); ++i)
    {
        const auto preset = presetOf (names[i]);
        if (presets.count (preset) > 0 && touched.count (preset) == 0 &&
            fingerprintOfFile (folder.getChildFile (names[i])) != written.getAllValues()[i])
            touched.insert (preset);
    }
    const auto recorded = sx::keyPositions (names);
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFile().getFileName();
        if (recorded.count (name) > 0)
            continue;
        const auto preset = presetOf (name);
        for (const auto& candidate : presets)
            if (preset.equalsIgnoreCase (candidate))
                touched.insert (candidate);
    }
    return touched;
}
} // namespace

bool writeBuiltInPresetFile (const Layer& layer, const juce::String& fileName, const void* data, int size)
{
    return writeBuiltInPresetFiles (layer, {{fileName, data, size}}).written.front();
}

juce::StringArray builtInPresetFilesNeverWritten (const Layer& layer, const juce::StringArray& fileNames)
{
    const auto written = readRecord (getLayerPresetFolder (layer).getChildFile (kBuiltInRecord));
    juce::StringArray missing;
    for (const auto& name : fileNames)
        if (!written.containsKey (name))
            missing.add (name);
    return missing;
}

BuiltInPresetFilesWritten writeBuiltInPresetFiles (const Layer& layer,
                                                   const std::vector<PresetFileBytes>& files,
                                                   BuiltInPresetWrite how)
{
    BuiltInPresetFilesWritten result;
    result.written.assign (files.size(), false);
    const juce::File folder = getLayerPresetFolder (layer);
    const auto record = folder.getChildFile (kBuiltInRecord);
    juce::StringPairArray written = readRecord (record);
    bool recordChanged = false;

    // The files to write: a file the user has (or one of ours that the user changed) is never
    // replaced. A name given twice is written once, with its last bytes, as writing one after the
    // other would leave it.
    std::vector<size_t> chosen;
    std::vector<juce::File> targets (files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto& f = files[i];
        targets[i] = getLayerPresetFile (layer, f.fileName);
        if (targets[i] == juce::File() || f.size < 0 || (f.data == nullptr && f.size > 0))
            continue;
        if (how == BuiltInPresetWrite::missingOnly)
        {
            if (written.containsKey (f.fileName))
                continue;
            if (nameIsTaken (targets[i]))
            {
                // Ours, whole, where the record's write failed: listed again. Otherwise the user's.
                if (const auto bytes = fingerprint (f.data, static_cast<size_t> (f.size));
                    fingerprintOfFile (targets[i]) == bytes)
                {
                    written.set (f.fileName, bytes);
                    recordChanged = true;
                }
                continue;
            }
        }
        else if (targets[i].exists() &&
                 (!written.containsKey (f.fileName) || fingerprintOfFile (targets[i]) != written[f.fileName]))
            continue;
        chosen.erase (std::remove_if (chosen.begin(), chosen.end(),
                                      [&] (size_t c) { return files[c].fileName == f.fileName; }),
                      chosen.end());
        chosen.push_back (i);
    }
    // A missing file completes its preset only while the person has left the preset as the
    // program wrote it.
    if (how == BuiltInPresetWrite::missingOnly && !chosen.empty())
    {
        std::set<juce::String> presets;
        for (size_t i : chosen)
            presets.insert (presetOf (files[i].fileName));
        const auto touched = presetsNotOursAndWhole (folder, presets, written);
        chosen.erase (std::remove_if (chosen.begin(), chosen.end(),
                                      [&] (size_t c)
                                      { return touched.count (presetOf (files[c].fileName)) > 0; }),
                      chosen.end());
    }

    // In the order given, as the record lists them.
    std::sort (chosen.begin(), chosen.end());
    // The files of one preset are written as a pair: each file's bytes are whole on the disk
    // before the one before it is renamed into place, and a failure anywhere leaves none of the
    // pair's new files (and those it replaces as they were), so a full disk never leaves a
    // thumbnail without its preset.
    std::vector<std::vector<size_t>> pairs;
    {
        std::vector<juce::String> pairNames;
        for (size_t k = 0; k < chosen.size(); ++k)
        {
            const auto preset = presetOf (files[chosen[k]].fileName);
            const auto found = std::find (pairNames.begin(), pairNames.end(), preset);
            if (found == pairNames.end())
            {
                pairNames.push_back (preset);
                pairs.push_back ({k});
            }
            else
                pairs[static_cast<size_t> (found - pairNames.begin())].push_back (k);
        }
    }
    std::vector<juce::String> errors (chosen.size());
    std::vector<char> ok (chosen.size(), 0);
    if (const auto made = chosen.empty() ? juce::Result::ok() : folder.createDirectory(); made.failed())
    {
        for (auto& error : errors)
            error = "The folder " + folder.getFullPathName().quoted() +
                    " could not be made: " + made.getErrorMessage() + ".";
    }
    else
    {
        // The pair's files from `from` on, the later ones inside the earlier one's write.
        std::function<bool (const std::vector<size_t>&, size_t, juce::String&)> writePairFrom =
            [&] (const std::vector<size_t>& pair, size_t from, juce::String& error)
        {
            const auto k = pair[from];
            const auto& f = files[chosen[k]];
            return sx::writeFileReplacing (
                targets[chosen[k]],
                [&] (const juce::File& temporary, juce::String& message)
                {
                    return sx::writeFileContents (
                               temporary,
                               [&] (juce::OutputStream& out)
                               { return f.size == 0 || out.write (f.data, static_cast<size_t> (f.size)); },
                               message) &&
                           (from + 1 == pair.size() || writePairFrom (pair, from + 1, message));
                },
                error);
        };
        // Each pair goes through its own temporary files and waits for the disk; the waits overlap
        // when the pairs are written side by side.
        std::atomic<size_t> next{0};
        auto writeSome = [&]
        {
            for (size_t p = next++; p < pairs.size(); p = next++)
            {
                juce::String error;
                const char written = writePairFrom (pairs[p], 0, error) ? 1 : 0;
                for (const auto k : pairs[p])
                {
                    ok[k] = written;
                    errors[k] = error;
                }
            }
        };
        std::vector<std::thread> writers;
        // As many writers as the limits on threads leave room for beside the start's own threads;
        // the pairs left to threads that cannot be made are written by the others, this one among them.
        const int wanted = pairs.empty() ? 0 : static_cast<int> (std::min<size_t> (pairs.size(), 8)) - 1;
        const auto threadCount = static_cast<size_t> (std::clamp (
            sx::threadsLeftToStart (wanted + sx::kThreadsLeftForOthers) - sx::kThreadsLeftForOthers, 0,
            wanted));
        writers.reserve (threadCount);
        for (size_t t = 0; t < threadCount; ++t)
        {
            auto writer = sx::startThreadIfPossible ("a built-in preset's writer", writeSome);
            if (!writer.joinable())
                break;
            writers.push_back (std::move (writer));
        }
        writeSome();
        for (auto& w : writers)
            w.join();
    }

    // The record lists the files once, after they are on disk.
    for (size_t k = 0; k < chosen.size(); ++k)
    {
        const auto& f = files[chosen[k]];
        if (ok[k] == 0)
        {
            result.failures.push_back ({targets[chosen[k]], errors[k]});
            continue;
        }
        written.set (f.fileName, fingerprint (f.data, static_cast<size_t> (f.size)));
        result.written[chosen[k]] = recordChanged = true;
    }
    if (recordChanged)
    {
        // A stream, not a growing string: the framework's append copies the whole text each time.
        juce::MemoryOutputStream text;
        for (int i = 0; i < written.size(); ++i)
            text << written.getAllKeys()[i] << "\t" << written.getAllValues()[i] << "\n";
        juce::String error;
        sx::writeFileReplacing (record, text.getData(), text.getDataSize(), error);
    }
    return result;
}
