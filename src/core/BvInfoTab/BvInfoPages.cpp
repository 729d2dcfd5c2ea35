/*
 * Builds the router's eight information pages from tables of attribute lines and query blocks, and
 * fills a Wi-Fi status record from the same queries. Each Load function writes a title, then runs
 * its blocks through RunQueryBlock or AddInfoLines. It threads the line index through every call:
 * each sink call returns the next free line, and that value must be passed to the next call, or
 * later lines would overwrite earlier ones. A failing block writes its own error line and the page
 * goes on, except where a later query needs an earlier result, such as the router's MAC address
 * selecting its own device entry. LiveboxPageLoaders binds one context into every page loader,
 * while GetWifiStatus runs the Wi-Fi queries without a sink and hands their raw results to the
 * record setters.
 */
#include "core/BvInfoTab/BvInfoPages.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <sstream>

namespace
{
// A band edge that no finite value crosses. For example, RX_POWER_BAND has no upper warning
// because no reading is above +infinity, and BIAS_BAND has no lower warning because no reading is
// below -infinity.
constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

// ---- Router page -------------------------------------------------------------------------------

constexpr BvLine DEVICE_INFO_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Model"), "ProductClass" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Status"), "DeviceStatus", &BvFmt::Capitalize },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Up Time"), "UpTime", &BvFmt::Time },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Manufacturer"), "Manufacturer" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Manufacturer Model Name"), "ModelName" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Description"), "Description" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Serial Number"), "SerialNumber" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Hardware Version"), "HardwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Software Version"), "SoftwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Rescue Version"), "RescueVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Modem Firmware Version"), "ModemFirmwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Orange Firmware Version"), "AdditionalSoftwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Spec Version"), "SpecVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Provisioning Code"), "ProvisioningCode" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Country"), "Country", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "MAC Address"), "BaseMAC", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "External IP Address"), "ExternalIPAddress" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Number Of Reboots"), "NumberOfReboots", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Upgrade Occurred"), "UpgradeOccurred", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Reset Occurred"), "ResetOccurred", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Restore Occurred"), "RestoreOccurred", &BvFmt::Bool },
};

// Lines read from the router's own entry in its device list, which RouterDeviceBlock fetches.
// "FirstSeen" is shown as the last boot because the entry is created again when the router starts.
constexpr BvLine ROUTER_DEVICE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Name"), "Name" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Active", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Boot"), "FirstSeen", &BvFmt::Timestamp },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Boot Loader Version"), "BootLoaderVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Firewall Level"), "FirewallLevel" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Internet Active"), "Internet", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Active"), "IPTV", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Telephony Active"), "Telephony", &BvFmt::Bool },
};

// Run with StatusAndData, so "time" is a member of the reply's "data", not of "status".
constexpr BvLine TIME_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "Time"), "time" } };

// Read from the "status" object of the memory query, through the default DataPath.
constexpr BvLine MEMORY_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Total Memory"), "Total", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Free Memory"), "Free", &BvFmt::Int },
};

// "DeviceInfo:get"; the router's MAC address is its "BaseMAC" in upper case.
BvQueryBlock DeviceInfoBlock(std::string iErrorAttribute, std::span<const BvLine> iLines)
{
    // Keeps the default DataPath {"status"}, so with Shape Object the block fails, and writes its
    // error line, unless "status" is an object. The Internet page passes no lines and runs the
    // query only to learn the MAC address.
    return BvQueryBlock { .Path = "DeviceInfo:get", .Shape = BvShape::Object,
                          .ErrorAttribute = std::move(iErrorAttribute), .Lines = iLines };
}

// Gives the empty text when the block failed, or when "BaseMAC" is missing or not a string,
// because Upper gives the empty text for those. Callers then skip the device-entry query rather
// than request a path with an empty MAC.
std::string RouterMac(const BvBlockResult& iDeviceInfo)
{
    return iDeviceInfo.Ok ? BvFmt::Upper(JsonMember(iDeviceInfo.Data, "BaseMAC")) : std::string();
}

// The router's own entry in its device list.
BvQueryBlock RouterDeviceBlock(const std::string& iMac, std::string iErrorAttribute, std::span<const BvLine> iLines)
{
    // The path embeds the MAC, for example "Devices.Device." + "AA:BB:CC:DD:EE:FF" + ":get". The
    // error text is therefore fixed instead of the default Path + " query error", so the message
    // names the method and not one router's address.
    return BvQueryBlock { .Path = "Devices.Device." + iMac + ":get", .Shape = BvShape::Object,
                          .ErrorAttribute = std::move(iErrorAttribute), .ErrorText = "Devices.Device:get query error",
                          .Lines = iLines };
}

// ---- Internet page -----------------------------------------------------------------------------

constexpr BvLine CONNECTION_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Access Type"), "WanMode", &BvFmt::AccessType },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Username"), "Username" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Factory Reset Scheduled"), "FactoryResetScheduled", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Connection Error"), "ConnectionError", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Offer Type"), "OfferType" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Offer Name"), "OfferName" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Mode"), "IPTVMode" },
};

// Not run as a block: LoadInternetInfo passes the reply's "data" straight to AddInfoLines after
// its own two checks.
constexpr BvLine WAN_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "WAN Status"), "WanState", &BvFmt::Capitalize },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Link Status"), "LinkState", &BvFmt::Capitalize },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Link Type"), "LinkType", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Protocol"), "Protocol", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "GPON State"), "GponState" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Connection Status"), "ConnectionState" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Connection Error"), "LastConnectionError" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IP Address"), "IPAddress" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Remote Gateway"), "RemoteGateway" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DNS Servers"), "DNSServers" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IPv6 Address"), "IPv6Address" },
};

