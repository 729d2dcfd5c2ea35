// belvane-cli config: edits the configuration file of the configuration folder, as the window
// reads it, without ever printing a secret.

#include "core/BvConfig/BvConf.h"
#include "Cli.h"

#include <iostream>
#include <optional>
#include <string>

namespace
{
constexpr const char* CONFIG_USAGE =
    "Usage: belvane-cli config [--url URL] [--user NAME] [--password-stdin] [--api-key-stdin] [--show]\n"
    "\n"
    "Loads the configuration file of the configuration folder (creating it when missing), applies\n"
    "the options and saves the file when anything changed.\n"
    "\n"
    "  --url URL          the router's base URL; it should end with \"/\"\n"
    "  --user NAME        the router's administrator user name\n"
    "  --password-stdin   read the password as one line from standard input\n"
    "  --api-key-stdin    read the vendor-lookup key as one line from standard input; with\n"
    "                     --password-stdin too, the password is the first line and the key the second\n"
    "  --show             print the settings; the password and the key show only as (set) or (empty)\n"
    "  --help             show this help\n"
    "\n"
    "Exit status: 0 success, 1 the file could not be saved, 64 a bad option.\n";

// One line of standard input without its line end; an empty line when the input has ended.
std::string ReadSecretLine()
{
    std::string aLine;
    if (!std::getline(std::cin, aLine))
        aLine.clear();
    if (!aLine.empty() && aLine.back() == '\r')
        aLine.pop_back();
    return aLine;
}

const char* SetOrEmpty(const std::string& iSecret)
{
    return iSecret.empty() ? "(empty)" : "(set)";
}

int BadOption(const std::string& iText)
{
    std::cerr << "belvane-cli config: " << iText << " (see belvane-cli config --help)\n";
    return CLI_USAGE;
}
}

int RunConfig(const std::vector<std::string>& iArgs)
{
    std::optional<std::string> aUrl;
    std::optional<std::string> aUser;
    bool aPasswordStdin = false;
    bool aApiKeyStdin = false;
    bool aShow = false;

    for (std::size_t i = 0; i < iArgs.size(); ++i)
    {
        const std::string& aArg = iArgs[i];
        // Options with a value take it as the next argument or after "=".
        auto aValueOf = [&](const std::string& iName, std::optional<std::string>& oValue) -> std::optional<int> {
            if (aArg == iName)
            {
                if (i + 1 >= iArgs.size())
                    return BadOption("option " + iName + " needs a value");
                oValue = iArgs[++i];
                return std::nullopt;
            }
            oValue = aArg.substr(iName.size() + 1);
            return std::nullopt;
        };
        std::optional<int> aFailure;
        if (aArg == "--url" || aArg.starts_with("--url="))
            aFailure = aValueOf("--url", aUrl);
        else if (aArg == "--user" || aArg.starts_with("--user="))
            aFailure = aValueOf("--user", aUser);
        else if (aArg == "--password-stdin")
            aPasswordStdin = true;
        else if (aArg == "--api-key-stdin")
            aApiKeyStdin = true;
        else if (aArg == "--show")
            aShow = true;
        else if (aArg == "--help" || aArg == "-h")
        {
            std::cout << CONFIG_USAGE;
            return CLI_OK;
        }
        else
            aFailure = BadOption("unknown option \"" + aArg + "\"");
        if (aFailure)
            return *aFailure;
    }
    if (aUser && aUser->empty())
        return BadOption("the user name may not be empty");

    // Secrets are read before anything is written, so a failing pipe leaves the file as it was.
    std::optional<std::string> aPassword;
    std::optional<std::string> aApiKey;
    if (aPasswordStdin)
        aPassword = ReadSecretLine();
    if (aApiKeyStdin)
        aApiKey = ReadSecretLine();

    BvConf::load();

    bool aChanged = false;
    auto aApply = [&aChanged](std::string& oMember, const std::optional<std::string>& iValue) {
        if (iValue && *iValue != oMember)
        {
            oMember = *iValue;
            aChanged = true;
        }
    };
    aApply(BvConf::LiveboxURL, aUrl);
    aApply(BvConf::LiveboxUser, aUser);
    aApply(BvConf::LiveboxPassword, aPassword);
    aApply(BvConf::MacAddrApiKey, aApiKey);

    // The program appends paths to the URL as it stands, so one without "/" reaches wrong addresses.
    if (!BvConf::LiveboxURL.empty() && BvConf::LiveboxURL.back() != '/')
        std::cerr << "Warning: the Livebox URL \"" << BvConf::LiveboxURL
                  << "\" does not end with \"/\"; requests will go to wrong addresses.\n";

    int aStatus = CLI_OK;
    if (aChanged && !BvConf::save())
        aStatus = CLI_REQUEST_FAILED;

    if (aShow)
    {
        std::cout << "Configuration folder: " << BvConf::getConfigDirectory() << '\n'
                  << "Livebox URL: " << BvConf::LiveboxURL << '\n'
                  << "Livebox User: " << BvConf::LiveboxUser << '\n'
                  << "Livebox Password: " << SetOrEmpty(BvConf::LiveboxPassword) << '\n'
                  << "MacAddr Table File: " << BvConf::MacAddrTableFile << '\n'
                  << "MacAddr API Key: " << SetOrEmpty(BvConf::MacAddrApiKey) << '\n';
    }
    return aStatus;
}
