#include "core/BvConfig/BvConf.h"

#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"

#include <QFile>
#include <QSaveFile>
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
std::optional<Json> ReadJsonFile(const std::filesystem::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    if (!aFile)
        return std::nullopt;
    std::ostringstream aText;
    aText << aFile.rdbuf();
    if (!aFile && !aFile.eof())
        return std::nullopt;
    const std::string aBytes = aText.str();
    if (auto aJson = ParseJson(aBytes))
        return aJson;
    if (ToValidUtf8(aBytes) == aBytes)
        return std::nullopt;
    return ParseJson(QString::fromLatin1(aBytes.data(), static_cast<qsizetype>(aBytes.size())).toUtf8().toStdString());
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

// Replaces the file at once (a crash never leaves half a file), readable by its owner only from the
// start. Returns the reason of a failure, or an empty string.
std::string WriteOwnerOnly(const std::filesystem::path& iPath, const std::string& iText)
{
    QSaveFile aFile(QString::fromStdString(iPath.string()));
    if (!aFile.open(QIODevice::WriteOnly))
        return aFile.errorString().toStdString();
    if (!aFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    {
        const std::string aReason = aFile.errorString().toStdString();
        aFile.cancelWriting();
        return aReason.empty() ? "cannot set the file's permissions" : aReason;
    }
    if (aFile.write(iText.data(), static_cast<qint64>(iText.size())) != static_cast<qint64>(iText.size()))
    {
        const std::string aReason = aFile.errorString().toStdString();
        aFile.cancelWriting();
        return aReason;
    }
    if (!aFile.commit())
        return aFile.errorString().toStdString();
    return {};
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
    const auto aJson = ReadJsonFile(ConfigPath(CONFIG_FILE));
    if (!aJson || !aJson->is_object())
    {
        Error("No or wrong configuration file, creating one.");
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
    if (auto aText = SettingText(*aJson, KEY_API_KEY))
    {
        // The vendor-lookup key may stand in the file as plain text.
        auto aApiKey = aKey ? FernetDecrypt(*aKey, *aText) : std::nullopt;
        MacAddrApiKey = aApiKey ? *aApiKey : *aText;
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
    LiveboxPassword = iPassword;
    save();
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
    AllDeviceIconsLoaded = false;
}
