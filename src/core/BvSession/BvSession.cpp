#include "core/BvSession/BvSession.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvCancel.h"
#include "core/BvTools/BvLog.h"

#include <QDir>

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* RELEASE_PATH = "sah.Device.Information:releaseContext";
// What the debug output shows in place of a password or a context identifier.
constexpr const char* MASK = "********";
constexpr std::size_t REPLY_OVERVIEW = 128;
constexpr std::size_t EVENT_REPLY_OVERVIEW = 50;
const std::string END_OF_REPLY(25, '-');

std::string JsonText(const std::string& iText)
{
    return Json(iText).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string Overview(const Json& iValue, std::size_t iMax)
{
    std::string aText = iValue.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (aText.size() > iMax)
        aText = aText.substr(0, iMax) + "...";
    return aText;
}

void ReplaceAll(std::string& ioText, const std::string& iWhat, const std::string& iBy)
{
    if (iWhat.empty())
        return;
    for (std::size_t aPos = ioText.find(iWhat); aPos != std::string::npos; aPos = ioText.find(iWhat, aPos + iBy.size()))
        ioText.replace(aPos, iWhat.size(), iBy);
}

void GlobalInit()
{
    static std::once_flag sOnce;
    std::call_once(sOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header list that frees itself.
struct HeaderList
{
    curl_slist* _list = nullptr;

    HeaderList() = default;
    HeaderList(std::initializer_list<std::string> iLines)
    {
        for (const auto& aLine : iLines)
            _list = curl_slist_append(_list, aLine.c_str());
        // curl would otherwise announce larger bodies with "Expect: 100-continue" and wait for the
        // router's go-ahead, which the router never sends.
        _list = curl_slist_append(_list, "Expect:");
    }
    ~HeaderList() { curl_slist_free_all(_list); }
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    HeaderList(HeaderList&& ioOther) noexcept : _list(std::exchange(ioOther._list, nullptr)) {}
    HeaderList& operator=(HeaderList&& ioOther) noexcept
    {
        std::swap(_list, ioOther._list);
        return *this;
    }
};

HeaderList ContextCreationHeaders()
{
    return { "Accept: */*", "Authorization: X-Sah-Login", "Content-Type: application/x-sah-ws-4-call+json" };
}

HeaderList ContextHeaders(const std::string& iContentType, const std::string& iContextID)
{
    return { "Accept: */*", "Authorization: X-Sah " + iContextID, "Content-Type: " + iContentType,
             "X-Context: " + iContextID };
}

// One easy handle with the multi handle that drives it; kept for the next request of the session,
// so that its keep-alive connection is used again.
struct Transferer
{
    CURL* _easy = curl_easy_init();
    CURLM* _multi = curl_multi_init();
    std::array<char, CURL_ERROR_SIZE> _error {};

    ~Transferer()
    {
        curl_multi_cleanup(_multi);
        curl_easy_cleanup(_easy);
    }
};

struct Outcome
{
    bool _ok = false;
    bool _aborted = false; // given up on purpose (close, abortPending, a stopped worker): not a failure
    long _status = 0;      // the HTTP status of the reply
    std::string _body;
    std::string _error;
};

// What makes a request give up before its reply: the session's abort generation moved on, or the
// calling worker's token was cancelled.
struct AbortWatch
{
    const std::atomic<std::uint64_t>& _generation;
    std::uint64_t _started;
    const BvCancelToken* _token;

    bool aborted() const
    {
        return _generation.load() != _started || (_token && _token->isCancelled());
    }
};

size_t WriteBody(char* iData, size_t iSize, size_t iCount, void* ioBody)
{
    static_cast<std::string*>(ioBody)->append(iData, iSize * iCount);
    return iSize * iCount;
}

// The cookie jar of one signed-in client, shared by all its handles. Connections stay with each
// handle's own multi handle: curl does not support sharing its connection cache between threads
// that transfer at the same time.
class Client
{
public:
    explicit Client(std::string iEndpoint)
        : _endpoint(std::move(iEndpoint))
    {
        _share = curl_share_init();
        curl_share_setopt(_share, CURLSHOPT_LOCKFUNC, &Client::lock);
        curl_share_setopt(_share, CURLSHOPT_UNLOCKFUNC, &Client::unlock);
        curl_share_setopt(_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    ~Client()
    {
        // Every handle must leave the share before the share goes.
        _idle.clear();
        curl_share_cleanup(_share);
    }

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sets the context and its headers; only before the client is shared with other threads.
    void setContext(const std::string& iContextID)
    {
        _contextID = iContextID;
        _serviceHeaders = ContextHeaders("application/x-sah-ws-4-call+json; charset=UTF-8", iContextID);
        _eventHeaders = ContextHeaders("application/x-sah-event-4-call+json; charset=UTF-8", iContextID);
    }
    const std::string& contextID() const { return _contextID; }
    curl_slist* serviceHeaders() const { return _serviceHeaders._list; }
    curl_slist* eventHeaders() const { return _eventHeaders._list; }

    Outcome post(const std::string& iBody, curl_slist* iHeaders, std::chrono::milliseconds iTimeout,
                 const AbortWatch& iWatch) const
    {
        Outcome aOutcome;
        if (iWatch.aborted())
        {
            aOutcome._error = "aborted";
            aOutcome._aborted = true;
            return aOutcome;
        }
        std::unique_ptr<Transferer> aHandle = take();
        if (!aHandle->_easy || !aHandle->_multi)
        {
            aOutcome._error = "cannot make an HTTP handle";
            return aOutcome;
        }
        CURL* aEasy = aHandle->_easy;
        aHandle->_error[0] = '\0';
        curl_easy_setopt(aEasy, CURLOPT_URL, _endpoint.c_str());
        curl_easy_setopt(aEasy, CURLOPT_POST, 1L);
        curl_easy_setopt(aEasy, CURLOPT_POSTFIELDS, iBody.data());
        curl_easy_setopt(aEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(iBody.size()));
        curl_easy_setopt(aEasy, CURLOPT_HTTPHEADER, iHeaders);
        curl_easy_setopt(aEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(iTimeout.count()));
        curl_easy_setopt(aEasy, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(aEasy, CURLOPT_WRITEDATA, &aOutcome._body);

        CURLcode aResult = CURLE_OK;
        bool aDone = false;
        curl_multi_add_handle(aHandle->_multi, aEasy);
        while (!aDone)
        {
            int aRunning = 0;
            if (const CURLMcode aCode = curl_multi_perform(aHandle->_multi, &aRunning); aCode != CURLM_OK)
            {
                aOutcome._error = curl_multi_strerror(aCode);
                break;
            }
            int aLeft = 0;
            while (CURLMsg* aMessage = curl_multi_info_read(aHandle->_multi, &aLeft))
                if (aMessage->msg == CURLMSG_DONE && aMessage->easy_handle == aEasy)
                {
                    aResult = aMessage->data.result;
                    aDone = true;
                }
            if (aDone)
                break;
            if (iWatch.aborted())
            {
                aOutcome._error = "aborted";
                aOutcome._aborted = true;
                break;
            }
            // Wait in short slices so that an abort is seen promptly even while the router holds
            // a long poll open.
            curl_multi_poll(aHandle->_multi, nullptr, 0, static_cast<int>(ABORT_CHECK_PERIOD.count()), nullptr);
            if (iWatch.aborted())
            {
                aOutcome._error = "aborted";
                aOutcome._aborted = true;
                break;
            }
        }
        curl_multi_remove_handle(aHandle->_multi, aEasy);
        curl_easy_setopt(aEasy, CURLOPT_WRITEDATA, nullptr);

        if (aDone && aResult == CURLE_OK)
        {
            aOutcome._ok = true;
            curl_easy_getinfo(aEasy, CURLINFO_RESPONSE_CODE, &aOutcome._status);
        }
        else if (aDone)
            aOutcome._error = aHandle->_error[0] ? std::string(aHandle->_error.data()) : curl_easy_strerror(aResult);
        if (!aOutcome._ok)
            aOutcome._body.clear();
        give(std::move(aHandle));
        return aOutcome;
    }

    // The jar as "name" -> "value".
    Json cookies() const
    {
        Json aCookies = Json::object();
        std::unique_ptr<Transferer> aHandle = take();
        curl_slist* aList = nullptr;
        if (aHandle->_easy && curl_easy_getinfo(aHandle->_easy, CURLINFO_COOKIELIST, &aList) == CURLE_OK)
        {
            // Netscape lines: domain, subdomains, path, secure, expiry, name, value.
            for (curl_slist* aItem = aList; aItem; aItem = aItem->next)
            {
                std::vector<std::string> aFields;
                std::stringstream aLine(aItem->data);
                for (std::string aField; std::getline(aLine, aField, '\t');)
                    aFields.push_back(aField);
                if (aFields.size() >= 6)
                    aCookies[aFields[5]] = aFields.size() >= 7 ? aFields[6] : std::string();
            }
            curl_slist_free_all(aList);
        }
        give(std::move(aHandle));
        return aCookies;
    }

    // Puts saved cookies back into the jar, for the router's host.
    void setCookies(const Json& iCookies, const std::string& iHost) const
    {
        std::unique_ptr<Transferer> aHandle = take();
        if (aHandle->_easy)
            for (const auto& [aName, aValue] : iCookies.items())
                if (aValue.is_string())
                {
                    const std::string aLine =
                        iHost + "\tFALSE\t/\tFALSE\t0\t" + aName + "\t" + aValue.get<std::string>();
                    curl_easy_setopt(aHandle->_easy, CURLOPT_COOKIELIST, aLine.c_str());
                }
        give(std::move(aHandle));
    }

private:
    std::unique_ptr<Transferer> take() const
    {
        {
            std::lock_guard aLock(_idleMutex);
            if (!_idle.empty())
            {
                std::unique_ptr<Transferer> aHandle = std::move(_idle.back());
                _idle.pop_back();
                return aHandle;
            }
        }
        auto aHandle = std::make_unique<Transferer>();
        if (CURL* aEasy = aHandle->_easy)
        {
            curl_easy_setopt(aEasy, CURLOPT_SHARE, _share);
            // An empty name switches the cookie engine on without reading a file.
            curl_easy_setopt(aEasy, CURLOPT_COOKIEFILE, "");
            curl_easy_setopt(aEasy, CURLOPT_NOSIGNAL, 1L);
            // The router sits in the home network: never go through a proxy of the environment.
            curl_easy_setopt(aEasy, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(aEasy, CURLOPT_ERRORBUFFER, aHandle->_error.data());
            curl_easy_setopt(aEasy, CURLOPT_PROTOCOLS_STR, "http,https");
        }
        return aHandle;
    }

    void give(std::unique_ptr<Transferer> iHandle) const
    {
        std::lock_guard aLock(_idleMutex);
        _idle.push_back(std::move(iHandle));
    }

    static void lock(CURL*, curl_lock_data iData, curl_lock_access, void* iClient)
    {
        static_cast<Client*>(iClient)->_locks[static_cast<std::size_t>(iData) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data iData, void* iClient)
    {
        static_cast<Client*>(iClient)->_locks[static_cast<std::size_t>(iData) % CURL_LOCK_DATA_LAST].unlock();
    }

    std::string _endpoint;
    CURLSH* _share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> _locks;
    std::string _contextID;
    HeaderList _serviceHeaders;
    HeaderList _eventHeaders;
    mutable std::mutex _idleMutex;
    mutable std::vector<std::unique_ptr<Transferer>> _idle;
};

std::string HostOf(const std::string& iUrl)
{
    std::string aHost;
    if (CURLU* aUrl = curl_url())
    {
        char* aPart = nullptr;
        if (curl_url_set(aUrl, CURLUPART_URL, iUrl.c_str(), 0) == CURLUE_OK
            && curl_url_get(aUrl, CURLUPART_HOST, &aPart, 0) == CURLUE_OK)
        {
            aHost = aPart;
            curl_free(aPart);
        }
        curl_url_cleanup(aUrl);
    }
    return aHost;
}

// The state file is created afresh with owner-only permission: never a file someone else made,
// never through a link.
bool WriteStateFile(const std::string& iPath, const Json& iCookies, const std::string& iContextID)
{
    Json aState = Json::object();
    aState["cookies"] = iCookies;
    aState["contextID"] = iContextID;
    const std::string aText = aState.dump(-1, ' ', true, Json::error_handler_t::replace);

    ::unlink(iPath.c_str());
    const int aFile = ::open(iPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (aFile < 0)
        return false;
    std::size_t aDone = 0;
    while (aDone < aText.size())
    {
        const ssize_t aWritten = ::write(aFile, aText.data() + aDone, aText.size() - aDone);
        if (aWritten < 0 && errno == EINTR)
            continue;
        if (aWritten <= 0)
            break;
        aDone += static_cast<std::size_t>(aWritten);
    }
    const bool aOk = ::close(aFile) == 0 && aDone == aText.size();
    if (!aOk)
        ::unlink(iPath.c_str());
    return aOk;
}

bool ReadStateFile(const std::string& iPath, Json& oCookies, std::string& oContextID)
{
    std::ifstream aFile(iPath, std::ios::binary);
    if (!aFile)
        return false;
    std::stringstream aText;
    aText << aFile.rdbuf();
    const std::optional<Json> aState = ParseJson(aText.str());
    if (!aState || !aState->is_object())
        return false;
    const Json* aCookies = JsonMember(*aState, "cookies");
    const Json* aContext = JsonMember(*aState, "contextID");
    if (!aCookies || !aCookies->is_object() || !aContext || !aContext->is_string())
        return false;
    oCookies = *aCookies;
    oContextID = aContext->get<std::string>();
    return !oContextID.empty();
}

bool FileExists(const std::string& iPath)
{
    struct stat aInfo {};
    return ::lstat(iPath.c_str(), &aInfo) == 0;
}

// The check reply's "status": the router wraps it in "result".
bool CheckSucceeded(const Outcome& iOutcome)
{
    const std::optional<Json> aReply = ParseJson(ToValidUtf8(iOutcome._body));
    if (!aReply || !aReply->is_object())
        return false;
    const Json* aResult = JsonMember(*aReply, "result");
    const Json& aHolder = aResult && aResult->is_object() ? *aResult : *aReply;
    return JsonBool(aHolder, "status");
}
}

std::pair<std::string, std::string> ServiceAndMethod(const std::string& iPath)
{
    std::string aPath = iPath;
    for (char& aChar : aPath)
        if (aChar == '.')
            aChar = '/';
    if (aPath.starts_with('/'))
        aPath.erase(0, 1);
    if (!aPath.starts_with("sysbus/"))
        aPath = "sysbus/" + aPath;
    const std::size_t aColon = aPath.rfind(':');
    std::string aService = aPath.substr(0, aColon);
    std::string aMethod = aColon == std::string::npos ? std::string() : aPath.substr(aColon + 1);
    for (char& aChar : aService)
        if (aChar == '/')
            aChar = '.';
    return { aService, aMethod };
}

std::string ServiceRequestBody(const std::string& iPath, const Json& iArgs)
{
    const auto [aService, aMethod] = ServiceAndMethod(iPath);
    Json aBody = Json::object();
    aBody["parameters"] = iArgs.is_object() ? iArgs : Json::object();
    aBody["service"] = aService;
    aBody["method"] = aMethod;
    return DumpRequest(aBody);
}

std::string EventRequestBody(const Json& iEvents, long long iChannelID)
{
    Json aBody = Json::object();
    aBody["events"] = iEvents;
    if (iChannelID != 0)
        aBody["channelid"] = std::to_string(iChannelID);
    return DumpRequest(aBody);
}

std::string CreateContextBody(const std::string& iUser, const std::string& iPassword)
{
    return std::string(R"({"service":"sah.Device.Information","method":"createContext","parameters":{"applicationName":")")
        + APP_NAME + R"(","username":)" + JsonText(iUser) + R"(,"password":)" + JsonText(iPassword) + "}}";
}

Json DecodeReply(const std::string& iBody, bool iEvent)
{
    std::string aText = ToValidUtf8(iBody);
    // The router's event channel ends some replies with a bare "null" after the object.
    if (iEvent && aText.ends_with("null"))
        aText.resize(aText.size() - 4);

    std::string aError;
    const std::optional<Json> aReply = ParseJson(aText, &aError);
    if (!aReply)
    {
        Error("Error:", aError);
        Error("Bad json:", aText);
        return nullptr;
    }
    LogDebug(1, "Reply:", Overview(*aReply, iEvent ? EVENT_REPLY_OVERVIEW : REPLY_OVERVIEW));
    if (aReply->is_object())
        if (const auto aResult = aReply->find("result"); aResult != aReply->end())
        {
            if (aResult->is_object() && aResult->contains("errors"))
            {
                Error("Error:", aText);
                return nullptr;
            }
            LogDebug(1, END_OF_REPLY);
            return *aResult;
        }
    LogDebug(1, END_OF_REPLY);
    return *aReply;
}

struct BvSession::Private
{
    // Guards only the swap of _client; nobody holds it across a round trip.
    mutable std::mutex _mutex;
    std::shared_ptr<const Client> _client;
    std::atomic<std::uint64_t> _abortGeneration { 0 };

    std::shared_ptr<const Client> client() const
    {
        std::lock_guard aLock(_mutex);
        return _client;
    }
    void setClient(std::shared_ptr<const Client> iClient)
    {
        std::shared_ptr<const Client> aOld;
        {
            std::lock_guard aLock(_mutex);
            aOld = std::exchange(_client, std::move(iClient));
        }
        // aOld goes here, outside the lock; requests still in flight keep their own reference.
    }
    AbortWatch watch() const { return { _abortGeneration, _abortGeneration.load(), BvCancelScope::current() }; }
};

BvSession::BvSession(std::optional<std::string> iUrl, std::string iSessionName)
    : _url(iUrl ? std::move(*iUrl) : BvConf::LiveboxURL)
    , _name(std::move(iSessionName))
    , _d(std::make_unique<Private>())
{
    GlobalInit();
}

BvSession::~BvSession()
{
    abortPending();
    _d->setClient(nullptr);
}

std::string BvSession::stateFilePath() const
{
    return QDir(QDir::tempPath()).filePath(QString::fromStdString(_name + "_state")).toStdString();
}

bool BvSession::isSignedIn() const
{
    return _d->client() != nullptr;
}

void BvSession::abortPending()
{
    ++_d->_abortGeneration;
}

void BvSession::close()
{
    if (!_d->client())
        return;
    abortPending();
    request(RELEASE_PATH, Json { { "applicationName", APP_NAME } });
    _d->setClient(nullptr);
}

int BvSession::signin(bool iNewSession)
{
    const std::string aStatePath = stateFilePath();
    LogDebug(3, "State file", aStatePath);
    close();

    const std::string aEndpoint = _url + "ws";
    const AbortWatch aWatch = _d->watch();
    for (int aPass = 0; aPass < 2; ++aPass)
    {
        auto aClient = std::make_shared<Client>(aEndpoint);
        std::string aContextID;
        bool aLoaded = false;
        if (!iNewSession && FileExists(aStatePath))
        {
            LogDebug(1, "Loading saved cookies");
            Json aCookies;
            if (ReadStateFile(aStatePath, aCookies, aContextID))
            {
                aClient->setCookies(aCookies, HostOf(_url));
                aLoaded = true;
            }
            else
                // A state file that cannot be read is as good as a stale one.
                ::unlink(aStatePath.c_str());
        }
        if (!aLoaded)
        {
            LogDebug(1, "New session");
            LogDebug(2, "Authentication");
            LogDebug(2, "Auth with", CreateContextBody(BvConf::LiveboxUser, MASK));
            const HeaderList aHeaders = ContextCreationHeaders();
            const Outcome aOutcome = aClient->post(CreateContextBody(BvConf::LiveboxUser, BvConf::LiveboxPassword),
                                                   aHeaders._list, SERVICE_REQUEST_TIMEOUT, aWatch);
            if (!aOutcome._ok)
            {
                Error("Error:", aOutcome._error);
                return -1;
            }
            const std::string aText = ToValidUtf8(aOutcome._body);
            const std::optional<Json> aReply = ParseJson(aText);
            const Json* aContext = aReply ? JsonMember(JsonObject(*aReply, "data"), "contextID") : nullptr;
            if (aContext && aContext->is_string())
                aContextID = aContext->get<std::string>();
            std::string aMasked = aText;
            ReplaceAll(aMasked, aContextID, MASK);
            LogDebug(2, "Auth return", aMasked);
            if (aContextID.empty())
            {
                Error("Auth error", aText);
                break;
            }

            LogDebug(1, "Setting cookies");
            if (!WriteStateFile(aStatePath, aClient->cookies(), aContextID))
                Error("Error: cannot write the state file", aStatePath);
        }

        aClient->setContext(aContextID);
        _d->setClient(aClient);

        const Outcome aCheck = aClient->post(CHECK_BODY, aClient->serviceHeaders(), SERVICE_REQUEST_TIMEOUT, aWatch);
        if (!aCheck._ok)
        {
            Error("Error:", aCheck._error);
            Error("Authentification check query failed.");
            ::unlink(aStatePath.c_str());
            // The device does not answer: releasing the context would only wait once more.
            _d->setClient(nullptr);
            return -1;
        }
        if (CheckSucceeded(aCheck))
            return 1;
        ::unlink(aStatePath.c_str());
        _d->setClient(nullptr);
    }
    Error("Authentification failed.");
    return 0;
}

Json BvSession::request(const std::string& iPath, const Json& iArgs)
{
    const AbortWatch aWatch = _d->watch();
    const std::string aBody = ServiceRequestBody(iPath, iArgs);
    LogDebug(1, "Request: ws with", aBody);

    const std::shared_ptr<const Client> aClient = _d->client();
    if (!aClient)
    {
        Error("Request error:", "not signed in");
        return nullptr;
    }
    const auto aStart = std::chrono::steady_clock::now();
    const Outcome aOutcome = aClient->post(aBody, aClient->serviceHeaders(), SERVICE_REQUEST_TIMEOUT, aWatch);
    LogDebug(2, "Request duration:",
             std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count()) + " s");
    if (!aOutcome._ok)
    {
        // A request given up on purpose (the program closes or stops the worker) is no error to report.
        if (aOutcome._aborted)
            LogDebug(1, "Request aborted");
        else
            Error("Request error:", aOutcome._error);
        return nullptr;
    }
    // The router answers its own errors with status 200; any other status means the reply is not its.
    if (aOutcome._status < 200 || aOutcome._status > 299)
    {
        Error("Request error:", "HTTP status " + std::to_string(aOutcome._status));
        return nullptr;
    }
    return DecodeReply(aOutcome._body, false);
}

Json BvSession::eventRequest(const Json& iEvents, long long iChannelID)
{
    const AbortWatch aWatch = _d->watch();
    const std::string aBody = EventRequestBody(iEvents, iChannelID);
    LogDebug(1, "JSON DUMP:", aBody);
    LogDebug(1, "Request: ws with", aBody);

    const std::shared_ptr<const Client> aClient = _d->client();
    if (!aClient)
    {
        Error("Event request error:", "not signed in");
        return nullptr;
    }
    const auto aStart = std::chrono::steady_clock::now();
    const Outcome aOutcome = aClient->post(aBody, aClient->eventHeaders(), EVENT_REQUEST_TIMEOUT, aWatch);
    LogDebug(2, "Request duration:",
             std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count()) + " s");
    if (!aOutcome._ok)
    {
        if (aOutcome._aborted)
            LogDebug(1, "Event request aborted");
        else
            Error("Event request error:", aOutcome._error);
        return nullptr;
    }
    // The router answers its own errors with status 200; any other status means the reply is not its.
    if (aOutcome._status < 200 || aOutcome._status > 299)
    {
        Error("Event request error:", "HTTP status " + std::to_string(aOutcome._status));
        return nullptr;
    }
    return DecodeReply(aOutcome._body, true);
}
