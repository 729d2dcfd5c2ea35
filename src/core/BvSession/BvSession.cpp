#include "core/BvSession/BvSession.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvCancel.h"
#include "core/BvSession/BvHttpClient.h"
#include "core/BvSession/BvStateFile.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvLogSecrets.h"

#include <QDir>
#include <QUrl>

#include <atomic>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* RELEASE_PATH = "sah.Device.Information:releaseContext";
// What the debug output shows in place of a password.
constexpr const char* MASK = "********";

// One context of the router: the client with its cookie jar, and the headers that carry the context.
struct Context
{
    std::shared_ptr<BvHttpClient> _client;
    std::string _id;
    BvHttpHeaders _service;
    BvHttpHeaders _event;

    Context(std::shared_ptr<BvHttpClient> iClient, std::string iID)
        : _client(std::move(iClient))
        , _id(std::move(iID))
        , _service { "Accept: */*", "Authorization: X-Sah " + _id,
                     "Content-Type: application/x-sah-ws-4-call+json; charset=UTF-8", "X-Context: " + _id }
        , _event { "Accept: */*", "Authorization: X-Sah " + _id,
                   "Content-Type: application/x-sah-event-4-call+json; charset=UTF-8", "X-Context: " + _id }
    {
    }
};

// When each router (by its endpoint) accepts sign-in again after a lockout; for the whole process,
// since the window makes a new session for every attempt.
std::mutex gLockoutMutex;
std::map<std::string, std::chrono::steady_clock::time_point> gLockouts;

std::chrono::seconds LockoutLeft(const std::string& iEndpoint)
{
    std::lock_guard aLock(gLockoutMutex);
    const auto aIt = gLockouts.find(iEndpoint);
    if (aIt == gLockouts.end())
        return std::chrono::seconds(0);
    const auto aLeft = aIt->second - std::chrono::steady_clock::now();
    if (aLeft <= std::chrono::steady_clock::duration::zero())
    {
        gLockouts.erase(aIt);
        return std::chrono::seconds(0);
    }
    // Rounded up: "0 s" is never told while sign-in is still refused.
    return std::chrono::ceil<std::chrono::seconds>(aLeft);
}

void SetLockout(const std::string& iEndpoint, std::chrono::seconds iWait)
{
    std::lock_guard aLock(gLockoutMutex);
    gLockouts[iEndpoint] = std::chrono::steady_clock::now() + iWait;
}

BvSignin Outcome(BvSigninCode iCode, std::string iReason, std::vector<std::string> iLines)
{
    BvSignin aOut;
    aOut._code = iCode;
    aOut._reason = std::move(iReason);
    aOut._lines = std::move(iLines);
    return aOut;
}

BvSignin LockedOut(std::chrono::seconds iWait, std::vector<std::string> iLines)
{
    iLines.push_back(LockoutText(iWait));
    BvSignin aOut = Outcome(BvSigninCode::LockedOut, LockoutText(iWait), std::move(iLines));
    aOut._wait = iWait;
    return aOut;
}

bool IsSuccess(long iStatus)
{
    return iStatus >= 200 && iStatus <= 299;
}

// What stands for a signed-in session is never shown in a line. A short cookie value ("1", "en") is
// no session key, and masking it would mask every word that holds it.
void ForbidInLines(const std::string& iContextID, const std::vector<std::pair<std::string, std::string>>& iCookies)
{
    constexpr std::size_t SHORTEST_SESSION_COOKIE = 8;
    AddLogSecret(iContextID);
    for (const auto& aCookie : iCookies)
        if (aCookie.second.size() >= SHORTEST_SESSION_COOKIE)
            AddLogSecret(aCookie.second);
}

