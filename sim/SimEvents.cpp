// The event channel: long polls held until events arrive or the hold runs out.

#include "SimAreas.h"
#include "SimState.h"

#include <httplib.h>

namespace
{
Json EventPoll(SimState& ioState, SimCall& ioCall)
{
    long aChannelID = 0;
    if (const Json* aGiven = JsonMember(ioCall.body, "channelid"))
    {
        if (aGiven->is_string())
            aChannelID = std::strtol(aGiven->get_ref<const std::string&>().c_str(), nullptr, 10);
        else if (aGiven->is_number_integer())
            aChannelID = aGiven->get<long>();
    }

    Json aEvents = Json::array();
    {
        std::unique_lock aLock(ioState.mutex);
        if (aChannelID <= 0)
            aChannelID = ioState.nextChannel++;
        auto [aIt, aNew] = ioState.channels.try_emplace(aChannelID);
        if (aNew)
        {
            aIt->second.events = std::move(ioState.backlog);
            ioState.backlog.clear();
        }
        SimState::Channel& aChannel = aIt->second;
        ioState.wake.wait_for(aLock, ioState.options.eventHold,
                              [&] { return ioState.stopping || !aChannel.events.empty(); });
        for (Json& aEvent : aChannel.events)
            aEvents.push_back(std::move(aEvent));
        aChannel.events.clear();
    }
    Json aReply = Json::object();
    aReply["channelid"] = aChannelID;
    aReply["events"] = std::move(aEvents);
    // The router follows every event reply with the text "null".
    ioCall.response.status = 200;
    ioCall.response.set_content(SimDump(aReply) + "null", SIM_WS_CONTENT_TYPE);
    ioCall.replied = true;
    return nullptr;
}
}

void SimEventsRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.setEvents(EventPoll);
}
