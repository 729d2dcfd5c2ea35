#include "core/BvConfig/BvConf.h"

#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvPrivateFile.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace
{
constexpr const char* KEY_URL = "Livebox URL";
constexpr const char* KEY_USER = "Livebox User";
constexpr const char* KEY_PASSWORD = "Livebox Password";
constexpr const char* KEY_TABLE_FILE = "MacAddr Table File";
constexpr const char* KEY_API_KEY = "MacAddr API Key";
constexpr const char* KEY_API_HOST = "MacAddr API Host";
constexpr const char* KEY_TRUSTED_REPEATERS = "Trusted Repeaters";
constexpr int FILE_INDENT = 4;

std::filesystem::path ConfigPath(const std::string& iName)
{
    return std::filesystem::path(BvConf::getConfigDirectory()) / iName;
}

std::string HomeDirectory()
{
    if (const char* aHome = std::getenv("HOME"); aHome && *aHome)
        return aHome;
#ifndef _WIN32
    if (const passwd* aUser = getpwuid(getuid()); aUser && aUser->pw_dir)
        return aUser->pw_dir;
#endif
    return ".";
}

// Reads a file the user may have edited by hand: UTF-8 as written, else taken as Latin-1.
// oFound tells whether there was a file to read at all.
std::optional<Json> ReadJsonFile(const std::filesystem::path& iPath, bool* oFound = nullptr)
{
    std::ifstream aFile(iPath, std::ios::binary);
    if (oFound)
        *oFound = static_cast<bool>(aFile);
    if (!aFile)
        return std::nullopt;
    std::ostringstream aText;
    aText << aFile.rdbuf();
    if (!aFile && !aFile.eof())
        return std::nullopt;
    const std::string aBytes = aText.str();
    if (auto aJson = ParseJson(aBytes))
        return aJson;
    if (IsValidUtf8(aBytes))
        return std::nullopt;
    return ParseJson(QString::fromLatin1(aBytes.data(), static_cast<qsizetype>(aBytes.size())).toUtf8().toStdString());
}

// True when iText has the form of a Fernet token (version byte, time, IV, cipher blocks, HMAC),
// whatever key made it.
bool LooksLikeFernetToken(const std::string& iText)
{
    constexpr std::size_t SMALLEST_TOKEN = 1 + 8 + 16 + 16 + 32;
    const std::optional<std::string> aBytes = UrlSafeBase64Decode(iText);
    return aBytes && aBytes->size() >= SMALLEST_TOKEN && static_cast<unsigned char>((*aBytes)[0]) == 0x80;
}

// A member's value as text: strings as they are, numbers and booleans as written; nullopt for
// absent, null, arrays and objects, which leave the default.
std::optional<std::string> SettingText(const Json& iObject, const char* iKey)
{
    const Json* aValue = JsonMember(iObject, iKey);
    if (!aValue || aValue->is_null() || aValue->is_structured())
        return std::nullopt;
    if (aValue->is_string())
        return aValue->get<std::string>();
    return aValue->dump();
}

// Creates the configuration folder if missing; false (with the error line) when it cannot.
bool MakeConfigDirectory()
{
    const std::filesystem::path aDir = BvConf::getConfigDirectory();
    std::error_code aError;
    if (std::filesystem::is_directory(aDir, aError))
        return true;
    std::filesystem::create_directories(aDir, aError);
    if (aError || !std::filesystem::is_directory(aDir))
    {
        Error("Cannot create configuration folder. Error:",
              aError ? aError.message() : std::string("not a folder: ") + aDir.string());
        return false;
    }
    return true;
}

std::string WriteOwnerOnly(const std::filesystem::path& iPath, const std::string& iText)
{
    return WritePrivateFile(iPath.string(), iText);
}
}

std::string BvConf::getConfigDirectory()
{
    if (IsDevelopmentBuild())
        return ".";
#if defined(_WIN32)
    const char* aAppData = std::getenv("APPDATA");
    return (std::filesystem::path(aAppData ? aAppData : ".") / "Belvane").string();
#elif defined(__APPLE__)
    return (std::filesystem::path(HomeDirectory()) / "Library" / "Application Support" / "Belvane").string();
#else
    return (std::filesystem::path(HomeDirectory()) / ".config" / "Belvane").string();
#endif
}