// A new context: the context-creation request and what its reply says.
std::shared_ptr<const Context> CreateContext(const std::string& iEndpoint, std::chrono::milliseconds iTimeout,
                                             const BvAbortWatch& iWatch, BvSignin& oFailure)
{
    if (const std::chrono::seconds aLeft = LockoutLeft(iEndpoint); aLeft.count() > 0)
    {
        oFailure = LockedOut(aLeft, {});
        return nullptr;
    }
    LogDebug(1, "New session");
    LogDebug(2, "Authentication");
    LogDebug(2, "Auth with", CreateContextBody(BvConf::LiveboxUser, MASK));
    // A device may quote the password back (in a refusal, say): no line shows it from now on.
    AddLogSecret(BvConf::LiveboxPassword);
    auto aClient = std::make_shared<BvHttpClient>(iEndpoint);
    const BvHttpHeaders aHeaders { "Accept: */*", "Authorization: X-Sah-Login",
                                   "Content-Type: application/x-sah-ws-4-call+json" };
    const BvHttpResult aResult = aClient->post(CreateContextBody(BvConf::LiveboxUser, BvConf::LiveboxPassword),
                                               aHeaders, iTimeout, iWatch);
    if (!aResult._ok)
    {
        oFailure = Outcome(BvSigninCode::Unreachable, aResult._error, { "Error: " + aResult._error });
        return nullptr;
    }
    if (!IsSuccess(aResult._status))
    {
        const std::string aReason = "HTTP status " + std::to_string(aResult._status);
        oFailure = Outcome(BvSigninCode::Failed, aReason, { "Request error: " + aReason });
        return nullptr;
    }
    const BvContextReply aReply = ReadContextReply(aResult._body);
    LogDebug(2, "Auth return", aReply._shown);
    switch (aReply._kind)
    {
    case BvContextReply::Context:
        ForbidInLines(aReply._contextID, aClient->cookies());
        return std::make_shared<const Context>(aClient, aReply._contextID);
    case BvContextReply::Refused:
        oFailure = Outcome(BvSigninCode::Refused, "the router refused the password",
                           { "Auth error " + aReply._shown, "Authentification failed." });
        return nullptr;
    case BvContextReply::Locked:
        SetLockout(iEndpoint, aReply._wait);
        oFailure = LockedOut(aReply._wait, { "Auth error " + aReply._shown });
        return nullptr;
    case BvContextReply::Invalid:
        break;
    }
    oFailure = Outcome(BvSigninCode::Failed, aReply._reason, { "Auth error " + aReply._shown, "Error: " + aReply._reason });
    return nullptr;
}

// Saves a new context for the next start; a failure is told, not fatal.
void SaveState(const std::string& iPath, const Context& iContext, std::vector<std::string>& ioLines)
{
    LogDebug(1, "Setting cookies");
    const std::string aReason = WriteStateFile(iPath, BvSavedState { iContext._client->cookies(), iContext._id });
    if (!aReason.empty())
        ioLines.push_back("Error: cannot write the state file " + iPath + ": " + aReason);
}

bool FileExists(const std::string& iPath)
{
    struct stat aInfo {};
    return ::lstat(iPath.c_str(), &aInfo) == 0;
}

BvReply Failure(BvFailure iKind, std::string iReason, std::vector<std::string> iLines)
{
    BvReply aOut;
    aOut._kind = iKind;
    aOut._reason = std::move(iReason);
    aOut._lines = std::move(iLines);
    return aOut;
}
}

int BvSignin::value() const
{
    switch (_code)
    {
    case BvSigninCode::SignedIn:
        return 1;
    case BvSigninCode::Refused:
    case BvSigninCode::LockedOut:
        return 0;
    default:
        return -1;
    }
}

std::string LockoutText(std::chrono::seconds iWait)
{
    return "The Livebox refuses sign-in for " + std::to_string(iWait.count())
        + " s after too many failed attempts. Try again later.";
}

struct BvSession::Private
{
    // Guards only the swap of _context; nobody holds it across a round trip.
    mutable std::mutex _mutex;
    std::shared_ptr<const Context> _context;
    // Held by the one call that signs in again; calls refused at the same time wait for it.
    std::mutex _renewMutex;
    std::atomic<std::uint64_t> _abortGeneration { 0 };

