#include "core/BvInfoTab/BvInfoPages.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace
{
constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

// ---- Router page -------------------------------------------------------------------------------

constexpr BvLine DEVICE_INFO_LINES[] = {
    { "Model", "ProductClass" },
    { "Status", "DeviceStatus", &BvFmt::Capitalize },
    { "Livebox Up Time", "UpTime", &BvFmt::Time },
    { "Manufacturer", "Manufacturer" },
    { "Manufacturer Model Name", "ModelName" },
    { "Description", "Description" },
    { "Serial Number", "SerialNumber" },
    { "Hardware Version", "HardwareVersion" },
    { "Software Version", "SoftwareVersion" },
    { "Rescue Version", "RescueVersion" },
    { "Modem Firmware Version", "ModemFirmwareVersion" },
    { "Orange Firmware Version", "AdditionalSoftwareVersion" },
    { "Spec Version", "SpecVersion" },
    { "Provisioning Code", "ProvisioningCode" },
    { "Country", "Country", &BvFmt::Upper },
    { "MAC Address", "BaseMAC", &BvFmt::Upper },
    { "External IP Address", "ExternalIPAddress" },
    { "Number Of Reboots", "NumberOfReboots", &BvFmt::Int },
    { "Upgrade Occurred", "UpgradeOccurred", &BvFmt::Bool },
    { "Reset Occurred", "ResetOccurred", &BvFmt::Bool },
    { "Restore Occurred", "RestoreOccurred", &BvFmt::Bool },
};

constexpr BvLine ROUTER_DEVICE_LINES[] = {
    { "Name", "Name" },
    { "Active", "Active", &BvFmt::Bool },
    { "Last Boot", "FirstSeen", &BvFmt::Timestamp },
    { "Boot Loader Version", "BootLoaderVersion" },
    { "Firewall Level", "FirewallLevel" },
    { "Internet Active", "Internet", &BvFmt::Bool },
    { "IPTV Active", "IPTV", &BvFmt::Bool },
    { "Telephony Active", "Telephony", &BvFmt::Bool },
};

constexpr BvLine TIME_LINES[] = { { "Time", "time" } };

constexpr BvLine MEMORY_LINES[] = {
    { "Total Memory", "Total", &BvFmt::Int },
    { "Free Memory", "Free", &BvFmt::Int },
};

// "DeviceInfo:get"; the router's MAC address is its "BaseMAC" in upper case.
BvQueryBlock DeviceInfoBlock(std::string iErrorAttribute, std::span<const BvLine> iLines)
{
    return BvQueryBlock { .Path = "DeviceInfo:get", .Shape = BvShape::Object,
                          .ErrorAttribute = std::move(iErrorAttribute), .Lines = iLines };
}

std::string RouterMac(const BvBlockResult& iDeviceInfo)
{
    return iDeviceInfo.Ok ? BvFmt::Upper(JsonMember(iDeviceInfo.Data, "BaseMAC")) : std::string();
}

// The router's own entry in its device list.
BvQueryBlock RouterDeviceBlock(const std::string& iMac, std::string iErrorAttribute, std::span<const BvLine> iLines)
{
    return BvQueryBlock { .Path = "Devices.Device." + iMac + ":get", .Shape = BvShape::Object,
                          .ErrorAttribute = std::move(iErrorAttribute), .ErrorText = "Devices.Device:get query error",
                          .Lines = iLines };
}

// ---- Internet page -----------------------------------------------------------------------------

constexpr BvLine CONNECTION_LINES[] = {
    { "Access Type", "WanMode", &BvFmt::AccessType },
    { "Username", "Username" },
    { "Factory Reset Scheduled", "FactoryResetScheduled", &BvFmt::Bool },
    { "Connection Error", "ConnectionError", &BvFmt::Bool },
    { "Offer Type", "OfferType" },
    { "Offer Name", "OfferName" },
    { "IPTV Mode", "IPTVMode" },
};

constexpr BvLine WAN_LINES[] = {
    { "WAN Status", "WanState", &BvFmt::Capitalize },
    { "Link Status", "LinkState", &BvFmt::Capitalize },
    { "Link Type", "LinkType", &BvFmt::Upper },
    { "Protocol", "Protocol", &BvFmt::Upper },
    { "GPON State", "GponState" },
    { "Connection Status", "ConnectionState" },
    { "Last Connection Error", "LastConnectionError" },
    { "IP Address", "IPAddress" },
    { "Remote Gateway", "RemoteGateway" },
    { "DNS Servers", "DNSServers" },
    { "IPv6 Address", "IPv6Address" },
};

constexpr BvLine INTERNET_DEVICE_LINES[] = {
    { "Last Connection", "LastConnection", &BvFmt::Timestamp },
    { "Firewall Level", "FirewallLevel" },
    // The router's own entry gives its line rates in Mbit/s.
    { "Max Down Bit Rate", "DownstreamMaxBitRate", &BvFmt::MbitRate },
    { "Max Up Bit Rate", "UpstreamMaxBitRate", &BvFmt::MbitRate },
};

constexpr BvLine DHCP_CLIENT_LINES[] = {
    { "DHCP Status", "DHCPStatus" },
    { "Subnet Mask", "SubnetMask" },
    { "IP Routers", "IPRouters" },
    { "DHCP Server", "DHCPServer" },
    { "Renew", "Renew", &BvFmt::Bool },
    { "Authentication", "CheckAuthentication", &BvFmt::Bool },
    { "Authentication Information", "AuthenticationInformation" },
    { "Connection Up Time", "Uptime", &BvFmt::Time },
    { "Lease Time", "LeaseTime", &BvFmt::Time },
    { "Lease Time Remaining", "LeaseTimeRemaining", &BvFmt::Time },
};

constexpr BvLine VLAN_LINES[] = { { "VLAN ID", "", &BvFmt::Int } };
constexpr BvLine MTU_LINES[] = { { "MTU", "", &BvFmt::Int } };

// "NeMo.Intf.data:getFirstParameter": only a missing result is a failure; a missing "status" leaves the line out.
BvQueryBlock FirstParameterBlock(const char* iName, std::string iAttribute, std::span<const BvLine> iLines)
{
    return BvQueryBlock { .Path = "NeMo.Intf.data:getFirstParameter", .Args = { { "name", iName } },
                          .Success = BvSuccess::Answered, .ErrorAttribute = std::move(iAttribute), .Lines = iLines };
}

// ---- LAN page ----------------------------------------------------------------------------------

constexpr BvLine DHCPV4_LINES[] = {
    { "DHCPv4 Enabled", "Enable", &BvFmt::Bool },
    { "DHCPv4 Status", "Status" },
    { "DHCPv4 Gateway", "Server" },
    { "Subnet Mask", "SubnetMask" },
    { "DHCPv4 Start", "MinAddress" },
    { "DHCPv4 End", "MaxAddress" },
    { "DHCPv4 Lease Time", "LeaseTime", &BvFmt::Time },
};

constexpr BvLine DHCPV6_LINES[] = { { "DHCPv6 Status", "" } };

// Source 0: the interface's "base" entry; source 1: its "eth" entry. The router sends the power saving
// flags in the "eth" entry, not in "base": they are read from "base" when there, else from "eth".
constexpr BvLine ETH_LINES[] = {
    { "Enabled", "Enable", &BvFmt::Bool },
    { "Active", "Status", &BvFmt::Bool },
    { "Current Bit Rate", "CurrentBitRate", &BvFmt::Int, nullptr, 1 },
    { "Max Bit Rate Supported", "MaxBitRateSupported", &BvFmt::Int, nullptr, 1 },
    { "Current Duplex Mode", "CurrentDuplexMode", &BvFmt::Raw, nullptr, 1 },
    { "Power Saving Supported", "PowerSavingSupported", &BvFmt::Bool, nullptr, BV_EITHER_SOURCE },
    { "Power Saving Enabled", "PowerSavingEnabled", &BvFmt::Bool, nullptr, BV_EITHER_SOURCE },
};

// ---- Wi-Fi page --------------------------------------------------------------------------------

constexpr BvLine WIFI_LINES[] = {
    { "Enabled", "Enable", &BvFmt::Bool },
    { "Active", "Status", &BvFmt::Bool },
    { "BGN User Bandwidth", "BGNUserBandwidth" },
};

constexpr BvLine WIFI_BASE_LINES[] = {
    { "Enabled", "Enable", &BvFmt::Bool },
    { "Active", "Status", &BvFmt::Bool },
};

// Source 0: the access point (VAP) entry; source 1: the radio entry, which guest sections do not have.
constexpr BvLine WIFI_INTF_LINES[] = {
    { "Radio Status", "RadioStatus", &BvFmt::Raw, nullptr, 1 },
    { "VAP Status", "VAPStatus" },
    { "Vendor Name", "VendorName", &BvFmt::Upper, nullptr, 1 },
    { "MAC Address", "MACAddress", &BvFmt::Upper },
    { "SSID", "SSID" },
    { "SSID Advertisement", "SSIDAdvertisementEnabled", &BvFmt::Bool },
    { "Security Mode", "Security.ModeEnabled" },
    { "WEP Key", "Security.WEPKey" },
    { "PreShared Key", "Security.PreSharedKey" },
    { "Key Pass Phrase", "Security.KeyPassPhrase" },
    { "WPS Enabled", "WPS.Enable", &BvFmt::Bool },
    { "WPS Methods", "WPS.ConfigMethodsEnabled" },
    { "WPS Self PIN", "WPS.SelfPIN" },
    { "WPS Pairing In Progress", "WPS.PairingInProgress", &BvFmt::Bool },
    { "MAC Filtering", "MACFiltering.Mode" },
    { "Max Bitrate", "MaxBitRate", &BvFmt::Int, nullptr, 1 },
    { "AP Mode", "AP_Mode", &BvFmt::Bool, nullptr, 1 },
    { "STA Mode", "STA_Mode", &BvFmt::Bool, nullptr, 1 },
    { "WDS Mode", "WDS_Mode", &BvFmt::Bool, nullptr, 1 },
    { "WET Mode", "WET_Mode", &BvFmt::Bool, nullptr, 1 },
    { "Frequency Band", "OperatingFrequencyBand", &BvFmt::Raw, nullptr, 1 },
    { "Channel Bandwidth", "CurrentOperatingChannelBandwidth", &BvFmt::Raw, nullptr, 1 },
    { "Standard", "OperatingStandards", &BvFmt::Raw, nullptr, 1 },
    { "Channel", "Channel", &BvFmt::Int, nullptr, 1 },
    { "Auto Channel Supported", "AutoChannelSupported", &BvFmt::Bool, nullptr, 1 },
    { "Auto Channel Enabled", "AutoChannelEnable", &BvFmt::Bool, nullptr, 1 },
    { "Channel Change Reason", "ChannelChangeReason", &BvFmt::Raw, nullptr, 1 },
    { "Max Associated Devices", "MaxAssociatedDevices", &BvFmt::Int, nullptr, 1 },
    { "Active Associated Devices", "ActiveAssociatedDevices", &BvFmt::Int, nullptr, 1 },
    { "Noise", "Noise", &BvFmt::Int, nullptr, 1 },
    { "Antenna Defect", "AntennaDefect", &BvFmt::Bool, nullptr, 1 },
};

// Q1, with the member that holds the flags ("status" on the router, "data" on a repeater).
BvQueryBlock WifiFlagsBlock(std::string_view iFlagsMember)
{
    return BvQueryBlock { .Path = "NMC.Wifi:get", .DataPath = { std::string(iFlagsMember) },
                          .Shape = BvShape::Object, .ErrorAttribute = "Wifi", .Lines = WIFI_LINES };
}

Json SchedulerQuery(const BvInfoContext& iContext)
{
    return InfoQuery(iContext, "Scheduler:getCompleteSchedules", { { "type", "WLAN" } });
}

// Q3 and Q4: the private interfaces' "base", "wlanradio" and "wlanvap" maps; any of them may be null.
struct LanWifiMibs
{
    Json Base;
    Json Radio;
    Json Vap;

    bool complete() const { return Base.is_object() && Radio.is_object() && Vap.is_object(); }
};

Json StatusMap(const Json& iResult, std::string_view iMap)
{
    const Json* aMap = JsonPath(iResult, "status." + std::string(iMap));
    return aMap && aMap->is_object() ? *aMap : Json();
}

LanWifiMibs LanWifiQuery(const BvInfoContext& iContext)
{
    LanWifiMibs aMibs;
    const Json aRadios = InfoQuery(iContext, "NeMo.Intf.lan:getMIBs", { { "mibs", "base wlanradio" } });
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
    return StatusMap(InfoQuery(iContext, "NeMo.Intf.guest:getMIBs", { { "mibs", "wlanvap" } }), "wlanvap");
}

const Json* ObjectMember(const Json& iMap, std::string_view iKey)
{
    const Json* aMember = JsonMember(iMap, iKey);
    return aMember && aMember->is_object() ? aMember : nullptr;
}

// ---- Fibre page --------------------------------------------------------------------------------

constexpr BvBand RX_POWER_BAND { -27.0, -8.0, -22.0, NO_LIMIT };
constexpr BvBand TX_POWER_BAND { 0.5, 5.0, 1.5, 4.0 };
constexpr BvBand TEMPERATURE_BAND { -40.0, 100.0, -10.0, 70.0 };
constexpr BvBand VOLTAGE_BAND { 32.0, 34.0, 32.5, 33.5 };
constexpr BvBand BIAS_BAND { 0.0, 150.0, -NO_LIMIT, 75.0 };

// The ONT reports its supported rate in Mbit/s (1000 on a gigabit line), so a thousandth is Gbit/s.
constexpr BvMeasure MAX_BIT_RATE { 1000.0, 1000.0, " Gbit/s", nullptr };
constexpr BvMeasure RX_POWER { 1000.0, 1000.0, " dBm", &RX_POWER_BAND };
constexpr BvMeasure TX_POWER { 1000.0, 1000.0, " dBm", &TX_POWER_BAND };
constexpr BvMeasure TEMPERATURE { 1.0, 1.0, "\u00B0", &TEMPERATURE_BAND };
constexpr BvMeasure VOLTAGE { 1000.0, 1000.0, " V", &VOLTAGE_BAND };
// The LB6 reports the bias in microamperes; the LB5 in milliamperes, and later models in microamperes
// again. A laser's bias is a few tens of milliamperes (the error band starts at 150 mA) and never under
// 1 mA while it works, so a reading of 1000 or more is microamperes whatever the model.
constexpr BvMeasure BIAS { 1.0, 1000.0, " mA", &BIAS_BAND, 1000.0 };

constexpr BvLine ONT_LINES[] = {
    { "VEIP PPTP UNI", "VeipPptpUni", &BvFmt::Bool },
    { "OMCI Is Tm Owner", "OmciIsTmOwner", &BvFmt::Bool },
    { "Max Bit Rate Supported", "MaxBitRateSupported", &BvFmt::Raw, &MAX_BIT_RATE },
    { "Signal RxPower", "SignalRxPower", &BvFmt::Raw, &RX_POWER },
    { "Signal TxPower", "SignalTxPower", &BvFmt::Raw, &TX_POWER },
    { "Temperature", "Temperature", &BvFmt::Raw, &TEMPERATURE },
    { "Voltage", "Voltage", &BvFmt::Raw, &VOLTAGE },
    { "BIAS", "Bias", &BvFmt::Raw, &BIAS },
    { "Serial Number", "SerialNumber" },
    { "Hardware Version", "HardwareVersion" },
    { "Equipment ID", "EquipmentId" },
    { "Vendor ID", "VendorId" },
    { "Vendor Product Code", "VendorProductCode", &BvFmt::Int },
    { "Pon ID", "PonId" },
    { "Registration ID", "RegistrationID" },
    { "ONT Software Version 0", "ONTSoftwareVersion0" },
    { "ONT Software Version 1", "ONTSoftwareVersion1" },
    { "ONT Software Version Active", "ONTSoftwareVersionActive", &BvFmt::Int },
    { "ONU State", "ONUState" },
    // The fibre module gives its line rates in kbit/s (2488000 on a GPON line).
    { "Max Down Bit Rate", "DownstreamMaxRate", &BvFmt::KbitRate },
    { "Max Up Bit Rate", "UpstreamMaxRate", &BvFmt::KbitRate },
    { "Current Down Bit Rate", "DownstreamCurrRate", &BvFmt::KbitRate },
    { "Current Up Bit Rate", "UpstreamCurrRate", &BvFmt::KbitRate },
};

// ---- Telephony page ----------------------------------------------------------------------------

constexpr BvLine TRUNK_LINES[] = {
    { "VoIP Enabled", "enable" },
    { "Protocol", "signalingProtocol" },
};

// One DECT query: its path, its attribute (value and error line) and what of "status" it shows.
struct DectQuery
{
    const char* Path;
    BvLine Line;
};

constexpr DectQuery DECT_QUERIES[] = {
    { "DECT:getName", { "Name", "" } },
    { "DECT:getPIN", { "PIN", "" } },
    { "DECT:getRFPI", { "RFPI", "" } },
    { "DECT:getVersion", { "Software Version", "" } },
    { "DECT:getStandardVersion", { "CAT-iq Version", "" } },
    { "DECT:getPairingStatus", { "Pairing Status", "" } },
    { "DECT:getRadioState", { "Radio State", "", &BvFmt::Bool } },
    { "DECT.Repeater:get", { "Repeater Status", "Status" } },
};

// ---- TV page -----------------------------------------------------------------------------------

constexpr BvLine IPTV_STATUS_LINES[] = { { "IPTV Status", "" } };
constexpr BvLine MULTI_SCREENS_LINES[] = { { "Multi Screens Status", "", &BvFmt::Available } };

// "Multicast  Zapping" gives "Multicast, Zapping".
std::string JoinWords(const std::string& iText, const char* iSeparator)
{
    std::istringstream aWords(iText);
    std::string aWord;
    std::string aJoined;
    while (aWords >> aWord)
        aJoined += (aJoined.empty() ? "" : iSeparator) + aWord;
    return aJoined;
}

// ---- USB page ----------------------------------------------------------------------------------

constexpr BvLine USB_STORAGE_LINES[] = {
    { "Key", "Key" },
    { "Device Type", "DeviceType" },
    { "Active", "Active", &BvFmt::Bool },
    { "First Seen", "FirstSeen", &BvFmt::Timestamp },
    { "Last Connection", "LastConnection", &BvFmt::Timestamp },
    { "File System", "FileSystem" },
    { "Capacity", "Capacity", &BvFmt::MegaBytes },
    { "Used Space", "UsedSpace", &BvFmt::MegaBytes },
};

constexpr BvLine USB_DEVICE_LINES[] = {
    { "Name", "Name" },
    { "Device Type", "DeviceType" },
    { "Active", "Active", &BvFmt::Bool },
    { "Last Connection", "LastConnection", &BvFmt::Timestamp },
    { "Location", "Location" },
    { "Owner", "Owner" },
    { "USB Version", "USBVersion" },
    { "Device Version", "DeviceVersion", &BvFmt::Int },
    { "Product ID", "ProductID", &BvFmt::Int },
    { "Vendor ID", "VendorID", &BvFmt::Int },
    { "Manufacturer", "Manufacturer" },
    { "SerialNumber", "SerialNumber" },
    { "Port", "Port", &BvFmt::Int },
    { "Rate", "Rate" },
};

// The non-empty "Name" fields of a storage device's "Names" array, joined with ", ".
std::string StorageNames(const Json& iDevice)
{
    std::string aNames;
    for (const Json& aEntry : JsonArray(iDevice, "Names"))
    {
        const std::string aName = JsonString(aEntry, "Name");
        if (!aName.empty())
            aNames += (aNames.empty() ? "" : ", ") + aName;
    }
    return aNames;
}
}

int LoadLiveboxInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "Livebox Information");
    const BvBlockResult aInfo = RunQueryBlock(iContext, ioSink, iLine, DeviceInfoBlock("Livebox Infos", DEVICE_INFO_LINES));
    iLine = aInfo.Line;
    if (const std::string aMac = RouterMac(aInfo); !aMac.empty())
        iLine = RunQueryBlock(iContext, ioSink, iLine, RouterDeviceBlock(aMac, "Livebox Infos", ROUTER_DEVICE_LINES)).Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "Time:getTime", .Success = BvSuccess::StatusAndData,
                                         .ErrorAttribute = "Time", .Lines = TIME_LINES })
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DeviceInfo.MemoryStatus:get", .Shape = BvShape::Object,
                                         .ErrorAttribute = "Memory", .Lines = MEMORY_LINES })
                .Line;
    return iLine;
}

int LoadInternetInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "Internet Information");
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC:get", .Shape = BvShape::Object, .ErrorAttribute = "Connection",
                                         .Lines = CONNECTION_LINES })
                .Line;

    // The WAN status is judged twice: its "status" flag, then independently its "data".
    const Json aWan = InfoQuery(iContext, "NMC:getWANStatus");
    if (!JsonBool(aWan, "status"))
        iLine = ioSink.addInfoLine(iLine, "Internet Infos", "NMC:getWANStatus query error", ValQual::Error);
    if (const Json* aData = JsonMember(aWan, "data"))
        iLine = AddInfoLines(iContext, ioSink, iLine, WAN_LINES, *aData);
    else
        iLine = ioSink.addInfoLine(iLine, "Internet Infos", "NMC:getWANStatus data error", ValQual::Error);

    const BvBlockResult aInfo = RunQueryBlock(iContext, ioSink, iLine, DeviceInfoBlock("Internet Infos", {}));
    iLine = aInfo.Line;
    if (const std::string aMac = RouterMac(aInfo); !aMac.empty())
        iLine =
            RunQueryBlock(iContext, ioSink, iLine, RouterDeviceBlock(aMac, "Internet Infos", INTERNET_DEVICE_LINES)).Line;

    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NeMo.Intf.data:getMIBs", .Args = { { "mibs", "dhcp" } },
                                         .DataPath = { "status", "dhcp", "dhcp_data" }, .Shape = BvShape::Object,
                                         .ErrorAttribute = "Connection", .Lines = DHCP_CLIENT_LINES })
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine, FirstParameterBlock("VLANID", "VLAN ID", VLAN_LINES)).Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine, FirstParameterBlock("MTU", "MTU", MTU_LINES)).Line;
    return iLine;
}

