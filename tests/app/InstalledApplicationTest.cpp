// The program as it is installed: `cmake --install` into a temporary DESTDIR lays out the
// executable, its resource pack, the desktop entry, the theme icons and the project file type;
// the installed executable (not the build tree's), started by its name from another folder, opens a
// photo and renders it with the installed pack; the Debian package names the libraries the program needs.
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <unistd.h>

namespace
{
const juce::File buildFolder (SX_BUILD_DIR);

bool isInstalled (const char* tool)
{
    return juce::File ("/usr/bin").getChildFile (tool).existsAsFile();
}

// A key of the desktop entry's main group.
juce::String desktopValue (const juce::StringArray& lines, const juce::String& key)
{
    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false);
    return {};
}

class InstalledApplication : public ::testing::Test
{
protected:
    // One installation for the whole suite, as a package build or a person would make it.
    static void SetUpTestSuite()
    {
        folder = new sxtest::TempFolder();
        installStatus = sxtest::runCommand (
            {SX_CMAKE_COMMAND, "--install", buildFolder.getFullPathName().toStdString(), "--prefix", "/usr"},
            &installLog, {{{"DESTDIR", root().getFullPathName().toStdString()}}, {}});
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_EQ (installStatus, 0) << installLog; }

    static juce::File root() { return folder->child ("root"); }
    static juce::File usr (const juce::String& path)
    {
        return root().getChildFile ("usr").getChildFile (path);
    }

    static inline sxtest::TempFolder* folder = nullptr;
    static inline int installStatus = -1;
    static inline juce::String installLog;
};
} // namespace

TEST_F (InstalledApplication, LaysOutProgramPackDesktopEntryIconsAndFileType)
{
    const auto program = usr ("bin/slatecraft");
    EXPECT_TRUE (program.existsAsFile());
    EXPECT_EQ (::access (program.getFullPathName().toRawUTF8(), X_OK), 0);
    const auto pack = usr ("share/slatecraft/Slatecraft.bin");
    EXPECT_EQ (pack.getSize(), buildFolder.getChildFile ("resources/Slatecraft.bin").getSize());

    // The icon at each theme size, a square picture of that size with transparent corners.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
    {
        const auto icon = usr ("share/icons/hicolor/" + juce::String (size) + "x" + juce::String (size) +
                               "/apps/slatecraft.png");
        const auto image = juce::ImageFileFormat::loadFrom (icon);
        ASSERT_TRUE (image.isValid()) << icon.getFullPathName();
        EXPECT_EQ (image.getWidth(), size);
        EXPECT_EQ (image.getHeight(), size);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (size / 2, size / 2).getAlpha(), 255);
    }

    // The desktop entry passes the desktop's own validator and names what was installed.
    const auto entry = usr ("share/applications/slatecraft.desktop");
    ASSERT_TRUE (isInstalled ("desktop-file-validate"))
        << "scripts/install-deps.sh installs desktop-file-utils";
    juce::String report;
    EXPECT_EQ (sxtest::runCommand ({"/usr/bin/desktop-file-validate", entry.getFullPathName().toStdString()},
                                   &report),
               0)
        << report;
    EXPECT_TRUE (report.trim().isEmpty()) << report; // no hints or warnings either
    juce::StringArray lines;
    lines.addLines (entry.loadFileAsString());
    EXPECT_EQ (desktopValue (lines, "Exec"), "slatecraft %F");
    EXPECT_EQ (desktopValue (lines, "Icon"), "slatecraft");
    EXPECT_EQ (desktopValue (lines, "Categories"), "Graphics;Photography;");
    EXPECT_EQ (desktopValue (lines, "StartupWMClass"), "Slatecraft"); // the window's class
    juce::StringArray types;
    types.addTokens (desktopValue (lines, "MimeType"), ";", {});
    for (const auto* type : {"image/jpeg", "image/png", "image/tiff", "image/x-nikon-nef",
                             "image/x-canon-cr2", "application/x-slatecraft-project"})
        EXPECT_TRUE (types.contains (type)) << type;

    // The project type the entry claims is the one the file-type declaration defines.
    const auto declaration = juce::parseXML (usr ("share/mime/packages/slatecraft.xml"));
    ASSERT_NE (declaration, nullptr);
    const auto* type = declaration->getChildByName ("mime-type");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getStringAttribute ("type"), "application/x-slatecraft-project");
    ASSERT_NE (type->getChildByName ("glob"), nullptr);
    EXPECT_EQ (type->getChildByName ("glob")->getStringAttribute ("pattern"), "*.jhp");
}

