// What the build writes for the desktop and the package, checked by the tools that read it: the AppStream
// metainfo, the desktop entry, the manual pages, the application icon at each size.

#include "BvCliRunner.h"
#include "core/BvVersion.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path PACKAGING = fs::path(BELVANE_BINARY_DIR) / "packaging";

struct Shell
{
    int Status = -1;
    std::string Out;   // standard output and error together
};

Shell RunShell(const std::string& iCommand)
{
    Shell aShell;
    FILE* aPipe = ::popen((iCommand + " 2>&1").c_str(), "r");
    if (!aPipe)
        return aShell;
    char aBuffer[4096];
    size_t aRead;
    while ((aRead = std::fread(aBuffer, 1, sizeof aBuffer, aPipe)) > 0)
        aShell.Out.append(aBuffer, aRead);
    const int aRaw = ::pclose(aPipe);
    aShell.Status = WIFEXITED(aRaw) ? WEXITSTATUS(aRaw) : -1;
    return aShell;
}

bool HasProgram(const std::string& iName)
{
    return RunShell("command -v " + iName).Status == 0;
}
}

TEST(PackageFiles, MetainfoIsValidAppStream)
{
    if (!HasProgram("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream)";
    const fs::path aMetainfo = PACKAGING / (std::string(BELVANE_APP_ID) + ".metainfo.xml");
    // --no-net: the screenshots are checked for their form, never fetched.
    const Shell aValidate = RunShell("appstreamcli validate --no-net " + Quote(aMetainfo.string()));
    EXPECT_EQ(aValidate.Status, 0) << aValidate.Out;

    const std::string aText = ReadFile(aMetainfo);
    EXPECT_NE(aText.find("<release version=\"" + std::string(BELVANE_VERSION) + "." + std::to_string(BELVANE_BUILD) + "\""),
              std::string::npos);
    EXPECT_NE(aText.find("<launchable type=\"desktop-id\">" + std::string(BELVANE_APP_ID) + ".desktop</launchable>"),
              std::string::npos);
}

TEST(PackageFiles, DesktopEntryIsValid)
{
    if (!HasProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    const Shell aValidate = RunShell("desktop-file-validate " + Quote(BELVANE_SOURCE_DIR "/packaging/belvane.desktop"));
    EXPECT_EQ(aValidate.Status, 0) << aValidate.Out;
    EXPECT_EQ(aValidate.Out, "");
}

// The pages render without a warning, and the companion's holds the usage of each of its commands.
TEST(PackageFiles, ManualPagesRenderAndListEveryCommand)
{
    if (!HasProgram("man"))
        GTEST_SKIP() << "man is not installed (Debian package man-db)";
    const BvScratchDir aScratch("bvmanpage");
    ASSERT_TRUE(aScratch.isReady());
    std::string aCompanion;
    for (const char* aPage : { "belvane", "belvane-cli", "belvane-sim" })
    {
        SCOPED_TRACE(aPage);
        const fs::path aFile = PACKAGING / "man" / (std::string(aPage) + ".1.gz");
        ASSERT_TRUE(fs::exists(aFile));
        // Warnings go to the error stream, the page to a file.
        const fs::path aRendered = aScratch.file(std::string(aPage) + ".txt");
        const Shell aMan = RunShell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " + Quote(aFile.string()) +
                                    " >" + Quote(aRendered.string()));
        EXPECT_EQ(aMan.Status, 0) << aMan.Out;
        EXPECT_EQ(aMan.Out, "");
        const std::string aText = ReadFile(aRendered);
        EXPECT_NE(aText.find(std::string(BELVANE_VERSION)), std::string::npos) << aText;
        if (std::string(aPage) == "belvane-cli")
            aCompanion = aText;
    }
    const BvCliRunner aCli("bvmanpage");
    const BvCliRun aUsage = aCli.run({ "--help" });
    ASSERT_EQ(aUsage.Status, 0);
    const std::string aCommands = aUsage.Out.substr(aUsage.Out.find("Commands:\n"));
    std::istringstream aLines(aCommands.substr(0, aCommands.find("\nOptions:")));
    int aCount = 0;
    for (std::string aLine; std::getline(aLines, aLine);)
        if (aLine.starts_with("  ") && aLine[2] != ' ')
        {
            const std::string aCommand = aLine.substr(2, aLine.find(' ', 2) - 2);
            EXPECT_NE(aCompanion.find("belvane-cli " + aCommand + " [OPTIONS]"), std::string::npos) << aCommand;
            ++aCount;
        }
    EXPECT_GT(aCount, 0) << aUsage.Out;
}

// The orange painted at each size of the icon theme: square, filled in the middle, clear in the corners.
TEST(PackageFiles, ApplicationIconAtEachSize)
{
    for (int aSize : { 16, 22, 24, 32, 48, 64, 128, 256 })
    {
        SCOPED_TRACE(aSize);
        const std::string aName = std::to_string(aSize) + "x" + std::to_string(aSize);
        const QImage aIcon(QString::fromStdString((PACKAGING / "icons/hicolor" / aName / "apps/belvane.png").string()));
        ASSERT_FALSE(aIcon.isNull());
        EXPECT_EQ(aIcon.size(), QSize(aSize, aSize));
        EXPECT_EQ(qAlpha(aIcon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(aIcon.pixel(aSize - 1, aSize - 1)), 0);
        const QColor aMiddle = aIcon.pixelColor(aSize / 2, aSize * 5 / 8);
        EXPECT_EQ(aMiddle.alpha(), 255);
        EXPECT_GT(aMiddle.red(), 200);
        EXPECT_LT(aMiddle.blue(), 80);
    }
}

// The pictures the metainfo's screenshots and the README show are in the repository, as pictures of a
// whole window kept small (scripts/pictures makes them); the French ones, when the README shows them, too.
TEST(PackageFiles, ScreenshotsAreInTheRepository)
{
    constexpr std::int64_t MAX_PICTURE_BYTES = 150 * 1024;
    const fs::path aSource = BELVANE_SOURCE_DIR;
    std::vector<std::string> aPictures;
    const auto Collect = [&aPictures](const std::string& iText, const std::string& iBefore, const std::string& iAfter) {
        for (std::size_t aAt = iText.find(iBefore); aAt != std::string::npos; aAt = iText.find(iBefore, aAt + 1))
        {
            const std::size_t aStart = aAt + iBefore.size();
            aPictures.push_back("docs/pictures/" + iText.substr(aStart, iText.find(iAfter, aStart) - aStart));
        }
    };
    const std::string aMetainfo = ReadFile(PACKAGING / (std::string(BELVANE_APP_ID) + ".metainfo.xml"));
    Collect(aMetainfo, "docs/pictures/", "</image>");
    const std::size_t aScreenshots = aPictures.size();
    EXPECT_EQ(aScreenshots, 6u) << aMetainfo;
    Collect(ReadFile(aSource / "README.md"), "](docs/pictures/", ")");
    EXPECT_GT(aPictures.size(), aScreenshots) << "the README shows no picture";
    for (const std::string& aPicture : aPictures)
    {
        SCOPED_TRACE(aPicture);
        const fs::path aFile = aSource / aPicture;
        ASSERT_TRUE(fs::exists(aFile));
        EXPECT_LE(static_cast<std::int64_t>(fs::file_size(aFile)), MAX_PICTURE_BYTES);
        const QImage aImage(QString::fromStdString(aFile.string()));
        ASSERT_FALSE(aImage.isNull());
        EXPECT_GE(aImage.width(), 1000);
        EXPECT_GE(aImage.height(), 600);
    }
}
