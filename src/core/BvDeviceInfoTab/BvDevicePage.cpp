/*
 * Builds the device information page from the router's record of one device, writing it line by
 * line into a BvInfoSink, and holds helpers that the actions share. LoadDevicePage makes a ":get"
 * call and a schedule call for the Blocked line. When an API key and a MAC address are both
 * present it also makes an HTTPS vendor lookup. Each addInfoLine returns the next line number,
 * which every helper takes and returns, so lines come out in the order they are written. Failures
 * go to the error stream and, where a line is due, show as an error-marked value instead of
 * stopping the page. Alongside the lines, the page's BvDeviceContext is filled in.
 */
#include "core/BvDeviceInfoTab/BvDevicePage.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvSession/BvHttpClient.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvLogSecrets.h"

namespace
{
// The text of a member, or of a number; empty for anything else.
std::string Text(const Json& iObject, std::string_view iKey)
{
    // JsonMember is asked only of objects. For an array entry that is a plain value, Raw is handed
    // null.
    return BvFmt::Raw(iObject.is_object() ? JsonMember(iObject, iKey) : nullptr);
}

const Json* Member(const Json& iObject, std::string_view iKey)
{
    // The same object guard lets chains such as data, then scheduleInfo, stop at the first link
    // that is not an object.
    return iObject.is_object() ? JsonMember(iObject, iKey) : nullptr;
}

// One line per entry of the array iArray: First, " (", Second, ")".
int AddListLines(BvInfoSink& ioSink, int iLine, const Json& iRecord, std::string_view iArray,
                 std::string_view iAttribute, std::string_view iFirst, std::string_view iSecond,
                 bool iReserved = false)
{
    for (const Json& aEntry : JsonArray(iRecord, iArray))
    {
        std::string aValue = Text(aEntry, iFirst) + " (" + Text(aEntry, iSecond) + ")";
        if (iReserved && aEntry.is_object() && JsonBool(aEntry, "Reserved"))
            aValue += " - Reserved";
        iLine = ioSink.addInfoLine(iLine, iAttribute, aValue);
    }
    return iLine;
}

// The "Blocked" line.
int AddBlockedLine(const BvCallFn& iCall, BvInfoSink& ioSink, int iLine, const std::string& iKey)
{
    // The type "ToD" and the device key as "ID" match what OverrideSchedule writes.
    const BvReply aReply = iCall("Scheduler:getSchedule", Json { { "type", "ToD" }, { "ID", iKey } });
    WriteRouterErrorLines(aReply);
    // A reply carrying router errors is not shown as a query error. Its result is read as usual,
    // so the line shows "False" unless that result holds both "Disable" values.
    if (!aReply.ok() && aReply._kind != BvFailure::RouterError)
    {
        Error("Error: " + aReply._reason);
        return ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Blocked"),
                                  "Scheduler:getSchedule query error", ValQual::Error);
    }
    return ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Blocked"),
                              ScheduleBlocked(aReply._result) ? "True" : "False");
}
}

void WriteRouterErrorLines(const BvReply& iReply)
{
    if (iReply._kind == BvFailure::RouterError)
        for (const std::string& aLine : iReply._lines)
            Error(aLine);
}

BvCallFn SessionCall(BvSession& iSession)
{
    // The session is captured by reference, so the returned BvCallFn must not outlive it.
    return [&iSession](const std::string& iPath, const Json& iArgs) { return iSession.call(iPath, iArgs); };
}

BvVendorService& VendorService()
{
    // A single shared instance that callers change through the reference. The default arguments of
    // LookupVendor and LoadDevicePage are evaluated at each call, so they see its current fields.
    static BvVendorService aService;
    return aService;
}

std::string RemoveSecret(std::string iText, const std::string& iSecret)
{
    // An empty iSecret would match at every position, so the text is returned unchanged.
    if (iSecret.empty())
        return iText;
    // The search resumes 3 characters past each match, just after the inserted "***", so the
    // replacement is never searched again. Secret "AB" turns "k=AB&x=AB" into "k=***&x=***".
    for (std::size_t aAt = iText.find(iSecret); aAt != std::string::npos; aAt = iText.find(iSecret, aAt + 3))
        iText.replace(aAt, iSecret.size(), "***");
    return iText;
}

