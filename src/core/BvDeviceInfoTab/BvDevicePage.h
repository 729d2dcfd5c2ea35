#pragma once
// The device information page: the device's record, its blocking state and its manufacturer, as
// attribute lines into any sink (the tab's list, an export text, the companion's output).

#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class BvSession;

// One router call as a value: the result, or the reason it failed. The session's call in the program.
using BvCallFn = std::function<BvReply(const std::string& iPath, const Json& iArgs)>;
BvCallFn SessionCall(BvSession& iSession);
// The "Error: " line of a reply that carries the router's "errors" (the body cut as in every error
// line); nothing for any other reply. The page and the actions tell those as the call's failure.
void WriteRouterErrorLines(const BvReply& iReply);

// The device last shown on the page.
struct BvDeviceContext
{
    std::string MacAddr;                   // "PhysAddress", empty when absent
    std::optional<std::string> LiveboxName; // "Name", null when absent
    std::string Type;                      // "DeviceType", empty when absent
};

// Where the manufacturer is looked up: the service's host (a setting; "host" or "host:port"), a CA
// bundle to trust instead of the system's (empty: the system's), and how long the page waits.
struct BvVendorService
{
    std::string Host; // empty: BvConf::MacAddrApiHost
    std::string CaFile;
    std::chrono::milliseconds Timeout { 4000 };
};
// The service the program uses (tests point it at a local stub).
BvVendorService& VendorService();

inline constexpr const char* VENDOR_ERROR_TEXT = "Web query error";

// The manufacturer of a MAC address: Value "Company - CC", empty when the service does not know it;
// Failed with Reason (the access key removed) when the lookup failed.
struct BvVendorResult
{
    bool Failed = false;
    std::string Value;
    std::string Reason;
};
// Nothing is sent when the key or the address is empty (an empty Value).
BvVendorResult LookupVendor(const std::string& iApiKey, const std::string& iMacAddr,
                            const BvVendorService& iService = VendorService());

// Every occurrence of iSecret in iText replaced by "***".
std::string RemoveSecret(std::string iText, const std::string& iSecret);

// The blocking state of a device: true only when the schedule's "override" and "value" are both "Disable".
bool ScheduleBlocked(const Json& iResult);

inline constexpr const char* DEVICE_INFO_ERROR = QT_TRANSLATE_NOOP("BvDevicePage", "Error getting device information.");

struct BvDevicePage
{
    bool Loaded = false; // false: no record (the page shows DEVICE_INFO_ERROR, the context is kept)
    int Line = 0;
    BvDeviceContext Context;
};

// Loads the page of device iKey from iLine on. Failures are written to the error stream ("Error: ...");
// the vendor lookup is made when iApiKey and the device's address are both set.
BvDevicePage LoadDevicePage(const BvCallFn& iCall, BvInfoSink& ioSink, const std::string& iKey,
                            const std::string& iApiKey, int iLine = 0,
                            const BvVendorService& iService = VendorService());