// Read from the same router device entry as ROUTER_DEVICE_LINES, reached through a second
// DeviceInfo query on the Internet page.
constexpr BvLine INTERNET_DEVICE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Connection"), "LastConnection", &BvFmt::Timestamp },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Firewall Level"), "FirewallLevel" },
    // The router's own entry gives its line rates in Mbit/s.
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Down Bit Rate"), "DownstreamMaxBitRate", &BvFmt::MbitRate },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Up Bit Rate"), "UpstreamMaxBitRate", &BvFmt::MbitRate },
};

// Read from "status" → "dhcp" → "dhcp_data" of the data interface's MIBs. All three members must
// be there for the block to succeed.
constexpr BvLine DHCP_CLIENT_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCP Status"), "DHCPStatus" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Subnet Mask"), "SubnetMask" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "IP Routers"), "IPRouters" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCP Server"), "DHCPServer" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Renew"), "Renew", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Authentication"), "CheckAuthentication", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Authentication Information"), "AuthenticationInformation" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Connection Up Time"), "Uptime", &BvFmt::Time },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Lease Time"), "LeaseTime", &BvFmt::Time },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Lease Time Remaining"), "LeaseTimeRemaining", &BvFmt::Time },
};

// The empty field makes the line read the block's data itself: under BvSuccess::Answered that is
// the reply's "status". For example, a status of 832 shows "832", and a non-number status gives
// the empty text, so the line is left out.
constexpr BvLine VLAN_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "VLAN ID"), "", &BvFmt::Int } };
// Same shape as VLAN_LINES: the whole "status" value as an integer, or no line when it is missing
// or not a number.
constexpr BvLine MTU_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "MTU"), "", &BvFmt::Int } };

// "NeMo.Intf.data:getFirstParameter": only a missing result is a failure; a missing "status" leaves the line out.
BvQueryBlock FirstParameterBlock(const char* iName, std::string iAttribute, std::span<const BvLine> iLines)
{
    // One builder serves both VLANID and MTU; only the parameter name sent in "name", the error
    // attribute and the line table differ. The error line appears only when the reply itself is
    // null.
    return BvQueryBlock { .Path = "NeMo.Intf.data:getFirstParameter", .Args = { { "name", iName } },
                          .Success = BvSuccess::Answered, .ErrorAttribute = std::move(iAttribute), .Lines = iLines };
}

// ---- LAN page ----------------------------------------------------------------------------------

constexpr BvLine DHCPV4_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 Enabled"), "Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 Status"), "Status" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 Gateway"), "Server" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Subnet Mask"), "SubnetMask" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 Start"), "MinAddress" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 End"), "MaxAddress" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4 Lease Time"), "LeaseTime", &BvFmt::Time },
};

// The empty field shows "status" itself, raw: a string as received or a number as its decimal
// text. Any other type gives the empty text, so the line is left out.
constexpr BvLine DHCPV6_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv6 Status"), "" } };

// Source 0: the interface's "base" entry; source 1: its "eth" entry. The router sends the power saving
// flags in the "eth" entry, not in "base": they are read from "base" when there, else from "eth".
constexpr BvLine ETH_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Enabled"), "Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Status", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Current Bit Rate"), "CurrentBitRate", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Bit Rate Supported"), "MaxBitRateSupported", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Current Duplex Mode"), "CurrentDuplexMode", &BvFmt::Raw, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Power Saving Supported"), "PowerSavingSupported", &BvFmt::Bool, nullptr,
      BV_EITHER_SOURCE },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Power Saving Enabled"), "PowerSavingEnabled", &BvFmt::Bool, nullptr,
      BV_EITHER_SOURCE },
};

// ---- Wi-Fi page --------------------------------------------------------------------------------

constexpr BvLine WIFI_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Enabled"), "Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Status", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "BGN User Bandwidth"), "BGNUserBandwidth" },
};

// Read from the interface's entry in the lan "base" map. They are shown before the access-point
// lines and only when that entry is an object.
constexpr BvLine WIFI_BASE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Enabled"), "Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Status", &BvFmt::Bool },
};

// Source 0: the access point (VAP) entry; source 1: the radio entry, which guest sections do not have.
constexpr BvLine WIFI_INTF_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Radio Status"), "RadioStatus", &BvFmt::Raw, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "VAP Status"), "VAPStatus" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Vendor Name"), "VendorName", &BvFmt::Upper, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "MAC Address"), "MACAddress", &BvFmt::Upper },
    { QT_TRANSLATE_NOOP("BvInfoPages", "SSID"), "SSID" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "SSID Advertisement"), "SSIDAdvertisementEnabled", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Security Mode"), "Security.ModeEnabled" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WEP Key"), "Security.WEPKey" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "PreShared Key"), "Security.PreSharedKey" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Key Pass Phrase"), "Security.KeyPassPhrase" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WPS Enabled"), "WPS.Enable", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WPS Methods"), "WPS.ConfigMethodsEnabled" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WPS Self PIN"), "WPS.SelfPIN" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WPS Pairing In Progress"), "WPS.PairingInProgress", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "MAC Filtering"), "MACFiltering.Mode" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Bitrate"), "MaxBitRate", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "AP Mode"), "AP_Mode", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "STA Mode"), "STA_Mode", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WDS Mode"), "WDS_Mode", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "WET Mode"), "WET_Mode", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Frequency Band"), "OperatingFrequencyBand", &BvFmt::Raw, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Channel Bandwidth"), "CurrentOperatingChannelBandwidth", &BvFmt::Raw, nullptr,
      1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Standard"), "OperatingStandards", &BvFmt::Raw, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Channel"), "Channel", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Auto Channel Supported"), "AutoChannelSupported", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Auto Channel Enabled"), "AutoChannelEnable", &BvFmt::Bool, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Channel Change Reason"), "ChannelChangeReason", &BvFmt::Raw, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Associated Devices"), "MaxAssociatedDevices", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active Associated Devices"), "ActiveAssociatedDevices", &BvFmt::Int, nullptr,
      1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Noise"), "Noise", &BvFmt::Int, nullptr, 1 },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Antenna Defect"), "AntennaDefect", &BvFmt::Bool, nullptr, 1 },
};

