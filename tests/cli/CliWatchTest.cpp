// belvane-cli watch against the simulated router: N entries then exit, journaling on across expired
// contexts and a reboot, SIGTERM during a burst with every printed entry in the journal, a changed
// password told once and not retried into a lockout, bad usage; the metrics page (only /metrics, no
// secret) scraped by a real Prometheus server that answers queries on a device.

#include "BvCliRunner.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <set>
#include <spawn.h>
#include <sstream>
#include <thread>

#include <unistd.h>

// Drives the built CLI's watch command against a simulated router that configure starts for each
// test and signs a scratch folder in to. Short runs go through the runner with /usr/bin/timeout as
// the program. Long runs use BvProcess, which spawns the watcher with its output in files. WaitFor
// then polls those files and the simulator's counters before the test signals and reaps the
// watcher. Printed lines are checked as JSON entries and compared with the journal command's
// output, and the metrics pages are fetched with httplib and, when it is installed, scraped by a
// Prometheus server. configure must come first, because it sets _sim and _env, which watch and
// journal use.
extern char** environ;

using namespace std::chrono_literals;

namespace
{
// The password the simulator accepts: configure always gives this one to the simulator, whatever
// password it hands the CLI, and the metrics page must never contain it.
const std::string PASSWORD = "w4tch-S3cret";
const std::filesystem::path PROMETHEUS = "/usr/bin/prometheus";

// Lines as std::getline cuts them: a final newline adds no empty line and an empty text gives
// none, so "a\nb\n" and "a\nb" both count two, and a last line still being written counts too.
std::vector<std::string> Split(const std::string& iText)
{
    std::vector<std::string> aLines;
    std::istringstream aStream(iText);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

// Polls every 100 ms and gives up only once the deadline has passed with iDone still false; iDone
// is asked again after each sleep, so a condition that turns true during the last sleep still
// yields true.
bool WaitFor(const std::function<bool()>& iDone, std::chrono::milliseconds iLimit)
{
    const auto aEnd = std::chrono::steady_clock::now() + iLimit;
    while (!iDone())
    {
        if (std::chrono::steady_clock::now() > aEnd)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A program running in the background, its outputs in files; ended (SIGKILL) if still running at the end.
class BvProcess
{
public:
    // argv and envp point into the aArgs and aEnv strings, which must outlive posix_spawn; the
    // child inherits this process's environment with iEnv appended after it.
    BvProcess(const std::filesystem::path& iProgram, const std::vector<std::string>& iArgs, const std::filesystem::path& iDir,
              const std::string& iName, const std::vector<std::string>& iEnv)
        : _out(iDir / (iName + ".out"))
        , _err(iDir / (iName + ".err"))
    {
        std::vector<std::string> aArgs { iProgram.string() };
        aArgs.insert(aArgs.end(), iArgs.begin(), iArgs.end());
        std::vector<std::string> aEnv;
        for (char** aVar = environ; *aVar; ++aVar)
            aEnv.emplace_back(*aVar);
        aEnv.insert(aEnv.end(), iEnv.begin(), iEnv.end());
        std::vector<char*> aArgv, aEnvp;
        for (std::string& aArg : aArgs)
            aArgv.push_back(aArg.data());
        aArgv.push_back(nullptr);
        for (std::string& aVar : aEnv)
            aEnvp.push_back(aVar.data());
        aEnvp.push_back(nullptr);
        posix_spawn_file_actions_t aActions;
        posix_spawn_file_actions_init(&aActions);
        // Standard input is /dev/null so the child never waits for input; the output files are
        // truncated at each start and created owner-only.
        posix_spawn_file_actions_addopen(&aActions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&aActions, 1, _out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&aActions, 2, _err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child runs in iDir, so the relative files it writes land there.
        posix_spawn_file_actions_addchdir_np(&aActions, iDir.c_str());
        // posix_spawn does not search PATH, so iProgram must be a usable path; on failure _pid
        // stays -1 and started() is false.
        if (posix_spawn(&_pid, aArgv[0], &aActions, nullptr, aArgv.data(), aEnvp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&aActions);
    }
    // Only a child that wait has not reaped is killed and reaped here, so a test that leaves
    // through a failed ASSERT leaves no process behind.
    ~BvProcess()
    {
        if (_pid > 0 && !_ended)
        {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }

    bool started() const { return _pid > 0; }
    void signal(int iSignal) { ::kill(_pid, iSignal); }
    // The exit status once it ended within iLimit; -1 when it did not exit (or was killed by a signal).
    int wait(std::chrono::milliseconds iLimit)
    {
        int aRaw = 0;
        // Once waitpid has returned the pid the child is reaped, so _ended makes later calls
        // return the stored status without calling waitpid again; a timeout returns -1 and leaves
        // the child running.
        const bool aEnded = WaitFor([&] { return _ended || ::waitpid(_pid, &aRaw, WNOHANG) == _pid; }, iLimit);
        if (!aEnded)
            return -1;
        if (!_ended)
            _status = WIFEXITED(aRaw) ? WEXITSTATUS(aRaw) : -1;
        _ended = true;
        return _status;
    }
    std::string out() const { return ReadFile(_out); }
    std::string err() const { return ReadFile(_err); }
    // Re-reads the whole output file on each call, because tests poll it while the child is still
    // writing.
    std::size_t lines() const { return Split(out()).size(); }

private:
    std::filesystem::path _out, _err;
    pid_t _pid = -1;
    bool _ended = false;
    int _status = -1;
};

// A simulated router and a configuration folder signed in to it.
class CliWatchTest : public testing::Test
{
protected:
    // The CLI is sent iPassword on standard input, so an iPassword other than PASSWORD sets up a
    // refused sign-in. Returns false when the simulator or the runner is not ready, or when config
    // exits non-zero.
    bool configure(SimOptions iOptions, const std::string& iPassword = PASSWORD)
    {
        iOptions.password = PASSWORD;
        _sim = BvStartSim(iOptions);
        if (!_sim || !_cli.isReady())
            return false;
        // TMPDIR puts the CLI's temporary files in the runner's scratch folder.
        _env = { SECRET_ENV, "TMPDIR=" + _cli.dir().string() };
        return _cli.run({ "config", "--url", _sim.url, "--password-stdin" }, iPassword + "\n", _env).Status == 0;
    }
    std::unique_ptr<BvProcess> watch(const std::vector<std::string>& iArgs)
    {
        std::vector<std::string> aArgs { "watch" };
        aArgs.insert(aArgs.end(), iArgs.begin(), iArgs.end());
        // Runs in the runner's working folder, where Config.txt and Journal.sqlite live; output
        // goes to watch.out and watch.err there.
        return std::make_unique<BvProcess>(BUILT_CLI, aArgs, _cli.work(), "watch", _env);
    }
    // Split the same way as the watcher's output, so printed lines and journal lines compare one
    // for one.
    std::vector<std::string> journal() const { return Split(_cli.run({ "journal" }, {}, _env).Out); }

    BvStartedSim _sim;
    BvCliRunner _cli { "bvwatch" };
    std::vector<std::string> _env;
};

const std::set<std::string> KINDS = { "first-seen", "joined", "left", "moved", "renamed", "address" };

// Every line a journal entry with the members of belvane-cli journal.
void ExpectEntries(const std::vector<std::string>& iLines)
{
    // A line that is not a JSON object ends the check through ASSERT_TRUE, which returns from this
    // helper only; missing members are EXPECTs, so each one is reported.
    for (const std::string& aLine : iLines)
    {
        const std::optional<Json> aEntry = ParseJson(aLine);
        ASSERT_TRUE(aEntry && aEntry->is_object()) << aLine;
        EXPECT_EQ(KINDS.count(aEntry->value("kind", "")), 1u) << aLine;
        for (const char* aMember : { "time", "key", "name", "address", "access_point" })
            EXPECT_TRUE(aEntry->contains(aMember)) << aLine;
    }
}
}

TEST_F(CliWatchTest, PrintsTheCountOfEntriesAgainstChurnAndExits)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.presenceChurn = 1s;
    aOptions.eventRate = 50;
    ASSERT_TRUE(configure(aOptions));
    // timeout is the program and the CLI its argument, so a watcher that never reaches its count
    // is ended after 120 seconds and fails the status check instead of hanging.
    const BvCliRun aRun = _cli.run({ "120", BUILT_CLI.string(), "watch", "--count", "30" }, {}, _env, "/usr/bin/timeout");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    const std::vector<std::string> aLines = Split(aRun.Out);
    EXPECT_EQ(aLines.size(), 30u) << aRun.Out;
    ExpectEntries(aLines);
    EXPECT_TRUE(std::filesystem::exists(_cli.work() / "Journal.sqlite"));
    // At least, not exactly, 30: the check allows the journal more rows than were printed.
    EXPECT_GE(journal().size(), 30u);
    // The watcher released its context at the end.
    EXPECT_EQ(_sim->contextsReleased(), _sim->contextsCreated());
}

// --config DIR: the configuration, the journal and the rules of that folder, not of the working one.
TEST_F(CliWatchTest, TheConfigurationFolderIsTheOneGiven)
{
    ASSERT_TRUE(configure(BvLoopbackSimOptions()));
    const std::filesystem::path aOther = _cli.dir() / "home2";
    std::filesystem::create_directory(aOther);
    // With Config.txt moved away, the working folder has no configuration, so the entries can only
    // come from the folder given to --config.
    std::filesystem::rename(_cli.work() / "Config.txt", aOther / "Config.txt");
    const BvCliRun aRun = _cli.run({ "120", BUILT_CLI.string(), "watch", "--config", aOther.string(), "--count", "3" }, {}, _env,
                                   "/usr/bin/timeout");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(Split(aRun.Out).size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(aOther / "Journal.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(_cli.work() / "Journal.sqlite"));
}

TEST_F(CliWatchTest, KeepsJournalingAfterExpiredContextsAndAReboot)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.presenceChurn = 1s;
    aOptions.eventRate = 50;
    aOptions.expireContexts = 2s;
    ASSERT_TRUE(configure(aOptions));
    auto aWatch = watch({ "--for", "120" });
    ASSERT_TRUE(aWatch->started());
    // Past the first device list and a few expired contexts.
    ASSERT_TRUE(WaitFor([&] { return _sim->contextsCreated() >= 3 && aWatch->lines() > 0; }, 60s)) << aWatch->err();
    std::size_t aBefore = aWatch->lines();
    // Three more lines after that point show that entries keep coming on renewed contexts.
    ASSERT_TRUE(WaitFor([&] { return aWatch->lines() >= aBefore + 3; }, 30s)) << "after expired contexts\n" << aWatch->err();

    _sim->reboot(3s);
    ASSERT_TRUE(WaitFor([&] { return !_sim->isDown(); }, 20s));
    const int aContexts = _sim->contextsCreated();
    aBefore = aWatch->lines();
    // A context created after the reboot shows the watcher signed in again; the line count is
    // sampled again so only entries after the reboot satisfy the wait.
    EXPECT_TRUE(WaitFor([&] { return _sim->contextsCreated() > aContexts && aWatch->lines() >= aBefore + 3; }, 60s))
        << "after the reboot\n" << aWatch->err();

    aWatch->signal(SIGTERM);
    // SIGTERM must end the watcher with exit status 0; a death by signal would make wait return
    // -1.
    EXPECT_EQ(aWatch->wait(20s), 0) << aWatch->err();
    ExpectEntries(Split(aWatch->out()));
}

TEST_F(CliWatchTest, SigtermDuringABurstLeavesEveryPrintedEntryInTheJournal)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.devices = 250;
    aOptions.presenceChurn = 50ms;
    aOptions.eventRate = 100;
    ASSERT_TRUE(configure(aOptions));
    auto aWatch = watch({});
    ASSERT_TRUE(aWatch->started());
    // The first device list gives a burst of first-seen entries, the churn twenty entries a second.
    ASSERT_TRUE(WaitFor([&] { return aWatch->lines() > 250; }, 60s)) << aWatch->err();
    aWatch->signal(SIGTERM);
    ASSERT_EQ(aWatch->wait(20s), 0) << aWatch->err();

    const std::vector<std::string> aPrinted = Split(aWatch->out());
    const std::vector<std::string> aJournal = journal();
    // A set, so each printed line must appear byte for byte somewhere in the journal, whatever its
    // position.
    const std::set<std::string> aKept(aJournal.begin(), aJournal.end());
    ASSERT_GT(aPrinted.size(), 250u);
    for (const std::string& aLine : aPrinted)
        EXPECT_EQ(aKept.count(aLine), 1u) << "printed, not in the journal: " << aLine;
}

TEST_F(CliWatchTest, AChangedPasswordIsToldOnceAndNeverLocksTheSignIn)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.lockout = 3;
    // The CLI stores a password the simulator refuses, and the simulator is given a lockout
    // setting.
    ASSERT_TRUE(configure(aOptions, "the-old-password"));
    // --for 6 must end the watcher by itself; status 0 under timeout shows it did not keep
    // running.
    const BvCliRun aRun = _cli.run({ "60", BUILT_CLI.string(), "watch", "--for", "6" }, {}, _env, "/usr/bin/timeout");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Out, "");
    std::size_t aTold = 0;
    for (const std::string& aLine : Split(aRun.Err))
        aTold += aLine.find("refused the password") != std::string::npos ? 1 : 0;
    EXPECT_EQ(aTold, 1u) << aRun.Err;
    EXPECT_EQ(_sim->lockedOutSignIns(), 0);
    EXPECT_EQ(aRun.Err.find("the-old-password"), std::string::npos);
}

TEST_F(CliWatchTest, BadUsage)
{
    // A zero count, a duration that is no number, a port that is no number, a port above 65535, a
    // host that is no address, and an extra argument.
    for (const std::vector<std::string>& aArgs :
         { std::vector<std::string> { "watch", "--count", "0" }, { "watch", "--for", "soon" }, { "watch", "--metrics", "example:port" },
           { "watch", "--metrics", "127.0.0.1:70000" }, { "watch", "--metrics", "not-an-address:9105" }, { "watch", "extra" } })
    {
        // No configure call comes before these runs, so the status 64 and the single error line
        // come without a signed-in folder.
        const BvCliRun aRun = _cli.run(aArgs);
        EXPECT_EQ(aRun.Status, 64) << aArgs.back() << aRun.Err;
        EXPECT_EQ(Split(aRun.Err).size(), 1u) << aRun.Err;
    }
}

// The watcher serves /metrics and nothing else, shows no secret, and a Prometheus server of the test's
// own (own port, own scratch folder, loopback only) scrapes it and answers for a device's online state
// and byte counter.
TEST_F(CliWatchTest, PrometheusScrapesTheWatcherAndAnswersForADevice)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 50;
    ASSERT_TRUE(configure(aOptions));
    const int aPort = BvClosedPort();
    auto aWatch = watch({ "--metrics", "127.0.0.1:" + std::to_string(aPort) });
    ASSERT_TRUE(aWatch->started());
    httplib::Client aClient("127.0.0.1", aPort);
    aClient.set_connection_timeout(2s);
    std::string aPage;
    std::string aKey;
    ASSERT_TRUE(WaitFor([&] {
        const httplib::Result aGot = aClient.Get("/metrics");
        if (!aGot || aGot->status != 200)
            return false;
        aPage = aGot->body;
        // A device whose byte counter the router sent.
        const std::size_t aAt = aPage.find("belvane_device_received_bytes_total{");
        if (aAt == std::string::npos)
            return false;
        // Five characters skip key=" and the key runs to the next quote: for key="AB" the key is
        // AB; the same device is then checked on the page and queried in Prometheus.
        const std::size_t aKeyAt = aPage.find("key=\"", aAt) + 5;
        aKey = aPage.substr(aKeyAt, aPage.find('"', aKeyAt) - aKeyAt);
        return true;
    }, 60s)) << aWatch->err() << aPage;
    EXPECT_NE(aPage.find("belvane_device_online{router=\"127.0.0.1\",key=\"" + aKey + "\""), std::string::npos);
    EXPECT_EQ(aPage.find(PASSWORD), std::string::npos);
    // Only the exact path /metrics is served: the root, a trailing slash, a longer name, a dot-dot
    // path and another path must each give 404.
    for (const char* aPath : { "/", "/metrics/", "/metricsx", "/../metrics", "/api" })
    {
        const httplib::Result aGot = aClient.Get(aPath);
        ASSERT_TRUE(aGot) << aPath;
        EXPECT_EQ(aGot->status, 404) << aPath;
    }
    // The right path must still refuse a POST with a status of 400 or above.
    const httplib::Result aPosted = aClient.Post("/metrics", "x", "text/plain");
    ASSERT_TRUE(aPosted);
    EXPECT_GE(aPosted->status, 400);

    // The skip comes after the watcher's own checks, so those still count when Prometheus is
    // absent.
    if (!std::filesystem::exists(PROMETHEUS))
        GTEST_SKIP() << "the Prometheus server is not installed (Debian package prometheus)";
    const std::filesystem::path aDir = _cli.dir() / "prometheus";
    std::filesystem::create_directory(aDir);
    // Scrapes the watcher's port every second under job belvane, the job the queries below filter
    // on.
    std::ofstream(aDir / "prometheus.yml") << "global:\n  scrape_interval: 1s\n"
                                              "scrape_configs:\n  - job_name: belvane\n    static_configs:\n"
                                              "      - targets: ['127.0.0.1:" << aPort << "']\n";
    const int aServerPort = BvClosedPort();
    // Storage, config and listen port are the test's own, and its log lands in prometheus.err in
    // aDir.
    BvProcess aPrometheus(PROMETHEUS,
                          { "--config.file=" + (aDir / "prometheus.yml").string(), "--storage.tsdb.path=" + (aDir / "data").string(),
                            "--web.listen-address=127.0.0.1:" + std::to_string(aServerPort), "--log.level=warn" },
                          aDir, "prometheus", {});
    ASSERT_TRUE(aPrometheus.started());
    httplib::Client aQuery("127.0.0.1", aServerPort);
    aQuery.set_connection_timeout(2s);
    // Each series is queried for the chosen device until a scrape has stored it, with up to 90
    // seconds allowed.
    for (const std::string aMetric : { "belvane_device_online", "belvane_device_received_bytes_total" })
    {
        Json aAnswer;
        const std::string aExpr = aMetric + "{key=\"" + aKey + "\",job=\"belvane\"}";
        EXPECT_TRUE(WaitFor([&] {
            const httplib::Result aGot = aQuery.Get("/api/v1/query", httplib::Params { { "query", aExpr } }, httplib::Headers {});
            if (!aGot || aGot->status != 200)
                return false;
            aAnswer = ParseJson(aGot->body).value_or(Json());
            return aAnswer.value("status", "") == "success" && !aAnswer["data"]["result"].empty();
        }, 90s)) << aExpr << "\n" << aAnswer.dump() << aPrometheus.err();
        if (!aAnswer["data"]["result"].empty())
        {
            const Json& aSample = aAnswer["data"]["result"][0];
            EXPECT_EQ(aSample["metric"]["router"], "127.0.0.1");
            // In an instant-query answer a sample value is a pair of timestamp and
            // number-as-string, so element 1 is parsed with stod.
            EXPECT_GE(std::stod(aSample["value"][1].get<std::string>()), 0.0);
        }
    }
    // Prometheus is stopped first, and its exit status is not checked.
    aPrometheus.signal(SIGTERM);
    aPrometheus.wait(30s);
    // SIGINT, like SIGTERM, must end the watcher with status 0.
    aWatch->signal(SIGINT);
    EXPECT_EQ(aWatch->wait(20s), 0) << aWatch->err();
}

// With a repeater the user accepted: the watcher signs in to it as the window does and tells its uptime
// and Wi-Fi bands; the repeater is on the page whether accepted or not, and its session is released at
// the end.
TEST_F(CliWatchTest, FollowsAnAcceptedRepeater)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.repeaters = 1;
    aOptions.repeaterNet = BvRepeaterNet();
    ASSERT_TRUE(configure(aOptions));
    // The skip applies only when not running as root and the repeater is missing; a root run
    // without it fails below.
    if (geteuid() != 0 && _sim->repeaterCount() != 1)
        GTEST_SKIP() << "port 80 cannot be bound without privilege";
    ASSERT_EQ(_sim->repeaterCount(), 1);
    // A reply with no status member gives an empty Json, and exactly one repeater must still be
    // found.
    const Json aDevices = ParseJson(_cli.run({ "call", "Devices:get" }, {}, _env).Out).value_or(Json());
    const std::vector<BvRepeaterDevice> aRepeaters = RepeatersOf(JsonMember(aDevices, "status") ? aDevices["status"] : Json());
    ASSERT_EQ(aRepeaters.size(), 1u);
    const std::string aKey = aRepeaters[0].Key;
    // The watcher signs in only to repeaters accepted in the configuration, so the key is accepted
    // before it starts.
    ASSERT_EQ(_cli.run({ "config", "--trust-repeater", aKey }, {}, _env).Status, 0);

    const int aPort = BvClosedPort();
    auto aWatch = watch({ "--metrics", "127.0.0.1:" + std::to_string(aPort) });
    ASSERT_TRUE(aWatch->started());
    httplib::Client aClient("127.0.0.1", aPort);
    std::string aPage;
    const std::string aUptime = "belvane_access_device_uptime_seconds{router=\"127.0.0.1\",device=\"" + aKey + "\"";
    const std::string aWifi = "belvane_access_device_wifi_up{router=\"127.0.0.1\",device=\"" + aKey + "\"";
    // The uptime and Wi-Fi series need the watcher's sign-in to the repeater; their device label
    // is the repeater's key.
    EXPECT_TRUE(WaitFor([&] {
        const httplib::Result aGot = aClient.Get("/metrics");
        aPage = aGot && aGot->status == 200 ? aGot->body : std::string();
        return aPage.find(aUptime) != std::string::npos && aPage.find(aWifi) != std::string::npos;
    }, 60s)) << aWatch->err() << aPage;
    EXPECT_NE(aPage.find("belvane_access_device_up{router=\"127.0.0.1\",device=\"" + aKey + "\""), std::string::npos);
    aWatch->signal(SIGTERM);
    EXPECT_EQ(aWatch->wait(20s), 0) << aWatch->err();
    SimServer& aRepeater = _sim->repeaterServer(0);
    EXPECT_GE(aRepeater.contextsCreated(), 1);
    // Each session the watcher opened on the repeater must be released by the time it has exited.
    EXPECT_EQ(aRepeater.contextsReleased(), aRepeater.contextsCreated());
}
