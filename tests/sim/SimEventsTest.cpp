// The simulator's live event channel: the kinds of events a home network raises, in the shapes the
// window reads, the trailing "null" of some replies, and channel ids as a router gives them.

#include "BvTestSupport.h"
#include "SimServer.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvFormat.h"
#include "core/BvTools/BvJson.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace
{
const char* const EVENT_TYPE = "application/x-sah-event-4-call+json; charset=UTF-8";

// Signs in over plain HTTP and polls the event channel.
struct EventClient
{
    explicit EventClient(const SimServer& iServer) : http("127.0.0.1", iServer.port())
    {
        http.set_read_timeout(std::chrono::seconds(30));
        auto aResult = http.Post("/ws", { { "Authorization", "X-Sah-Login" } },
                                 R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
                                 R"({"applicationName":"so_sdkut","username":"admin","password":"admin"}})",
                                 "application/x-sah-ws-4-call+json");
        if (!aResult)
            return;
        if (std::optional<Json> aReply = ParseJson(aResult->body); aReply && aReply->contains("data"))
            context = (*aReply)["data"]["contextID"];
        const std::string aSetCookie = aResult->get_header_value("Set-Cookie");
        cookie = aSetCookie.substr(0, aSetCookie.find(';'));
    }

    // The raw reply body of one poll.
    std::string poll(long iChannel)
    {
        Json aBody = { { "events", Json::array({ "Devices.Device" }) } };
        if (iChannel > 0)
            aBody["channelid"] = std::to_string(iChannel);
        auto aResult = http.Post("/ws", { { "Authorization", "X-Sah " + context }, { "X-Context", context }, { "Cookie", cookie } },
                                 DumpRequest(aBody), EVENT_TYPE);
        return aResult ? aResult->body : std::string();
    }

    httplib::Client http;
    std::string context;
    std::string cookie;
};
}

TEST(SimEvents, LiveNetworkRaisesEveryKindOfEvent)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 500;
    aOptions.eventHold = 2s;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    EventClient aClient(*aSim.server);
    ASSERT_FALSE(aClient.context.empty());

    std::set<std::string> aReasons;
    bool aNoMac = false, aSawNullTail = false, aSawPlainEnd = false, aSawLinks = false, aSawStamp = false;
    long aChannel = 0;
    int aEvents = 0;
    for (int aPoll = 0; aPoll < 5000 && aEvents < 1000; ++aPoll)
    {
        const std::string aBody = aClient.poll(aChannel);
        ASSERT_FALSE(aBody.empty());
        (aBody.size() >= 4 && aBody.compare(aBody.size() - 4, 4, "null") == 0 ? aSawNullTail : aSawPlainEnd) = true;
        const BvReply aReply = DecodeReplyBody(aBody, true);
        ASSERT_TRUE(aReply.ok()) << aBody.substr(0, 200);
        const long aGiven = aReply._result.value("channelid", 0L);
        if (aChannel != 0)
        {
            EXPECT_EQ(aGiven, aChannel) << "a live channel keeps its id";
        }
        aChannel = aGiven;
        for (const Json& aEvent : aReply._result["events"])
        {
            ++aEvents;
            const std::string aHandler = aEvent["data"]["handler"];
            const std::string aReason = aEvent["data"]["object"]["reason"];
            const Json& aAttributes = aEvent["data"]["object"]["attributes"];
            aReasons.insert(aReason);
            const std::string aKey = ExtractMacAddrFromString(aHandler);
            aNoMac = aNoMac || aKey.empty();
            if (aReason == "Statistics")
            {
                ASSERT_TRUE(aAttributes.contains(aKey)) << "statistics are keyed by the device";
                aSawStamp = aSawStamp || LiveboxTimestamp(aAttributes[aKey].value("Timestamp", "")).has_value();
            }
            if (aReason.find("device_updated") != std::string::npos && aAttributes[aKey].contains("ULinks"))
                aSawLinks = true;
        }
    }
    for (const char* aReason : { "Statistics", "changed", "ip_address_added", "device_updated" })
        EXPECT_TRUE(aReasons.count(aReason)) << aReason;
    EXPECT_TRUE(aReasons.count("device_added") || aReasons.count("eth_device_added") || aReasons.count("wifi_device_added"));
    EXPECT_TRUE(aReasons.count("device_name_changed") || aReasons.size() > 6);
    EXPECT_TRUE(aReasons.count("tag_added") || aReasons.count("dhcp_lease_renewed") || aReasons.count("device_location_changed"))
        << "reasons the program does not handle occur";
    EXPECT_TRUE(aNoMac);
    EXPECT_TRUE(aSawStamp);
    EXPECT_TRUE(aSawLinks);
    EXPECT_TRUE(aSawNullTail && aSawPlainEnd) << "some replies end with null, some do not";
}