void BvConf::load()
{
    bool aFound = false;
    const auto aJson = ReadJsonFile(ConfigPath(CONFIG_FILE), &aFound);
    if (!aJson || !aJson->is_object())
    {
        std::error_code aError;
        const bool aHasContent = aFound && std::filesystem::file_size(ConfigPath(CONFIG_FILE), aError) > 0 && !aError;
        if (!aHasContent)
        {
            Error("No or wrong configuration file, creating one.");
            save();
            return;
        }
        // A hand edit gone wrong must not cost the URL, the user and the password: the file is kept
        // beside before the defaults replace it.
        std::filesystem::rename(ConfigPath(CONFIG_FILE), ConfigPath(BAD_CONFIG_FILE), aError);
        if (aError)
        {
            Error("Wrong configuration file, left as it is: it cannot be kept as", BAD_CONFIG_FILE,
                  std::string("Error: ") + aError.message());
            return;
        }
        Error(std::string("No or wrong configuration file, creating one. The wrong one is kept as ") + BAD_CONFIG_FILE + ".");
        save();
        return;
    }
    const auto aKey = BvSecret();

    if (auto aText = SettingText(*aJson, KEY_URL))
        LiveboxURL = *aText;
    if (auto aText = SettingText(*aJson, KEY_USER))
        LiveboxUser = *aText;
    if (auto aText = SettingText(*aJson, KEY_PASSWORD))
    {
        // A token made under another key, or hand-written, gives the empty password: the router then
        // refuses the sign-in and the window asks for the password.
        auto aPassword = aKey ? FernetDecrypt(*aKey, *aText) : std::nullopt;
        LiveboxPassword = aPassword ? *aPassword : LIVEBOX_PASSWORD;
    }
    if (auto aText = SettingText(*aJson, KEY_TABLE_FILE))
        MacAddrTableFile = *aText;
    if (auto aText = SettingText(*aJson, KEY_API_HOST); aText && !aText->empty())
        MacAddrApiHost = *aText;
    if (auto aText = SettingText(*aJson, KEY_API_KEY))
    {
        // The vendor-lookup key may stand in the file as plain text.
        // A token that does not decrypt (no key, or another key) is no key at all.
        auto aApiKey = aKey ? FernetDecrypt(*aKey, *aText) : std::nullopt;
        MacAddrApiKey = aApiKey ? *aApiKey : LooksLikeFernetToken(*aText) ? std::string() : *aText;
    }
    if (const Json* aTrusted = JsonMember(*aJson, KEY_TRUSTED_REPEATERS); aTrusted && aTrusted->is_array())
    {
        TrustedRepeaters.clear();
        for (const Json& aKey : *aTrusted)
            if (aKey.is_string() && !aKey.get<std::string>().empty())
                TrustedRepeaters.push_back(aKey.get<std::string>());
    }
}

bool BvConf::save()
{
    if (!MakeConfigDirectory())
        return false;
    // Without the installation's key no token can be made; rather than store secrets in the clear,
    // nothing is written.
    const auto aKey = BvSecret();
    if (!aKey)
    {
        Error("Cannot save configuration file. Error:", BvSecretProblem());
        return false;
    }
    const auto aPassword = FernetEncrypt(*aKey, LiveboxPassword);
    const auto aApiKey = FernetEncrypt(*aKey, MacAddrApiKey);
    if (!aPassword || !aApiKey)
    {
        Error("Cannot save configuration file. Error:", "the password cannot be encrypted");
        return false;
    }
    Json aConfig = Json::object();
    aConfig[KEY_URL] = LiveboxURL;
    aConfig[KEY_USER] = LiveboxUser;
    aConfig[KEY_PASSWORD] = *aPassword;
    aConfig[KEY_TABLE_FILE] = MacAddrTableFile;
    aConfig[KEY_API_KEY] = *aApiKey;
    if (!TrustedRepeaters.empty())
        aConfig[KEY_TRUSTED_REPEATERS] = TrustedRepeaters;

    const std::string aReason = WriteOwnerOnly(ConfigPath(CONFIG_FILE), DumpIndented(aConfig, FILE_INDENT));
    if (!aReason.empty())
    {
        Error("Cannot save configuration file. Error:", aReason);
        return false;
    }
    return true;
}

void BvConf::setLiveboxPassword(const std::string& iPassword)
{
    // Saving an unchanged password would only rewrite the file.
    if (iPassword == LiveboxPassword)
        return;
    LiveboxPassword = iPassword;
    save();
}

bool BvConf::isRepeaterTrusted(const std::string& iKey)
{
    const QString aKey = QString::fromStdString(iKey);
    for (const std::string& aTrusted : TrustedRepeaters)
        if (aKey.compare(QString::fromStdString(aTrusted), Qt::CaseInsensitive) == 0)
            return !iKey.empty();
    return false;
}

bool BvConf::trustRepeater(const std::string& iKey)
{
    if (iKey.empty() || isRepeaterTrusted(iKey))
        return true;
    TrustedRepeaters.push_back(iKey);
    return save();
}

void BvConf::loadMacAddrTable()
{
    MacAddrTable.clear();
    const auto aJson = ReadJsonFile(ConfigPath(MacAddrTableFile));
    if (!aJson || !aJson->is_object())
        return;
    // A hand-edited file may hold other values; only names (strings) are kept.
    for (const auto& [aDeviceKey, aName] : aJson->items())
        if (aName.is_string())
            MacAddrTable[aDeviceKey] = aName.get<std::string>();
}

void BvConf::saveMacAddrTable()
{
    if (!MakeConfigDirectory())
        return;
    Json aTable = Json::object();
    for (const auto& [aDeviceKey, aName] : MacAddrTable)
        aTable[aDeviceKey] = aName;
    const std::string aReason = WriteOwnerOnly(ConfigPath(MacAddrTableFile), DumpIndented(aTable, FILE_INDENT));
    if (!aReason.empty())
        Error("Cannot save MacAddress file. Error:", aReason);
}

void BvConf::reset()
{
    LiveboxURL = LIVEBOX_URL;
    LiveboxUser = LIVEBOX_USER;
    LiveboxPassword = LIVEBOX_PASSWORD;
    MacAddrTableFile = MACADDR_TABLE_FILE;
    MacAddrTable.clear();
    MacAddrApiKey = MACADDR_API_KEY;
    MacAddrApiHost = MACADDR_API_HOST;
    AllDeviceIconsLoaded = false;
    TrustedRepeaters.clear();
}
