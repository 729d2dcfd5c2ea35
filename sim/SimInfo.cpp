// The router's clock and its device information.

#include "SimAreas.h"
#include "SimState.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
std::string TimeText(std::time_t iNow)
{
    std::tm aLocal {};
    // localtime_r also fills tm_gmtoff, the zone's offset east of UTC in seconds, and the GMT
    // suffix of the text is built from it.
    localtime_r(&iNow, &aLocal);
    // Formatted by hand so that the locale cannot change the day and month names.
    static const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The offset is kept in whole minutes with its sign: 3600 s gives 60 and prints GMT+0100,
    // while -16200 s gives -270 and prints GMT-0430.
    long aOffset = aLocal.tm_gmtoff / 60;
    char aText[64];
    std::snprintf(aText, sizeof aText, "%s, %02d %s %04d %02d:%02d:%02d GMT%c%02ld%02ld", DAYS[aLocal.tm_wday],
                  aLocal.tm_mday, MONTHS[aLocal.tm_mon], aLocal.tm_year + 1900, aLocal.tm_hour, aLocal.tm_min,
                  aLocal.tm_sec, aOffset < 0 ? '-' : '+', std::labs(aOffset) / 60, std::labs(aOffset) % 60);
    return aText;
}
}

void SimInfoRoutes(SimRoutes& ioRoutes)
{
    // The clock is read on every call, so each reply carries the current local time.
    ioRoutes.add("Time:getTime", [](SimState&, SimCall&) -> Json {
        return {{"status", true}, {"data", {{"time", TimeText(std::time(nullptr))}}}};
    });
    ioRoutes.add("DeviceInfo:get", [](SimState& ioState, SimCall&) -> Json {
        // The uptime inside the device information grows with the simulation's elapsed time.
        return {{"status", ioState.network.deviceInfo(ioState.elapsed())}};
    });
}
