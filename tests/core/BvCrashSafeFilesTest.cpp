// The files the program saves (BvSavedFiles: the configuration, the device-name table, the export, the
// watch rules, the journal)
// survive a kill at any moment of a save and a full disk. A process running the saving loop of the
// helper bv-save-loop is killed at random moments, hundreds of times, and every file must always read
// whole, holding the version it held before the kill or one written after it; on a full disk (the
// helper in a private mount namespace) the old files stay whole and each failed save says so in one line.

#include "BvSavedFiles.h"
#include "BvTestSupport.h"
#include "core/BvJournal/BvJournalStore.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
const fs::path HELPER = fs::path(BELVANE_BINARY_DIR) / "bv-save-loop";
// Each file is under the knife this many times.
constexpr int KILL_ROUNDS = 500;
// Versions of one round are counted from round * VERSIONS_PER_ROUND, so that a version says which
// round wrote it.
constexpr int VERSIONS_PER_ROUND = 100000;

std::string ReadAll(const fs::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

// Starts a saving process in iDir: a fork of this test running the helper's saving loop (an exec of
// the helper costs more time at start than its saves take). It writes a byte to *oReady when it
// starts saving.
pid_t StartSaving(const fs::path& iDir, int iFirst, int iCount, int* oReady)
{
    int aPipe[2];
    if (::pipe2(aPipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t aPid = ::fork();
    if (aPid == 0)
    {
        ::close(aPipe[0]);
        ::_exit(::chdir(iDir.c_str()) == 0 ? BvSaveLoop(iFirst, iCount, aPipe[1]) : 127);
    }
    ::close(aPipe[1]);
    *oReady = aPipe[0];
    return aPid;
}

// Saves versions iFirst to iFirst + iCount - 1 to their end; the exit status, or -1.
int SaveVersions(const fs::path& iDir, int iFirst, int iCount)
{
    int aReady = -1;
    const pid_t aPid = StartSaving(iDir, iFirst, iCount, &aReady);
    if (aPid < 0)
        return -1;
    // Taken before the pipe closes: a byte written into a closed pipe would end the saving process.
    char aByte = 0;
    (void)!::read(aReady, &aByte, 1);
    ::close(aReady);
    int aStatus = 0;
    ::waitpid(aPid, &aStatus, 0);
    return WIFEXITED(aStatus) ? WEXITSTATUS(aStatus) : -1;
}

// A folder of its own on a memory file system when the machine has one: a kill leaves on any file
// system what the process had written, and the saves' syncs to a disk would make 500 rounds slow.
QString KillFolderTemplate()
{
    if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0)
        return QStringLiteral("/dev/shm/bvcrash-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/bvcrash-XXXXXX");
}

class BvCrashSafeFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_scratch.isReady());
        ASSERT_TRUE(fs::exists(HELPER)) << HELPER;
        ::setenv("BELVANE_SECRET", KEY, 1);
    }
    void TearDown() override { ::unsetenv("BELVANE_SECRET"); }

    BvScratchDir _scratch { "bvcrash" };
};
}

TEST_F(BvCrashSafeFiles, KillsAtRandomMomentsOfASaveLeaveEveryFileWhole)
{
    QTemporaryDir aFolder(KillFolderTemplate());
    ASSERT_TRUE(aFolder.isValid());
    const fs::path aDir = aFolder.path().toStdString();
    // How long one version of every file takes, so that the kills spread over two of them.
    const auto aStart = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveVersions(aDir, 0, 5), 0);
    const auto aCycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - aStart) / 5;
    std::map<std::string, int> aHeld;
    for (const BvSavedFile& aFile : BvSavedFiles())
    {
        std::string aWhy;
        const std::optional<int> aVersion = aFile.Check(aDir, aWhy);
        ASSERT_EQ(aVersion, 4) << aFile.Name << ": " << aWhy;
        aHeld[aFile.Name] = 4;
    }
    // Up to two whole cycles, so that kills reach the last file of the loop (the journal) as well.
    const long long aLongestDelay = std::clamp<long long>(2 * aCycle.count(), 500, 100000);

    std::mt19937 aRandom(std::random_device {}());
    std::uniform_int_distribution<long long> aDelay(0, aLongestDelay);
    std::map<std::string, int> aChanged;
    for (int aRound = 1; aRound <= KILL_ROUNDS; ++aRound)
    {
        const int aFirst = aRound * VERSIONS_PER_ROUND;
        int aReady = -1;
        const pid_t aPid = StartSaving(aDir, aFirst, 0, &aReady);
        ASSERT_GT(aPid, 0);
        char aByte = 0;
        ASSERT_EQ(::read(aReady, &aByte, 1), 1) << "the saving process did not start";
        ::close(aReady);
        std::this_thread::sleep_for(std::chrono::microseconds(aDelay(aRandom)));
        ::kill(aPid, SIGKILL);
        int aStatus = 0;
        ::waitpid(aPid, &aStatus, 0);
        ASSERT_TRUE(WIFSIGNALED(aStatus)) << "the saving process ended by itself in round " << aRound;

        for (const BvSavedFile& aFile : BvSavedFiles())
        {
            std::string aWhy;
            const std::optional<int> aVersion = aFile.Check(aDir, aWhy);
            ASSERT_TRUE(aVersion) << "round " << aRound << ", " << aFile.Name << ": " << aWhy;
            const bool aOld = *aVersion == aHeld[aFile.Name];
            const bool aNew = *aVersion >= aFirst && *aVersion < aFirst + VERSIONS_PER_ROUND;
            ASSERT_TRUE(aOld || aNew) << "round " << aRound << ", " << aFile.Name << " holds version " << *aVersion
                                      << " after " << aHeld[aFile.Name];
            aChanged[aFile.Name] += aNew ? 1 : 0;
            aHeld[aFile.Name] = *aVersion;
        }
    }
    // A test whose kills all came before or after every save would prove nothing.
    for (const BvSavedFile& aFile : BvSavedFiles())
    {
        std::cout << aFile.Name << ": " << KILL_ROUNDS << " kills, a new version in " << aChanged[aFile.Name]
                  << " of them (kills up to " << aLongestDelay << " us after saving began, in " << aDir << ")\n";
        EXPECT_GT(aChanged[aFile.Name], 0) << aFile.Name;
        EXPECT_LT(aChanged[aFile.Name], KILL_ROUNDS) << aFile.Name;
    }
    // What an interrupted save leaves beside the files: the temporary file it was writing (owner-only).
    int aLeftBehind = 0;
    for (const fs::directory_entry& aEntry : fs::directory_iterator(aDir))
        aLeftBehind += std::none_of(BvSavedFiles().begin(), BvSavedFiles().end(), [&](const BvSavedFile& iFile) {
            return aEntry.path().filename() == iFile.Name;
        });
    std::cout << aLeftBehind << " temporary files left behind by the kills\n";
}

