// The device list and the network topology (one device's record: SimDeviceInfo).

#include "SimAreas.h"
#include "SimInfoPages.h"
#include "SimState.h"

#include <utility>

void SimDevicesRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.add("Devices:get", [](SimState& ioState, SimCall& ioCall) -> Json {
        // An expression of one tag word, such as "usb", selects the devices that carry that tag.
        const std::string aExpression = JsonString(ioCall.parameters, "expression");
        if (aExpression.empty())
            return {{"status", ioState.withDeviceChanges(ioState.network.devicesReply())}};
        Json aSelected = ioState.withDeviceChanges(ioState.network.devicesReply(aExpression));
        if (aExpression == "usb")
            for (const Json& aDevice : SimUsbDevices())
                aSelected.push_back(aDevice);
        return {{"status", std::move(aSelected)}};
    });
    ioRoutes.add("TopologyDiagnostics:buildTopology", [](SimState& ioState, SimCall&) -> Json {
        return {{"status", ioState.withDeviceChanges(ioState.network.topology())}};
    });
}
