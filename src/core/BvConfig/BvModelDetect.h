#pragma once
// Which router model answers: the window and the companion choose their interface tables by it.

#include <string>

class BvSession;

// The model code of the router behind iSession from the "ProductClass" of "DeviceInfo:get": "LB6",
// "LB5", or "LBx" for any other model. Without a reply or its "status" the model is "LBx" too, and
// "Error: cannot determine Livebox model" goes to the error output.
std::string DetectLiveboxModel(BvSession* iSession);
