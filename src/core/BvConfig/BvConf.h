#pragma once
// The program's configuration: router URL, user, password, device-name table and vendor-lookup key,
// read from and written to the configuration folder. One per process, class-wide.

#include "core/BvConfig/BvNameTable.h"
#include "core/BvTools/BvJson.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* CONFIG_FILE = "Config.txt";
// Where a configuration file that does not parse is kept before the defaults replace it (the first
// such file; later ones go to "Config.txt.bad.1" and on, see KeepBadFile).
inline constexpr const char* BAD_CONFIG_FILE = "Config.txt.bad";
// Files larger than these are not ones the program wrote, nor a hand edit of one: they are kept aside
// unread. A name table of 200,000 devices takes about 12 MB.
inline constexpr std::size_t MAX_CONFIG_FILE_BYTES = 1024 * 1024;
inline constexpr std::size_t MAX_NAME_TABLE_BYTES = 64 * 1024 * 1024;
inline constexpr const char* ICON_URL = "assets/common/images/app_conf/";
inline constexpr const char* LIVEBOX_URL = "http://livebox.home/";
inline constexpr const char* LIVEBOX_USER = "admin";
inline constexpr const char* LIVEBOX_PASSWORD = "";
inline constexpr const char* MACADDR_TABLE_FILE = "MacAddrTable.txt";
inline constexpr const char* MACADDR_API_KEY = "";
inline constexpr const char* MACADDR_API_HOST = "api.macaddress.io";

class BvConf
{
public:
    BvConf() = delete;

    static inline std::string LiveboxURL = LIVEBOX_URL;
    static inline std::string LiveboxUser = LIVEBOX_USER;
    static inline std::string LiveboxPassword = LIVEBOX_PASSWORD;
    static inline std::string MacAddrTableFile = MACADDR_TABLE_FILE;
    static inline BvNameTable MacAddrTable; // in the file's order, new names appended
    static inline std::string MacAddrApiKey = MACADDR_API_KEY;
    // The host of the MAC-address vendor lookup service ("host" or "host:port"); read, never written.
    static inline std::string MacAddrApiHost = MACADDR_API_HOST;
    static inline bool AllDeviceIconsLoaded = false;
    // Config.txt as last read or written, every member in its order: save() writes its settings into
    // it, so members it does not write (hand-set ones such as "MacAddr API Host", those of other
    // versions) keep their values and their places.
    static inline Json ConfigMembers = Json::object();
    // The device keys (MAC addresses) of the repeaters the user accepted to sign in to with the router's
    // account; any device can call itself a repeater, so no other one gets the password.
    static inline std::vector<std::string> TrustedRepeaters;

    // "." for a development build (run from its build tree), else the per-user folder; the folder
    // set by setConfigDirectory when one was.
    static std::string getConfigDirectory();
    // The companion's --config DIR: every file of the configuration folder is read from and written
    // to iDir from now on (empty: the default folder again).
    static void setConfigDirectory(std::string iDir);
    static void load();
    // Takes the settings of a Config.txt's bytes (UTF-8, or Latin-1 as a hand edit may leave them);
    // false, changing nothing, when they are not a JSON object.
    static bool readConfigText(const std::string& iBytes);
    // The text save() writes: the members last read with the settings in their places, the password
    // and the vendor-lookup key as tokens; nullopt (the reason in oError) without the installation's key.
    static std::optional<std::string> configText(std::string* oError = nullptr);
    // Writes Config.txt; false when nothing was written (the reason is on the error stream).
    static bool save();
    // Sets the password and saves, unless it is the password already held.
    static void setLiveboxPassword(const std::string& iPassword);
    // True when the repeater with device key iKey was accepted (MAC letters in either case).
    static bool isRepeaterTrusted(const std::string& iKey);
    // Accepts the repeater iKey and saves; false when the file could not be saved (it is accepted for
    // this run all the same).
    static bool trustRepeater(const std::string& iKey);
    // Replaces MacAddrTable with the table file. A file that cannot be read as a table is kept aside
    // (see KeepBadFile) with one error line, so that the next save cannot overwrite the names in it.
    static void loadMacAddrTable();
    // Writes the table file; false when nothing was written (the reason is on the error stream).
    static bool saveMacAddrTable();
    // The table file's text for iTable (four-space indentation, ASCII only), made in linear time.
    static std::string nameTableText(const BvNameTable& iTable);
    // The names of a table file's text: nullopt with oError when it is not a JSON object; members that
    // are not strings are skipped. Linear time, whatever the number of names.
    static std::optional<BvNameTable> parseNameTable(std::string_view iText, std::string* oError = nullptr);

    // Puts every member back to its default (used between tests and before load()).
    static void reset();
};