    std::shared_ptr<const Context> context() const
    {
        std::lock_guard aLock(_mutex);
        return _context;
    }
    void setContext(std::shared_ptr<const Context> iContext)
    {
        std::shared_ptr<const Context> aOld;
        {
            std::lock_guard aLock(_mutex);
            aOld = std::exchange(_context, std::move(iContext));
        }
        // aOld goes here, outside the lock; requests still in flight keep their own reference.
    }
    // Puts iNew in place only while iExpected is still the context.
    bool replaceContext(const std::shared_ptr<const Context>& iExpected, std::shared_ptr<const Context> iNew)
    {
        std::shared_ptr<const Context> aOld;
        {
            std::lock_guard aLock(_mutex);
            if (_context != iExpected)
                return false;
            aOld = std::exchange(_context, std::move(iNew));
        }
        return true;
    }
    // Transfers of this session waiting for their reply; abortPending wakes them.
    BvWakers _wakers;
    BvAbortWatch watch() const
    {
        return { &_abortGeneration, _abortGeneration.load(), BvCancelScope::current(), &_wakers };
    }
};

BvSession::BvSession(std::optional<std::string> iUrl, std::string iSessionName, BvSessionOptions iOptions)
    : _url(iUrl ? std::move(*iUrl) : BvConf::LiveboxURL)
    , _name(std::move(iSessionName))
    , _options(iOptions)
    , _d(std::make_unique<Private>())
{
}

BvSession::~BvSession()
{
    abortPending();
    _d->setContext(nullptr);
}

std::string BvSession::stateFilePath() const
{
    // The name may be a user's device name ("../x", "a/b"): encoded, it stays one file in the folder.
    const QByteArray aFileName = QUrl::toPercentEncoding(QString::fromStdString(_name)) + "_state";
    return QDir(QDir::tempPath()).filePath(QString::fromLatin1(aFileName)).toStdString();
}

bool BvSession::isSignedIn() const
{
    return _d->context() != nullptr;
}

std::chrono::seconds BvSession::lockoutWait() const
{
    return LockoutLeft(_url + "ws");
}

void BvSession::abortPending()
{
    ++_d->_abortGeneration;
    _d->_wakers.wakeAll();
}

void BvSession::forget()
{
    _d->setContext(nullptr);
    abortPending();
}

void BvSession::close()
{
    // The context leaves the session first: a request made from now on, on any thread, finds the
    // session signed out instead of reaching the device behind the release (or signing in again after
    // the release refused its context). Then what is already in flight is woken and gives up.
    std::shared_ptr<const Context> aContext;
    {
        std::lock_guard aLock(_d->_mutex);
        aContext = std::exchange(_d->_context, nullptr);
    }
    if (!aContext)
        return;
    abortPending();
    const std::string aBody = ServiceRequestBody(RELEASE_PATH, Json { { "applicationName", APP_NAME } });
    LogDebug(1, "Request: ws with", aBody);
    // The reply is not looked at; a router that stopped answering costs RELEASE_TIMEOUT at most.
    const BvHttpResult aResult = aContext->_client->post(aBody, aContext->_service, RELEASE_TIMEOUT, _d->watch());
    if (!aResult._ok && !aResult._aborted)
        Error("Request error:", aResult._error);
}

int BvSession::signin(bool iNewSession)
{
    const BvSignin aOutcome = signinOutcome(iNewSession);
    for (const std::string& aLine : aOutcome._lines)
        Error(aLine);
    return aOutcome.value();
}