BvBlockResult AddWifiBandBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    const LanWifiMibs aMibs = LanWifiQuery(iContext);
    if (!aMibs.complete())
        return { ioSink.addInfoLine(iLine, "Wifi", "NeMo.Intf.lan:getMIBs query error", ValQual::Error), false, {} };
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "wif")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        if (const Json* aBase = ObjectMember(aMibs.Base, aIntf.Key))
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_BASE_LINES, *aBase);
        const Json* aRadio = WifiRadioEntry(&aMibs.Base, &aMibs.Radio, aIntf.Key);
        const Json* aVap = ObjectMember(aMibs.Vap, aIntf.Key);
        if (aRadio && aVap)
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_INTF_LINES, *aVap, aRadio);
    }
    return { iLine, true, {} };
}

BvBlockResult AddEthernetBlocks(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    const Json aMibs = InfoQuery(iContext, "NeMo.Intf.lan:getMIBs", { { "mibs", "base eth" } });
    const Json aBase = StatusMap(aMibs, "base");
    const Json aEth = StatusMap(aMibs, "eth");
    if (aBase.is_null() || aEth.is_null())
        return { ioSink.addInfoLine(iLine, "LAN", "NeMo.Intf.lan:getMIBs query error", ValQual::Error), false, {} };
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "eth")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        const Json* aBaseEntry = ObjectMember(aBase, aIntf.Key);
        const Json* aEthEntry = ObjectMember(aEth, aIntf.Key);
        if (aBaseEntry && aEthEntry)
            iLine = AddInfoLines(iContext, ioSink, iLine, ETH_LINES, *aBaseEntry, aEthEntry);
    }
    return { iLine, true, {} };
}

int LoadWifiInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "Wifi Information");
    iLine = RunQueryBlock(iContext, ioSink, iLine, WifiFlagsBlock("status")).Line;

    const Json aScheduler = SchedulerQuery(iContext);
    if (const Json* aSchedule = WifiScheduleData(aScheduler))
        iLine = ioSink.addInfoLine(iLine, "Scheduler Enabled", FmtBool(WifiSchedulerOn(*aSchedule)));
    else
        iLine = ioSink.addInfoLine(iLine, "Scheduler Enabled", "Scheduler:getCompleteSchedules query error",
                                   ValQual::Error);

    const BvBlockResult aBands = AddWifiBandBlocks(iContext, ioSink, iLine);
    if (!aBands.Ok)
        return aBands.Line;
    iLine = aBands.Line;

    const Json aGuests = GuestVapQuery(iContext);
    if (aGuests.is_null())
        return ioSink.addInfoLine(iLine, "Wifi", "NeMo.Intf.guest:getMIBs query error", ValQual::Error);
    for (const NetIntf& aIntf : iContext.Interfaces)
    {
        if (aIntf.Type != "wig")
            continue;
        iLine = ioSink.addTitleLine(iLine, std::string(aIntf.Name));
        if (const Json* aVap = ObjectMember(aGuests, aIntf.Key))
            iLine = AddInfoLines(iContext, ioSink, iLine, WIFI_INTF_LINES, *aVap);
    }
    return iLine;
}

int LoadLanInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "LAN Information");
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DHCPv4.Server:getDHCPServerPool", .Args = { { "id", "default" } },
                                         .DataPath = { "status", "default" }, .Shape = BvShape::Object,
                                         .ErrorAttribute = "DHCPv4", .Lines = DHCPV4_LINES })
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "DHCPv6.Server:getDHCPv6ServerStatus", .ErrorAttribute = "DHCPv6",
                                         .Lines = DHCPV6_LINES })
                .Line;

    return AddEthernetBlocks(iContext, ioSink, iLine).Line;
}

int LoadOntInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "ONT Information");
    const auto aOnt = std::find_if(iContext.Interfaces.begin(), iContext.Interfaces.end(),
                                   [](const NetIntf& iIntf) { return iIntf.Type == "ont"; });
    if (aOnt == iContext.Interfaces.end())
        return iLine;
    const std::string aKey(aOnt->Key);
    return RunQueryBlock(iContext, ioSink, iLine,
                         BvQueryBlock { .Path = "NeMo.Intf." + aKey + ":getMIBs", .Args = { { "mibs", "gpon" } },
                                        .DataPath = { "status", "gpon", aKey }, .Shape = BvShape::Object,
                                        .ErrorAttribute = "ONT", .Lines = ONT_LINES })
        .Line;
}

int LoadVoipInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "VoIP Information");
    const BvBlockResult aTrunks =
        RunQueryBlock(iContext, ioSink, iLine,
                      BvQueryBlock { .Path = "VoiceService.VoiceApplication:listTrunks", .Shape = BvShape::Array,
                                     .ErrorAttribute = "VoIP" });
    iLine = aTrunks.Line;
    if (aTrunks.Ok)
    {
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
    iLine = ioSink.addTitleLine(iLine, "DECT Information");
    for (const DectQuery& aQuery : DECT_QUERIES)
        iLine = RunQueryBlock(iContext, ioSink, iLine,
                              BvQueryBlock { .Path = aQuery.Path, .ErrorAttribute = std::string(aQuery.Line.Attribute),
                                             .Lines = std::span(&aQuery.Line, 1) })
                    .Line;
    return iLine;
}

int LoadIptvInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "IPTV Information");
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVStatus", .DataPath = { "data", "IPTVStatus" },
                                         .ErrorAttribute = "IPTV Status", .Lines = IPTV_STATUS_LINES })
                .Line;
    iLine = RunQueryBlock(iContext, ioSink, iLine,
                          BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVMultiScreens", .DataPath = { "data", "Enable" },
                                         .ErrorAttribute = "Multi Screens Status", .Lines = MULTI_SCREENS_LINES })
                .Line;

    const BvBlockResult aConfig =
        RunQueryBlock(iContext, ioSink, iLine,
                      BvQueryBlock { .Path = "NMC.OrangeTV:getIPTVConfig", .Shape = BvShape::Array,
                                     .ErrorAttribute = "IPTV Config",
                                     .ErrorText = "NMC.OrangeTV:IPTVConfig query error" });
    iLine = aConfig.Line;
    if (!aConfig.Ok)
        return iLine;
    for (const Json& aChannel : aConfig.Data)
    {
        const Json* aFlags = JsonMember(aChannel, "ChannelFlags");
        if (!aFlags || !aFlags->is_string())
            continue;
        std::string aValue = JsonBool(aChannel, "ChannelStatus") ? "Available" : "Disabled";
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

int LoadUsbInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine)
{
    iLine = ioSink.addTitleLine(iLine, "USB Information");
    const BvBlockResult aDevices =
        RunQueryBlock(iContext, ioSink, iLine,
                      BvQueryBlock { .Path = "Devices:get", .Args = { { "expression", "usb" } },
                                     .Shape = BvShape::Array, .ErrorAttribute = "USB" });
    iLine = aDevices.Line;
    if (!aDevices.Ok)
        return iLine;
    for (const Json& aDevice : aDevices.Data)
    {
        const std::string aSource = JsonString(aDevice, "DiscoverySource");
        if (aSource == "selfusb")
            iLine = ioSink.addInfoLine(iLine, JsonString(aDevice, "Name", "Unknown USB"),
                                       JsonBool(aDevice, "Active") ? "Active" : "Inactive");
        else if (aSource == "usb_storage")
        {
            iLine = ioSink.addTitleLine(iLine, "USB Device Storage");
            iLine = AddInfoLines(iContext, ioSink, iLine, USB_STORAGE_LINES, aDevice);
            iLine = ioSink.addInfoLine(iLine, "Names", StorageNames(aDevice));
        }
        else if (aSource == "usb_dev")
        {
            iLine = ioSink.addTitleLine(iLine, "USB Device");
            iLine = AddInfoLines(iContext, ioSink, iLine, USB_DEVICE_LINES, aDevice);
        }
    }
    return iLine;
}

