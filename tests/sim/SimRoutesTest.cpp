// Which route of the simulator's table answers a call.

#include "SimRoutes.h"

#include <gtest/gtest.h>

namespace
{
// Handler that answers null; this test only searches the table, so no handler is ever run.
Json Nothing(SimState&, SimCall&) { return nullptr; }
}

// Prefix routes are added before the exact route for the same service, and the shorter prefix
// "Devices." before "Devices.Device.", so the cases cover both registration orders.
TEST(SimRoutes, ExactRoutesFirstThenTheLongestPrefixWithTheSameMethod)
{
    SimRoutes aRoutes;
    aRoutes.addPrefix("NeMo.Intf.", "getMIBs", Nothing);
    aRoutes.add("NeMo.Intf.lan:getMIBs", Nothing);
    aRoutes.addPrefix("Devices.", "get", Nothing);
    aRoutes.addPrefix("Devices.Device.", "get", Nothing);
    // This is the only route given an access level; the check after the loop shows that routes
    // added without one get SignedIn.
    aRoutes.add("Devices:get", Nothing, SimAccess::Open);

    // route: the service (or prefix) the matching route was registered with; null: no route.
    struct Case { const char* service; const char* method; const char* route; const char* key; };
    // The key is the part of the service after the matched prefix: "NeMo.Intf.data" under prefix
    // "NeMo.Intf." leaves "data". Exact matches expect an empty key.
    const Case CASES[] = {
        {"NeMo.Intf.lan", "getMIBs", "NeMo.Intf.lan", ""},
        {"NeMo.Intf.data", "getMIBs", "NeMo.Intf.", "data"},
        {"NeMo.Intf.data", "getNetDevStats", nullptr, ""},
        {"NeMo.Intf.", "getMIBs", nullptr, ""},                      // a prefix route needs a key
        {"Devices.Device.AA:BB:CC:DD:EE:FF", "get", "Devices.Device.", "AA:BB:CC:DD:EE:FF"},
        {"Devices.Other", "get", "Devices.", "Other"},
        {"Devices", "get", "Devices", ""},
        {"Devices", "set", nullptr, ""},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(std::string(aCase.service) + ":" + aCase.method);
        // The key starts as "stale", so an expected empty key shows that find clears it on an
        // exact match.
        std::string aKey = "stale";
        const SimRoutes::Route* aRoute = aRoutes.find(aCase.service, aCase.method, aKey);
        if (!aCase.route)
        {
            EXPECT_EQ(aRoute, nullptr);
            continue;
        }
        ASSERT_NE(aRoute, nullptr);
        EXPECT_EQ(aRoute->service, aCase.route);
        EXPECT_EQ(aRoute->method, aCase.method);
        EXPECT_EQ(aKey, aCase.key);
    }
    std::string aKey;
    // The result of find is dereferenced directly because both of these services match routes in
    // the table above.
    EXPECT_EQ(aRoutes.find("Devices", "get", aKey)->access, SimAccess::Open);
    EXPECT_EQ(aRoutes.find("NeMo.Intf.lan", "getMIBs", aKey)->access, SimAccess::SignedIn);
}