BvSignin BvSession::signinOutcome(bool iNewSession)
{
    const std::string aStatePath = stateFilePath();
    LogDebug(3, "State file", aStatePath);
    close();

    const std::string aEndpoint = _url + "ws";
    const BvAbortWatch aWatch = _d->watch();
    std::vector<std::string> aLines;
    for (int aPass = 0; aPass < 2; ++aPass)
    {
        std::shared_ptr<const Context> aContext;
        // Only the first pass may use the saved state: the second always makes a new context.
        const bool aTryState = _options._keepState && !iNewSession && aPass == 0 && FileExists(aStatePath);
        if (aTryState)
        {
            LogDebug(1, "Loading saved cookies");
            // A state file that cannot be trusted is as good as a stale one; the new one replaces it.
            if (const std::optional<BvSavedState> aSaved = ReadStateFile(aStatePath))
            {
                ForbidInLines(aSaved->_contextID, aSaved->_cookies);
                auto aClient = std::make_shared<BvHttpClient>(aEndpoint);
                aClient->setCookies(aSaved->_cookies, HostOfUrl(_url));
                aContext = std::make_shared<const Context>(aClient, aSaved->_contextID);
            }
        }
        const bool aLoaded = aContext != nullptr;
        if (!aLoaded)
        {
            BvSignin aFailure;
            aContext = CreateContext(aEndpoint, _options._serviceTimeout, aWatch, aFailure);
            if (!aContext)
            {
                aLines.insert(aLines.end(), aFailure._lines.begin(), aFailure._lines.end());
                aFailure._lines = std::move(aLines);
                return aFailure;
            }
            if (_options._keepState)
                SaveState(aStatePath, *aContext, aLines);
        }

        _d->setContext(aContext);
        const BvHttpResult aCheck = aContext->_client->post(CHECK_BODY, aContext->_service, _options._serviceTimeout, aWatch);
        if (!aCheck._ok)
        {
            aLines.push_back("Error: " + aCheck._error);
            aLines.push_back("Authentification check query failed.");
            if (_options._keepState)
                ::unlink(aStatePath.c_str());
            // The device does not answer: releasing the context would only wait once more.
            _d->setContext(nullptr);
            return Outcome(BvSigninCode::Unreachable, aCheck._error, std::move(aLines));
        }
        if (IsSuccess(aCheck._status) && CheckSucceeded(aCheck._body))
            return Outcome(BvSigninCode::SignedIn, {}, std::move(aLines));
        if (_options._keepState)
            ::unlink(aStatePath.c_str());
        _d->setContext(nullptr);
        // A stale saved context, or a first new one the router did not take: one more pass.
    }
    // A context the router just made fails its check: no refused password, a failed sign-in.
    aLines.push_back("Authentification check query failed.");
    return Outcome(BvSigninCode::Failed, "the router does not accept the context it made", std::move(aLines));
}

BvReply BvSession::call(const std::string& iPath, const Json& iArgs)
{
    return perform(false, iPath, iArgs, Json(), 0);
}

BvReply BvSession::eventCall(const Json& iEvents, long long iChannelID)
{
    return perform(true, std::string(), Json(), iEvents, iChannelID);
}

Json BvSession::request(const std::string& iPath, const Json& iArgs)
{
    BvReply aReply = call(iPath, iArgs);
    for (const std::string& aLine : aReply._lines)
        Error(aLine);
    return aReply.ok() ? std::move(aReply._result) : Json();
}

Json BvSession::eventRequest(const Json& iEvents, long long iChannelID)
{
    BvReply aReply = eventCall(iEvents, iChannelID);
    for (const std::string& aLine : aReply._lines)
        Error(aLine);
    return aReply.ok() ? std::move(aReply._result) : Json();
}

