/*
 * Recognizes the repeaters among the router's device records, turns a checked dotted address into
 * a session and a request function, and drives a repeater's three information pages, its Wi-Fi
 * status record and its commands through that function. The shared state is the interface table
 * NET_INTF. It is chosen once from the router model and then handed to every page context.
 * Requests go from SilenceAwareRequest, which stops asking after a timeout, through SafeRequest or
 * the info-block helpers, which turn a throw or a failed reply into null Json. Every page and
 * command therefore reads a null result as its error case.
 */
#include "core/BvRepeaterTab/BvRepeaterCore.h"

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvTools/BvFormat.h"
#include "core/BvTools/BvLog.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace BvRep
{
// The LB5 table lists five interfaces; the LB6 table below is the same five with the 6GHz access
// point added.
const std::array<NetIntf, 5> NET_INTF_LB5 = { {
    { "bridge", QT_TRANSLATE_NOOP("BvInfoPages", "LAN"), "lan", true },
    { "eth0", QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 1"), "eth", true },
    { "eth1", QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 2"), "eth", true },
    { "vap2g0priv", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 2.4GHz"), "wif", true },
    { "vap5g0priv", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 5GHz"), "wif", true },
} };

const std::array<NetIntf, 6> NET_INTF_LB6 = { {
    { "bridge", QT_TRANSLATE_NOOP("BvInfoPages", "LAN"), "lan", true },
    { "eth0", QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 1"), "eth", true },
    { "eth1", QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 2"), "eth", true },
    { "vap2g0priv", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 2.4GHz"), "wif", true },
    { "vap5g0priv", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 5GHz"), "wif", true },
    { "vap6g0priv", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 6GHz"), "wif", true },
} };

// A view onto one of the two static tables, so it never points at freed storage; it is empty until
// the model setter runs, and RepeaterInfoContext fills it on demand.
std::span<const NetIntf> NET_INTF;
}

void SetRepeaterLiveboxModel(std::string_view iModel)
{
    // Only the exact code "LB6" picks the six-entry table; "lb6", an empty string or any other
    // code falls back to the five-entry one.
    if (iModel == "LB6")
        BvRep::NET_INTF = BvRep::NET_INTF_LB6;
    else
        BvRep::NET_INTF = BvRep::NET_INTF_LB5;
}

bool IsRepeaterDevice(const Json& iDevice)
{
    // The match is exact and case-sensitive: the class must equal one listed entry character for
    // character.
    const std::string aClass = JsonString(iDevice, "ProductClass");
    return std::find(BvRep::WIFI_REPEATER_PRODUCT_CLASSES.begin(), BvRep::WIFI_REPEATER_PRODUCT_CLASSES.end(),
                     aClass)
           != BvRep::WIFI_REPEATER_PRODUCT_CLASSES.end();
}

std::string DefaultRepeaterName(std::size_t iPosition)
{
    // The position is zero-based and the name one-based: position 0 gives "RW #1", position 2
    // gives "RW #3".
    return std::string(BvRep::DEFAULT_REPEATER_NAME) + std::to_string(iPosition + 1);
}

bool IsRepeaterAddress(std::string_view iAddress)
{
    if (!isIPv4(iAddress))
        return false;
    // isIPv4 has the shape; the numbers must also be what a URL parser reads them as (no octal "010",
    // no "999" that would be looked up as a host name).
    std::size_t aStart = 0;
    for (int aPart = 0; aPart < 4; ++aPart)
    {
        const std::size_t aEnd = std::min(iAddress.find('.', aStart), iAddress.size());
        const std::string_view aNumber = iAddress.substr(aStart, aEnd - aStart);
        if ((aNumber.size() > 1 && aNumber.front() == '0') || std::stoi(std::string(aNumber)) > 255)
            return false;
        // Steps past the dot so the next part starts right after it.
        aStart = aEnd + 1;
    }
    return true;
}

std::optional<std::string> RepeaterAddressOf(const Json& iDevice)
{
    // Only the first entry of the list is looked at; a valid address in a later entry is never
    // used, even when the first one is rejected.
    const Json& aAddresses = JsonArray(iDevice, "IPv4Address");
    if (aAddresses.empty())
        return std::nullopt;
    std::string aAddress = JsonString(aAddresses.front(), "Address");
    if (!IsRepeaterAddress(aAddress))
        return std::nullopt;
    return aAddress;
}

std::optional<BvRepeaterDevice> RepeaterDeviceOf(const Json& iDevice)
{
    if (!iDevice.is_object() || !IsRepeaterDevice(iDevice))
        return std::nullopt;
    // Address stays nullopt when RepeaterAddressOf rejects it, so the repeater is still listed,
    // only without a usable address.
    return BvRepeaterDevice { JsonString(iDevice, "Key"), JsonString(iDevice, "PhysAddress"),
                              RepeaterAddressOf(iDevice), JsonBool(iDevice, "Active") };
}

std::vector<BvRepeaterDevice> RepeatersOf(const Json& iDevices)
{
    std::vector<BvRepeaterDevice> aRepeaters;
    // A non-array input, such as null from a failed request, gives an empty list rather than an
    // error; entries that are not objects or not repeaters are skipped.
    if (!iDevices.is_array())
        return aRepeaters;
    for (const Json& aDevice : iDevices)
        if (std::optional<BvRepeaterDevice> aRepeater = RepeaterDeviceOf(aDevice))
            aRepeaters.push_back(std::move(*aRepeater));
    return aRepeaters;
}

std::optional<std::string> RepeaterUrl(const std::string& iAddress)
{
    if (!IsRepeaterAddress(iAddress))
        return std::nullopt;
    return "http://" + iAddress + "/";
}

std::shared_ptr<BvSession> MakeRepeaterSession(const std::string& iAddress, const std::string& iName,
                                               std::chrono::milliseconds iTimeout)
{
    // The address check runs here too, so no session is ever opened on text that did not pass
    // IsRepeaterAddress.
    const std::optional<std::string> aUrl = RepeaterUrl(iAddress);
    if (!aUrl)
        return nullptr;
    BvSessionOptions aOptions;
    aOptions._keepState = false;
    aOptions._serviceTimeout = iTimeout;
    return std::make_shared<BvSession>(*aUrl, iName, aOptions);
}

BvRequestFn SilenceAwareRequest(std::shared_ptr<BvSession> iSession, std::shared_ptr<std::atomic<bool>> oTimedOut)
{
    // The flag belongs to this returned function and is shared by its copies, so a timeout seen
    // through one copy silences all of them; a function made by another call starts fresh.
    auto aSilent = std::make_shared<std::atomic<bool>>(false);
    return [iSession = std::move(iSession), oTimedOut = std::move(oTimedOut), aSilent](const std::string& iPath,
                                                                                        const Json& iArgs) -> Json {
        // A null session or an earlier timeout answers null without sending anything.
        if (!iSession || aSilent->load())
            return Json();
        BvReply aReply = iSession->call(iPath, iArgs);
        // Each reply line is logged as an error before the outcome is looked at, whether the
        // request timed out or not.
        for (const std::string& aLine : aReply._lines)
            Error(aLine);
        if (aReply._timedOut)
        {
            // One silent answer is enough: the rest of the run would wait as long for each request.
            aSilent->store(true);
            if (oTimedOut)
                oTimedOut->store(true);
            iSession->forget();
        }
        // A reply that is not ok, a timeout included, reads as null Json, which the callers treat
        // as their query error.
        return aReply.ok() ? std::move(aReply._result) : Json();
    };
}

BvInfoContext RepeaterInfoContext(BvRequestFn iRequest, std::string iModel)
{
    // Only the first context made while the table is empty picks the table from iModel; later
    // calls keep that table, even with another model.
    if (BvRep::NET_INTF.empty())
        SetRepeaterLiveboxModel(iModel);
    return BvInfoContext { std::move(iRequest), std::move(iModel), BvRep::NET_INTF };
}

namespace
{
// Each entry gives a label, a member name of the block's result and, for some, a formatter from
// BvFmt.
constexpr BvLine REPEATER_DEVICE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Model Name"), "ModelName" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Repeater Up Time"), "UpTime", &BvFmt::Time },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Serial Number"), "SerialNumber" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Hardware Version"), "HardwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Software Version"), "SoftwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Orange Firmware Version"), "AdditionalSoftwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Country"), "Country", &BvFmt::Upper },
};

constexpr BvLine TIME_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "Time"), "time" } };

