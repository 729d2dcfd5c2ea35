#include "core/BvDeviceListTab/BvDeviceListRequests.h"

#include "core/BvSession/BvReplies.h"

Json RequestDevices(BvSession* iSession)
{
    return RequestStatusArray(iSession, "Devices:get");
}

Json RequestTopology(BvSession* iSession)
{
    // The router wants the text "false" here, not a boolean.
    Json aArgs = Json::object();
    aArgs["SendXmlFile"] = "false";
    return RequestStatusArray(iSession, "TopologyDiagnostics:buildTopology", aArgs);
}
