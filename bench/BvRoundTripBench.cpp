// One service request and its reply, through the session (BvSession::call: the body made, the context's
// headers, the transfer, the reply decoded) against the floor under it: a bare libcurl handle that keeps
// its connection and posts the same body with the same headers, the reply left as bytes. Both talk to one
// simulator on a free port of 127.0.0.1, in this process; the ratio of the two wall times is the cost the
// session adds to the round trip.
//
// Requests: "DeviceInfo:get" (a small reply) and "Devices:get" at 1,000 devices (a large one, 1 MB).

#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
constexpr int DEVICE_COUNT = 1000;
const char* const PATHS[] = { "DeviceInfo:get", "Devices:get" };

SimServer& Simulator()
{
    static const std::unique_ptr<SimServer> sServer = [] {
        SimOptions aOptions;
        aOptions.listen = "127.0.0.1:0";
        aOptions.devices = DEVICE_COUNT;
        auto aServer = std::make_unique<SimServer>(aOptions);
        if (!aServer->start())
        {
            std::cerr << "the simulator did not start\n";
            std::exit(1);
        }
        BvConf::LiveboxUser = aOptions.user;
        BvConf::LiveboxPassword = aOptions.password;
        return aServer;
    }();
    return *sServer;
}

size_t KeepBody(char* iData, size_t iSize, size_t iCount, void* ioBody)
{
    static_cast<std::string*>(ioBody)->append(iData, iSize * iCount);
    return iSize * iCount;
}

// A bare handle: one connection kept open, a cookie engine, nothing else.
class RawClient
{
public:
    explicit RawClient(const std::string& iEndpoint)
    {
        curl_easy_setopt(_easy, CURLOPT_URL, iEndpoint.c_str());
        curl_easy_setopt(_easy, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &KeepBody);
        curl_easy_setopt(_easy, CURLOPT_WRITEDATA, &_body);
    }
    ~RawClient()
    {
        curl_easy_cleanup(_easy);
        curl_slist_free_all(_headers);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void setHeaders(std::initializer_list<std::string> iLines)
    {
        curl_slist_free_all(std::exchange(_headers, nullptr));
        for (const std::string& aLine : iLines)
            _headers = curl_slist_append(_headers, aLine.c_str());
        _headers = curl_slist_append(_headers, "Expect:");
        curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    }

    // The reply's body, or the empty text when the transfer failed.
    const std::string& post(const std::string& iBody)
    {
        _body.clear();
        curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, iBody.data());
        curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(iBody.size()));
        long aConnects = 0;
        if (curl_easy_perform(_easy) != CURLE_OK)
            _body.clear();
        else if (curl_easy_getinfo(_easy, CURLINFO_NUM_CONNECTS, &aConnects) == CURLE_OK)
            _connects += aConnects;
        return _body;
    }

    // Connections opened so far: one, when the connection is kept.
    long connects() const { return _connects; }

private:
    CURL* _easy = curl_easy_init();
    long _connects = 0;
    curl_slist* _headers = nullptr;
    std::string _body;
};
}

// The floor: the same request on a bare keep-alive handle, signed in once before the loop.
static void BM_RawCurlKeepAlive(benchmark::State& ioState)
{
    SimServer& aSim = Simulator();
    RawClient aClient(aSim.baseUrl() + "ws");
    aClient.setHeaders({ "Accept: */*", "Authorization: X-Sah-Login", "Content-Type: application/x-sah-ws-4-call+json" });
    const std::optional<Json> aSignin = ParseJson(aClient.post(CreateContextBody(BvConf::LiveboxUser, BvConf::LiveboxPassword)));
    const std::string aContext = aSignin ? JsonString(JsonObject(*aSignin, "data"), "contextID") : std::string();
    if (aContext.empty())
    {
        ioState.SkipWithError("no sign-in");
        return;
    }
    aClient.setHeaders({ "Accept: */*", "Authorization: X-Sah " + aContext,
                         "Content-Type: application/x-sah-ws-4-call+json; charset=UTF-8", "X-Context: " + aContext });
    const std::string aBody = ServiceRequestBody(PATHS[ioState.range(0)], Json::object());
    for (auto _ : ioState)
    {
        const std::string& aReply = aClient.post(aBody);
        if (aReply.empty())
        {
            ioState.SkipWithError("a request failed");
            return;
        }
        benchmark::DoNotOptimize(aReply.data());
    }
    ioState.counters["connections"] = static_cast<double>(aClient.connects());
}
BENCHMARK(BM_RawCurlKeepAlive)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The session's round trip: the body made, the transfer, the reply decoded into its result.
static void BM_SessionCall(benchmark::State& ioState)
{
    SimServer& aSim = Simulator();
    BvSession aSession(aSim.baseUrl(), "bench", BvSessionOptions { ._keepState = false });
    if (aSession.signin(true) != 1)
    {
        ioState.SkipWithError("no sign-in");
        return;
    }
    const std::string aPath = PATHS[ioState.range(0)];
    for (auto _ : ioState)
    {
        BvReply aReply = aSession.call(aPath);
        if (!aReply.ok())
        {
            ioState.SkipWithError("a request failed");
            return;
        }
        benchmark::DoNotOptimize(aReply._result);
    }
}
BENCHMARK(BM_SessionCall)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