constexpr BvLine REPEATER_WIFI_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Enabled"), "Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Status", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Read Only"), "ReadOnlyStatus", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Pairing Status"), "PairingStatus" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "PIN Code"), "PINCode" },
};

constexpr BvLine WAN_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "MAC Address"), "MACAddress", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Link Status"), "LinkState", &BvFmt::Capitalize },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Link Type"), "LinkType", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Protocol"), "Protocol", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Connection Status"), "ConnectionState" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Connection Error"), "LastConnectionError" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IP Address"), "IPAddress" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Remote Gateway"), "RemoteGateway" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DNS Servers"), "DNSServers" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IPv6 Address"), "IPv6Address" },
};

constexpr BvLine MTU_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "MTU"), "", &BvFmt::Int } };

constexpr BvLine GATEWAY_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "IP Address"), "IPv4Address" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "MAC Address"), "MACAddress", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Interface"), "NeMoIntfName", &BvFmt::Capitalize },
};

// A request that throws is logged and reads as null.
Json SafeRequest(const BvRequestFn& iRequest, const std::string& iPath, const Json& iArgs = Json::object())
{
    try
    {
        // Only std::exception is caught; with the default argument the request gets an empty
        // object, not null, as its arguments.
        return iRequest(iPath, iArgs);
    }
    catch (const std::exception& aError)
    {
        Error("Error:", aError.what());
        return Json();
    }
}
}

int LoadRepeaterInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    // Each step takes the next free line and returns the one after what it added, so the blocks
    // stack in call order.
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Repeater Information"));
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DeviceInfo:get",
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Repeater Infos"),
                                         .Lines = REPEATER_DEVICE_LINES })
                .Line;
    // The time reply is judged by StatusAndData, not by the default success rule that the device
    // block uses.
    return RunQueryBlock(iContext, ioSink, iLine,
                         BvQueryBlock { .Path = "Time:getTime",
                                        .Success = BvSuccess::StatusAndData,
                                        .Shape = BvShape::Object,
                                        .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Time"),
                                        .Lines = TIME_LINES })
        .Line;
}

int LoadRepeaterWifiInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Information"));
    // On a repeater the Wi-Fi flags come in "data", not in "status".
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC.Wifi:get",
                                         .DataPath = { "data" },
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Wifi"),
                                         .Lines = REPEATER_WIFI_LINES })
                .Line;

    // A failed query still gives one line, marked as an error, so the page keeps the same rows
    // either way.
    const Json aScheduler = InfoQuery(iContext, "Scheduler:getCompleteSchedules", { { "type", "WLAN" } });
    if (const Json* aSchedule = WifiScheduleData(aScheduler))
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Scheduler Enabled"),
                                   FmtBool(WifiSchedulerOn(*aSchedule)));
    else
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Scheduler Enabled"),
                                   "Scheduler:getCompleteSchedules query error", ValQual::Error);

    // No guest access points on a repeater: the page ends with the bands.
    return AddWifiBandBlocks(iContext, ioSink, iLine).Line;
}

int LoadRepeaterLanInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "LAN Information"));

    // The status and the data of the uplink are judged apart: a null reply gives both error lines.
    const Json aWan = InfoQuery(iContext, "NMC:getWANStatus");
    const Json* aStatus = JsonMember(aWan, "status");
    // Only a boolean true passes; a missing status, a non-boolean or false each add the query
    // error line. Data is checked next regardless, so a reply with a false status but an object in
    // data shows the error line followed by the WAN lines.
    if (!aStatus || !aStatus->is_boolean() || !aStatus->get<bool>())
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "LAN Infos"), "NMC:getWANStatus query error",
                                   ValQual::Error);
    const Json* aData = JsonMember(aWan, "data");
    if (!aData || !aData->is_object())
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "LAN Infos"), "NMC:getWANStatus data error",
                                   ValQual::Error);
    else
        iLine = AddInfoLines(iContext, ioSink, iLine, WAN_LINES, *aData);

    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NeMo.Intf.data:getFirstParameter",
                                         .Args = { { "name", "MTU" } },
                                         .Success = BvSuccess::Answered,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "MTU"),
                                         .Lines = MTU_LINES })
                .Line;

    // A second title splits the page: the uplink gateway and the Ethernet blocks follow under it.
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Link to the Livebox"));
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "UplinkMonitor.DefaultGateway:get",
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Livebox link Infos"),
                                         .Lines = GATEWAY_LINES })
                .Line;

    return AddEthernetBlocks(iContext, ioSink, iLine).Line;
}

