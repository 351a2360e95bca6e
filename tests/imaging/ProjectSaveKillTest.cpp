// A save killed at any moment (SIGKILL, so nothing of the writer runs afterwards) leaves the
// project path holding the old project or the new one, each whole, and nothing beside it that
// passes for a project. The writer is a child process (sx_project_writer_child) saving a large
// project over a small one; it is killed a chosen time after its temporary file appears.
#include "helpers/NoisePhoto.h"
#include "imaging/ProjectFile.h"
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
bool killSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.pixels, b.pixels, sizeof (SxPackedColor) * (size_t) a.width * (size_t) a.height) == 0;
}

// Everything in the folder but the project itself.
std::vector<std::string> othersBeside (const juce::File& project)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (project.getParentDirectory().getFullPathName().toStdString()))
        if (entry.path().filename().string() != project.getFileName().toStdString())
            names.push_back (entry.path().filename().string());
    return names;
}

constexpr int newWidth = 1200, newHeight = 900;
constexpr juce::uint32 oldSeed = 1, newSeed = 2;
} // namespace

TEST (ProjectSaveKill, AKilledSaveLeavesTheOldProjectOrTheNewOneWhole)
{
    const juce::File child (SX_PROJECT_WRITER_CHILD);
    ASSERT_TRUE (child.existsAsFile()) << child.getFullPathName();
    sxtest::TempFolder folder;
    const auto project = folder.child ("Board.jhp");
    const auto oldPhoto = sxtest::noisePhoto (64, 48, oldSeed);
    const auto newPhoto = sxtest::noisePhoto (newWidth, newHeight, newSeed);
    auto launch = [&] {
        return std::make_unique<sxtest::ProcessLaunch> (std::vector<std::string> {
            child.getFullPathName().toStdString(), project.getFullPathName().toStdString(),
            std::to_string (newWidth), std::to_string (newHeight), std::to_string (newSeed)});
    };

    // Left alone, the child replaces the project with the large one.
    {
        juce::String error;
        ASSERT_TRUE (sx::project::writeProjectFile (project, {}, *oldPhoto, 72.0f, 72.0f, nullptr, error)) << error;
        auto writer = launch();
        ASSERT_EQ (writer->waitFor (60000), 0);
        auto back = sx::project::readProjectFile (project, error);
        ASSERT_TRUE (back.has_value()) << error;
        ASSERT_TRUE (killSamePixels (*back->photo, *newPhoto));
        EXPECT_GT (project.getSize(), (juce::int64) newWidth * newHeight * 3) << "the photo does not compress";
        EXPECT_TRUE (othersBeside (project).empty());
    }

    // Killed at moments from the first byte of its temporary file to past the rename.
    int keptOld = 0, tookNew = 0, killedMidWrite = 0;
    for (const int delayMs : {0, 0, 1, 2, 4, 8, 15, 30, 60, 120, 250})
    {
        SCOPED_TRACE ("killed " + std::to_string (delayMs) + " ms after its temporary file appeared");
        juce::String error;
        ASSERT_TRUE (sx::project::writeProjectFile (project, {}, *oldPhoto, 72.0f, 72.0f, nullptr, error)) << error;
        const auto before = othersBeside (project);

        auto writer = launch();
        ASSERT_TRUE (writer->started());
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        bool temporarySeen = false;
        while (! temporarySeen && juce::Time::getMillisecondCounter() < end)
        {
            temporarySeen = othersBeside (project).size() > before.size();
            if (! temporarySeen)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        ASSERT_TRUE (temporarySeen) << "the writer never began";
        std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));
        const bool stillWriting = othersBeside (project).size() > before.size();
        ::kill (writer->processId(), SIGKILL);
        writer->waitFor (10000);

        auto back = sx::project::readProjectFile (project, error);
        ASSERT_TRUE (back.has_value()) << error;
        const bool isOld = killSamePixels (*back->photo, *oldPhoto);
        const bool isNew = killSamePixels (*back->photo, *newPhoto);
        EXPECT_TRUE (isOld || isNew) << "the project holds neither photo";
        keptOld += isOld ? 1 : 0;
        tookNew += isNew ? 1 : 0;
        killedMidWrite += stillWriting && isOld ? 1 : 0;

        // Whatever the kill left beside the project is no project: the open panel and drops only
        // take the project extension.
        for (const auto& name : othersBeside (project))
            EXPECT_FALSE (juce::File (folder.child (name)).hasFileExtension ("jhp")) << name;
    }
    EXPECT_GT (killedMidWrite, 0) << "no kill landed while the temporary file was being written";
    RecordProperty ("keptOld", keptOld);
    RecordProperty ("tookNew", tookNew);

    // The next save in the folder clears what killed writers left, and only that.
    juce::String error;
    const auto neighbour = folder.child (".Board.jhp.notes");
    ASSERT_TRUE (neighbour.replaceWithText ("a file of the user's"));
    ASSERT_TRUE (sx::project::writeProjectFile (project, {}, *oldPhoto, 72.0f, 72.0f, nullptr, error)) << error;
    EXPECT_EQ (othersBeside (project), std::vector<std::string> { neighbour.getFileName().toStdString() });
}