// Q1, with the member that holds the flags ("status" on the router, "data" on a repeater).
BvQueryBlock WifiFlagsBlock(std::string_view iFlagsMember)
{
    // The flags member is both the whole DataPath and, through Shape Object, required to be an
    // object. For example, "data" on a repeater succeeds only when the reply's "data" is an
    // object. The same block serves the page (through RunQueryBlock) and GetWifiStatus (through
    // BlockData).
    return BvQueryBlock { .Path = "NMC.Wifi:get",
                          .DataPath = { std::string(iFlagsMember) },
                          .Shape = BvShape::Object,
                          .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Wifi"),
                          .Lines = WIFI_LINES };
}

// Shared by the Wi-Fi page and GetWifiStatus, so both read the same WLAN schedules.
Json SchedulerQuery(const BvInfoContext& iContext)
{
    return InfoQuery(iContext, "Scheduler:getCompleteSchedules", { { "type", "WLAN" } });
}

// Q3 and Q4: the private interfaces' "base", "wlanradio" and "wlanvap" maps; any of them may be null.
struct LanWifiMibs
{
    // The lan "base" map keyed by interface, or null when the first request failed or had no such
    // object.
    Json Base;
    // The "wlanradio" map from the same first request as Base, so Base and Radio are null together
    // when that request fails.
    Json Radio;
    // The "wlanvap" map from a separate request, which can fail on its own while Base and Radio
    // are present.
    Json Vap;

    // StatusMap never stores a non-object, so this holds exactly when all three maps were found.
    bool complete() const { return Base.is_object() && Radio.is_object() && Vap.is_object(); }
};

// Looks up "status.<map>", for example "status.wlanradio". It returns a copy of that object, or
// null when the reply is null, a member on the way is missing, or the member is not an object.
Json StatusMap(const Json& iResult, std::string_view iMap)
{
    const Json* aMap = JsonPath(iResult, "status." + std::string(iMap));
    return aMap && aMap->is_object() ? *aMap : Json();
}

LanWifiMibs LanWifiQuery(const BvInfoContext& iContext)
{
    LanWifiMibs aMibs;
    // One request returns both the base and the radio maps, because the mibs list is
    // space-separated.
    const Json aRadios = InfoQuery(iContext, "NeMo.Intf.lan:getMIBs", { { "mibs", "base wlanradio" } });
    // The VAP map needs its own request because of its own flag argument. Each request is judged
    // separately below, so one can fail while the other succeeds.
    const Json aVaps =
        InfoQuery(iContext, "NeMo.Intf.lan:getMIBs", { { "mibs", "wlanvap" }, { "flag", "wlanvap !secondary" } });
    aMibs.Base = StatusMap(aRadios, "base");
    aMibs.Radio = StatusMap(aRadios, "wlanradio");
    aMibs.Vap = StatusMap(aVaps, "wlanvap");
    return aMibs;
}

// Q5: the guest interfaces' "wlanvap" map, or null.
Json GuestVapQuery(const BvInfoContext& iContext)
{
    // One request for the guest VAP map; null covers both a failed request and a missing or
    // non-object map.
    return StatusMap(InfoQuery(iContext, "NeMo.Intf.guest:getMIBs", { { "mibs", "wlanvap" } }), "wlanvap");
}

// Treats a scalar or array at iKey as missing, so AddInfoLines and the record code only receive an
// object entry.
const Json* ObjectMember(const Json& iMap, std::string_view iKey)
{
    const Json* aMember = JsonMember(iMap, iKey);
    return aMember && aMember->is_object() ? aMember : nullptr;
}

// ---- Fibre page --------------------------------------------------------------------------------

constexpr BvBand RX_POWER_BAND { -27.0, -8.0, -22.0, NO_LIMIT };
constexpr BvBand TX_POWER_BAND { 0.5, 5.0, 1.5, 4.0 };
// Compared with the value as received (Divisor 1): 75 is Warn because it is above 70, 101 is Error
// because it is above 100, and 40 is Good.
constexpr BvBand TEMPERATURE_BAND { -40.0, 100.0, -10.0, 70.0 };
constexpr BvBand VOLTAGE_BAND { 32.0, 34.0, 32.5, 33.5 };
// Only an upper warning: 80 mA is Warn because it is above 75, 151 is Error because it is above
// 150, and a negative reading is Error because it is below 0.
constexpr BvBand BIAS_BAND { 0.0, 150.0, -NO_LIMIT, 75.0 };