namespace
{
BvReply RoundTrip(const std::shared_ptr<const Context>& iContext, bool iEvent, const std::string& iBody,
                  std::chrono::milliseconds iServiceTimeout, const BvAbortWatch& iWatch)
{
    const std::string aLabel = iEvent ? "Event request error: " : "Request error: ";
    if (!iContext)
        return Failure(BvFailure::NotSignedIn, "not signed in", { aLabel + "not signed in" });
    const auto aStart = std::chrono::steady_clock::now();
    const BvHttpResult aOutcome = iContext->_client->post(iBody, iEvent ? iContext->_event : iContext->_service,
                                                          iEvent ? std::chrono::milliseconds(EVENT_REQUEST_TIMEOUT) : iServiceTimeout, iWatch);
    if (DebugOn(2))
        LogDebug(2, "Request duration:",
                 std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count()) + " s");
    if (!aOutcome._ok)
    {
        // A request given up on purpose (the program closes or stops the worker) is no error to report.
        if (aOutcome._aborted)
        {
            LogDebug(1, iEvent ? "Event request aborted" : "Request aborted");
            return Failure(BvFailure::Aborted, "aborted", {});
        }
        BvReply aFailure = Failure(BvFailure::Transport, aOutcome._error, { aLabel + aOutcome._error });
        aFailure._timedOut = aOutcome._timedOut;
        return aFailure;
    }
    // The router answers its own errors with status 200; any other status means the reply is not its.
    if (!IsSuccess(aOutcome._status))
    {
        const std::string aReason = "HTTP status " + std::to_string(aOutcome._status);
        return Failure(BvFailure::HttpStatus, aReason, { aLabel + aReason });
    }
    return DecodeReplyBody(aOutcome._body, iEvent);
}
}

BvReply BvSession::perform(bool iEvent, const std::string& iPath, const Json& iArgs, const Json& iEvents,
                           long long iChannelID)
{
    const BvAbortWatch aWatch = _d->watch();
    std::string aBody = iEvent ? EventRequestBody(iEvents, iChannelID) : ServiceRequestBody(iPath, iArgs);
    if (iEvent)
        LogDebug(1, "JSON DUMP:", aBody);
    LogDebug(1, "Request: ws with", aBody);

    const std::shared_ptr<const Context> aUsed = _d->context();
    BvReply aReply = RoundTrip(aUsed, iEvent, aBody, _options._serviceTimeout, aWatch);
    if (aReply._kind != BvFailure::Permission || !aUsed)
        return aReply;

    // The router no longer accepts the context (it expired): sign in again, once for all the calls
    // refused at the same time, and repeat this call once.
    BvSignin aRenewal;
    {
        std::lock_guard aRenewing(_d->_renewMutex);
        const std::shared_ptr<const Context> aCurrent = _d->context();
        if (aCurrent == aUsed)
        {
            std::shared_ptr<const Context> aNew = CreateContext(_url + "ws", _options._serviceTimeout, aWatch, aRenewal);
            if (aNew)
            {
                if (_options._keepState)
                    SaveState(stateFilePath(), *aNew, aRenewal._lines);
                // A session closed meanwhile stays closed.
                aRenewal._code = _d->replaceContext(aUsed, aNew) ? BvSigninCode::SignedIn : BvSigninCode::Failed;
                if (aRenewal.ok())
                    LogDebug(1, "Signed in again");
                else
                    aRenewal._reason = "not signed in";
            }
            else if (aRenewal._code == BvSigninCode::Refused || aRenewal._code == BvSigninCode::LockedOut)
                // The password no longer works: the session ends as after a refused sign-in.
                _d->replaceContext(aUsed, nullptr);
        }
        else
            aRenewal = aCurrent ? Outcome(BvSigninCode::SignedIn, {}, {})
                                : Outcome(BvSigninCode::Failed, "not signed in", {});
    }
    if (!aRenewal.ok())
    {
        aReply._lines.insert(aReply._lines.end(), aRenewal._lines.begin(), aRenewal._lines.end());
        aReply._reason = aRenewal._reason.empty() ? aReply._reason : aRenewal._reason;
        aReply._kind = aRenewal._code == BvSigninCode::Refused     ? BvFailure::SigninRefused
                       : aRenewal._code == BvSigninCode::LockedOut ? BvFailure::LockedOut
                                                                   : BvFailure::Permission;
        return aReply;
    }
    // A new context has a new event channel.
    if (iEvent)
        aBody = EventRequestBody(iEvents, 0);
    std::vector<std::string> aSaveLines = std::move(aRenewal._lines);
    aReply = RoundTrip(_d->context(), iEvent, aBody, _options._serviceTimeout, aWatch);
    aReply._lines.insert(aReply._lines.begin(), aSaveLines.begin(), aSaveLines.end());
    aReply._renewed = true;
    return aReply;
}
