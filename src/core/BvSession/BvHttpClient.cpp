/*
 * Wraps libcurl for three kinds of transfer. HttpFetch makes a one-off GET on its own easy handle,
 * which the calling thread's cancel token stops through curl's progress callback; HttpCanConnect
 * only opens a connection. BvHttpClient posts to one endpoint through pooled pairs of easy and
 * multi handles (Transferer), taken from and returned to an idle list and all joined to one curl
 * share that holds cookies and DNS data, guarded by mutexes the share reaches through Impl::lock
 * and unlock. A post drives its multi handle in a loop of perform, reading the done message,
 * checking the abort watch and polling, and registered wake-ups cut the poll short on abort. Every
 * socket goes through OpenSocket, which asks the installed connect observer first.
 */
#include "core/BvSession/BvHttpClient.h"

#include "core/BvSession/BvCancel.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <sstream>

namespace
{
// How often a waiting transfer looks whether it was aborted.
// An abort wakes a waiting transfer at once (BvWakers); this only bounds a wait should a wake-up be
// missed.
constexpr std::chrono::milliseconds ABORT_CHECK_PERIOD { 1000 };

// Called at the top of every entry point that makes a handle; std::call_once runs curl_global_init
// exactly once even when several threads arrive together, and the others wait until it has
// finished.
void GlobalInit()
{
    static std::once_flag sOnce;
    std::call_once(sOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a transfer's body goes, with its size limit.
struct BodySink
{
    // The string the reply is appended to; it belongs to the caller's result, which outlives the
    // transfer.
    std::string* _body;
    std::size_t _max;
    CURL* _easy = nullptr; // the transfer, for the length its reply announces
    // Set when a chunk would pass _max, so the caller can tell the size limit apart from other
    // write errors.
    bool _tooBig = false;
};

// curl's write callback, called with each received chunk of iSize * iCount bytes. Example: with
// _max at 32 MiB and 10 bytes short of it already stored, a 16-byte chunk is refused and the
// transfer ends with a write error.
size_t WriteBody(char* iData, size_t iSize, size_t iCount, void* ioSink)
{
    auto* aSink = static_cast<BodySink*>(ioSink);
    const std::size_t aBytes = iSize * iCount;
    if (aSink->_body->size() + aBytes > aSink->_max)
    {
        // Anything but aBytes stops the transfer with a write error.
        aSink->_tooBig = true;
        return 0;
    }
    // Room for the whole announced body at once (within the limit): a large reply is not copied over
    // and over as it grows.
    curl_off_t aLength = -1;
    // Only on the first chunk (empty body) and only when curl knows a positive Content-Length; an
    // unknown length reads as -1 and reserves nothing, and an announced length above _max reserves
    // just _max.
    if (aSink->_body->empty() && aSink->_easy
        && curl_easy_getinfo(aSink->_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &aLength) == CURLE_OK && aLength > 0)
        aSink->_body->reserve(std::min(static_cast<std::size_t>(aLength), aSink->_max));
    aSink->_body->append(iData, aBytes);
    return aBytes;
}

// Whole megabytes, rounded down: the default limit of 32 MiB reads "32 MB".
std::string TooBigReason(std::size_t iMax)
{
    return "the reply is larger than " + std::to_string(iMax / (1024 * 1024)) + " MB";
}

// Guards gObserver; readers copy the shared_ptr under it, so an observer replaced while a transfer
// calls it stays alive until that call returns.
std::mutex gObserverMutex;
std::shared_ptr<const BvConnectObserver> gObserver;

std::shared_ptr<const BvConnectObserver> ConnectObserver()
{
    std::lock_guard aLock(gObserverMutex);
    return gObserver;
}

// The numeric address and port of a socket address curl is about to connect to.
std::pair<std::string, int> AddressOf(const curl_sockaddr* iAddress)
{
    // Sized for the longest IPv6 text, which also fits any IPv4 text; zeroed so that a failed
    // inet_ntop leaves an empty string.
    char aText[INET6_ADDRSTRLEN] = {};
    if (iAddress->family == AF_INET)
    {
        const auto* aIn = reinterpret_cast<const sockaddr_in*>(&iAddress->addr);
        ::inet_ntop(AF_INET, &aIn->sin_addr, aText, sizeof aText);
        // The port is stored in network byte order; ntohs gives the plain number, e.g. 443.
        return { aText, ntohs(aIn->sin_port) };
    }
    if (iAddress->family == AF_INET6)
    {
        const auto* aIn = reinterpret_cast<const sockaddr_in6*>(&iAddress->addr);
        ::inet_ntop(AF_INET6, &aIn->sin6_addr, aText, sizeof aText);
        return { aText, ntohs(aIn->sin6_port) };
    }
    // Any other address family is reported as "?" with port 0.
    return { "?", 0 };
}

// Installed as CURLOPT_OPENSOCKETFUNCTION on every handle, so each connection curl makes,
// HttpCanConnect's included, comes here first; a refusal returns CURL_SOCKET_BAD, which curl
// treats as a failed connection.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* iAddress)
{
    if (const std::shared_ptr<const BvConnectObserver> aObserver = ConnectObserver())
    {
        const auto [aHost, aPort] = AddressOf(iAddress);
        if (!(*aObserver)(aHost, aPort))
            return CURL_SOCKET_BAD;
    }
    // With no observer the socket is opened from the family, type and protocol curl resolved.
    return ::socket(iAddress->family, iAddress->socktype, iAddress->protocol);
}

// Options every handle gets, whatever it transfers.
void CommonOptions(CURL* iEasy, const BvHttpOptions& iOptions, char* iErrorBuffer)
{
    curl_easy_setopt(iEasy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    // curl then uses no signals, which transfers running on several threads at once require.
    curl_easy_setopt(iEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(iEasy, CURLOPT_ERRORBUFFER, iErrorBuffer);
    // Only http and https are allowed; a URL with any other scheme fails before connecting.
    curl_easy_setopt(iEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is reported, never followed.
    curl_easy_setopt(iEasy, CURLOPT_FOLLOWLOCATION, 0L);
    // Host checking needs the value 2 to compare the name; with _verifyPeer false both checks are
    // switched off together.
    curl_easy_setopt(iEasy, CURLOPT_SSL_VERIFYPEER, iOptions._verifyPeer ? 1L : 0L);
    curl_easy_setopt(iEasy, CURLOPT_SSL_VERIFYHOST, iOptions._verifyPeer ? 2L : 0L);
    if (!iOptions._caFile.empty())
        curl_easy_setopt(iEasy, CURLOPT_CAINFO, iOptions._caFile.c_str());
    // Otherwise libcurl reads the proxy environment variables; "*" exempts every host from any
    // proxy.
    if (!iOptions._environmentProxy)
        curl_easy_setopt(iEasy, CURLOPT_NOPROXY, "*");
    // post replaces this connect time-out with its own per transfer.
    curl_easy_setopt(iEasy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(iOptions._timeout.count()));
}

// A plain GET made on a thread whose requests were given up (its cancel token) stops at curl's next
// progress call, about once a second at the latest.
int AbortIfCancelled(void* iToken, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which HttpFetch reports as
    // aborted.
    return static_cast<const BvCancelToken*>(iToken)->isCancelled() ? 1 : 0;
}

// One easy handle with the multi handle that drives it; kept for the next transfer of the client,
// so that its keep-alive connection is used again.
struct Transferer
{
    // Either pointer is null if curl cannot make the handle; callers check before use.
    CURL* _easy = curl_easy_init();
    CURLM* _multi = curl_multi_init();
    std::array<char, CURL_ERROR_SIZE> _error {};

    ~Transferer()
    {
        // The multi handle goes first; post removes the easy handle from it after each transfer.
        curl_multi_cleanup(_multi);
        curl_easy_cleanup(_easy);
    }
};
}

// Built outside the lock; an empty function becomes a null pointer, so OpenSocket opens sockets
// directly again.
void SetHttpConnectObserver(BvConnectObserver iObserver)
{
    std::shared_ptr<const BvConnectObserver> aNew;
    if (iObserver)
        aNew = std::make_shared<const BvConnectObserver>(std::move(iObserver));
    std::lock_guard aLock(gObserverMutex);
    gObserver = std::move(aNew);
}

bool BvAbortWatch::aborted() const
{
    // Either trigger is enough: the generation counter has moved away from the value captured in
    // _started, or the worker's token was cancelled; a null pointer turns that trigger off.
    return (_generation && _generation->load() != _started) || (_token && _token->isCancelled());
}

// Each call has its own easy handle, freed before returning, so no cookie or connection carries
// over between fetches.
BvHttpResult HttpFetch(const std::string& iUrl, const BvHttpOptions& iOptions)
{
    GlobalInit();
    BvHttpResult aResult;
    CURL* aEasy = curl_easy_init();
    if (!aEasy)
    {
        aResult._error = "cannot make an HTTP client";
        return aResult;
    }
    std::array<char, CURL_ERROR_SIZE> aError {};
    // The sink writes straight into aResult's body; passing aEasy lets WriteBody reserve from the
    // announced length.
    BodySink aSink { &aResult._body, iOptions._maxReply, aEasy };
    CommonOptions(aEasy, iOptions, aError.data());
    curl_easy_setopt(aEasy, CURLOPT_URL, iUrl.c_str());
    curl_easy_setopt(aEasy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(aEasy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(aEasy, CURLOPT_WRITEDATA, &aSink);
    curl_easy_setopt(aEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(iOptions._timeout.count()));
    // The token is read on the calling thread; progress must be switched on (NOPROGRESS 0) for the
    // transfer-info callback to run at all.
    const BvCancelToken* aToken = BvCancelScope::current();
    if (aToken)
    {
        curl_easy_setopt(aEasy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(aEasy, CURLOPT_XFERINFOFUNCTION, &AbortIfCancelled);
        curl_easy_setopt(aEasy, CURLOPT_XFERINFODATA, aToken);
    }
    // A token already cancelled skips the transfer and takes the same path as a callback abort.
    const CURLcode aCode = aToken && aToken->isCancelled() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(aEasy);
    if (aCode == CURLE_OK)
    {
        aResult._ok = true;
        // Any status counts as a reply: a 404 or a 302 still gives _ok with that _status.
        curl_easy_getinfo(aEasy, CURLINFO_RESPONSE_CODE, &aResult._status);
    }
    else
    {
        aResult._timedOut = aCode == CURLE_OPERATION_TIMEDOUT;
        aResult._aborted = aCode == CURLE_ABORTED_BY_CALLBACK;
        // A size overflow ends as a write error, so it is named before the buffer text; then an
        // abort, then curl's own message, then curl's generic text for the code.
        aResult._error = aSink._tooBig     ? TooBigReason(iOptions._maxReply)
                         : aResult._aborted ? std::string("aborted")
                         : aError[0]        ? std::string(aError.data())
                                            : curl_easy_strerror(aCode);
        // A failed transfer gives no partial body.
        aResult._body.clear();
    }
    curl_easy_cleanup(aEasy);
    return aResult;
}

// CURLOPT_CONNECT_ONLY stops once connected (after the TLS handshake for https) without sending a
// request; the result is true only when that succeeded within iTimeout. The default options apply
// otherwise, so certificates are verified.
bool HttpCanConnect(const std::string& iUrl, std::chrono::milliseconds iTimeout)
{
    GlobalInit();
    CURL* aEasy = curl_easy_init();
    if (!aEasy)
        return false;
    std::array<char, CURL_ERROR_SIZE> aError {};
    BvHttpOptions aOptions;
    aOptions._timeout = iTimeout;
    CommonOptions(aEasy, aOptions, aError.data());
    curl_easy_setopt(aEasy, CURLOPT_URL, iUrl.c_str());
    curl_easy_setopt(aEasy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(aEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(iTimeout.count()));
    const bool aOpened = curl_easy_perform(aEasy) == CURLE_OK;
    curl_easy_cleanup(aEasy);
    return aOpened;
}

BvHttpHeaders::BvHttpHeaders(std::initializer_list<std::string> iLines)
{
    curl_slist* aList = nullptr;
    for (const auto& aLine : iLines)
        aList = curl_slist_append(aList, aLine.c_str());
    // curl would otherwise announce larger bodies with "Expect: 100-continue" and wait for the
    // router's go-ahead, which the router never sends.
    aList = curl_slist_append(aList, "Expect:");
    // curl_slist_append returns the list head; the object owns it until its destructor.
    _list = aList;
}

BvHttpHeaders::~BvHttpHeaders()
{
    // curl_slist_free_all does nothing for a null list, as in a default-constructed or moved-from
    // object.
    curl_slist_free_all(static_cast<curl_slist*>(_list));
}

// The source is left null so its destructor frees nothing.
BvHttpHeaders::BvHttpHeaders(BvHttpHeaders&& ioOther) noexcept
    : _list(std::exchange(ioOther._list, nullptr))
{
}

BvHttpHeaders& BvHttpHeaders::operator=(BvHttpHeaders&& ioOther) noexcept
{
    // The swap hands this object's old list to ioOther, whose destructor frees it.
    std::swap(_list, ioOther._list);
    return *this;
}

// The cookie jar is shared by all handles of the client. Connections stay with each handle's own
// multi handle: curl does not support sharing its connection cache between threads that transfer
// at the same time.
struct BvHttpClient::Impl
{
    std::string _endpoint;
    BvHttpOptions _options;
    CURLSH* _share = nullptr;
    // One mutex per kind of curl_lock_data, so cookie and DNS accesses lock separately.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> _locks;
    mutable std::mutex _idleMutex;
    // Transferers not in use; the count grows to the most transfers ever made at once and does not
    // shrink while the client lives.
    mutable std::vector<std::unique_ptr<Transferer>> _idle;

    static void lock(CURL*, curl_lock_data iData, curl_lock_access, void* iImpl)
    {
        // curl names the kind of data it is about to touch; the modulo keeps the index inside the
        // array, and shared and exclusive access both take the mutex exclusively.
        static_cast<Impl*>(iImpl)->_locks[static_cast<std::size_t>(iData) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data iData, void* iImpl)
    {
        static_cast<Impl*>(iImpl)->_locks[static_cast<std::size_t>(iData) % CURL_LOCK_DATA_LAST].unlock();
    }

    // Reuses the handle given back last, with its options and open connection, when one is idle;
    // otherwise the lock is dropped and a new handle is made, joined to the share, given the
    // cookie engine and the common options.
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
        // A failed curl_easy_init leaves _easy null; the handle is still returned and the caller
        // reports the failure.
        if (CURL* aEasy = aHandle->_easy)
        {
            curl_easy_setopt(aEasy, CURLOPT_SHARE, _share);
            // An empty name switches the cookie engine on without reading a file.
            curl_easy_setopt(aEasy, CURLOPT_COOKIEFILE, "");
            CommonOptions(aEasy, _options, aHandle->_error.data());
        }
        return aHandle;
    }

    // Handles return whatever the transfer's outcome; post clears its per-transfer pointers first.
    void give(std::unique_ptr<Transferer> iHandle) const
    {
        std::lock_guard aLock(_idleMutex);
        _idle.push_back(std::move(iHandle));
    }
};

// The share is set up before any handle joins it in take: lock functions, their user data (this
// Impl, which stays put because it lives on the heap) and the two kinds of data shared.
BvHttpClient::BvHttpClient(std::string iEndpoint, BvHttpOptions iOptions)
    : _impl(std::make_unique<Impl>())
{
    GlobalInit();
    _impl->_endpoint = std::move(iEndpoint);
    _impl->_options = iOptions;
    _impl->_share = curl_share_init();
    curl_share_setopt(_impl->_share, CURLSHOPT_LOCKFUNC, &Impl::lock);
    curl_share_setopt(_impl->_share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
    curl_share_setopt(_impl->_share, CURLSHOPT_USERDATA, _impl.get());
    curl_share_setopt(_impl->_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(_impl->_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

BvHttpClient::~BvHttpClient()
{
    // Every handle must leave the share before the share goes.
    _impl->_idle.clear();
    // Clearing _idle above destroys the idle Transferers, whose easy handles are cleaned up and so
    // leave the share.
    curl_share_cleanup(_impl->_share);
}

// Checks the watch, takes a pooled handle, sets this transfer's options, registers wake-ups, then
// drives the multi handle until curl reports the transfer done or the watch aborts; the handle is
// detached and returned to the pool on every path past the handle check.
BvHttpResult BvHttpClient::post(const std::string& iBody, const BvHttpHeaders& iHeaders,
                                std::chrono::milliseconds iTimeout, const BvAbortWatch& iWatch) const
{
    BvHttpResult aOutcome;
    if (iWatch.aborted())
    {
        aOutcome._error = "aborted";
        aOutcome._aborted = true;
        return aOutcome;
    }
    std::unique_ptr<Transferer> aHandle = _impl->take();
    if (!aHandle->_easy || !aHandle->_multi)
    {
        aOutcome._error = "cannot make an HTTP handle";
        return aOutcome;
    }
    CURL* aEasy = aHandle->_easy;
    // Clears the text left by this handle's previous transfer, so an empty buffer still means curl
    // gave none.
    aHandle->_error[0] = '\0';
    BodySink aSink { &aOutcome._body, _impl->_options._maxReply, aEasy };
    curl_easy_setopt(aEasy, CURLOPT_URL, _impl->_endpoint.c_str());
    curl_easy_setopt(aEasy, CURLOPT_POST, 1L);
    // POSTFIELDS is not copied, so iBody must live until the transfer ends; it does, since post
    // returns only after. The explicit size also lets a body hold zero bytes.
    curl_easy_setopt(aEasy, CURLOPT_POSTFIELDS, iBody.data());
    curl_easy_setopt(aEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(iBody.size()));
    // The list stays owned by iHeaders and is unset again after the transfer.
    curl_easy_setopt(aEasy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(iHeaders.list()));
    curl_easy_setopt(aEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(iTimeout.count()));
    // Both limits take iTimeout, replacing the connect time-out set from the options.
    curl_easy_setopt(aEasy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(iTimeout.count()));
    curl_easy_setopt(aEasy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(aEasy, CURLOPT_WRITEDATA, &aSink);

    CURLcode aResult = CURLE_OK;
    bool aDone = false;
    // An abort wakes this transfer's wait; registered before the abort checks below, so none is missed.
    CURLM* aMulti = aHandle->_multi;
    // curl_multi_wakeup may be called from another thread and makes a curl_multi_poll in progress
    // return early.
    const auto aWake = [aMulti] { curl_multi_wakeup(aMulti); };
    // Removes the wake-up when post returns, so a later cancel never reaches a multi handle
    // already back in the pool; a null _wakers registers and removes nothing.
    struct Registration
    {
        const BvWakers* _wakers;
        BvWakers::Id _id;
        ~Registration()
        {
            if (_wakers)
                _wakers->remove(_id);
        }
    };
    // Two sources can wake the wait: the session's wakers (a generation change) and the worker's
    // token.
    const Registration aBySession { iWatch._wakers, iWatch._wakers ? iWatch._wakers->add(aWake) : 0 };
    const Registration aByWorker { iWatch._token ? &iWatch._token->wakers() : nullptr,
                                   iWatch._token ? iWatch._token->wakers().add(aWake) : 0 };
    curl_multi_add_handle(aHandle->_multi, aEasy);
    while (!aDone)
    {
        int aRunning = 0;
        // A multi error ends the loop with aDone false, so the outcome carries only curl's multi
        // error text.
        if (const CURLMcode aCode = curl_multi_perform(aHandle->_multi, &aRunning); aCode != CURLM_OK)
        {
            aOutcome._error = curl_multi_strerror(aCode);
            break;
        }
        int aLeft = 0;
        // Drains every queued message; only this handle's CURLMSG_DONE counts, and its result code
        // is kept for the reporting below.
        while (CURLMsg* aMessage = curl_multi_info_read(aHandle->_multi, &aLeft))
            if (aMessage->msg == CURLMSG_DONE && aMessage->easy_handle == aEasy)
            {
                aResult = aMessage->data.result;
                aDone = true;
            }
        if (aDone)
            break;
        // Checked before the poll so an abort raised while curl worked is seen without waiting,
        // and after it so a wake-up is acted on at once.
        if (iWatch.aborted())
        {
            aOutcome._error = "aborted";
            aOutcome._aborted = true;
            break;
        }
        // An abort wakes this wait (curl_multi_wakeup), even while the router holds a long poll open.
        curl_multi_poll(aHandle->_multi, nullptr, 0, static_cast<int>(ABORT_CHECK_PERIOD.count()), nullptr);
        if (iWatch.aborted())
        {
            aOutcome._error = "aborted";
            aOutcome._aborted = true;
            break;
        }
    }
    // Detaching is needed before reuse; removing an unfinished transfer also drops its request.
    curl_multi_remove_handle(aHandle->_multi, aEasy);
    // Unsets the pointers to aSink and iHeaders, which end with this call, so the pooled handle
    // keeps neither.
    curl_easy_setopt(aEasy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(aEasy, CURLOPT_HTTPHEADER, nullptr);

    // Three endings: done and OK, done with a curl error, or not done (aborted or a multi error),
    // whose _error the loop has set already.
    if (aDone && aResult == CURLE_OK)
    {
        aOutcome._ok = true;
        curl_easy_getinfo(aEasy, CURLINFO_RESPONSE_CODE, &aOutcome._status);
    }
    else if (aDone)
    {
        aOutcome._timedOut = aResult == CURLE_OPERATION_TIMEDOUT;
        // The size limit is named first since it also ends as a write error, then curl's buffer
        // text, then its generic text.
        aOutcome._error = aSink._tooBig           ? TooBigReason(_impl->_options._maxReply)
                          : aHandle->_error[0]    ? std::string(aHandle->_error.data())
                                                  : curl_easy_strerror(aResult);
    }
    if (!aOutcome._ok)
    {
        aOutcome._body.clear();
        // shrink_to_fit also gives back memory reserved from an announced length.
        aOutcome._body.shrink_to_fit();
    }
    _impl->give(std::move(aHandle));
    return aOutcome;
}

// Reads the shared jar through any pooled handle, since they all see the share's cookies.
std::vector<std::pair<std::string, std::string>> BvHttpClient::cookies() const
{
    std::vector<std::pair<std::string, std::string>> aCookies;
    std::unique_ptr<Transferer> aHandle = _impl->take();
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
            // Fields 5 and 6 are name and value; getline yields no trailing empty field, so a
            // cookie with an empty value gives six fields and an empty value.
            if (aFields.size() >= 6)
                aCookies.emplace_back(aFields[5], aFields.size() >= 7 ? aFields[6] : std::string());
        }
        curl_slist_free_all(aList);
    }
    _impl->give(std::move(aHandle));
    return aCookies;
}

void BvHttpClient::setCookies(const std::vector<std::pair<std::string, std::string>>& iCookies,
                              const std::string& iHost) const
{
    std::unique_ptr<Transferer> aHandle = _impl->take();
    if (aHandle->_easy)
        for (const auto& [aName, aValue] : iCookies)
        {
            // Netscape line: host, no subdomains, path "/", not secure, expiry 0 (a session
            // cookie), name, value; added through one handle, it lands in the share's jar for
            // every handle.
            const std::string aLine = iHost + "\tFALSE\t/\tFALSE\t0\t" + aName + "\t" + aValue;
            curl_easy_setopt(aHandle->_easy, CURLOPT_COOKIELIST, aLine.c_str());
        }
    _impl->give(std::move(aHandle));
}

std::string HostOfUrl(const std::string& iUrl)
{
    // Stays empty when curl cannot parse iUrl or finds no host in it.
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