TEST_F (InstalledApplication, ProjectFileTypeCompilesIntoTheMimeDatabase)
{
    ASSERT_TRUE (isInstalled ("update-mime-database")) << "scripts/install-deps.sh installs shared-mime-info";
    const auto mime = usr ("share/mime");
    juce::String report;
    ASSERT_EQ (sxtest::runCommand (
                   {"/usr/bin/update-mime-database", "-V", mime.getFullPathName().toStdString()}, &report),
               0)
        << report;
    EXPECT_FALSE (report.containsIgnoreCase ("warning") || report.containsIgnoreCase ("error")) << report;
    EXPECT_TRUE (mime.getChildFile ("application/x-slatecraft-project.xml").existsAsFile());
    EXPECT_TRUE (
        mime.getChildFile ("globs2").loadFileAsString().contains ("application/x-slatecraft-project:*.jhp"));
}

TEST_F (InstalledApplication, InstalledProgramRendersAPhotoWithTheInstalledPack)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";
    ASSERT_TRUE (isInstalled ("xdotool") && isInstalled ("import"));

    // A photo of stripes, so that the chalk effect finds edges to draw.
    juce::Image photo (juce::Image::RGB, 480, 360, true);
    {
        juce::Graphics g (photo);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        for (int x = 0; x < 480; x += 60)
            g.fillRect (x, 0, 30, 360);
    }
    const auto photoFile = folder->child ("stripes.png");
    {
        juce::FileOutputStream out (photoFile);
        juce::PNGImageFormat().writeImageToStream (photo, out);
    }
    const auto run = folder->child ("run");
    run.getChildFile ("runtime").createDirectory();
    const auto output = run.getChildFile ("output.txt");
    sxtest::ProcessLaunch::Options options;
    options.outputFile = output;
    options.environment = {{"XDG_RUNTIME_DIR", run.getChildFile ("runtime").getFullPathName().toStdString()},
                           {"XDG_CONFIG_HOME", run.getChildFile ("config").getFullPathName().toStdString()},
                           {"XDG_DATA_HOME", run.getChildFile ("data").getFullPathName().toStdString()},
                           {"JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu"},
                           {"SX_RESOURCE_PACK", std::nullopt},
                           {"ASAN_OPTIONS", sxtest::applicationAsanOptions()}};
    // Started by its name through the search path from the photo's folder, as a person types
    // "slatecraft stripes.png" in a shell (the desktop entry runs "slatecraft %F" the same way):
    // the program finds its pack from where it is installed, not from the name or the folder.
    options.environment["PATH"] = usr ("bin").getFullPathName().toStdString() + ":" +
                                  juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin").toStdString();
    sxtest::ProcessLaunch program ({"/bin/sh", "-c", "cd \"$1\" && exec slatecraft \"$2\"", "sh",
                                    photoFile.getParentDirectory().getFullPathName().toStdString(),
                                    photoFile.getFileName().toStdString()},
                                   options);
    ASSERT_TRUE (program.started());
    ASSERT_TRUE (
        sxtest::waitUntil ([&] { return output.loadFileAsString().contains ("Render Complete"); }, 90000))
        << output.loadFileAsString();
    EXPECT_FALSE (output.loadFileAsString().contains ("No resource pack")) << output.loadFileAsString();

    // The program's window as the display shows it.
    juce::String windows;
    ASSERT_TRUE (sxtest::waitUntil (
        [&]
        {
            return sxtest::runCommand ({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                        std::to_string (program.processId())},
                                       &windows) == 0 &&
                   windows.trim().isNotEmpty();
        }));
    juce::StringArray ids;
    ids.addLines (windows.trim());
    const auto shot = run.getChildFile ("window.png");

    // The canvas shows a chalkboard: dark slate carrying the smudges of the pack's "Erased Board"
    // pictures (without the pack the slate is nearly one flat colour: about 40 shades against
    // 200), and chalk where the stripes are. The window is looked at until it shows that.
    struct Look
    {
        int slate = 0, chalkInBoard = 0, boardArea = 1;
        size_t slateShades = 0;
    } look;
    const auto lookAtWindow = [&]
    {
        // Other tests' windows may share the display and cover this one.
        sxtest::runCommand ({"/usr/bin/xdotool", "windowraise", ids[ids.size() - 1].toStdString()});
        if (sxtest::runCommand ({"/usr/bin/import", "-window", ids[ids.size() - 1].toStdString(),
                                 shot.getFullPathName().toStdString()}) != 0)
            return false;
        const auto window = juce::ImageFileFormat::loadFrom (shot);
        if (!window.isValid())
            return false;
        look = {};
        std::set<int> shades;
        juce::Rectangle<int> board;
        for (int y = 0; y < window.getHeight(); ++y)
            for (int x = 0; x < window.getWidth(); ++x)
            {
                const auto c = window.getPixelAt (x, y);
                if ((c.getRed() + c.getGreen() + c.getBlue()) / 3 < 90 && c.getGreen() >= c.getRed())
                {
                    ++look.slate;
                    shades.insert (c.getRed() << 16 | c.getGreen() << 8 | c.getBlue());
                    board =
                        board.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : board.getUnion ({x, y, 1, 1});
                }
            }
        look.slateShades = shades.size();
        look.boardArea = std::max (1, board.getWidth() * board.getHeight());
        for (int y = board.getY(); y < board.getBottom(); ++y)
            for (int x = board.getX(); x < board.getRight(); ++x)
                if (window.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++look.chalkInBoard;
        return look.slate > window.getWidth() * window.getHeight() / 6 && look.slateShades > 120 &&
               look.chalkInBoard > look.boardArea / 20;
    };
    EXPECT_TRUE (sxtest::waitUntil (lookAtWindow))
        << "slate pixels " << look.slate << ", slate shades " << look.slateShades << ", chalk pixels "
        << look.chalkInBoard << " of " << look.boardArea;

    program.interrupt();
    EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 0);
}

