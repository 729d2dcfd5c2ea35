#include "core/BvJournal/BvRuleActions.h"

#include "core/BvSession/BvHttpClient.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <csignal>
#include <unistd.h>

namespace
{
// A command asked to end gets this long before it is killed.
constexpr std::chrono::milliseconds COMMAND_GRACE { 1000 };
// How often a running command is checked for its time-out and for cancellation.
constexpr int COMMAND_POLL_MS = 50;

// What an error line may show of a URL: its scheme, host and port. Push services and webhooks carry
// their secret in the path or the query, and an error line is no place for it.
std::string UrlForLog(const std::string& iUrl)
{
    const QUrl aUrl(QString::fromStdString(iUrl));
    QString aText = aUrl.scheme() + QStringLiteral("://") + aUrl.host();
    if (aUrl.port() > 0)
        aText += QLatin1Char(':') + QString::number(aUrl.port());
    return aText.toStdString();
}

// Devices of the home network are reached directly; other hosts through the environment's proxy.
bool IsHomeHost(const std::string& iUrl)
{
    const std::string aHost = QUrl(QString::fromStdString(iUrl)).host().toStdString();
    in_addr aV4 {};
    if (::inet_pton(AF_INET, aHost.c_str(), &aV4) == 1)
    {
        const std::uint32_t aAddress = ntohl(aV4.s_addr);
        return (aAddress >> 24) == 127 || (aAddress >> 24) == 10 || (aAddress >> 20) == 0xAC1 || (aAddress >> 16) == 0xC0A8
            || (aAddress >> 16) == 0xA9FE;
    }
    in6_addr aV6 {};
    if (::inet_pton(AF_INET6, aHost.c_str(), &aV6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&aV6) || IN6_IS_ADDR_LINKLOCAL(&aV6) || (aV6.s6_addr[0] & 0xFE) == 0xFC;
    const auto aEndsWith = [&](const std::string& iSuffix) {
        return aHost.size() >= iSuffix.size() && aHost.compare(aHost.size() - iSuffix.size(), iSuffix.size(), iSuffix) == 0;
    };
    return aHost == "localhost" || aEndsWith(".local") || aEndsWith(".home") || aEndsWith(".lan");
}

// The kill of a command's whole process group: it is the leader of its own session.
void SignalGroup(const QProcess& iProcess, int iSignal)
{
    const qint64 aPid = iProcess.processId();
    if (aPid > 0)
        ::kill(static_cast<pid_t>(-aPid), iSignal);
}

std::string WithoutNul(std::string iText)
{
    std::erase(iText, '\0');
    return iText;
}
}

std::vector<std::pair<std::string, std::string>> WatchCommandEnvironment(const BvJournalEntry& iEntry, int iRuleId)
{
    return {
        { "BELVANE_TIME", JournalTimeText(iEntry.Time) },
        { "BELVANE_KIND", std::string(JournalKindText(iEntry.Kind)) },
        { "BELVANE_KEY", WithoutNul(iEntry.Key) },
        { "BELVANE_NAME", WithoutNul(iEntry.Name) },
        { "BELVANE_ADDRESS", WithoutNul(iEntry.Address) },
        { "BELVANE_ACCESS_POINT", WithoutNul(iEntry.AccessPoint.Name) },
        { "BELVANE_RULE", std::to_string(iRuleId) },
    };
}

BvActionFailure RunWatchCommand(const std::vector<std::string>& iCommand, const BvJournalEntry& iEntry, int iRuleId,
                                std::chrono::milliseconds iTimeout, const BvCancelToken& iCancel)
{
    if (iCommand.empty() || iCommand.front().empty())
        return "no program";
    QProcess aProcess;
    aProcess.setProgram(QString::fromStdString(iCommand.front()));
    QStringList aArguments;
    for (std::size_t aIndex = 1; aIndex < iCommand.size(); ++aIndex)
        aArguments << QString::fromStdString(iCommand[aIndex]);
    aProcess.setArguments(aArguments);
    QProcessEnvironment aEnvironment = QProcessEnvironment::systemEnvironment();
    for (const auto& [aName, aValue] : WatchCommandEnvironment(iEntry, iRuleId))
        aEnvironment.insert(QString::fromStdString(aName), QString::fromStdString(aValue));
    aProcess.setProcessEnvironment(aEnvironment);
    aProcess.setStandardOutputFile(QProcess::nullDevice());
    aProcess.setStandardErrorFile(QProcess::nullDevice());
    // A session of its own, so that a time-out ends what the command started too.
    aProcess.setChildProcessModifier([] { ::setsid(); });
    aProcess.start(QIODevice::ReadWrite);
    if (!aProcess.waitForStarted(static_cast<int>(iTimeout.count())))
        return "cannot start: " + aProcess.errorString().toStdString();

    const std::string aLine = JournalEntryJson(iEntry).dump() + "\n";
    aProcess.write(aLine.data(), static_cast<qint64>(aLine.size()));
    QElapsedTimer aClock;
    aClock.start();
    // A command that never reads its input still gets it: the line fits in the pipe.
    while (aProcess.bytesToWrite() > 0 && aClock.elapsed() < iTimeout.count() && !iCancel.isCancelled())
        if (!aProcess.waitForBytesWritten(COMMAND_POLL_MS) && aProcess.state() != QProcess::Running)
            break;
    aProcess.closeWriteChannel();

    while (!aProcess.waitForFinished(COMMAND_POLL_MS))
    {
        if (aProcess.state() == QProcess::NotRunning)
            break;
        if (aClock.elapsed() < iTimeout.count() && !iCancel.isCancelled())
            continue;
        SignalGroup(aProcess, SIGTERM);
        if (!aProcess.waitForFinished(static_cast<int>(COMMAND_GRACE.count())))
        {
            SignalGroup(aProcess, SIGKILL);
            aProcess.waitForFinished(static_cast<int>(COMMAND_GRACE.count()));
        }
        if (iCancel.isCancelled())
            return "stopped with the program";
        return "still running after " + std::to_string(iTimeout.count() / 1000) + " s: ended";
    }
    if (aProcess.exitStatus() == QProcess::CrashExit)
        return "ended by a signal";
    if (aProcess.exitCode() != 0)
        return "exit status " + std::to_string(aProcess.exitCode());
    return {};
}

BvActionFailure PostWatchEntry(const std::string& iUrl, const BvJournalEntry& iEntry,
                               std::chrono::milliseconds iTimeout, const BvCancelToken& iCancel)
{
    BvHttpOptions aOptions;
    aOptions._timeout = iTimeout;
    aOptions._verifyPeer = true;
    aOptions._environmentProxy = !IsHomeHost(iUrl);
    aOptions._maxReply = 64 * 1024;
    const BvHttpClient aClient(iUrl, aOptions);
    const BvHttpHeaders aHeaders { "Content-Type: application/json" };
    BvAbortWatch aWatch;
    aWatch._token = &iCancel;
    const BvHttpResult aResult = aClient.post(JournalEntryJson(iEntry).dump(), aHeaders, iTimeout, aWatch);
    if (!aResult._ok)
        return aResult._error.empty() ? std::string("no answer") : aResult._error;
    if (aResult._status < 200 || aResult._status > 299)
        return "HTTP status " + std::to_string(aResult._status);
    return {};
}

// One command or URL: a bounded queue worked through in order on a thread of its own (a QThread, whose
// event dispatcher QProcess needs even without an event loop).
class BvRuleActions::Runner
{
public:
    using Task = std::function<BvActionFailure(const BvCancelToken&)>;