// A disk that is full while the files are saved: every save fails with one line, and the old files
// stay whole. It needs a small disk of its own: a tmpfs mounted in a private mount namespace, which
// takes root.
TEST_F(BvCrashSafeFiles, AFullDiskLeavesTheOldFilesWholeAndSaysSoInOneLine)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small tmpfs to fill needs root (mounted in a private mount namespace through unshare)";
    if (!fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "no /usr/bin/unshare (util-linux) for a private mount namespace";

    const fs::path aDisk = _scratch.file("disk");
    const fs::path aOut = _scratch.file("out");
    for (const fs::path& aDir : { aDisk, aOut, aOut / "after" })
        fs::create_directory(aDir);
    // In the namespace: mount the small disk, save version 0, fill the disk, save version 1, and copy
    // out what the disk then holds (the mount is seen by nobody outside).
    const std::string aScript = R"(
mount -t tmpfs -o size=512k,mode=0700 belvane-full-disk "$1" 2>"$3/no-mount" || exit 0
rm -f "$3/no-mount"
cd "$1" || exit 1
"$2" 0 1 2>"$3/first.err" || exit 1
head -c 64M /dev/zero >filler 2>/dev/null
"$2" 1 1 2>"$3/err"
echo $? >"$3/status"
for aFile in *; do [ "$aFile" = filler ] || cp -p -- "$aFile" "$3/after/"; done
LC_ALL=C ls -A >"$3/listing"
)";
    const std::string aCommand = "/usr/bin/unshare --mount --propagation private /bin/sh -c '" + aScript + "' sh '"
        + aDisk.string() + "' '" + HELPER.string() + "' '" + aOut.string() + "'";
    const int aRun = std::system(aCommand.c_str());
    if (fs::exists(aOut / "no-mount"))
        GTEST_SKIP() << "no tmpfs can be mounted here: " << ReadAll(aOut / "no-mount");
    ASSERT_EQ(aRun, 0) << ReadAll(aOut / "first.err");
    ASSERT_TRUE(fs::exists(aOut / "status")) << ReadAll(aOut / "first.err");

    EXPECT_EQ(ReadAll(aOut / "status"), "1\n") << "the helper must fail";
    for (const BvSavedFile& aFile : BvSavedFiles())
    {
        std::string aWhy;
        EXPECT_EQ(aFile.Check(aOut / "after", aWhy), 0) << aFile.Name << ": " << aWhy;
    }
    // One line per failed save, each with the system's reason (SQLite's for the journal: a full disk
    // or the I/O error of its shared memory file on a full tmpfs).
    const std::string aErrors = ReadAll(aOut / "err");
    const std::string aFiles = "Cannot save configuration file. Error: No space left on device\n"
                               "Cannot save MacAddress file. Error: No space left on device\n"
                               "Error: No space left on device\n"
                               "Cannot save the watch rules. Error: No space left on device\n";
    EXPECT_EQ(aErrors.substr(0, aFiles.size()), aFiles);
    const std::string aJournal = aErrors.substr(std::min(aFiles.size(), aErrors.size()));
    EXPECT_EQ(aJournal.rfind("Journal: Journal.sqlite cannot be ", 0), 0u) << aJournal;
    EXPECT_EQ(std::count(aJournal.begin(), aJournal.end(), '\n'), 1) << aJournal;
    // And nothing left behind on the full disk but the journal's own companions (its write-ahead log
    // and shared memory, which the next program to open it takes up).
    std::string aExpected;
    std::vector<std::string> aNames { "filler" };
    for (const BvSavedFile& aFile : BvSavedFiles())
        aNames.push_back(aFile.Name);
    std::sort(aNames.begin(), aNames.end());
    for (const std::string& aName : aNames)
        aExpected += aName + "\n";
    std::string aListing;
    std::istringstream aLines(ReadAll(aOut / "listing"));
    for (std::string aLine; std::getline(aLines, aLine);)
        if (aLine != std::string(JOURNAL_FILE) + "-wal" && aLine != std::string(JOURNAL_FILE) + "-shm")
            aListing += aLine + "\n";
    EXPECT_EQ(aListing, aExpected);
    std::cout << "full disk: a 512 KiB tmpfs in a private mount namespace\n";
}
