// The Debian package from end to end. CPack builds it once from this build tree; dpkg installs it into a
// scratch root of its own (its own package database, the maintainer scripts run as on a computer, with
// DPKG_ROOT naming that root), so the computer's own installation never changes and packages tested side
// by side never meet. The installed companion and window run against the simulator; removal keeps the
// installation's key and the user's files, a reinstallation keeps the key, purge deletes it.
//
// It needs root (dpkg gives the installed files to root) and dpkg; run as another user it exits 77, which
// ctest reports as skipped.

#include "BvCliRunner.h"
#include "BvTestSupport.h"
#include "core/BvTools/BvJson.h"
#include "core/BvVersion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
const std::string APP_ID = BELVANE_APP_ID;
// The package's version is the project's: the version and the build.
const std::string PACKAGE_VERSION = std::string(BELVANE_VERSION) + "." + std::to_string(BELVANE_BUILD);
constexpr int SKIPPED = 77;

// A start-up that has not reached the router's event channel by then has failed; the bound is wide
// because the machine is shared.
constexpr auto WINDOW_START_LIMIT = 120s;
// How long the window then runs with its workers before it is closed.
constexpr auto WINDOW_RUN_TIME = 3s;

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

// Every file under iDir with its contents, to show that nothing there changed.
std::map<std::string, std::string> Snapshot(const fs::path& iDir)
{
    std::map<std::string, std::string> aFiles;
    for (const fs::directory_entry& aEntry : fs::recursive_directory_iterator(iDir))
        aFiles[fs::relative(aEntry.path(), iDir).string()] = aEntry.is_regular_file() ? ReadFile(aEntry.path()) : "(folder)";
    return aFiles;
}

std::vector<std::string> Lines(const std::string& iText)
{
    std::vector<std::string> aLines;
    std::istringstream aStream(iText);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

// The package built once for the whole program, in a scratch folder of its own.
struct BuiltPackage
{
    BvScratchDir Scratch { "bvpackage" };
    fs::path Deb;
    std::string CpackOutput;
};

BuiltPackage& Package()
{
    static BuiltPackage sPackage;
    static const bool sBuilt = [] {
        const fs::path aOut = sPackage.Scratch.file("cpack");
        const Shell aCpack = RunShell("cd " + Quote(BELVANE_BINARY_DIR) + " && " + Quote(BELVANE_CPACK) +
                                      " -G DEB -B " + Quote(aOut.string()));
        sPackage.CpackOutput = aCpack.Out;
        if (aCpack.Status == 0)
            for (const fs::directory_entry& aEntry : fs::directory_iterator(aOut))
                if (aEntry.path().extension() == ".deb")
                    sPackage.Deb = aEntry.path();
        return true;
    }();
    (void)sBuilt;
    return sPackage;
}

class PackageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_scratch.isReady());
        ASSERT_FALSE(Package().Deb.empty()) << "cpack -G DEB failed:\n" << Package().CpackOutput;
        _root = _scratch.file("root");
        _home = _scratch.file("home");
        _tmp = _scratch.file("tmp");
        // The folders of an empty dpkg database in the scratch root.
        for (const fs::path& aDir : { _root / "var/lib/dpkg/info", _root / "var/lib/dpkg/updates", _home, _tmp })
            fs::create_directories(aDir);
        std::ofstream(_root / "var/lib/dpkg/status");
        fs::permissions(_tmp, fs::perms::owner_all, fs::perm_options::replace);
    }

    // dpkg on the scratch root; the maintainer scripts see the user's HOME, so that any touch of it shows.
    Shell dpkg(const std::string& iAction) const
    {
        return RunShell("HOME=" + Quote(_home.string()) + " dpkg --root=" + Quote(_root.string()) +
                        " --log=" + Quote(_scratch.file("dpkg.log").string()) +
                        // The package's dependencies are this computer's packages, which the scratch root's own
                        // database does not list; ContentsAndDependencies checks them against the computer's.
                        " --force-depends --force-script-chrootless " + iAction);
    }

    Shell install() const { return dpkg("--install " + Quote(Package().Deb.string())); }

    // The environment of a user of the installed programs: a home and a temporary folder of the test's own,
    // and no key but the installation's.
    std::vector<std::string> userEnv() const
    {
        return { "-u", "BELVANE_SECRET", "HOME=" + _home.string(), "TMPDIR=" + _tmp.string(),
                 "XDG_RUNTIME_DIR=" + _tmp.string(), "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8" };
    }

    BvCliRun runInstalled(const std::string& iProgram, const std::vector<std::string>& iArgs,
                          const std::string& iStdin = {}) const
    {
        return _cli.run(iArgs, iStdin, userEnv(), _root / "usr/bin" / iProgram);
    }

    fs::path key() const { return _root / "usr/share/belvane/secret.key"; }

    BvScratchDir _scratch { "bvpkgroot" };
    BvCliRunner _cli { "bvpkgcli" };
    fs::path _root, _home, _tmp;
};

