// belvane-cli watch: the window's watching without a window. Signs in, follows the router's event
// channel with the core's event worker, keeps the device list current from the events, journals and
// runs the watch rules through the core's BvWatch (as the window does), prints each journal entry as
// one JSON line, and serves the metrics page when asked.
//
// Threads: the main thread runs the event loop and handles every event and device list (the presence
// trackers are its own); the event worker polls the channel; the router thread signs in (again), loads
// the device list after each new channel and reads the router's own state; the journal's writer prints
// the entries it wrote; the metrics server renders the snapshot.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvEventsTab/LiveboxEventThread.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvJournal/BvWatch.h"
#include "core/BvMetrics/BvMetrics.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliMetricsServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// After a refused password (or a lockout) the watcher tries again this seldom, so that it never locks
// the router's sign-in for the household.
constexpr std::chrono::milliseconds REFUSED_RETRY = 5min;
// The router's own state (uptime, internet link, Wi-Fi bands) is read this often.
constexpr std::chrono::milliseconds STATUS_INTERVAL = 30s;
// How long the end waits for the journal to take what is queued.
constexpr std::chrono::milliseconds FINAL_FLUSH = 5s;

CliSyntax WatchSyntax()
{
    return {
        .Command = QStringLiteral("watch"),
        .Arguments = QString(),
        .Description = Cli::tr(
            "Watches the router without the window: signs in, follows its device event channel (after a\n"
            "reboot or an expired context it signs in again and reloads the device list), journals every\n"
            "arrival, departure, move, new name and address in the presence journal and runs the watch\n"
            "rules as the window does, printing each journal entry as one JSON line (the members of\n"
            "belvane-cli journal). It runs until interrupted (SIGINT, SIGTERM: it writes what is queued to\n"
            "the journal and releases its sign-in), until N entries were printed, or for the given time.\n"
            "A refused password is told once; the watcher then tries again every 5 minutes, never more\n"
            "often, so that the router does not lock its sign-in. While the journal cannot be written its\n"
            "entries wait in memory, up to a bound, then the oldest are dropped and counted.\n"
            "With --metrics it serves GET /metrics in the Prometheus text format (loopback unless another\n"
            "address is given; port 0: any free port, told on the error output)."),
        .Positionals = {},
        .Options = {
            QCommandLineOption(QStringLiteral("config"), Cli::tr("the configuration folder to use (one watcher per router)"),
                               Cli::tr("DIR")),
            QCommandLineOption(QStringLiteral("journal"), Cli::tr("the journal file (default: Journal.sqlite in the configuration folder)"),
                               Cli::tr("FILE")),
            QCommandLineOption(QStringLiteral("rules"), Cli::tr("the watch rules file (default: WatchRules.txt in the configuration folder)"),
                               Cli::tr("FILE")),
            QCommandLineOption(QStringLiteral("metrics"), Cli::tr("serve the metrics page at this address (127.0.0.1:9105, :9105)"),
                               Cli::tr("HOST:PORT")),
            QCommandLineOption(QStringLiteral("router-name"),
                               Cli::tr("the router's name in the metrics' \"router\" label (default: the host of its URL)"),
                               Cli::tr("NAME")),
            QCommandLineOption(QStringLiteral("count"), Cli::tr("stop after N journal entries"), Cli::tr("N")),
            QCommandLineOption(QStringLiteral("for"), Cli::tr("stop after this many seconds"), Cli::tr("SECONDS")),
        },
        .Epilogue = Cli::tr("Exit status: 0 when it stopped as asked (N entries, the time, SIGINT or SIGTERM),\n"
                                   "1 when the metrics address cannot be listened on, 64 bad usage."),
        .MaxArguments = 0,
    };
}

// A whole number above 0, or nothing.
std::optional<long long> PositiveNumber(const std::string& iText)
{
    bool aOk = false;
    const long long aValue = QString::fromStdString(iText).toLongLong(&aOk);
    return aOk && aValue > 0 ? std::optional<long long>(aValue) : std::nullopt;
}

// What a sign-in failure is called in the metrics.
std::string FailureLabel(BvSigninCode iCode)
{
    switch (iCode)
    {
    case BvSigninCode::Refused:
        return "refused";
    case BvSigninCode::LockedOut:
        return "locked_out";
    case BvSigninCode::Unreachable:
        return "unreachable";
    default:
        return "failed";
    }
}