const std::array<BvInfoPage, 8> LIVEBOX_INFO_PAGES = { {
    { "livebox", "Livebox Infos", "Getting Livebox information...", &LoadLiveboxInfo },
    { "internet", "Internet Infos", "Getting Internet information...", &LoadInternetInfo },
    { "wifi", "Wifi Infos", "Getting Wifi information...", &LoadWifiInfo },
    { "lan", "LAN Infos", "Getting LAN information...", &LoadLanInfo },
    { "ont", "ONT Infos", "Getting ONT information...", &LoadOntInfo },
    { "voip", "VoIP Infos", "Getting VoIP information...", &LoadVoipInfo },
    { "iptv", "IPTV Infos", "Getting IPTV information...", &LoadIptvInfo },
    { "usb", "USB Infos", "Getting USB information...", &LoadUsbInfo },
} };

const BvInfoPage* FindInfoPage(std::string_view iName)
{
    for (const BvInfoPage& aPage : LIVEBOX_INFO_PAGES)
        if (aPage.Name == iName)
            return &aPage;
    return nullptr;
}

std::vector<BvPageLoader> LiveboxPageLoaders(const BvInfoContext& iContext)
{
    std::vector<BvPageLoader> aLoaders;
    for (const BvInfoPage& aPage : LIVEBOX_INFO_PAGES)
        aLoaders.push_back([iContext, aLoad = aPage.Load](BvInfoSink& ioSink, int iLine) {
            return aLoad(iContext, ioSink, iLine);
        });
    return aLoaders;
}