    Runner(std::string iWhat, bool iBackOff, const BvActionOptions& iOptions)
        : _what(std::move(iWhat))
        , _backOff(iBackOff)
        , _options(iOptions)
    {
        _thread.reset(QThread::create([this] {
            run();
            const BvHandoffScope aHandoff = HandoffPublish();
        }));
        _thread->start();
    }

    ~Runner()
    {
        {
            std::lock_guard aLock(_mutex);
            _stopping = true;
        }
        _cancel.cancel();
        _wake.notify_all();
        _thread->wait();
        // What the thread did happens before the runner goes, in a way a thread checker sees.
        HandoffReceive();
    }

    void add(Task iTask)
    {
        {
            std::lock_guard aLock(_mutex);
            if (_stopping)
                return;
            _queue.push_back(std::move(iTask));
            if (_queue.size() > _options.MaxQueued)
                _queue.pop_front();
        }
        _wake.notify_all();
    }

    bool idle() const
    {
        std::lock_guard aLock(_mutex);
        return _queue.empty() && !_busy;
    }

private:
    void run()
    {
        std::chrono::milliseconds aPause { 0 };
        bool aFailing = false;
        for (;;)
        {
            Task aTask;
            {
                std::unique_lock aLock(_mutex);
                _wake.wait(aLock, [&] { return _stopping || !_queue.empty(); });
                if (_stopping)
                    return;
                aTask = std::move(_queue.front());
                _queue.pop_front();
                _busy = true;
            }
            const BvActionFailure aFailure = aTask(_cancel);
            {
                std::lock_guard aLock(_mutex);
                _busy = false;
            }
            // Given up because the program ends: not a failure of the action.
            if (_cancel.isCancelled())
                return;
            if (aFailure.empty())
            {
                aFailing = false;
                aPause = std::chrono::milliseconds(0);
                continue;
            }
            // One line per run of failures: a URL that is down for a day says so once.
            if (!aFailing)
                Error("Watch rules:", _what, "failed (" + aFailure + ");", "further failures are not reported until it works again");
            aFailing = true;
            if (!_backOff)
                continue;
            aPause = aPause.count() == 0 ? _options.PostBackOffFirst : std::min(aPause * 2, _options.PostBackOffMax);
            std::unique_lock aLock(_mutex);
            if (_wake.wait_for(aLock, aPause, [&] { return _stopping; }))
                return;
        }
    }

