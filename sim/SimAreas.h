#pragma once
// Every feature area of the simulator, registering its routes (see SimAreas.def).

#include "SimRoutes.h"
#include "SimServer.h"

#define SIM_AREA(aName) void Sim##aName##Routes(SimRoutes& ioRoutes);
#include "SimAreas.def"
#undef SIM_AREA

// The live network's next iCount events (SimEvents), raised on a clock of their own that moves on by
// 1/iRate of a second an event. Call with the mutex held.
std::vector<Json> SimRaiseLiveEvents(SimState& ioState, int iCount, double iRate);

// A route table holding the routes of every area.
SimRoutes SimAllRoutes();
// The routes of a repeater's own web service (sign-in and the repeater's calls).
SimRoutes SimRepeaterRoutes();