// The ONT reports its supported rate in Mbit/s (1000 on a gigabit line), so a thousandth is Gbit/s.
constexpr BvMeasure MAX_BIT_RATE { 1000.0, 1000.0, " Gbit/s", nullptr };
// A reading of -21500 is divided by 1000 to give -21.5 dBm. That is not below -22, so it is Good;
// -23500 gives -23.5 dBm, which is Warn; and -28000 gives -28.0 dBm, which is Error.
constexpr BvMeasure RX_POWER { 1000.0, 1000.0, " dBm", &RX_POWER_BAND };
// A reading of 2300 gives 2.3 dBm (Good), and 4500 gives 4.5 dBm (Warn, because it is above 4.0).
constexpr BvMeasure TX_POWER { 1000.0, 1000.0, " dBm", &TX_POWER_BAND };
// Divisor 1 on every model, so the reading is qualified unscaled against TEMPERATURE_BAND.
constexpr BvMeasure TEMPERATURE { 1.0, 1.0, "\u00B0", &TEMPERATURE_BAND };
constexpr BvMeasure VOLTAGE { 1000.0, 1000.0, " V", &VOLTAGE_BAND };
// The LB6 reports the bias in microamperes; the LB5 in milliamperes, and later models in microamperes
// again. A laser's bias is a few tens of milliamperes (the error band starts at 150 mA) and never under
// 1 mA while it works, so a reading of 1000 or more is microamperes whatever the model.
constexpr BvMeasure BIAS { 1.0, 1000.0, " mA", &BIAS_BAND, 1000.0 };

// Read from "status" → "gpon" → the ONT interface's key. The lines with a Measure take their value
// text and qualifier from MeasureValue, not from their formatter, and are qualified by the
// measure's band where one is given.
constexpr BvLine ONT_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "VEIP PPTP UNI"), "VeipPptpUni", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "OMCI Is Tm Owner"), "OmciIsTmOwner", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Bit Rate Supported"), "MaxBitRateSupported", &BvFmt::Raw, &MAX_BIT_RATE },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Signal RxPower"), "SignalRxPower", &BvFmt::Raw, &RX_POWER },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Signal TxPower"), "SignalTxPower", &BvFmt::Raw, &TX_POWER },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Temperature"), "Temperature", &BvFmt::Raw, &TEMPERATURE },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Voltage"), "Voltage", &BvFmt::Raw, &VOLTAGE },
    { QT_TRANSLATE_NOOP("BvInfoPages", "BIAS"), "Bias", &BvFmt::Raw, &BIAS },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Serial Number"), "SerialNumber" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Hardware Version"), "HardwareVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Equipment ID"), "EquipmentId" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Vendor ID"), "VendorId" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Vendor Product Code"), "VendorProductCode", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Pon ID"), "PonId" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Registration ID"), "RegistrationID" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "ONT Software Version 0"), "ONTSoftwareVersion0" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "ONT Software Version 1"), "ONTSoftwareVersion1" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "ONT Software Version Active"), "ONTSoftwareVersionActive", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "ONU State"), "ONUState" },
    // The fibre module gives its line rates in kbit/s (2488000 on a GPON line).
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Down Bit Rate"), "DownstreamMaxRate", &BvFmt::KbitRate },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Max Up Bit Rate"), "UpstreamMaxRate", &BvFmt::KbitRate },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Current Down Bit Rate"), "DownstreamCurrRate", &BvFmt::KbitRate },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Current Up Bit Rate"), "UpstreamCurrRate", &BvFmt::KbitRate },
};

// ---- Telephony page ----------------------------------------------------------------------------

constexpr BvLine TRUNK_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "VoIP Enabled"), "enable" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Protocol"), "signalingProtocol" },
};

// One DECT query: its path, its attribute (value and error line) and what of "status" it shows.
struct DectQuery
{
    // The request's "service:method" path, which also names the block in its default error text.
    const char* Path;
    // The one line shown on success; its Attribute doubles as the block's error attribute.
    BvLine Line;
};

// Each entry runs as its own block with the default DataPath {"status"} and Shape Any. A failing
// DECT query writes only its own error line and the others still run. An empty field shows
// "status" itself, while the repeater shows the "Status" member inside it.
constexpr DectQuery DECT_QUERIES[] = {
    { "DECT:getName", { QT_TRANSLATE_NOOP("BvInfoPages", "Name"), "" } },
    { "DECT:getPIN", { QT_TRANSLATE_NOOP("BvInfoPages", "PIN"), "" } },
    { "DECT:getRFPI", { QT_TRANSLATE_NOOP("BvInfoPages", "RFPI"), "" } },
    { "DECT:getVersion", { QT_TRANSLATE_NOOP("BvInfoPages", "Software Version"), "" } },
    { "DECT:getStandardVersion", { QT_TRANSLATE_NOOP("BvInfoPages", "CAT-iq Version"), "" } },
    { "DECT:getPairingStatus", { QT_TRANSLATE_NOOP("BvInfoPages", "Pairing Status"), "" } },
    { "DECT:getRadioState", { QT_TRANSLATE_NOOP("BvInfoPages", "Radio State"), "", &BvFmt::Bool } },
    { "DECT.Repeater:get", { QT_TRANSLATE_NOOP("BvInfoPages", "Repeater Status"), "Status" } },
};

// ---- TV page -----------------------------------------------------------------------------------

constexpr BvLine IPTV_STATUS_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Status"), "" } };
// "data" → "Enable" must be there; a bool shows "Available" or "Disabled", and any other type
// gives the empty text, so the line is left out.
constexpr BvLine MULTI_SCREENS_LINES[] = { { QT_TRANSLATE_NOOP("BvInfoPages", "Multi Screens Status"), "",
                                             &BvFmt::Available } };

// "Multicast  Zapping" gives "Multicast, Zapping".
std::string JoinWords(const std::string& iText, const char* iSeparator)
{
    // Stream extraction splits on any run of whitespace, so leading, trailing and repeated spaces
    // disappear.
    std::istringstream aWords(iText);
    std::string aWord;
    std::string aJoined;
    // The separator goes only between words: "A B C" gives "A, B, C", one word gives itself, and a
    // blank text gives the empty string.
    while (aWords >> aWord)
        aJoined += (aJoined.empty() ? "" : iSeparator) + aWord;
    return aJoined;
}

// ---- USB page ----------------------------------------------------------------------------------