BvWifiRecord GetWifiStatus(const BvInfoContext& iContext, std::string_view iName, std::string_view iFlagsMember,
                           bool iGuests)
{
    BvWifiRecord aRecord;
    aRecord.insert_or_assign(std::string(WifiKey::AccessPoint), std::string(iName));

    const BvQueryBlock aFlagsBlock = WifiFlagsBlock(iFlagsMember);
    const std::optional<Json> aFlags = BlockData(aFlagsBlock, InfoQuery(iContext, aFlagsBlock.Path));
    SetWifiGlobalStatus(aRecord, aFlags ? &*aFlags : nullptr);
    SetWifiSchedulerStatus(aRecord, SchedulerQuery(iContext));

    const LanWifiMibs aMibs = LanWifiQuery(iContext);
    SetWifiBandStatus(aRecord, &aMibs.Base, &aMibs.Radio, &aMibs.Vap, iContext.Interfaces, iContext.Model);
    if (iGuests)
    {
        const Json aGuests = GuestVapQuery(iContext);
        SetWifiGuestStatus(aRecord, &aGuests, iContext.Interfaces);
    }
    return aRecord;
}

BvWifiRecord GetLiveboxWifiStatus(const BvInfoContext& iContext)
{
    return GetWifiStatus(iContext, "Livebox", "status", true);
}
