#include "core/BvConfig/BvConf.h"

#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvPrivateFile.h"

#include <QString>

#include <cstdlib>
#include <filesystem>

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

// The text of a file the user may have edited by hand: UTF-8 as written, else taken as Latin-1.
std::string HandEditedText(const std::string& iBytes)
{
    if (IsValidUtf8(iBytes))
        return iBytes;
    return QString::fromLatin1(iBytes.data(), static_cast<qsizetype>(iBytes.size())).toUtf8().toStdString();
}

// A file that could not be kept aside is never written over: its path, or empty.
std::string gConfigLeftInPlace;
std::string gTableLeftInPlace;

// Builds the device-name table straight from the parser's events: a parsed object would look up every
// member among those before it, which takes minutes for a few hundred thousand names.
class NameTableReader : public nlohmann::json_sax<Json>
{
public:
    BvNameTable _table;
    std::string _error;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool string(string_t& iValue) override
    {
        if (_depth == 1)
            _table[_key] = std::move(iValue);
        return scalar();
    }
    bool key(string_t& iKey) override
    {
        if (_depth == 1)
            _key = std::move(iKey);
        return true;
    }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return _depth > 0 ? open() : refuse(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& iError) override
    {
        _error = iError.what();
        return false;
    }

private:
    bool refuse()
    {
        _error = "not a JSON object";
        return false;
    }
    // A value at the top that is not an object is no table.
    bool scalar() { return _depth > 0 || refuse(); }
    bool open()
    {
        ++_depth;
        return true;
    }
    bool close()
    {
        --_depth;
        return true;
    }

    int _depth = 0; // 1 directly inside the table's object
    std::string _key;
};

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

// The object save() writes, or nullopt with the reason.
std::optional<Json> ConfigToWrite(std::string* oError)
{
    // Without the installation's key no token can be made; rather than store secrets in the clear,
    // nothing is written.
    const auto aKey = BvSecret();
    if (!aKey)
    {
        if (oError)
            *oError = BvSecretProblem();
        return std::nullopt;
    }
    const auto aPassword = FernetEncrypt(*aKey, BvConf::LiveboxPassword);
    const auto aApiKey = FernetEncrypt(*aKey, BvConf::MacAddrApiKey);
    if (!aPassword || !aApiKey)
    {
        if (oError)
            *oError = "the password cannot be encrypted";
        return std::nullopt;
    }
    // Written into the members last read: each setting takes its place in the file (the end for one
    // the file did not have), and every other member stays as it was.
    Json aConfig = BvConf::ConfigMembers.is_object() ? BvConf::ConfigMembers : Json::object();
    aConfig[KEY_URL] = BvConf::LiveboxURL;
    aConfig[KEY_USER] = BvConf::LiveboxUser;
    aConfig[KEY_PASSWORD] = *aPassword;
    aConfig[KEY_TABLE_FILE] = BvConf::MacAddrTableFile;
    aConfig[KEY_API_KEY] = *aApiKey;
    if (!BvConf::TrustedRepeaters.empty())
        aConfig[KEY_TRUSTED_REPEATERS] = BvConf::TrustedRepeaters;
    return aConfig;
}

std::string WriteOwnerOnly(const std::filesystem::path& iPath, const std::string& iText)
{
    return WritePrivateFile(iPath.string(), iText);
}
}

namespace
{
std::string gConfigDirectory;
}

void BvConf::setConfigDirectory(std::string iDir)
{
    gConfigDirectory = std::move(iDir);
}

std::string BvConf::getConfigDirectory()
{
    if (!gConfigDirectory.empty())
        return gConfigDirectory;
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
    const std::string aPath = ConfigPath(CONFIG_FILE).string();
    gConfigLeftInPlace.clear();
    const BvFileText aFile = ReadBoundedFile(aPath, MAX_CONFIG_FILE_BYTES);
    if (aFile.Text && readConfigText(*aFile.Text))
        return;
    ConfigMembers = Json::object();
    if (!aFile.Found || (aFile.Text && aFile.Text->empty()))
    {
        Error("No or wrong configuration file, creating one.");
        save();
        return;
    }
    // A hand edit gone wrong must not cost the URL, the user and the password: the file is kept
    // beside before the defaults replace it.
    std::string aReason;
    const std::optional<std::string> aKept = KeepBadFile(aPath, aReason);
    if (!aKept)
    {
        gConfigLeftInPlace = aPath;
        Error("Wrong configuration file, left as it is: it cannot be kept as", BAD_CONFIG_FILE,
              std::string("Error: ") + aReason);
        return;
    }
    Error("No or wrong configuration file, creating one. The wrong one is kept as " + *aKept + ".");
    save();
}

