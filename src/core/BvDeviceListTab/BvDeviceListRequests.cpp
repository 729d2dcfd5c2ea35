/*
 * Sends the two status-array requests the device list loads. The Request functions take a session
 * pointer and return the status list or null. The Call functions return a BvReply value. Both
 * topology forms send the same argument object.
 */
#include "core/BvDeviceListTab/BvDeviceListRequests.h"

#include "core/BvSession/BvReplies.h"

Json RequestDevices(BvSession* iSession)
{
    return RequestStatusArray(iSession, "Devices:get");
}

namespace
{
// The router wants the text "false" here, not a boolean.
Json TopologyArgs()
{
    Json aArgs = Json::object();
    aArgs["SendXmlFile"] = "false";
    return aArgs;
}
}

Json RequestTopology(BvSession* iSession)
{
    return RequestStatusArray(iSession, "TopologyDiagnostics:buildTopology", TopologyArgs());
}

BvReply CallDevices(BvSession& iSession)
{
    return CallStatusArray(iSession, "Devices:get");
}

BvReply CallTopology(BvSession& iSession)
{
    return CallStatusArray(iSession, "TopologyDiagnostics:buildTopology", TopologyArgs());
}
