// The Wi-Fi station counters of each access point.

#include "SimAreas.h"
#include "SimState.h"

void SimStationsRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.addPrefix("NeMo.Intf.", "getStationStats", [](SimState& ioState, SimCall& ioCall) -> Json {
        std::optional<Json> aStations = ioState.network.stationStats(ioCall.key, ioState.elapsed());
        return aStations ? Json {{"status", *aStations}} : Json();
    });
}