TEST(SimEvents, UnknownChannelOpensANewOneAndRateZeroRaisesNothing)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 200ms;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    EventClient aClient(*aSim.server);
    const BvReply aFirst = DecodeReplyBody(aClient.poll(0), true);
    ASSERT_TRUE(aFirst.ok());
    EXPECT_TRUE(aFirst._result["events"].empty());
    const long aOpened = aFirst._result["channelid"];
    const BvReply aUnknown = DecodeReplyBody(aClient.poll(987654), true);
    ASSERT_TRUE(aUnknown.ok());
    EXPECT_NE(aUnknown._result["channelid"].get<long>(), 987654);
    EXPECT_NE(aUnknown._result["channelid"].get<long>(), aOpened);
}

// Events that happen together come in one reply, as the router gathers them: a busy network costs a
// few polls a second, not one per event.
TEST(SimEvents, PendingEventsComeInOneReply)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 200;
    aOptions.eventHold = 5s;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    EventClient aClient(*aSim.server);
    long aChannel = 0;
    int aPolls = 0, aEvents = 0;
    // Two seconds of events, or more on a slow machine (a sanitizer build), until 400 have come.
    const auto aStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < aStart + 2s
           || (aEvents <= 400 && std::chrono::steady_clock::now() < aStart + 30s))
    {
        const BvReply aReply = DecodeReplyBody(aClient.poll(aChannel), true);
        ASSERT_TRUE(aReply.ok());
        aChannel = aReply._result.value("channelid", 0L);
        ++aPolls;
        aEvents += static_cast<int>(aReply._result["events"].size());
    }
    EXPECT_GT(aEvents, 400);
    // One reply per event would be a ratio of one; how many a reply gathers depends on how fast the
    // client asks again (about ten here, a little less under the sanitizers).
    EXPECT_GE(aEvents, 5 * aPolls) << aPolls << " polls for " << aEvents << " events";

    // Events pushed one after the other while a poll waits: one reply holds them all, in order.
    std::vector<Json> aPushed;
    for (int aNumber = 0; aNumber < 5; ++aNumber)
        aPushed.push_back({ { "data", { { "handler", "Devices.Device.pushed-" + std::to_string(aNumber) } } } });
    SimOptions aQuiet = BvLoopbackSimOptions();
    aQuiet.eventHold = 5s;
    BvStartedSim aQuietSim = BvStartSim(aQuiet);
    ASSERT_TRUE(aQuietSim);
    EventClient aQuietClient(*aQuietSim.server);
    // An event pushed before any poll opens the channel at once.
    aQuietSim->pushEvent({ { "data", { { "handler", "opening" } } } });
    const BvReply aOpening = DecodeReplyBody(aQuietClient.poll(0), true);
    ASSERT_TRUE(aOpening.ok());
    ASSERT_EQ(aOpening._result["events"].size(), 1u);
    std::thread aPusher([&] {
        // Once the next poll waits.
        while (aQuietSim->requests().size() < 3)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(50ms);
        for (const Json& aEvent : aPushed)
        {
            aQuietSim->pushEvent(aEvent);
            std::this_thread::sleep_for(10ms);
        }
    });
    const BvReply aTogether = DecodeReplyBody(aQuietClient.poll(aOpening._result.value("channelid", 0L)), true);
    aPusher.join();
    ASSERT_TRUE(aTogether.ok());
    EXPECT_EQ(aTogether._result["events"], Json(aPushed));
}

