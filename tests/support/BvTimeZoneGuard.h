// Sets the process time zone for a while (the computer's local zone, as the program reads it).
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets the process time zone (an IANA name, "Europe/Paris") and restores the previous one when it goes.
class BvTimeZoneGuard
{
public:
    explicit BvTimeZoneGuard(const char* iZone)
    {
        if (const char* aOld = std::getenv("TZ"))
            _old = aOld;
        setenv("TZ", iZone, 1);
        tzset();
    }
    ~BvTimeZoneGuard()
    {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    BvTimeZoneGuard(const BvTimeZoneGuard&) = delete;
    BvTimeZoneGuard& operator=(const BvTimeZoneGuard&) = delete;

private:
    std::optional<std::string> _old;
};

// Zones west and east of UTC, far on both sides: where a date near year 1 reads year 0 or -1.
inline constexpr const char* TEST_TIME_ZONES[] = {
    "UTC", "Europe/Paris", "America/New_York", "Pacific/Pago_Pago", "Asia/Tokyo", "Pacific/Kiritimati",
};
