#pragma once
// Values the core shapes in English, for the export and the companion as much as for the window: byte
// counts and rates ("2.9 GB", "247.0 KB/s"), bit rates ("2.49 Gbit/s"), durations ("184d 09h 16m 56s")
// and a device's link ("Livebox Wifi 5GHz"). The window shows them as its language writes them
// ("2,9 Go", "247,0 Ko/s", "2,49 Gbit/s", "184j 09h 16m 56s", "Livebox 5 GHz"). A text of any
// other form (a name or a value from the router) is shown as it is.

#include <QString>

#include <string_view>

// iText in the window's language when it has one of the forms above; otherwise iText translated in
// iContext (see TrCore) when a context is given, or iText as it is.
QString DisplayValue(std::string_view iText, const char* iContext = nullptr);
// A byte unit alone ("MB", "KB/s") in the window's language ("Mo", "Ko/s").
QString DisplayByteUnit(std::string_view iUnit);
// A device's link, "<device> <interface>" or "Unknown": a Wi-Fi band's label at its end ("Wifi 5GHz")
// and the unknown link in the window's language; the device's name from the router as it is.
QString DisplayLink(std::string_view iLink);