constexpr BvLine USB_STORAGE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Key"), "Key" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Device Type"), "DeviceType" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Active", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "First Seen"), "FirstSeen", &BvFmt::Timestamp },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Connection"), "LastConnection", &BvFmt::Timestamp },
    { QT_TRANSLATE_NOOP("BvInfoPages", "File System"), "FileSystem" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Capacity"), "Capacity", &BvFmt::MegaBytes },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Used Space"), "UsedSpace", &BvFmt::MegaBytes },
};

// Shown for each device whose "DiscoverySource" is "usb_dev", read from the device object itself.
constexpr BvLine USB_DEVICE_LINES[] = {
    { QT_TRANSLATE_NOOP("BvInfoPages", "Name"), "Name" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Device Type"), "DeviceType" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Active"), "Active", &BvFmt::Bool },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Last Connection"), "LastConnection", &BvFmt::Timestamp },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Location"), "Location" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Owner"), "Owner" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "USB Version"), "USBVersion" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Device Version"), "DeviceVersion", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Product ID"), "ProductID", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Vendor ID"), "VendorID", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Manufacturer"), "Manufacturer" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "SerialNumber"), "SerialNumber" },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Port"), "Port", &BvFmt::Int },
    { QT_TRANSLATE_NOOP("BvInfoPages", "Rate"), "Rate" },
};

// The non-empty "Name" fields of a storage device's "Names" array, joined with ", ".
std::string StorageNames(const Json& iDevice)
{
    std::string aNames;
    // Entries whose "Name" is missing or empty are skipped, so
    // [{"Name":"A"},{"Name":""},{"Name":"B"}] gives "A, B" and never a doubled separator.
    for (const Json& aEntry : JsonArray(iDevice, "Names"))
    {
        const std::string aName = JsonString(aEntry, "Name");
        if (!aName.empty())
            aNames += (aNames.empty() ? "" : ", ") + aName;
    }
    return aNames;
}
}

// Fills the router page: the device information, then the router's own device entry (only when the
// first query produced a MAC), the clock and the memory. Each block writes its own error line, so
// one failure does not hide the later blocks. Returns the next free line.
int LoadLiveboxInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Information"));
    const BvBlockResult aInfo = RunQueryBlock(
        iContext, ioSink, iLine, DeviceInfoBlock(QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Infos"), DEVICE_INFO_LINES));
    iLine = aInfo.Line;
    // When DeviceInfo failed, its error line is already written, so skipping the device entry adds
    // no second error.
    if (const std::string aMac = RouterMac(aInfo); !aMac.empty())
        iLine = RunQueryBlock(
                    iContext, ioSink, iLine,
                    RouterDeviceBlock(aMac, QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Infos"), ROUTER_DEVICE_LINES))
                    .Line;
    // Succeeds only when "status" is true and "data" is present; TIME_LINES then reads "time" from
    // "data".
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "Time:getTime",
                                         .Success = BvSuccess::StatusAndData,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Time"),
                                         .Lines = TIME_LINES })
                .Line;
    // Uses the default DataPath {"status"}; Shape Object makes a non-object status an error.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DeviceInfo.MemoryStatus:get",
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Memory"),
                                         .Lines = MEMORY_LINES })
                .Line;
    return iLine;
}

// Fills the Internet page: the connection summary, the WAN status (checked by hand rather than as
// a block), the router's device entry for its line rates, the DHCP client, the VLAN ID and the
// MTU. Returns the next free line.
int LoadInternetInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Internet Information"));
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC:get",
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Connection"),
                                         .Lines = CONNECTION_LINES })
                .Line;

    // The WAN status is judged twice: its "status" flag, then independently its "data".
    const Json aWan = InfoQuery(iContext, "NMC:getWANStatus");
    // A reply whose "status" is not true gets the query error line, but its "data" is still shown
    // below when present. A reply with neither gets both error lines.
    if (!JsonBool(aWan, "status"))
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Internet Infos"),
                                   "NMC:getWANStatus query error", ValQual::Error);
    if (const Json* aData = JsonMember(aWan, "data"))
        iLine = AddInfoLines(iContext, ioSink, iLine, WAN_LINES, *aData);
    else
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Internet Infos"),
                                   "NMC:getWANStatus data error", ValQual::Error);

    // DeviceInfo is queried again with no lines, only to learn the MAC address; a failure writes
    // an error line under "Internet Infos".
    const BvBlockResult aInfo = RunQueryBlock(iContext, ioSink, iLine,
                                              DeviceInfoBlock(QT_TRANSLATE_NOOP("BvInfoPages", "Internet Infos"), {}));
    iLine = aInfo.Line;
    if (const std::string aMac = RouterMac(aInfo); !aMac.empty())
        iLine = RunQueryBlock(
                    iContext, ioSink, iLine,
                    RouterDeviceBlock(aMac, QT_TRANSLATE_NOOP("BvInfoPages", "Internet Infos"), INTERNET_DEVICE_LINES))
                    .Line;

    // The DHCP client data sits three members deep; a reply missing any of "status", "dhcp" or
    // "dhcp_data", or a non-object result, gives the error line.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NeMo.Intf.data:getMIBs",
                                         .Args = { { "mibs", "dhcp" } },
                                         .DataPath = { "status", "dhcp", "dhcp_data" },
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Connection"),
                                         .Lines = DHCP_CLIENT_LINES })
                .Line;
    // Shows the VLAN ID line only when the parameter has a numeric "status"; only a null reply
    // gives an error line.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          FirstParameterBlock("VLANID", QT_TRANSLATE_NOOP("BvInfoPages", "VLAN ID"), VLAN_LINES))
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          FirstParameterBlock("MTU", QT_TRANSLATE_NOOP("BvInfoPages", "MTU"), MTU_LINES))
                .Line;
    return iLine;
}