// A device list load as the router thread hands it to the main thread.
struct WatchLoad
{
    Json Devices;
    Json Topology;
    IntfNameMap Names;
    std::vector<BvMetricsAccessDevice> Repeaters;
};

// A repeater the router lists, and the watcher's session on it (only for a repeater the user accepted).
struct WatchRepeater
{
    BvRepeaterDevice Device;
    std::string Name;
    std::shared_ptr<BvSession> Session;
    std::chrono::steady_clock::time_point NextSignin {};
};

// The Wi-Fi bands of a status record that said up ("Y") or down ("N").
std::vector<BvMetricsBand> Bands(const BvWifiRecord& iRecord)
{
    std::vector<BvMetricsBand> aBands;
    for (const auto& [aKey, aBand] : { std::pair { WifiKey::Wifi2Status, "2.4GHz" }, std::pair { WifiKey::Wifi5Status, "5GHz" },
                                       std::pair { WifiKey::Wifi6Status, "6GHz" } })
    {
        const auto aCode = iRecord.find(aKey);
        if (aCode != iRecord.end() && (aCode->second == WifiStatus::Enable || aCode->second == WifiStatus::Disable))
            aBands.push_back({ aBand, aCode->second == WifiStatus::Enable });
    }
    return aBands;
}

// The router thread: sign-in and sign-in again at its pace, the device list after each new channel, the
// router's own state every STATUS_INTERVAL. Never blocks the main thread.
class WatchRouter
{
public:
    // iOnSignedIn runs after each sign-in of this thread, iOnLoad with each device list (on this thread).
    WatchRouter(std::shared_ptr<BvSession> iSession, const LiveboxEventThread& iEvents, BvMetrics& iMetrics,
                std::function<void()> iOnSignedIn, std::function<void(WatchLoad)> iOnLoad)
        : _session(std::move(iSession))
        , _events(iEvents)
        , _metrics(iMetrics)
        , _onSignedIn(std::move(iOnSignedIn))
        , _onLoad(std::move(iOnLoad))
    {
        _thread = std::thread([this] { run(); });
    }
    ~WatchRouter() { stop(); }

