#pragma once
// Column layouts of the device list and of the device selection lists, and the discovery sources
// that decide what the device list shows.

#include <QtGlobal>

#include <array>
#include <string_view>

// Columns of the device list, in display order (DevCol::Link is a column index).
namespace DevCol
{
enum : int
{
    Key = 0, // hidden; the device key is always in column 0, which findDeviceLine reads
    Type,
    Name,
    LBName,
    MAC,
    IP,
    Link,
    Active,
    Wifi,
    Event,
    Down,
    Up,
    DownRate,
    UpRate,
    Count,
};
}

// Columns of a device selection list (the device information and events tabs).
namespace DSelCol
{
enum : int
{
    Key = 0, // hidden
    Name,
    MAC,
    Count,
};
}

// Discovery sources of the devices the device list shows.
inline constexpr std::array<std::string_view, 4> SOURCES_DEVICE { "import", "bridge", "ip_neigh", "assoc_dev" };
// Discovery sources of router and repeater interfaces in the topology.
inline constexpr std::array<std::string_view, 2> SOURCES_INTERFACE { "selflan", "ssw" };
// Columns painted as centred icons.
inline constexpr std::array<int, 4> ICON_COLUMNS { DevCol::Type, DevCol::Active, DevCol::Wifi, DevCol::Event };

// Key and name of the events list's catch-all line, for events of no listed device.
inline constexpr const char* NONE_DEVICE_KEY = "#NONE#";
inline constexpr const char* NONE_DEVICE_NAME = QT_TRANSLATE_NOOP("BvDeviceList", "<None>");