// Writes the access-point sections of the page. It needs all three lan maps; otherwise it writes a
// single error line and returns Ok false so the caller can stop. Each "wif" interface gets a
// title, in table order, even when it has no entries in the maps.
BvBlockResult AddWifiBandBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    const LanWifiMibs aMibs = LanWifiQuery(iContext);
    if (!aMibs.complete())
        return { ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi"),
                                    "NeMo.Intf.lan:getMIBs query error", ValQual::Error),
                 false,
                 {} };
    // Walks the model's interface table rather than the maps, so sections follow the table order,
    // and map keys the table does not name are never shown.
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "wif")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        // The base lines show whenever the interface has a base entry, independently of the radio
        // and VAP entries.
        if (const Json* aBase = ObjectMember(aMibs.Base, aIntf.Key))
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_BASE_LINES, *aBase);
        // The radio entry is chosen by WifiRadioEntry from both the base and radio maps, not
        // looked up in Radio by key alone.
        const Json* aRadio = WifiRadioEntry(&aMibs.Base, &aMibs.Radio, aIntf.Key);
        const Json* aVap = ObjectMember(aMibs.Vap, aIntf.Key);
        // Both records are required here, so every Source 1 line in WIFI_INTF_LINES has a radio
        // entry to read.
        if (aRadio && aVap)
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_INTF_LINES, *aVap, aRadio);
    }
    // Data stays empty; callers of this block only use Line and Ok.
    return { iLine, true, {} };
}

// Writes one section for each "eth" interface from a single request that returns both the base and
// the eth maps. If either map is missing, it writes one error line and returns Ok false.
BvBlockResult AddEthernetBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    const Json aMibs = InfoQuery(iContext, "NeMo.Intf.lan:getMIBs", { { "mibs", "base eth" } });
    const Json aBase = StatusMap(aMibs, "base");
    const Json aEth = StatusMap(aMibs, "eth");
    // StatusMap gives null for a failed request as well as for a missing or non-object map, so
    // both cases reach this error line.
    if (aBase.is_null() || aEth.is_null())
        return { ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "LAN"), "NeMo.Intf.lan:getMIBs query error",
                                    ValQual::Error),
                 false,
                 {} };
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "eth")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        const Json* aBaseEntry = ObjectMember(aBase, aIntf.Key);
        const Json* aEthEntry = ObjectMember(aEth, aIntf.Key);
        // An interface missing from either map keeps only its title; ETH_LINES needs its "eth"
        // entry as the second record.
        if (aBaseEntry && aEthEntry)
            iLine = AddInfoLines(iContext, ioSink, iLine, ETH_LINES, *aBaseEntry, aEthEntry);
    }
    return { iLine, true, {} };
}

// Fills the Wi-Fi page: the global flags, the scheduler state, each access point's section and
// then each guest network's section. A failure of the band query ends the page before the guest
// sections.
int LoadWifiInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Information"));
    iLine = RunQueryBlock(iContext, ioSink, iLine, WifiFlagsBlock("status")).Line;

    const Json aScheduler = SchedulerQuery(iContext);
    // WifiScheduleData yields null for a failed or unusable reply, which gives the error line;
    // otherwise the line shows FmtBool of WifiSchedulerOn.
    if (const Json* aSchedule = WifiScheduleData(aScheduler))
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Scheduler Enabled"),
                                   FmtBool(WifiSchedulerOn(*aSchedule)));
    else
        iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Scheduler Enabled"),
                                   "Scheduler:getCompleteSchedules query error", ValQual::Error);

    const BvBlockResult aBands = AddWifiBandBlocks(iContext, ioSink, iLine);
    // The band block has already written its error line, so the page returns its line without
    // querying the guests.
    if (!aBands.Ok)
        return aBands.Line;
    iLine = aBands.Line;

    const Json aGuests = GuestVapQuery(iContext);
    // Returns right after the error line, so no guest titles are written.
    if (aGuests.is_null())
        return ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Wifi"),
                                  "NeMo.Intf.guest:getMIBs query error", ValQual::Error);
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "wig")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        // No second record is passed, so every Source 1 (radio) line is left out for guest
        // networks.
        if (const Json* aVap = ObjectMember(aGuests, aIntf.Key))
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_INTF_LINES, *aVap);
    }
    return iLine;
}

// Fills the LAN page: the default DHCPv4 pool, the DHCPv6 server status, then one section for each
// Ethernet port.
int LoadLanInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "LAN Information"));
    // Sends "id": "default" and reads the pool from "status" → "default", which must be an object.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DHCPv4.Server:getDHCPServerPool",
                                         .Args = { { "id", "default" } },
                                         .DataPath = { "status", "default" },
                                         .Shape = BvShape::Object,
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv4"),
                                         .Lines = DHCPV4_LINES })
                .Line;
    // Default DataPath and Shape Any: any present "status" counts, and DHCPV6_LINES shows it as
    // received.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DHCPv6.Server:getDHCPv6ServerStatus",
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "DHCPv6"),
                                         .Lines = DHCPV6_LINES })
                .Line;

    // Ok is not needed, because the page ends here whether or not the port sections were written.
    return AddEthernetBlocks(iContext, ioSink, iLine).Line;
}