BvVendorResult LookupVendor(const std::string& iApiKey, const std::string& iMacAddr, const BvVendorService& iService)
{
    BvVendorResult aResult;
    if (iApiKey.empty() || iMacAddr.empty())
        return aResult;
    AddLogSecret(iApiKey);
    BvHttpOptions aOptions;
    aOptions._timeout = iService.Timeout;
    aOptions._verifyPeer = true;
    aOptions._environmentProxy = true; // this one goes to the Internet
    aOptions._caFile = iService.CaFile;
    // The reply is capped at 1 MiB (1024 × 1024 bytes).
    aOptions._maxReply = 1024 * 1024;
    const std::string aUrl = "https://" + (iService.Host.empty() ? BvConf::MacAddrApiHost : iService.Host) + "/v1?apiKey=" + iApiKey + "&output=json&search=" + iMacAddr;
    const BvHttpResult aReply = HttpFetch(aUrl, aOptions);
    std::string aReason;
    // There are three outcomes: the fetch failed; the body is not a JSON object; or success, where
    // a missing "vendorDetails" leaves Value empty rather than failing.
    if (!aReply._ok)
        aReason = aReply._error.empty() ? "the vendor lookup failed" : aReply._error;
    else if (auto aJson = ParseJson(aReply._body, &aReason); !aJson || !aJson->is_object())
    {
        // A body that parses but is not an object leaves aReason empty, so this fallback names the
        // problem.
        if (aReason.empty())
            aReason = "the vendor lookup reply is not a JSON object";
    }
    else
    {
        if (const Json* aDetails = JsonMember(*aJson, "vendorDetails"))
            aResult.Value = Text(*aDetails, "companyName") + " - " + Text(*aDetails, "countryCode");
        return aResult;
    }
    aResult.Failed = true;
    aResult.Reason = RemoveSecret(aReason, iApiKey);
    return aResult;
}

bool ScheduleBlocked(const Json& iResult)
{
    // The path is result.data.scheduleInfo; a missing link at any step means not blocked.
    const Json* aData = Member(iResult, "data");
    const Json* aInfo = aData ? Member(*aData, "scheduleInfo") : nullptr;
    if (!aInfo)
        return false;
    const Json* aOverride = Member(*aInfo, "override");
    const Json* aValue = Member(*aInfo, "value");
    // Comparing Json with a literal holds only for the string "Disable"; any other type compares
    // unequal.
    return aOverride && aValue && *aOverride == "Disable" && *aValue == "Disable";
}