    const std::string _what;
    const bool _backOff;
    const BvActionOptions _options;
    BvCancelToken _cancel;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Task> _queue;
    bool _busy = false;
    bool _stopping = false;
    std::unique_ptr<QThread> _thread;
};

BvRuleActions::BvRuleActions(BvActionOptions iOptions)
    : _options(iOptions)
{
}

BvRuleActions::~BvRuleActions()
{
    std::lock_guard aLock(_mutex);
    _runners.clear();
}

BvRuleActions::Runner& BvRuleActions::runner(const std::string& iTarget, bool iBackOff, const std::string& iWhat)
{
    std::lock_guard aLock(_mutex);
    std::unique_ptr<Runner>& aRunner = _runners[iTarget];
    if (!aRunner)
        aRunner = std::make_unique<Runner>(iWhat, iBackOff, _options);
    return *aRunner;
}

void BvRuleActions::runCommand(int iRuleId, const std::vector<std::string>& iCommand, const BvJournalEntry& iEntry)
{
    if (iCommand.empty())
        return;
    // One queue per command line: the same command runs once at a time, in the entries' order.
    std::string aTarget = "command";
    for (const std::string& aWord : iCommand)
        aTarget += '\0' + aWord;
    const std::chrono::milliseconds aTimeout = _options.CommandTimeout;
    runner(aTarget, false, "rule " + std::to_string(iRuleId) + ", command " + iCommand.front())
        .add([iCommand, iEntry, iRuleId, aTimeout](const BvCancelToken& iCancel) {
            return RunWatchCommand(iCommand, iEntry, iRuleId, aTimeout, iCancel);
        });
}

void BvRuleActions::post(int iRuleId, const std::string& iUrl, const BvJournalEntry& iEntry)
{
    const std::chrono::milliseconds aTimeout = _options.PostTimeout;
    runner("post\0" + iUrl, true, "rule " + std::to_string(iRuleId) + ", POST to " + UrlForLog(iUrl))
        .add([iUrl, iEntry, aTimeout](const BvCancelToken& iCancel) { return PostWatchEntry(iUrl, iEntry, aTimeout, iCancel); });
}

bool BvRuleActions::waitIdle(std::chrono::milliseconds iLimit) const
{
    QElapsedTimer aClock;
    aClock.start();
    for (;;)
    {
        bool aIdle = true;
        {
            std::lock_guard aLock(_mutex);
            for (const auto& [aTarget, aRunner] : _runners)
                aIdle = aIdle && aRunner->idle();
        }
        if (aIdle)
            return true;
        if (aClock.elapsed() > iLimit.count())
            return false;
        QThread::msleep(10);
    }
}