// Fills the ONT page from the first "ont" interface in the model's table. A model with none gets
// only the title and makes no request.
int LoadOntInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "ONT Information"));
    const auto aOnt = std::find_if(iContext.Interfaces.begin(), iContext.Interfaces.end(),
                                   [](const NetIntf& iIntf) { return iIntf.Type == "ont"; });
    if (aOnt == iContext.Interfaces.end())
        return iLine;
    // The key is used twice: in the path ("NeMo.Intf." + K + ":getMIBs") and as the last DataPath
    // member ("status" → "gpon" → K).
    const std::string aKey(aOnt->Key);
    return RunQueryBlock(iContext, ioSink, iLine,
                         BvQueryBlock { .Path = "NeMo.Intf." + aKey + ":getMIBs",
                                        .Args = { { "mibs", "gpon" } },
                                        .DataPath = { "status", "gpon", aKey },
                                        .Shape = BvShape::Object,
                                        .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "ONT"),
                                        .Lines = ONT_LINES })
        .Line;
}

// Fills the VoIP page: each trunk's lines and its phone lines, then, on every model except "LB6",
// one block for each DECT query.
int LoadVoipInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "VoIP Information"));
    // A block with no lines: it only checks that "status" is an array, and the trunks are then
    // walked by hand.
    const BvBlockResult aTrunks = RunQueryBlock(
        iContext, ioSink, iLine,
        BvQueryBlock { .Path = "VoiceService.VoiceApplication:listTrunks",
                       .Shape = BvShape::Array,
                       .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "VoIP") });
    iLine = aTrunks.Line;
    if (aTrunks.Ok)
    {
        // Each trunk gets TRUNK_LINES and then four lines for each entry of its "trunk_lines".
        // Their attributes are built from the phone line's "name" ("Line" when missing), for
        // example "Line Enabled", and are not passed through translation.
        for (const Json& aTrunk : aTrunks.Data)
        {
            iLine = AddInfoLines(iContext, ioSink, iLine, TRUNK_LINES, aTrunk);
            for (const Json& aPhoneLine : JsonArray(aTrunk, "trunk_lines"))
            {
                const std::string aName = JsonString(aPhoneLine, "name", "Line");
                iLine = ioSink.addInfoLine(iLine, aName + " Enabled", BvFmt::Raw(JsonMember(aPhoneLine, "enable")));
                iLine = ioSink.addInfoLine(iLine, aName + " Status", BvFmt::Raw(JsonMember(aPhoneLine, "status")));
                iLine = ioSink.addInfoLine(iLine, aName + " Status Info",
                                           BvFmt::Raw(JsonMember(aPhoneLine, "statusInfo")));
                iLine = ioSink.addInfoLine(iLine, aName + " Number",
                                           BvFmt::Raw(JsonMember(aPhoneLine, "directoryNumber")));
            }
        }
    }

    // The LB6 has no DECT base.
    if (iContext.Model == "LB6")
        return iLine;
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "DECT Information"));
    // Each query becomes its own block whose one line is the entry's Line, so the failure of one
    // query writes one error line and leaves the rest.
    for (const DectQuery& aQuery : DECT_QUERIES)
        iLine = RunQueryBlock(iContext, ioSink, iLine,
                              BvQueryBlock { .Path = aQuery.Path, .ErrorAttribute = std::string(aQuery.Line.Attribute),
                                             .Lines = std::span(&aQuery.Line, 1) })
                    .Line;
    return iLine;
}

// Fills the TV page: the IPTV status, the multi-screen state, then one line for each configured
// channel.
int LoadIptvInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Information"));
    // Success needs both "data" and "data" → "IPTVStatus"; the empty field then shows that value
    // itself.
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVStatus",
                                         .DataPath = { "data", "IPTVStatus" },
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Status"),
                                         .Lines = IPTV_STATUS_LINES })
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVMultiScreens",
                                         .DataPath = { "data", "Enable" },
                                         .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "Multi Screens Status"),
                                         .Lines = MULTI_SCREENS_LINES })
                .Line;

    // Uses its own error text in place of the default Path + " query error".
    const BvBlockResult aConfig = RunQueryBlock(
        iContext, ioSink, iLine,
        BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVConfig",
                       .Shape = BvShape::Array,
                       .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Config"),
                       .ErrorText = "NMC.OrangeTV:IPTVConfig query error" });
    iLine = aConfig.Line;
    if (!aConfig.Ok)
        return iLine;
    // Channels whose "ChannelFlags" is missing or not a string are skipped. For the rest, the
    // attribute is the flags joined by JoinWords, and the value is the status word plus the type
    // and the number. For example, ChannelStatus true, ChannelType "IPTV" and ChannelNumber 3 give
    // "Available - IPTV : 3". The number is added only when a type is there.
    for (const Json& aChannel : aConfig.Data)
    {
        const Json* aFlags = JsonMember(aChannel, "ChannelFlags");
        if (!aFlags || !aFlags->is_string())
            continue;
        std::string aValue = JsonBool(aChannel, "ChannelStatus") ? QT_TRANSLATE_NOOP("BvFormat", "Available")
                                                                 : QT_TRANSLATE_NOOP("BvFormat", "Disabled");
        if (const Json* aType = JsonMember(aChannel, "ChannelType"))
        {
            aValue += " - " + BvFmt::Raw(aType);
            if (const Json* aNumber = JsonMember(aChannel, "ChannelNumber"))
                aValue += " : " + BvFmt::Raw(aNumber);
        }
        iLine = ioSink.addInfoLine(iLine, JoinWords(aFlags->get<std::string>(), ", "), aValue);
    }
    return iLine;
}