bool BvConf::readConfigText(const std::string& iBytes)
{
    std::optional<Json> aJson = ParseJson(HandEditedText(iBytes));
    if (!aJson || !aJson->is_object())
        return false;
    ConfigMembers = std::move(*aJson);
    const Json& aConfig = ConfigMembers;
    const auto aKey = BvSecret();

    if (auto aText = SettingText(aConfig, KEY_URL))
        LiveboxURL = *aText;
    if (auto aText = SettingText(aConfig, KEY_USER))
        LiveboxUser = *aText;
    if (auto aText = SettingText(aConfig, KEY_PASSWORD))
    {
        // A token made under another key, or hand-written, gives the empty password: the router then
        // refuses the sign-in and the window asks for the password.
        auto aPassword = aKey ? FernetDecrypt(*aKey, *aText) : std::nullopt;
        LiveboxPassword = aPassword ? *aPassword : LIVEBOX_PASSWORD;
    }
    if (auto aText = SettingText(aConfig, KEY_TABLE_FILE))
        MacAddrTableFile = *aText;
    if (auto aText = SettingText(aConfig, KEY_API_HOST); aText && !aText->empty())
        MacAddrApiHost = *aText;
    if (auto aText = SettingText(aConfig, KEY_API_KEY))
    {
        // The vendor-lookup key may stand in the file as plain text.
        // A token that does not decrypt (no key, or another key) is no key at all.
        auto aApiKey = aKey ? FernetDecrypt(*aKey, *aText) : std::nullopt;
        MacAddrApiKey = aApiKey ? *aApiKey : LooksLikeFernetToken(*aText) ? std::string() : *aText;
    }
    if (const Json* aTrusted = JsonMember(aConfig, KEY_TRUSTED_REPEATERS); aTrusted && aTrusted->is_array())
    {
        TrustedRepeaters.clear();
        for (const Json& aKey : *aTrusted)
            if (aKey.is_string() && !aKey.get<std::string>().empty())
                TrustedRepeaters.push_back(aKey.get<std::string>());
    }
    return true;
}

std::optional<std::string> BvConf::configText(std::string* oError)
{
    const std::optional<Json> aConfig = ConfigToWrite(oError);
    return aConfig ? std::optional<std::string>(DumpIndented(*aConfig, FILE_INDENT)) : std::nullopt;
}

bool BvConf::save()
{
    if (!gConfigLeftInPlace.empty() && gConfigLeftInPlace == ConfigPath(CONFIG_FILE).string())
    {
        Error("Cannot save configuration file. Error: the wrong file in its place could not be kept aside");
        return false;
    }
    if (!MakeConfigDirectory())
        return false;
    std::string aProblem;
    std::optional<Json> aConfig = ConfigToWrite(&aProblem);
    if (!aConfig)
    {
        Error("Cannot save configuration file. Error:", aProblem);
        return false;
    }
    const std::string aReason = WriteOwnerOnly(ConfigPath(CONFIG_FILE), DumpIndented(*aConfig, FILE_INDENT));
    if (!aReason.empty())
    {
        Error("Cannot save configuration file. Error:", aReason);
        return false;
    }
    ConfigMembers = std::move(*aConfig);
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
    gTableLeftInPlace.clear();
    const std::string aPath = ConfigPath(MacAddrTableFile).string();
    const BvFileText aFile = ReadBoundedFile(aPath, MAX_NAME_TABLE_BYTES);
    // No file, or an empty one: no names, and nothing to keep.
    if (!aFile.Found || (aFile.Text && aFile.Text->empty()))
        return;
    std::string aProblem = aFile.Problem;
    if (aFile.Text)
        if (std::optional<BvNameTable> aTable = parseNameTable(HandEditedText(*aFile.Text), &aProblem))
        {
            MacAddrTable = std::move(*aTable);
            return;
        }
    // One typo must not cost every name at the next save: the file goes aside first.
    std::string aReason;
    if (const std::optional<std::string> aKept = KeepBadFile(aPath, aReason))
        Error("Wrong MacAddress file, starting with no names. The wrong one is kept as " + *aKept + ". Error:",
              CutText(aProblem));
    else
    {
        gTableLeftInPlace = aPath;
        Error("Wrong MacAddress file, left as it is: it cannot be kept aside. Error:", aReason);
    }
}

std::optional<BvNameTable> BvConf::parseNameTable(std::string_view iText, std::string* oError)
{
    NameTableReader aReader;
    bool aParsed = false;
    try
    {
        aParsed = Json::sax_parse(iText.begin(), iText.end(), &aReader);
    }
    catch (const std::exception& aError)
    {
        aReader._error = aError.what();
    }
    if (!aParsed)
    {
        if (oError)
            *oError = aReader._error.empty() ? "not a JSON object" : aReader._error;
        return std::nullopt;
    }
    return std::move(aReader._table);
}

std::string BvConf::nameTableText(const BvNameTable& iTable)
{
    // Written member by member: building an ordered JSON object first would look up every name among
    // those before it.
    const auto aQuoted = [](const std::string& iText) { return Json(iText).dump(-1, ' ', true, Json::error_handler_t::replace); };
    std::string aText = "{";
    for (const auto& [aDeviceKey, aName] : iTable)
    {
        aText += aText.size() == 1 ? "\n" : ",\n";
        aText.append(FILE_INDENT, ' ');
        aText += aQuoted(aDeviceKey);
        aText += ": ";
        aText += aQuoted(aName);
    }
    aText += iTable.empty() ? "}" : "\n}";
    return aText;
}

bool BvConf::saveMacAddrTable()
{
    const std::string aPath = ConfigPath(MacAddrTableFile).string();
    if (!gTableLeftInPlace.empty() && gTableLeftInPlace == aPath)
    {
        Error("Cannot save MacAddress file. Error: the wrong file in its place could not be kept aside");
        return false;
    }
    if (!MakeConfigDirectory())
        return false;
    const std::string aReason = WriteOwnerOnly(aPath, nameTableText(MacAddrTable));
    if (!aReason.empty())
    {
        Error("Cannot save MacAddress file. Error:", aReason);
        return false;
    }
    return true;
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
    ConfigMembers = Json::object();
    gConfigLeftInPlace.clear();
    gTableLeftInPlace.clear();
    TrustedRepeaters.clear();
}