// The window from the package, started as a user would and closed after a while.
class InstalledWindow
{
public:
    InstalledWindow(const fs::path& iProgram, const std::vector<std::string>& iEnv, const fs::path& iErr)
    {
        std::vector<std::string> aArgs = { "/usr/bin/env" };
        aArgs.insert(aArgs.end(), iEnv.begin(), iEnv.end());
        aArgs.push_back(iProgram.string());
        std::vector<char*> aArgv;
        for (std::string& aArg : aArgs)
            aArgv.push_back(aArg.data());
        aArgv.push_back(nullptr);

        posix_spawn_file_actions_t aActions;
        posix_spawn_file_actions_init(&aActions);
        posix_spawn_file_actions_addopen(&aActions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&aActions, 1, iErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&aActions, 1, 2);
        if (posix_spawn(&_pid, aArgv[0], &aActions, nullptr, aArgv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&aActions);
    }
    ~InstalledWindow() { close(); }

    bool started() const { return _pid > 0; }

    // True while the program runs.
    bool running()
    {
        if (_pid <= 0)
            return false;
        int aRaw = 0;
        if (::waitpid(_pid, &aRaw, WNOHANG) == 0)
            return true;
        _pid = -1;
        _exit = WIFEXITED(aRaw) ? WEXITSTATUS(aRaw) : -1;
        return false;
    }

    void close()
    {
        if (!running())
            return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

    int exitStatus() const { return _exit; }

private:
    pid_t _pid = -1;
    int _exit = -1;
};
}

// The package holds the programs, the desktop files, the manual pages and the unit, never a key, and
// declares what it needs, all of which this computer has (scripts/install-deps installs it).
TEST_F(PackageTest, ContentsAndDependencies)
{
    const std::string aDeb = Quote(Package().Deb.string());
    const std::vector<std::string> aArchitecture = Lines(RunShell("dpkg --print-architecture").Out);
    ASSERT_EQ(aArchitecture.size(), 1u);
    EXPECT_EQ(Package().Deb.filename().string(), "belvane_" + PACKAGE_VERSION + "_" + aArchitecture[0] + ".deb");

    const Shell aFields = RunShell("dpkg-deb --field " + aDeb + " Package Version Depends");
    ASSERT_EQ(aFields.Status, 0) << aFields.Out;
    EXPECT_NE(aFields.Out.find("Package: belvane\n"), std::string::npos) << aFields.Out;
    EXPECT_NE(aFields.Out.find("Version: " + PACKAGE_VERSION + "\n"), std::string::npos) << aFields.Out;
    // From the linked libraries, and the plugins Qt loads at run time.
    for (const char* aNeeded : { "libqt6widgets6", "libqt6core6", "libcurl4", "libssl3", "libqt6sql6-sqlite", "qt6-qpa-plugins" })
        EXPECT_NE(aFields.Out.find(aNeeded), std::string::npos) << aNeeded << "\n" << aFields.Out;

    // Any one of a dependency's alternatives installed will do; the versions asked for are those of this
    // computer's own libraries.
    std::stringstream aDepends(RunShell("dpkg-deb --field " + aDeb + " Depends").Out);
    for (std::string aDependency; std::getline(aDepends, aDependency, ',');)
    {
        bool aFound = false;
        std::stringstream aAlternatives(aDependency);
        for (std::string aName; !aFound && std::getline(aAlternatives, aName, '|');)
        {
            aName = aName.substr(aName.find_first_not_of(" \n"));
            aName = aName.substr(0, aName.find_first_of(" (\n"));
            aFound = RunShell("dpkg-query -W -f='${db:Status-Status}' " + Quote(aName)).Out == "installed";
        }
        EXPECT_TRUE(aFound) << "not installed here:" << aDependency;
    }

    const Shell aList = RunShell("dpkg-deb --contents " + aDeb);
    ASSERT_EQ(aList.Status, 0) << aList.Out;
    std::set<std::string> aFiles;
    for (const std::string& aLine : Lines(aList.Out))
        aFiles.insert(aLine.substr(aLine.find("./") + 1));
    std::vector<std::string> aExpected = {
        "/usr/bin/belvane", "/usr/bin/belvane-cli", "/usr/bin/belvane-sim", "/usr/libexec/belvane/belvane-keygen",
        "/usr/share/applications/" + APP_ID + ".desktop", "/usr/share/metainfo/" + APP_ID + ".metainfo.xml",
        "/usr/share/man/man1/belvane.1.gz", "/usr/share/man/man1/belvane-cli.1.gz", "/usr/share/man/man1/belvane-sim.1.gz",
        "/usr/lib/systemd/user/belvane-watch.service", "/usr/share/doc/belvane/copyright", "/usr/share/doc/belvane/changelog.gz",
    };
    for (int aSize : { 16, 22, 24, 32, 48, 64, 128, 256 })
        aExpected.push_back("/usr/share/icons/hicolor/" + std::to_string(aSize) + "x" + std::to_string(aSize) + "/apps/belvane.png");
    for (const std::string& aFile : aExpected)
        EXPECT_TRUE(aFiles.count(aFile)) << aFile << "\n" << aList.Out;
    for (const std::string& aFile : aFiles)
        EXPECT_EQ(aFile.find("secret.key"), std::string::npos) << aFile;
    // The programs are stripped: their debugging information stays in the build.
    const fs::path aWindow = _scratch.file("belvane");
    ASSERT_EQ(RunShell("dpkg-deb --fsys-tarfile " + aDeb + " | tar -xO ./usr/bin/belvane >" + Quote(aWindow.string())).Status, 0);
    const Shell aSections = RunShell("readelf --section-headers " + Quote(aWindow.string()));
    EXPECT_NE(aSections.Out.find(".text"), std::string::npos) << aSections.Out;
    EXPECT_EQ(aSections.Out.find(".debug_info"), std::string::npos);
}

// Install, run the companion and the window against the simulator, remove, install again, purge.
TEST_F(PackageTest, InstallRunRemoveAndPurge)
{
    const Shell aInstall = install();
    ASSERT_EQ(aInstall.Status, 0) << aInstall.Out;
    for (const char* aProgram : { "usr/bin/belvane", "usr/bin/belvane-cli", "usr/bin/belvane-sim" })
        EXPECT_TRUE(fs::exists(_root / aProgram)) << aProgram;

    // postinst made the installation's key: 32 random bytes in URL-safe base64, readable by every user.
    ASSERT_TRUE(fs::exists(key())) << aInstall.Out;
    const std::string aKey = ReadFile(key());
    EXPECT_EQ(aKey.size(), 45u);
    EXPECT_EQ(fs::status(key()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(dpkg("--listfiles belvane").Out.find("secret.key"), std::string::npos) << "the key is not the package's";

    // The installed metainfo finds its desktop entry (and the validator its other faults).
    if (RunShell("command -v appstreamcli").Status == 0)
    {
        const Shell aTree = RunShell("appstreamcli validate-tree --no-net " + Quote(_root.string()));
        EXPECT_EQ(aTree.Status, 0) << aTree.Out;
    }

    // The watcher's unit names the installed companion; systemd checks it where systemd is installed.
    const std::string aUnit = ReadFile(_root / "usr/lib/systemd/user/belvane-watch.service");
    EXPECT_NE(aUnit.find("\nExecStart=/usr/bin/belvane-cli watch\n"), std::string::npos) << aUnit;
    EXPECT_NE(aUnit.find("\nRestart=on-failure\n"), std::string::npos) << aUnit;
    if (RunShell("command -v systemd-analyze").Status == 0)
    {
        // systemd checks that the program and the manual page the unit names exist: both are looked for in
        // the scratch root. A directive it cannot read is a warning line, so nothing may be printed.
        std::string aInRoot = aUnit;
        aInRoot.replace(aInRoot.find("\nExecStart=/") + 11, 1, _root.string() + "/");
        const fs::path aCopy = _scratch.file("belvane-watch.service");
        std::ofstream(aCopy) << aInRoot;
        const Shell aVerify = RunShell("XDG_RUNTIME_DIR=" + Quote(_tmp.string()) + " MANPATH=" +
                                       Quote((_root / "usr/share/man").string()) +
                                       " systemd-analyze --user verify " + Quote(aCopy.string()));
        EXPECT_EQ(aVerify.Status, 0) << aVerify.Out;
        EXPECT_EQ(aVerify.Out, "");
    }

    // The companion from the package, with the installation's key.
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.repeaters = 1;
    aOptions.repeaterNet = BvRepeaterNet();
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    const BvCliRun aConfig = runInstalled("belvane-cli", { "config", "--url", aSim.url, "--user", "admin", "--password-stdin" }, "admin\n");
    ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    const fs::path aConfigFile = _home / ".config/Belvane/Config.txt";
    ASSERT_TRUE(fs::exists(aConfigFile));
    EXPECT_EQ(ReadFile(aConfigFile).find("\"admin\"\n"), std::string::npos) << "the password is stored as a token";
    const BvCliRun aCall = runInstalled("belvane-cli", { "call", "DeviceInfo:get" });
    ASSERT_EQ(aCall.Status, 0) << aCall.Err;
    EXPECT_EQ(aCall.Err, "");
    const auto aReply = ParseJson(aCall.Out);
    ASSERT_TRUE(aReply && aReply->is_object()) << aCall.Out;
    EXPECT_TRUE(JsonObject(*aReply, "status").is_object()) << aCall.Out;

    // The window from the package signs in, loads the device list and its repeater, and reaches the event
    // channel, the last step of its start-up; then it runs a while with its workers and is closed.
    aSim->clearRequests();
    const fs::path aWindowErr = _scratch.file("window.err");
    {
        InstalledWindow aWindow(_root / "usr/bin/belvane", userEnv(), aWindowErr);
        ASSERT_TRUE(aWindow.started());
        auto aSeen = [&aSim](const std::string& iText) {
            for (const SimRequest& aRequest : aSim->requests())
                if (aRequest.body.find(iText) != std::string::npos)
                    return true;
            return false;
        };
        const auto aLimit = std::chrono::steady_clock::now() + WINDOW_START_LIMIT;
        while (aWindow.running() && !aSeen("\"events\"") && std::chrono::steady_clock::now() < aLimit)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(aSeen("\"service\": \"sysbus.Devices\", \"method\": \"get\"")) << ReadFile(aWindowErr);
        ASSERT_TRUE(aSeen("\"events\"")) << "the window did not finish starting:\n" << ReadFile(aWindowErr);
        std::this_thread::sleep_for(WINDOW_RUN_TIME);
        EXPECT_TRUE(aWindow.running()) << "the window ended by itself with status " << aWindow.exitStatus() << ":\n"
                                       << ReadFile(aWindowErr);
    }
    // Nothing on the error output but the offscreen platform's notice that it has no window manager to
    // pass a window's size hints to.
    for (const std::string& aLine : Lines(ReadFile(aWindowErr)))
        EXPECT_EQ(aLine, "This plugin does not support propagateSizeHints()") << "the window wrote on its error output";

    // A journal beside the configuration: removing and purging the package leave the user's files as they are.
    std::ofstream(_home / ".config/Belvane/journal") << "{\"event\": \"kept\"}\n";
    const std::map<std::string, std::string> aUserFiles = Snapshot(_home);

    const Shell aRemove = dpkg("--remove belvane");
    ASSERT_EQ(aRemove.Status, 0) << aRemove.Out;
    EXPECT_FALSE(fs::exists(_root / "usr/bin/belvane"));
    EXPECT_FALSE(fs::exists(_root / "usr/share/applications" / (APP_ID + ".desktop")));
    EXPECT_EQ(ReadFile(key()), aKey) << "removal keeps the installation's key";
    EXPECT_EQ(Snapshot(_home), aUserFiles);

    // Installing again, then over the installed package, keeps the key: what users stored stays readable.
    for (const char* aWhen : { "after removal", "over itself" })
    {
        const Shell aAgain = install();
        ASSERT_EQ(aAgain.Status, 0) << aWhen << "\n" << aAgain.Out;
        EXPECT_EQ(ReadFile(key()), aKey) << aWhen;
    }
    // A token made under another key would read as an empty password.
    const BvCliRun aShow = runInstalled("belvane-cli", { "config", "--show" });
    EXPECT_EQ(aShow.Status, 0) << aShow.Err;
    EXPECT_NE(aShow.Out.find("Livebox Password: (set)\n"), std::string::npos) << aShow.Out << aShow.Err;

    const Shell aPurge = dpkg("--purge belvane");
    ASSERT_EQ(aPurge.Status, 0) << aPurge.Out;
    EXPECT_FALSE(fs::exists(key())) << "purge deletes the installation's key";
    EXPECT_FALSE(fs::exists(_root / "usr/share/belvane"));
    EXPECT_FALSE(fs::exists(_root / "usr/bin/belvane-cli"));
    EXPECT_EQ(Snapshot(_home), aUserFiles);
}

int main(int argc, char** argv)
{
    if (::geteuid() != 0)
    {
        std::printf("PackageTest: skipped: installing the package with dpkg needs root (scripts/test runs as root)\n");
        return SKIPPED;
    }
    if (RunShell("command -v dpkg dpkg-deb").Status != 0)
    {
        std::printf("PackageTest: skipped: dpkg is not installed\n");
        return SKIPPED;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