TEST_F (InstalledApplication, DebianPackageNamesTheLibrariesItNeeds)
{
    ASSERT_TRUE (isInstalled ("dpkg-deb") && isInstalled ("dpkg-shlibdeps"))
        << "scripts/install-deps.sh installs dpkg-dev";
    const auto out = folder->child ("deb");
    juce::String report;
    ASSERT_EQ (
        sxtest::runCommand ({SX_CPACK_COMMAND, "-G", "DEB", "--config",
                             buildFolder.getChildFile ("CPackConfig.cmake").getFullPathName().toStdString(),
                             "-B", out.getFullPathName().toStdString()},
                            &report, {}, 300000),
        0)
        << report;
    const auto packages = out.findChildFiles (juce::File::findFiles, false, "slatecraft_*.deb");
    ASSERT_EQ (packages.size(), 1) << report;
    EXPECT_EQ (packages[0].getFileName(), "slatecraft_1.14.0_amd64.deb");

    juce::String info;
    ASSERT_EQ (sxtest::runCommand (
                   {"/usr/bin/dpkg-deb", "--info", packages[0].getFullPathName().toStdString()}, &info),
               0);
    juce::StringArray lines;
    lines.addLines (info);
    juce::String depends;
    for (const auto& line : lines)
        if (line.trim().startsWith ("Depends:"))
            depends = line.fromFirstOccurrenceOf (":", false, false);
    // Linked libraries (found by dpkg-shlibdeps) and those the framework or the program opens at
    // run time.
    for (const auto* package : {"libc6", "libtiff6", "libexiv2-27", "liblcms2-2", "libraw20", "libopenjp2-7",
                                "libcups2", "libcurl3-gnutls", "libglib2.0-0", "libfreetype6", "libpng16-16",
                                "libjpeg62-turbo", "libsodium23", "libx11-6", "libxrandr2", "libgl1", "fonts-dejavu-core"})
        EXPECT_TRUE (depends.contains (package)) << package << " missing from" << depends;

    juce::String contents;
    ASSERT_EQ (
        sxtest::runCommand ({"/usr/bin/dpkg-deb", "--contents", packages[0].getFullPathName().toStdString()},
                            &contents),
        0);
    for (const auto* path :
         {"./usr/bin/slatecraft", "./usr/share/slatecraft/Slatecraft.bin",
          "./usr/share/applications/slatecraft.desktop", "./usr/share/mime/packages/slatecraft.xml",
          "./usr/share/icons/hicolor/256x256/apps/slatecraft.png"})
        EXPECT_TRUE (contents.contains (path)) << path;
}
