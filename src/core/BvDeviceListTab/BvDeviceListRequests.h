#pragma once
// The two requests that load the device list, as the tab and the companion make them.

#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"

class BvSession;

// "Devices:get": the "status" list of device records, or null when the request failed or its reply
// holds no such list (one error line says why).
Json RequestDevices(BvSession* iSession);

// "TopologyDiagnostics:buildTopology": the "status" list of topology nodes, or null likewise.
Json RequestTopology(BvSession* iSession);

// The same two requests as values (nothing written): _result is the "status" list, or the reply says
// why there is none.
BvReply CallDevices(BvSession& iSession);
BvReply CallTopology(BvSession& iSession);
