/*
 * Asks the router behind a session for its product class and, for models without a fixed table,
 * for its interface MIBs, then installs the matching tables.
 */
#include "core/BvConfig/BvModelDetect.h"

#include "core/BvConfig/BvModels.h"
#include "core/BvSession/BvReplies.h"
#include "core/BvTools/BvLog.h"

std::string DetectLiveboxModel(BvSession* iSession)
{
    const Json aReply = RequestReply(iSession, "DeviceInfo:get");
    const Json* aStatus = JsonMember(aReply, "status");
    if (!aStatus)
    {
        Error("Error: cannot determine Livebox model");
        return "LBx";
    }
    // Only the reply's product class decides; unknown classes become LBx.
    return LiveboxModelOf(JsonString(*aStatus, "ProductClass"));
}

std::vector<NetIntfRow> ReadLbxInterfaces(BvSession* iSession)
{
    const Json aLan = RequestReply(iSession, "NeMo.Intf.lan:getMIBs", Json { { "mibs", "base eth wlanradio wlanvap" } });
    const Json aGuest = RequestReply(iSession, "NeMo.Intf.guest:getMIBs", Json { { "mibs", "base wlanradio wlanvap" } });
    const Json* aLanStatus = JsonMember(aLan, "status");
    const Json* aGuestStatus = JsonMember(aGuest, "status");
    // A missing lan status gives nullopt. A missing guest status is passed as an empty Json, so
    // only the private rows come out.
    std::optional<std::vector<NetIntfRow>> aRows =
        aLanStatus ? LbxInterfacesFromMibs(*aLanStatus, aGuestStatus ? *aGuestStatus : Json()) : std::nullopt;
    if (!aRows)
    {
        Error("Error: cannot read the Livebox interfaces");
        return {};
    }
    return std::move(*aRows);
}

std::string AdoptLiveboxModel(BvSession* iSession)
{
    // Detection must come first, because the model decides whether the interfaces are requested at
    // all.
    const std::string aModel = DetectLiveboxModel(iSession);
    // A model with no table of its own names its interfaces its own way: ask the router for them.
    SetLiveboxModel(aModel, aModel == "LBx" ? ReadLbxInterfaces(iSession) : std::vector<NetIntfRow>());
    return aModel;
}