    void stop()
    {
        {
            std::lock_guard aLock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        // A sign-in or request under way gives up now.
        _session->abortPending();
        if (_thread.joinable())
            _thread.join();
    }

private:
    // Waits iPause or until stopped; false when stopped.
    bool rest(std::chrono::milliseconds iPause)
    {
        std::unique_lock aLock(_mutex);
        return !_wake.wait_for(aLock, iPause, [&] { return _stopping; });
    }

    bool stopping()
    {
        std::lock_guard aLock(_mutex);
        return _stopping;
    }

    // A request of this thread: the result, or null; nothing written (the state is in the metrics).
    Json quiet(const std::string& iPath, const Json& iArgs = Json::object())
    {
        BvReply aReply = _session->call(iPath, iArgs);
        return aReply.ok() ? std::move(aReply._result) : Json();
    }

    bool signin()
    {
        const BvSignin aOutcome = _session->signinOutcome(true);
        _metrics.countSignin(aOutcome.ok() ? std::nullopt : std::optional<std::string>(FailureLabel(aOutcome._code)));
        if (aOutcome.ok())
        {
            if (_failures > 0)
                Error("Watch: signed in to the router again");
            _failures = 0;
            _told = false;
            _onSignedIn();
            return true;
        }
        _metrics.setRouterDown();
        ++_failures;
        std::chrono::milliseconds aPause = EventRetryPause(_failures);
        switch (aOutcome._code)
        {
        case BvSigninCode::Refused:
            if (!_told)
                Error("Watch: the router refused the password (user \"" + EscapeControls(BvConf::LiveboxUser)
                      + "\"); trying again every 5 minutes (belvane-cli config sets the password)");
            aPause = REFUSED_RETRY;
            break;
        case BvSigninCode::LockedOut:
            if (!_told)
                Error("Watch: " + LockoutText(aOutcome._wait) + "; trying again in 5 minutes");
            aPause = std::max<std::chrono::milliseconds>(REFUSED_RETRY, aOutcome._wait);
            break;
        default:
            if (!_told)
                Error("Watch: the router at " + EscapeControls(BvConf::LiveboxURL) + " cannot be signed in to ("
                      + EscapeControls(aOutcome._reason) + "); trying again");
            break;
        }
        _told = true;
        rest(aPause);
        return false;
    }

    // The model's interface names, from "DeviceInfo:get" (read once).
    void readModel()
    {
        if (!_model.empty())
            return;
        const Json aInfo = quiet("DeviceInfo:get");
        if (const Json* aStatus = JsonMember(aInfo, "status"))
            _model = LiveboxModelOf(JsonString(*aStatus, "ProductClass"));
        // The repeaters' tables follow the router's model, as in the window.
        if (!_model.empty())
            SetRepeaterLiveboxModel(_model);
    }

    // The repeaters of a device list, kept for the status reads; those no longer listed are signed out.
    void keepRepeaters(const Json& iDevices)
    {
        std::map<std::string, WatchRepeater> aKept;
        for (BvRepeaterDevice& aDevice : RepeatersOf(iDevices))
        {
            WatchRepeater aRepeater;
            if (auto aKnown = _repeaters.find(aDevice.Key); aKnown != _repeaters.end())
                aRepeater = std::move(aKnown->second);
            for (const Json& aRecord : iDevices)
                if (JsonString(aRecord, "Key") == aDevice.Key)
                    aRepeater.Name = JsonString(aRecord, "Name");
            aRepeater.Device = std::move(aDevice);
            const std::string aKey = aRepeater.Device.Key;
            aKept[aKey] = std::move(aRepeater);
        }
        for (auto& [aKey, aRepeater] : _repeaters)
            if (aKept.count(aKey) == 0 && aRepeater.Session)
                aRepeater.Session->close();
        _repeaters = std::move(aKept);
    }

    // A repeater followed as the window follows it: signed in with the router's account only when the
    // user accepted it, and at the slow pace after a refusal; its uptime and Wi-Fi bands read.
    BvMetricsAccessDevice readRepeater(const std::string& iKey, WatchRepeater& ioRepeater)
    {
        BvMetricsAccessDevice aState { iKey, ioRepeater.Name, ioRepeater.Device.Active, std::nullopt, std::nullopt, {} };
        const std::optional<std::string> aUrl = RepeaterUrl(ioRepeater.Device.Address.value_or(std::string()));
        if (!ioRepeater.Device.Active || !aUrl || !BvConf::isRepeaterTrusted(iKey))
        {
            if (ioRepeater.Session)
                ioRepeater.Session->close();
            ioRepeater.Session.reset();
            return aState;
        }
        if (ioRepeater.Session && ioRepeater.Session->url() != *aUrl)
        {
            ioRepeater.Session->close();
            ioRepeater.Session.reset();
        }
        const auto aNow = std::chrono::steady_clock::now();
        if ((!ioRepeater.Session || !ioRepeater.Session->isSignedIn()) && aNow >= ioRepeater.NextSignin)
        {
            ioRepeater.Session = MakeRepeaterSession(*ioRepeater.Device.Address, "Belvane-watch-repeater");
            const BvSignin aOutcome = ioRepeater.Session ? ioRepeater.Session->signinOutcome(true) : BvSignin {};
            if (!aOutcome.ok())
            {
                ioRepeater.Session.reset();
                const bool aRefused = aOutcome._code == BvSigninCode::Refused || aOutcome._code == BvSigninCode::LockedOut;
                ioRepeater.NextSignin = aNow + (aRefused ? REFUSED_RETRY : STATUS_INTERVAL);
            }
        }
        if (!ioRepeater.Session || !ioRepeater.Session->isSignedIn())
            return aState;
        const BvRequestFn aRequest = SilenceAwareRequest(ioRepeater.Session);
        const Json aInfo = aRequest("DeviceInfo:get", Json::object());
        if (const Json* aStatus = JsonMember(aInfo, "status"))
            if (const Json* aUptime = JsonMember(*aStatus, "UpTime"); aUptime && aUptime->is_number_integer())
                aState.Uptime = aUptime->get<std::int64_t>();
        aState.Wifi = Bands(GetRepeaterWifiStatus(RepeaterInfoContext(aRequest, model()), ioRepeater.Name, true, true));
        return aState;
    }

    std::string model() const { return _model.empty() ? std::string("LB5") : _model; }

    bool load()
    {
        readModel();
        BvReply aDevices = CallDevices(*_session);
        if (!aDevices.ok())
            return false;
        BvReply aTopology = CallTopology(*_session);
        WatchLoad aLoad;
        aLoad.Names = _model == "LB6" ? INTF_NAME_MAP_LB6 : INTF_NAME_MAP_LB5;
        for (const Json& aRecord : aDevices._result)
            if (aRecord.is_object() && IsRepeaterDevice(aRecord))
                aLoad.Repeaters.push_back({ JsonString(aRecord, "Key"), JsonString(aRecord, "Name"),
                                            JsonBool(aRecord, "Active"), std::nullopt, std::nullopt, {} });
        keepRepeaters(aDevices._result);
        aLoad.Devices = std::move(aDevices._result);
        aLoad.Topology = aTopology.ok() ? std::move(aTopology._result) : Json();
        _onLoad(std::move(aLoad));
        return true;
    }

    void readStatus()
    {
        readModel();
        BvMetricsAccessDevice aRouter;
        const Json aInfo = quiet("DeviceInfo:get");
        const Json* aStatus = JsonMember(aInfo, "status");
        if (!aStatus || !aStatus->is_object())
        {
            _metrics.setRouterDown();
            return;
        }
        aRouter.Up = true;
        if (const Json* aUptime = JsonMember(*aStatus, "UpTime"); aUptime && aUptime->is_number_integer())
            aRouter.Uptime = aUptime->get<std::int64_t>();
        const Json aWan = quiet("NMC:getWANStatus");
        if (const Json* aData = JsonMember(aWan, "data"); aData && aData->is_object())
            aRouter.WanUp = JsonString(*aData, "WanState") == "up";
        BvSession* aSession = _session.get();
        const BvRequestFn aRequest = [aSession](const std::string& iPath, const Json& iArgs) {
            BvReply aReply = aSession->call(iPath, iArgs);
            return aReply.ok() ? std::move(aReply._result) : Json();
        };
        aRouter.Wifi = Bands(GetLiveboxWifiStatus(LiveboxInfoContext(aRequest, model())));
        _metrics.setRouter(aRouter);
        std::vector<BvMetricsAccessDevice> aRepeaters;
        for (auto& [aKey, aRepeater] : _repeaters)
            aRepeaters.push_back(readRepeater(aKey, aRepeater));
        _metrics.setRepeaters(aRepeaters);
    }

    void run()
    {
        long long aChannels = 0;
        bool aNeedLoad = true;
        auto aNextStatus = std::chrono::steady_clock::now();
        while (!stopping())
        {
            if (!_session->isSignedIn())
            {
                if (!signin())
                    continue;
                aNeedLoad = true;
            }
            // A new channel after the first: a new context, and events may have been missed meanwhile.
            const long long aOpened = _events.channelsOpened();
            if (aOpened != aChannels)
            {
                if (aChannels > 0)
                {
                    _metrics.countChannelRestart();
                    aNeedLoad = true;
                }
                aChannels = aOpened;
            }
            if (aNeedLoad)
                aNeedLoad = !load();
            if (std::chrono::steady_clock::now() >= aNextStatus)
            {
                readStatus();
                aNextStatus = std::chrono::steady_clock::now() + STATUS_INTERVAL;
            }
            rest(aNeedLoad ? 2s : 500ms);
        }
        for (auto& [aKey, aRepeater] : _repeaters)
            if (aRepeater.Session)
                aRepeater.Session->close();
    }

    const std::shared_ptr<BvSession> _session;
    const LiveboxEventThread& _events;
    BvMetrics& _metrics;
    const std::function<void()> _onSignedIn;
    const std::function<void(WatchLoad)> _onLoad;
    std::string _model;
    std::map<std::string, WatchRepeater> _repeaters; // by key
    int _failures = 0;
    bool _told = false;

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

// The entries the journal wrote, printed as they were written: an entry printed is in the file.
class WatchPrinter
{
public:
    explicit WatchPrinter(long long iLimit) : _limit(iLimit) {}

    // The writer's thread. True once the limit is reached.
    bool print(const BvJournalEntries& iEntries)
    {
        std::lock_guard aLock(_mutex);
        for (const BvJournalEntry& aEntry : iEntries)
        {
            if (_limit > 0 && _printed >= _limit)
                break;
            const std::string aLine = DumpRequest(JournalEntryJson(aEntry)) + "\n";
            std::fwrite(aLine.data(), 1, aLine.size(), stdout);
            ++_printed;
        }
        std::fflush(stdout);
        return _limit > 0 && _printed >= _limit;
    }

private:
    const long long _limit;
    std::mutex _mutex;
    long long _printed = 0;
};

// The router's host as the metrics' default name.
std::string RouterHost()
{
    const QUrl aUrl(QString::fromStdString(BvConf::LiveboxURL));
    const std::string aHost = aUrl.host().toStdString();
    return aHost.empty() ? BvConf::LiveboxURL : aHost;
}
}

int RunWatch(const QStringList& iArgs)
{
    CliParser aParser(WatchSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    long long aCount = 0;
    if (const std::optional<std::string> aGiven = aParser.value(QStringLiteral("count")))
    {
        const std::optional<long long> aNumber = PositiveNumber(*aGiven);
        if (!aNumber)
            return aParser.badUsage(Cli::tr("the count \"%1\" is not a whole number above 0").arg(CliArg(*aGiven)));
        aCount = *aNumber;
    }
    long long aSeconds = 0;
    if (const std::optional<std::string> aGiven = aParser.value(QStringLiteral("for")))
    {
        const std::optional<long long> aNumber = PositiveNumber(*aGiven);
        if (!aNumber || *aNumber > 100LL * 365 * 86400)
            return aParser.badUsage(Cli::tr("the time \"%1\" is not a whole number of seconds above 0").arg(CliArg(*aGiven)));
        aSeconds = *aNumber;
    }
    std::optional<CliListenAddress> aListen;
    if (const std::optional<std::string> aGiven = aParser.value(QStringLiteral("metrics")))
    {
        aListen = CliReadListenAddress(*aGiven);
        if (!aListen)
            return aParser.badUsage(Cli::tr("the metrics address \"%1\" does not read (HOST:PORT, :PORT)").arg(CliArg(*aGiven)));
    }
    if (const std::optional<std::string> aDir = aParser.value(QStringLiteral("config")))
    {
        if (aDir->empty())
            return aParser.badUsage(Cli::tr("the configuration folder is empty"));
        BvConf::setConfigDirectory(*aDir);
    }

    // SIGINT and SIGTERM are read from a descriptor by the event loop, in every thread started below.
    sigset_t aSignals;
    sigemptyset(&aSignals);
    sigaddset(&aSignals, SIGINT);
    sigaddset(&aSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &aSignals, nullptr);
    const int aSignalFd = signalfd(-1, &aSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier aSignalNotifier(aSignalFd, QSocketNotifier::Read);
    QObject::connect(&aSignalNotifier, &QSocketNotifier::activated, qApp, [aSignalFd] {
        signalfd_siginfo aInfo;
        while (::read(aSignalFd, &aInfo, sizeof aInfo) == static_cast<ssize_t>(sizeof aInfo))
        {
        }
        QCoreApplication::quit();
    });

    BvConf::load();
    BvMetrics aMetrics(aParser.value(QStringLiteral("router-name")).value_or(RouterHost()));
    CliMetricsServer aServer(aMetrics);
    if (aListen)
    {
        const std::string aProblem = aServer.start(*aListen);
        if (!aProblem.empty())
        {
            std::cerr << "belvane-cli watch: " << EscapeControls(aProblem) << "\n";
            ::close(aSignalFd);
            return CLI_REQUEST_FAILED;
        }
        std::cerr << "belvane-cli watch: metrics at http://" << (aListen->Host.find(':') != std::string::npos ? "[" + aListen->Host + "]" : aListen->Host)
                  << ":" << aServer.port() << "/metrics" << std::endl;
    }

    BvWatchOptions aOptions;
    aOptions.Folder = BvConf::getConfigDirectory();
    aOptions.JournalPath = aParser.value(QStringLiteral("journal")).value_or(std::string());
    aOptions.RulesPath = aParser.value(QStringLiteral("rules")).value_or(std::string());
    auto aWatch = std::make_unique<BvWatch>(std::move(aOptions));
    WatchPrinter aPrinter(aCount);
    QObject::connect(aWatch.get(), &BvWatch::entriesJournaled, aWatch.get(),
                     [&aPrinter](const BvJournalEntries& iEntries) {
                         HandoffReceive();
                         if (aPrinter.print(iEntries))
                             QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                     },
                     Qt::DirectConnection);

    // A session of its own, with no state file: several watchers (one per router) and the window never
    // share a context.
    BvSessionOptions aSessionOptions;
    aSessionOptions._keepState = false;
    auto aSession = std::make_shared<BvSession>(std::nullopt, "Belvane-watch", aSessionOptions);

    // The main thread's own view of the devices for the metrics, fed as the journal's tracker is.
    BvPresenceTracker aMetricsTracker;
    QObject aMain;

    auto aEvents = std::make_unique<LiveboxEventThread>(aSession);
    QThread aEventThread;
    aEvents->moveToThread(&aEventThread);
    QObject::connect(&aEventThread, &QThread::started, aEvents.get(), &LiveboxEventThread::run);
    // The thread's last act: what it did to the worker happens before the worker goes, in a way a thread
    // checker sees (QThread::wait() orders it only under Qt's own locks).
    QObject::connect(&aEventThread, &QThread::finished, &aEventThread,
                     [] { const BvHandoffScope aHandoff = HandoffPublish(); }, Qt::DirectConnection);
    QObject::connect(aEvents.get(), &LiveboxEventThread::_eventsReceived, &aMain,
                     [&](const BvLiveboxEventBatch& iBatch) {
                         HandoffReceive();
                         if (!iBatch)
                             return;
                         for (Json& aEvent : iBatch->Events)
                         {
                             const BvEventDispatch aDispatch = DispatchLiveboxEvent(std::move(aEvent), [](std::string_view) { return false; });
                             aMetrics.countEvent(aDispatch.Reason.empty() ? std::string("none") : aDispatch.Reason);
                             aWatch->processEvent(aDispatch);
                             if (std::optional<BvJournalItem> aItem = aMetricsTracker.processEvent(aDispatch, QDateTime::currentMSecsSinceEpoch()))
                                 aMetrics.observe(*aItem);
                         }
                     },
                     Qt::QueuedConnection);

    // The event worker starts once signed in, so that its first requests do not fail for want of a context.
    // Asked from the router's thread: a queued call by name carries nothing of ours across threads
    // (starting a running thread does nothing).
    const auto aStartEvents = [&aEventThread] {
        QMetaObject::invokeMethod(&aEventThread, "start", Qt::QueuedConnection);
    };
    // The router's thread leaves its device loads here and starts, by a queued call by name, a timer of
    // the main thread that takes them in order: nothing of ours crosses threads through Qt's queue,
    // whose locks a thread checker cannot see; the mutex it sees.
    std::mutex aLoadsMutex;
    std::deque<WatchLoad> aLoads;
    QTimer aLoadsReady;
    aLoadsReady.setSingleShot(true);
    aLoadsReady.setInterval(0);
    QObject::connect(&aLoadsReady, &QTimer::timeout, &aMain, [&] {
        std::deque<WatchLoad> aTaken;
        {
            std::lock_guard aLock(aLoadsMutex);
            aTaken.swap(aLoads);
        }
        for (const WatchLoad& aLoad : aTaken)
        {
            aWatch->loadDevices(aLoad.Devices, aLoad.Topology, aLoad.Names);
            aMetrics.loadDevices(aMetricsTracker.loadDevices(aLoad.Devices, aLoad.Topology, aLoad.Names,
                                                             QDateTime::currentMSecsSinceEpoch()),
                                 aLoad.Repeaters);
        }
    });
    auto aRouter = std::make_unique<WatchRouter>(aSession, *aEvents, aMetrics, aStartEvents,
                                                 [&aLoadsMutex, &aLoads, &aLoadsReady](WatchLoad iLoad) {
        {
            std::lock_guard aLock(aLoadsMutex);
            aLoads.push_back(std::move(iLoad));
        }
        QMetaObject::invokeMethod(&aLoadsReady, "start", Qt::QueuedConnection);
    });

    QTimer aJournalState;
    QObject::connect(&aJournalState, &QTimer::timeout, &aMain,
                     [&] { aMetrics.setJournal(aWatch->writer().pending(), aWatch->writer().dropped()); });
    aJournalState.start(1000);
    if (aSeconds > 0)
        QTimer::singleShot(std::chrono::seconds(aSeconds), qApp, &QCoreApplication::quit);

    QCoreApplication::exec();

    // The end: no new events, the journal takes what is queued, then the context is released.
    aEvents->halt();
    aRouter->stop();
    aEventThread.quit();
    aEventThread.wait();
    HandoffReceive();
    aEvents.reset();
    if (!aWatch->flush(FINAL_FLUSH))
        Error("Watch: the journal did not take every entry before the end");
    aWatch.reset();
    aSession->close();
    aServer.stop();
    ::close(aSignalFd);
    return CLI_OK;
}
