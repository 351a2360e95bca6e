// Walks over folder trees of outside origin: links that loop, special files named like the files
// sought, names that are not UTF-8, and the bounds of depth, count and a stop request.
#include "platform/FolderWalk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::StringArray relativeNames (const sx::FolderWalkResult& result, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& file : result.files)
        names.add (file.getRelativePathFrom (root));
    return names;
}

void link (const juce::String& target, const juce::File& at)
{
    ASSERT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
}
} // namespace

TEST (FolderWalk, EveryFolderIsEnteredOnceAndOnlyRegularFilesAreReported)
{
    sxtest::TempFolder temp;
    const auto root = temp.child ("root");
    const auto outside = temp.child ("outside");
    for (const auto& folder : {root.getChildFile ("sub/deeper"), outside})
        ASSERT_TRUE (folder.createDirectory());
    root.getChildFile ("a.entry").replaceWithText ("a");
    root.getChildFile ("sub/b.entry").replaceWithText ("b");
    root.getChildFile ("sub/deeper/c.entry").replaceWithText ("c");
    root.getChildFile ("sub/other.txt").replaceWithText ("not sought");
    outside.getChildFile ("d.entry").replaceWithText ("d");
    // Links that loop back up, two links to one folder, a link out of the tree, to a file and to
    // nothing; a FIFO, a device, a folder and a socket-free special name, all named like entries.
    link (".", root.getChildFile ("l1"));
    link ("..", root.getChildFile ("sub/up"));
    link (root.getFullPathName(), root.getChildFile ("sub/deeper/top"));
    link (outside.getFullPathName(), root.getChildFile ("x-outside"));
    link (outside.getFullPathName(), root.getChildFile ("y-outside-again"));
    link ("a.entry", root.getChildFile ("linked.entry"));
    link ("missing", root.getChildFile ("dangling.entry"));
    link ("loop.entry", root.getChildFile ("loop.entry"));
    ASSERT_EQ (::mkfifo (root.getChildFile ("fifo.entry").getFullPathName().toRawUTF8(), 0600), 0);
    link ("/dev/zero", root.getChildFile ("zero.entry"));
    ASSERT_TRUE (root.getChildFile ("folder.entry").createDirectory());
    // Names the framework would misread: not UTF-8, and one it takes for the home folder.
    const auto badName = root.getFullPathName().toStdString() + "/ov\xc0\x80.entry";
    ASSERT_TRUE (juce::File (root.getChildFile ("a.entry"))
                     .copyFileTo (juce::File (root.getFullPathName() + "/~home.entry")));
    {
        FILE* f = std::fopen (badName.c_str(), "w");
        ASSERT_NE (f, nullptr);
        std::fclose (f);
    }

    const auto result = sx::findRegularFiles (root, ".entry");
    EXPECT_EQ (result.end, sx::FolderWalkEnd::complete);
    EXPECT_EQ (relativeNames (result, root),
               juce::StringArray ("a.entry", "linked.entry", "~home.entry", "sub/b.entry",
                                  "sub/deeper/c.entry", "x-outside/d.entry"));
    EXPECT_EQ (result.foldersEntered, 5); // root, folder.entry, sub, sub/deeper, outside
    for (const auto& file : result.files)
        EXPECT_TRUE (file.isAChildOf (root)) << file.getFullPathName();

    // A start that is no folder gives nothing, a FIFO included (it is never opened).
    for (const auto& start : {temp.child ("none"), root.getChildFile ("a.entry"),
                              root.getChildFile ("fifo.entry"), root.getChildFile ("dangling.entry")})
        EXPECT_EQ (sx::findRegularFiles (start, ".entry").end, sx::FolderWalkEnd::notAFolder)
            << start.getFileName();
}

TEST (FolderWalk, DepthCountAndStopRequestsBoundTheWalk)
{
    sxtest::TempFolder temp;
    const auto root = temp.child ("root");
    auto folder = root;
    for (int depth = 0; depth < 5; ++depth)
    {
        ASSERT_TRUE (folder.createDirectory());
        folder.getChildFile ("f" + juce::String (depth) + ".entry").replaceWithText ("x");
        folder = folder.getChildFile ("d");
    }
    const struct
    {
        const char* what;
        int maxDepth;
        size_t maxEntries;
        int stopAfterQuestions;
        sx::FolderWalkEnd end;
        int filesFound;
    } cases[] = {
        {"no bound reached", 8, 100, -1, sx::FolderWalkEnd::complete, 5},
        {"start folder only", 0, 100, -1, sx::FolderWalkEnd::complete, 1},
        {"two levels below", 2, 100, -1, sx::FolderWalkEnd::complete, 3},
        {"entry count", 8, 4, -1, sx::FolderWalkEnd::entryLimit, 2},
        {"stop asked at once", 8, 100, 0, sx::FolderWalkEnd::stopped, 0},
        {"stop asked before the third folder", 8, 100, 2, sx::FolderWalkEnd::stopped, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int questions = 0;
        sx::FolderWalkLimits limits;
        limits.maxDepth = c.maxDepth;
        limits.maxEntries = c.maxEntries;
        if (c.stopAfterQuestions >= 0)
            limits.shouldStop = [&] { return questions++ >= c.stopAfterQuestions; };
        const auto result = sx::findRegularFiles (root, ".entry", limits);
        EXPECT_EQ (result.end, c.end);
        EXPECT_EQ (static_cast<int> (result.files.size()), c.filesFound);
    }
}