BvDevicePage LoadDevicePage(const BvCallFn& iCall, BvInfoSink& ioSink, const std::string& iKey,
                            const std::string& iApiKey, int iLine, const BvVendorService& iService)
{
    BvDevicePage aPage;
    aPage.Line = iLine;
    const BvReply aReply = iCall("Devices.Device." + iKey + ":get", Json::object());
    // The failure is logged and the function goes on to return an unloaded page.
    if (!aReply.ok())
        Error("Error: " + aReply._reason);
    // The record is the reply's "status" object. Anything else returns Loaded false, Line equal to
    // iLine, and an empty context.
    const Json* aRecordPtr = aReply.ok() ? Member(aReply._result, "status") : nullptr;
    if (!aRecordPtr || !aRecordPtr->is_object())
        return aPage;
    const Json& aRecord = *aRecordPtr;
    aPage.Loaded = true;
    int aLine = iLine;
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Active"),
                               BvFmt::Bool(JsonMember(aRecord, "Active")));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Authenticated"),
                               BvFmt::Bool(JsonMember(aRecord, "AuthenticationState")));
    // The blocking state needs its own router call, and its line is placed third on the page.
    aLine = AddBlockedLine(iCall, ioSink, aLine, iKey);
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "First connection"),
                               BvFmt::Timestamp(JsonMember(aRecord, "FirstSeen")));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Last connection"),
                               BvFmt::Timestamp(JsonMember(aRecord, "LastConnection")));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Last changed"),
                               BvFmt::Timestamp(JsonMember(aRecord, "LastChanged")));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Source"), Text(aRecord, "DiscoverySource"));
    const Json* aName = JsonMember(aRecord, "Name");
    // Only a string counts here. A non-string "Name" leaves LiveboxName null, although Text below
    // may still show it as a number.
    aPage.Context.LiveboxName = aName && aName->is_string() ? std::optional(aName->get<std::string>()) : std::nullopt;
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Name"), Text(aRecord, "Name"));
    aLine = AddListLines(ioSink, aLine, aRecord, "Names", QT_TRANSLATE_NOOP("BvInfoPages", "Name"), "Name", "Source");
    aLine = AddListLines(ioSink, aLine, aRecord, "mDNSService", QT_TRANSLATE_NOOP("BvInfoPages", "DNS Name"), "Name",
                         "ServiceName");
    // The context keeps the single "DeviceType"; the page instead lists every "DeviceTypes" entry
    // with its source.
    aPage.Context.Type = JsonString(aRecord, "DeviceType");
    aLine = AddListLines(ioSink, aLine, aRecord, "DeviceTypes", QT_TRANSLATE_NOOP("BvInfoPages", "Type"), "Type",
                         "Source");
    aLine = AddListLines(ioSink, aLine, aRecord, "IPv4Address", QT_TRANSLATE_NOOP("BvInfoPages", "IPv4 Address"),
                         "Address", "Status", true);
    aLine = AddListLines(ioSink, aLine, aRecord, "IPv6Address", QT_TRANSLATE_NOOP("BvInfoPages", "IPv6 Address"),
                         "Address", "Status");
    aPage.Context.MacAddr = JsonString(aRecord, "PhysAddress");

    // The guard is repeated here so that no Manufacturer line appears at all without a key and an
    // address, rather than an empty one.
    if (!iApiKey.empty() && !aPage.Context.MacAddr.empty())
    {
        const BvVendorResult aVendor = LookupVendor(iApiKey, aPage.Context.MacAddr, iService);
        if (aVendor.Failed)
        {
            // The reason arrives with the key already removed by LookupVendor, and the line shows
            // only VENDOR_ERROR_TEXT marked as an error.
            Error("Error: " + aVendor.Reason);
            aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Manufacturer"), VENDOR_ERROR_TEXT,
                                       ValQual::Error);
        }
        else
            aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Manufacturer"), aVendor.Value);
    }

    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Vendor ID"), Text(aRecord, "VendorClassID"));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Serial Number"), Text(aRecord, "SerialNumber"));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Product Class"), Text(aRecord, "ProductClass"));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Model Name"), Text(aRecord, "ModelName"));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Software Version"),
                               Text(aRecord, "SoftwareVersion"));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Hardware Version"),
                               Text(aRecord, "HardwareVersion"));
    // The SSW block is written only when it is an object. Without it, its six lines are skipped
    // and the later lines move up.
    if (const Json* aSsw = JsonMember(aRecord, "SSW"); aSsw && aSsw->is_object())
    {
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Full Software Version"),
                                   Text(*aSsw, "SoftwareVersion"));
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "State"), Text(*aSsw, "State"));
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Protocol"), Text(*aSsw, "Protocol"));
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Current Mode"), Text(*aSsw, "CurrentMode"));
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Pairing Time"),
                                   BvFmt::Timestamp(JsonMember(*aSsw, "PairingTime")));
        aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Uplink Type"), Text(*aSsw, "UplinkType"));
    }
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Signal Strength"),
                               BvFmt::Int(JsonMember(aRecord, "SignalStrength")));
    aLine = ioSink.addInfoLine(aLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Signal Noise Ratio"),
                               BvFmt::Int(JsonMember(aRecord, "SignalNoiseRatio")));
    // The line after the last one written, from which the caller continues.
    aPage.Line = aLine;
    return aPage;
}
