#pragma once
// Which router model answers: the window and the companion choose their interface tables by it.

#include "core/BvConfig/BvModels.h"

#include <string>
#include <vector>

class BvSession;

// The model code of the router behind iSession from the "ProductClass" of "DeviceInfo:get": "LB6",
// "LB5", or "LBx" for any other model. Without a reply or its "status" the model is "LBx" too, and
// "Error: cannot determine Livebox model" goes to the error output.
std::string DetectLiveboxModel(BvSession* iSession);

// The interfaces the router behind iSession lists (LbxInterfacesFromMibs of its "NeMo.Intf.lan" and
// "NeMo.Intf.guest" MIBs); empty, with "Error: cannot read the Livebox interfaces" on the error
// output, when the router does not give them.
std::vector<NetIntfRow> ReadLbxInterfaces(BvSession* iSession);

// DetectLiveboxModel, then SetLiveboxModel with the interfaces the router lists when the program has
// no table of its own for the model ("LBx"). Gives the model code.
std::string AdoptLiveboxModel(BvSession* iSession);