// Two programs signed in at once (the window and a watcher) each get every event of the live network, as
// from the router, which sends each event on every open channel.
TEST(SimEvents, EveryChannelGetsEveryEvent)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 100;
    aOptions.eventHold = 5s;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    EventClient aFirst(*aSim.server), aSecond(*aSim.server);
    // Both channels open before the events are counted.
    long aChannels[2] = { 0, 0 };
    EventClient* aClients[2] = { &aFirst, &aSecond };
    for (int aIndex = 0; aIndex < 2; ++aIndex)
        aChannels[aIndex] = DecodeReplyBody(aClients[aIndex]->poll(0), true)._result.value("channelid", 0L);
    ASSERT_NE(aChannels[0], aChannels[1]);
    std::vector<Json> aSeen[2];
    // The events of one poll of client iIndex, added to what it saw.
    const auto aPoll = [&](int iIndex) {
        BvReply aReply = DecodeReplyBody(aClients[iIndex]->poll(aChannels[iIndex]), true);
        if (aReply.ok() && aReply._result.contains("events"))
            for (Json& aEvent : aReply._result["events"])
                aSeen[iIndex].push_back(std::move(aEvent));
    };
    const auto aEnd = std::chrono::steady_clock::now() + 2s;
    std::thread aOther([&] {
        while (std::chrono::steady_clock::now() < aEnd)
            aPoll(1);
    });
    while (std::chrono::steady_clock::now() < aEnd)
        aPoll(0);
    aOther.join();
    // One more poll each takes what was raised meanwhile. The first channel opened earlier and may hold a
    // few events more at its start; from the second's first event on, both saw the same events in order.
    for (int aIndex = 0; aIndex < 2; ++aIndex)
        aPoll(aIndex);
    ASSERT_FALSE(aSeen[1].empty());
    // Events can repeat word for word (one device's activity flipped the same way twice): the second's
    // first event is looked for in the first's list until the place from which the two agree.
    std::size_t aCommon = 0;
    bool aAgree = false;
    for (auto aStart = std::find(aSeen[0].begin(), aSeen[0].end(), aSeen[1].front()); aStart != aSeen[0].end() && !aAgree;
         aStart = std::find(aStart + 1, aSeen[0].end(), aSeen[1].front()))
    {
        aCommon = std::min(static_cast<std::size_t>(aSeen[0].end() - aStart), aSeen[1].size());
        aAgree = std::equal(aStart, aStart + static_cast<std::ptrdiff_t>(aCommon), aSeen[1].begin());
    }
    EXPECT_TRUE(aAgree) << aSeen[0].size() << " and " << aSeen[1].size() << " events";
    EXPECT_GT(aCommon, 100u) << aSeen[0].size() << " and " << aSeen[1].size() << " events";
}

TEST(SimEvents, EventsHandedToABenchmarkRunOnTheirOwnClock)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.devices = 250;
    SimServer aServer(aOptions);

    // 2,000 events at 100 a second: twenty seconds of the live network, handed at once.
    std::vector<Json> aEvents = aServer.raiseLiveEvents(1000, 100);
    for (Json& aEvent : aServer.raiseLiveEvents(1000, 100))
        aEvents.push_back(std::move(aEvent));
    ASSERT_EQ(aEvents.size(), 2000u);

    std::optional<QDateTime> aFirst, aLast;
    std::map<std::string, std::int64_t> aReceived;
    std::set<std::string> aNew;
    int aAboutNew = 0;
    bool aCountersGrow = true;
    for (const Json& aEvent : aEvents)
    {
        const Json& aObject = aEvent["data"]["object"];
        const std::string aReason = aObject.value("reason", "");
        const std::string aHandler = aEvent["data"].value("handler", "");
        const std::string aKey = aHandler.substr(aHandler.rfind("Devices.Device.", 0) == 0 ? 15 : 0, 17);
        if (aReason.find("device_added") != std::string::npos)
            aNew.insert(aKey);
        else if (aNew.count(aKey))
            ++aAboutNew;
        if (aReason != "Statistics")
            continue;
        const Json& aSample = aObject["attributes"][aKey];
        const std::optional<QDateTime> aStamp = LiveboxTimestamp(aSample.value("Timestamp", ""));
        ASSERT_TRUE(aStamp);
        aFirst = aFirst ? std::min(*aFirst, *aStamp) : *aStamp;
        aLast = aLast ? std::max(*aLast, *aStamp) : *aStamp;
        const std::int64_t aBytes = aSample.value("RxBytes", std::int64_t { 0 });
        if (auto [aIt, aInserted] = aReceived.try_emplace(aKey, aBytes); !aInserted)
        {
            aCountersGrow = aCountersGrow && aBytes > aIt->second;
            aIt->second = aBytes;
        }
    }
    ASSERT_TRUE(aFirst && aLast);
    // The router's timestamps are whole seconds: twenty seconds apart, give or take one.
    EXPECT_NEAR(static_cast<double>(aFirst->secsTo(*aLast)), 20.0, 1.0);
    EXPECT_TRUE(aCountersGrow) << "a device's traffic counters only grow";
    // A network of 250 devices announces 25 new devices at most, which then take part in its events.
    EXPECT_GE(aNew.size(), 1u);
    EXPECT_LE(aNew.size(), 25u);
    EXPECT_GT(aAboutNew, 0);
}
