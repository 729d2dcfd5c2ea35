#pragma once
// The program's one HTTP client (libcurl): the router sessions' POSTs with a shared cookie jar,
// the plain GETs of the device-type icons, and HTTPS GETs with certificate verification.

#include "core/BvSession/BvCancel.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>


// No reply body may be larger than this; a larger one is a transport failure (the transfer stops).
inline constexpr std::size_t MAX_REPLY_BYTES = 32u * 1024u * 1024u;

struct BvHttpOptions
{
    std::chrono::milliseconds _timeout { 15000 };
    // Verify the server's certificate and host name on HTTPS.
    bool _verifyPeer = true;
    // Use the proxy of the environment (http_proxy, https_proxy, no_proxy); else never a proxy.
    // Devices of the home network are reached directly.
    bool _environmentProxy = false;
    std::size_t _maxReply = MAX_REPLY_BYTES;
    // A CA bundle trusted instead of the system's (empty: the system's).
    std::string _caFile;
};

// How one transfer ended. Redirects are never followed: a 3xx is a status like any other.
struct BvHttpResult
{
    bool _ok = false;      // a reply came (whatever its status)
    bool _aborted = false; // given up on purpose (close, abortPending, a stopped worker): not a failure
    bool _timedOut = false; // no reply within the time-out (the device took the connection and stayed silent)
    long _status = 0;      // the HTTP status of the reply
    std::string _body;
    std::string _error;    // the reason when not _ok
};

// What makes a transfer give up before its reply: a generation counter that moved on, or the
// calling worker's token that was cancelled.
struct BvAbortWatch
{
    const std::atomic<std::uint64_t>* _generation = nullptr;
    std::uint64_t _started = 0;
    const BvCancelToken* _token = nullptr;
    // Woken when the generation moves on (the session's abortPending).
    const BvWakers* _wakers = nullptr;

    bool aborted() const;
};

// Told of every connection the program opens (its numeric address and port, before connect); a false
// answer refuses it, as a connection failure. For tests that watch where the program goes; none by default.
using BvConnectObserver = std::function<bool(const std::string& iAddress, int iPort)>;
// Installs iObserver for every transfer from now on (an empty one removes it).
void SetHttpConnectObserver(BvConnectObserver iObserver);

// One GET outside any session (no cookies). Made on a thread with a cancel token (BvCancelScope), it
// gives up once the token is cancelled.
BvHttpResult HttpFetch(const std::string& iUrl, const BvHttpOptions& iOptions);

// A header list that frees itself.
class BvHttpHeaders
{
public:
    BvHttpHeaders() = default;
    // Each line "Name: value"; "Expect:" is added so that curl never waits for a "100 Continue".
    BvHttpHeaders(std::initializer_list<std::string> iLines);
    ~BvHttpHeaders();
    BvHttpHeaders(const BvHttpHeaders&) = delete;
    BvHttpHeaders& operator=(const BvHttpHeaders&) = delete;
    BvHttpHeaders(BvHttpHeaders&& ioOther) noexcept;
    BvHttpHeaders& operator=(BvHttpHeaders&& ioOther) noexcept;

    void* list() const { return _list; }

private:
    void* _list = nullptr; // a curl_slist
};

// The client of one signed-in context: posts to one endpoint from any number of threads at once,
// with one cookie jar shared by all its transfers.
class BvHttpClient
{
public:
    BvHttpClient(std::string iEndpoint, BvHttpOptions iOptions = {});
    ~BvHttpClient();
    BvHttpClient(const BvHttpClient&) = delete;
    BvHttpClient& operator=(const BvHttpClient&) = delete;

    // Posts iBody; iTimeout replaces the options' time-out for this transfer.
    BvHttpResult post(const std::string& iBody, const BvHttpHeaders& iHeaders, std::chrono::milliseconds iTimeout,
                      const BvAbortWatch& iWatch) const;

    // The jar as cookie name and value.
    std::vector<std::pair<std::string, std::string>> cookies() const;
    // Puts cookies into the jar for iHost.
    void setCookies(const std::vector<std::pair<std::string, std::string>>& iCookies, const std::string& iHost) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The host part of a URL, or the empty string.
std::string HostOfUrl(const std::string& iUrl);