// Fills the USB page from the device list filtered by the "usb" expression, choosing the output by
// each device's "DiscoverySource".
int LoadUsbInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "USB Information"));
    const BvBlockResult aDevices = RunQueryBlock(
        iContext, ioSink, iLine,
        BvQueryBlock { .Path = "Devices:get",
                       .Args = { { "expression", "usb" } },
                       .Shape = BvShape::Array,
                       .ErrorAttribute = QT_TRANSLATE_NOOP("BvInfoPages", "USB") });
    iLine = aDevices.Line;
    if (!aDevices.Ok)
        return iLine;
    for (const Json& aDevice : aDevices.Data)
    {
        // Devices with any other source, or with none, are skipped silently.
        const std::string aSource = JsonString(aDevice, "DiscoverySource");
        // A "selfusb" device is the router's own port and gets a single line, "Active" or
        // "Inactive", named after the device or "Unknown USB".
        if (aSource == "selfusb")
            iLine = ioSink.addInfoLine(iLine, JsonString(aDevice, "Name", "Unknown USB"),
                                       JsonBool(aDevice, "Active") ? "Active" : "Inactive");
        else if (aSource == "usb_storage")
        {
            iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "USB Device Storage"));
            iLine = AddInfoLines(iContext, ioSink, iLine, USB_STORAGE_LINES, aDevice);
            // Written after the table lines because the names come from the "Names" array, which
            // no single field path reaches.
            iLine = ioSink.addInfoLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "Names"), StorageNames(aDevice));
        }
        else if (aSource == "usb_dev")
        {
            iLine = ioSink.addTitleLine(iLine, QT_TRANSLATE_NOOP("BvInfoPages", "USB Device"));
            iLine = AddInfoLines(iContext, ioSink, iLine, USB_DEVICE_LINES, aDevice);
        }
    }
    return iLine;
}

// The page order, internal name, tab title, progress text and loader of each page;
// LiveboxPageLoaders and FindInfoPage both walk this array in that order.
const std::array<BvInfoPage, 8> LIVEBOX_INFO_PAGES = { {
    { "livebox", QT_TRANSLATE_NOOP("BvInfoPages", "Livebox Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting Livebox information..."), &LoadLiveboxInfo },
    { "internet", QT_TRANSLATE_NOOP("BvInfoPages", "Internet Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting Internet information..."), &LoadInternetInfo },
    { "wifi", QT_TRANSLATE_NOOP("BvInfoPages", "Wifi Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting Wifi information..."), &LoadWifiInfo },
    { "lan", QT_TRANSLATE_NOOP("BvInfoPages", "LAN Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting LAN information..."), &LoadLanInfo },
    { "ont", QT_TRANSLATE_NOOP("BvInfoPages", "ONT Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting ONT information..."), &LoadOntInfo },
    { "voip", QT_TRANSLATE_NOOP("BvInfoPages", "VoIP Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting VoIP information..."), &LoadVoipInfo },
    { "iptv", QT_TRANSLATE_NOOP("BvInfoPages", "IPTV Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting IPTV information..."), &LoadIptvInfo },
    { "usb", QT_TRANSLATE_NOOP("BvInfoPages", "USB Infos"),
      QT_TRANSLATE_NOOP("BvInfoPages", "Getting USB information..."), &LoadUsbInfo },
} };

// Linear search by internal name, for example "wifi"; an unknown name gives nullptr.
const BvInfoPage* FindInfoPage(std::string_view iName)
{
    for (const BvInfoPage& aPage : LIVEBOX_INFO_PAGES)
        if (aPage.Name == iName)
            return &aPage;
    return nullptr;
}

// Each loader copies the context, so the request function and the model string live as long as the
// loader. Interfaces is a std::span, though, so the interface table it views must outlive every
// loader.
std::vector<BvPageLoader> LiveboxPageLoaders(const BvInfoContext& iContext)
{
    std::vector<BvPageLoader> aLoaders;
    for (const BvInfoPage& aPage : LIVEBOX_INFO_PAGES)
        aLoaders.push_back([iContext, aLoad = aPage.Load](BvInfoSink& ioSink, int iLine) {
            return aLoad(iContext, ioSink, iLine);
        });
    return aLoaders;
}

// Fills a Wi-Fi record named iName from the same queries as the Wi-Fi page, with no sink: a failed
// query reaches the setters as a null pointer or a null Json, and nothing is written. Unlike the
// page, the band maps are passed on even when incomplete, and the guest query runs only when
// iGuests is set.
BvWifiRecord GetWifiStatus(const BvInfoContext& iContext, std::string_view iName, std::string_view iFlagsMember,
                           bool iGuests)
{
    BvWifiRecord aRecord;
    aRecord.insert_or_assign(std::string(WifiKey::AccessPoint), std::string(iName));

    const BvQueryBlock aFlagsBlock = WifiFlagsBlock(iFlagsMember);
    // BlockData applies the block's DataPath and Shape check to the reply; nullopt becomes a null
    // pointer for SetWifiGlobalStatus.
    const std::optional<Json> aFlags = BlockData(aFlagsBlock, InfoQuery(iContext, aFlagsBlock.Path));
    SetWifiGlobalStatus(aRecord, aFlags ? &*aFlags : nullptr);
    SetWifiSchedulerStatus(aRecord, SchedulerQuery(iContext));

    const LanWifiMibs aMibs = LanWifiQuery(iContext);
    // The maps are passed by address even when null, leaving each setter to deal with what is
    // missing.
    SetWifiBandStatus(aRecord, &aMibs.Base, &aMibs.Radio, &aMibs.Vap, iContext.Interfaces, iContext.Model);
    if (iGuests)
    {
        const Json aGuests = GuestVapQuery(iContext);
        SetWifiGuestStatus(aRecord, &aGuests, iContext.Interfaces);
    }
    return aRecord;
}

// The router keeps its Wi-Fi flags in "status" and has guest networks, so both are asked for here.
BvWifiRecord GetLiveboxWifiStatus(const BvInfoContext& iContext)
{
    return GetWifiStatus(iContext, "Livebox", "status", true);
}