const std::array<BvRepeaterPage, 3> REPEATER_INFO_PAGES = { {
    { "repeater", QT_TRANSLATE_NOOP("BvInfoPages", "Repeater Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting repeater information..."), &LoadRepeaterInfo },
    { "wifi", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting Wifi information..."), &LoadRepeaterWifiInfo },
    { "lan", QT_TRANSLATE_NOOP("BvInfoPages", "LAN Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting LAN information..."), &LoadRepeaterLanInfo },
} };

std::vector<BvPageLoader> RepeaterPageLoaders(const BvInfoContext& iContext)
{
    std::vector<BvPageLoader> aLoaders;
    // Each lambda holds its own copy of iContext, so the loaders stay usable after the caller's
    // context is gone; the stored function pointer is called with the sink and the start line on
    // each run.
    for (const BvRepeaterPage& aPage : REPEATER_INFO_PAGES)
        aLoaders.push_back([iContext, aLoad = aPage.Load](BvInfoSink& ioSink, int iLine) {
            return aLoad(iContext, ioSink, iLine);
        });
    return aLoaders;
}

std::string RepeaterExportName(const std::string& iName)
{
    // For the default name "RW #1" this gives "RW #1 Infos.txt".
    return iName + " Infos.txt";
}

BvWifiRecord GetRepeaterWifiStatus(const BvInfoContext& iContext, const std::string& iName, bool iActive,
                                   bool iSigned)
{
    // Inactive wins over unsigned: an inactive repeater gets Inactive whether it is signed in or
    // not, and only an active, unsigned one gets Unsigned. No request is sent on either branch.
    if (!iActive || !iSigned)
    {
        BvWifiRecord aRecord;
        aRecord.insert_or_assign(std::string(WifiKey::AccessPoint), iName);
        SetWifiUnaskedStatus(aRecord, iActive ? WifiStatus::Unsigned : WifiStatus::Inactive, iContext.Model);
        return aRecord;
    }
    return GetWifiStatus(iContext, iName, "data", false);
}

// The Wi-Fi commands accept any non-null result, while the scheduler ones need a true "status";
// both scheduler entries address schedule "wl0" of type WLAN.
const std::array<BvRepeaterCommand, 4> REPEATER_COMMANDS = { {
    { "wifi-on", "NMC.Wifi:set", R"({"Enable":true,"Status":true})", false,
      QT_TRANSLATE_NOOP("BvActionCommands", "Wifi activated (probably only 5GHz)."), "NMC.Wifi:set service error" },
    { "wifi-off", "NMC.Wifi:set", R"({"Enable":false,"Status":false})", false,
      QT_TRANSLATE_NOOP("BvActionCommands", "Wifi deactivated (probably only 5GHz)."), "NMC.Wifi:set service error" },
    { "scheduler-on", "Scheduler:enableSchedule", R"({"type":"WLAN","ID":"wl0","enable":true})", true,
      QT_TRANSLATE_NOOP("BvActionCommands", "Scheduler activated."), "Scheduler:enableSchedule service error" },
    { "scheduler-off", "Scheduler:enableSchedule", R"({"type":"WLAN","ID":"wl0","enable":false})", true,
      QT_TRANSLATE_NOOP("BvActionCommands", "Scheduler deactivated."), "Scheduler:enableSchedule service error" },
} };

const BvRepeaterCommand* FindRepeaterCommand(std::string_view iName)
{
    // A linear search by exact name; an unknown name returns nullptr, which the caller must check
    // before RunRepeaterCommand.
    for (const BvRepeaterCommand& aCommand : REPEATER_COMMANDS)
        if (aCommand.Name == iName)
            return &aCommand;
    return nullptr;
}

namespace
{
bool StatusTrue(const Json& iResult)
{
    // Only a JSON boolean true passes; "true" as a string, 1, a missing member and a null result
    // all read as false.
    const Json* aStatus = JsonMember(iResult, "status");
    return aStatus && aStatus->is_boolean() && aStatus->get<bool>();
}
}

BvCommandOutcome RunRepeaterCommand(const BvRequestFn& iRequest, const BvRepeaterCommand& iCommand)
{
    // The argument text is parsed into a fresh object on each run; a request that throws or fails
    // comes back as null from SafeRequest.
    const Json aResult = SafeRequest(iRequest, std::string(iCommand.Path), Json::parse(iCommand.Args));
    // Example: wifi-off answered with {"status":false} still succeeds because it does not need a
    // true status, whereas scheduler-off with the same reply fails.
    const bool aOk = !aResult.is_null() && (!iCommand.NeedsStatusTrue || StatusTrue(aResult));
    return { aOk, std::string(aOk ? iCommand.Success : iCommand.Failure) };
}

BvCommandOutcome RebootRepeater(const BvRequestFn& iRequest)
{
    try
    {
        // With a request function from SilenceAwareRequest, a timeout answers null and lands in
        // the "failed" branch; only a throw gives "error".
        const Json aResult = iRequest("NMC:reboot", { { "reason", "WebUI reboot" } });
        if (StatusTrue(aResult))
            return { true, QT_TRANSLATE_NOOP("BvActionCommands", "Repeater is now restarting.") };
        return { false, "NMC:reboot service failed" };
    }
    catch (const std::exception& aError)
    {
        Error("Error:", aError.what());
        return { false, "NMC:reboot service error" };
    }
}

Json RepeaterRebootHistory(const BvRequestFn& iRequest)
{
    const Json aResult = SafeRequest(iRequest, "NMC.Reboot.Reboot:get");
    const Json* aHistory = JsonMember(aResult, "status");
    // Null when the request failed or the reply has no status member; otherwise the status value
    // is returned as it stands.
    return aHistory ? *aHistory : Json();
}
