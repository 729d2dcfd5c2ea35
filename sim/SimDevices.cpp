// The device list and the network topology (one device's record: SimDeviceInfo).

#include "SimAreas.h"
#include "SimInfoPages.h"
#include "SimState.h"

#include <utility>

void SimDevicesRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.add("Devices:get", [](SimState& ioState, SimCall& ioCall) -> Json {
        Json aDevices = ioState.withDeviceChanges(ioState.network.devicesReply());
        // An expression of one tag word, such as "usb", selects the devices that carry that tag.
        std::string aExpression = JsonString(ioCall.parameters, "expression");
        if (!aExpression.empty())
        {
            Json aSelected = Json::array();
            for (const Json& aDevice : aDevices)
                if ((" " + JsonString(aDevice, "Tags") + " ").find(" " + aExpression + " ") != std::string::npos)
                    aSelected.push_back(aDevice);
            if (aExpression == "usb")
                for (const Json& aDevice : SimUsbDevices())
                    aSelected.push_back(aDevice);
            aDevices = std::move(aSelected);
        }
        return {{"status", std::move(aDevices)}};
    });
    ioRoutes.add("TopologyDiagnostics:buildTopology", [](SimState& ioState, SimCall&) -> Json {
        return {{"status", ioState.withDeviceChanges(ioState.network.topology())}};
    });
}
