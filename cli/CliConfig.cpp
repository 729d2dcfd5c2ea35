// belvane-cli config: edits the configuration file of the configuration folder, as the window
// reads it, without ever printing a secret.

#include "core/BvConfig/BvConf.h"
#include "core/BvTools/BvEscape.h"
#include "Cli.h"

#include <iostream>
#include <optional>
#include <string>

namespace
{
// Option names used both in ConfigSyntax and in RunConfig's lookups, so a name read by value or
// isSet must match one declared there.
const QString URL_OPTION = QStringLiteral("url");
const QString USER_OPTION = QStringLiteral("user");
const QString PASSWORD_STDIN_OPTION = QStringLiteral("password-stdin");
const QString API_KEY_STDIN_OPTION = QStringLiteral("api-key-stdin");
const QString SHOW_OPTION = QStringLiteral("show");
const QString TRUST_REPEATER_OPTION = QStringLiteral("trust-repeater");

// No positional arguments: MaxArguments 0 makes any of them bad usage, so every setting comes
// through an option.
CliSyntax ConfigSyntax()
{
    return {
        .Command = QStringLiteral("config"),
        .Arguments = {},
        .Description = Cli::tr("Loads the configuration file of the configuration folder (creating it when missing), applies\n"
                                      "the options and saves the file when anything changed."),
        .Positionals = {},
        .Options = {
            { URL_OPTION, Cli::tr("the router's base URL; it should end with \"/\""), Cli::tr("URL") },
            { USER_OPTION, Cli::tr("the router's administrator user name"), Cli::tr("NAME") },
            { PASSWORD_STDIN_OPTION, Cli::tr("read the password as one line from standard input") },
            { API_KEY_STDIN_OPTION, Cli::tr("read the vendor-lookup key as one line from standard input; with\n"
                                                   "--password-stdin too, the password is the first line and the key the second") },
            { TRUST_REPEATER_OPTION, Cli::tr("accept the repeater with this device key (a MAC address, see belvane-cli\n"
                                                    "repeaters) for the router's account; may be given more than once"),
              Cli::tr("KEY") },
            { SHOW_OPTION, Cli::tr("print the settings; the password and the key show only as (set) or (empty)") },
        },
        .Epilogue = Cli::tr("Exit status: 0 success, 1 the file could not be saved, 64 bad usage."),
        .MaxArguments = 0,
    };
}

// One line of standard input without its line end; an empty line when the input has ended.
std::string ReadSecretLine()
{
    // Input "secret\r\n" gives "secret": getline drops the \n and the \r is removed after. At the
    // end of input the result is empty, which RunConfig then applies as an empty secret.
    std::string aLine;
    if (!std::getline(std::cin, aLine))
        aLine.clear();
    if (!aLine.empty() && aLine.back() == '\r')
        aLine.pop_back();
    return aLine;
}

// Secrets show only as (set) or (empty), never as their text.
QString SetOrEmpty(const std::string& iSecret)
{
    return iSecret.empty() ? Cli::tr("(empty)") : Cli::tr("(set)");
}
}

int RunConfig(const QStringList& iArgs)
{
    CliParser aParser(ConfigSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    const std::optional<std::string> aUrl = aParser.value(URL_OPTION);
    const std::optional<std::string> aUser = aParser.value(USER_OPTION);
    // An empty user name is refused, while an empty --url is accepted and applied.
    if (aUser && aUser->empty())
        return aParser.badUsage(Cli::tr("the user name may not be empty"));
    const std::vector<std::string> aTrusted = aParser.values(TRUST_REPEATER_OPTION);
    // Every key is checked before standard input is read or the file loaded, so one empty key
    // leaves everything untouched.
    for (const std::string& aKey : aTrusted)
        if (aKey.empty())
            return aParser.badUsage(Cli::tr("the --trust-repeater key is empty"));

    // Secrets are read before anything is written, so a failing pipe leaves the file as it was.
    std::optional<std::string> aPassword;
    std::optional<std::string> aApiKey;
    // The password is read before the key, so with both options the first line is the password and
    // the second the key.
    if (aParser.isSet(PASSWORD_STDIN_OPTION))
        aPassword = ReadSecretLine();
    if (aParser.isSet(API_KEY_STDIN_OPTION))
        aApiKey = ReadSecretLine();

    // Loaded only after all input is in hand; the given values then overwrite what the file held.
    BvConf::load();

    bool aChanged = false;
    // Sets a member only when the option was given and differs. For example, --user admin when the
    // file already holds admin leaves aChanged false, and the file is not rewritten.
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
    // Keys are appended in the order given, skipping those that isRepeaterTrusted already accepts.
    for (const std::string& aKey : aTrusted)
        if (!BvConf::isRepeaterTrusted(aKey))
        {
            BvConf::TrustedRepeaters.push_back(aKey);
            aChanged = true;
        }

    // The program appends paths to the URL as it stands, so one without "/" reaches wrong addresses.
    if (!BvConf::LiveboxURL.empty() && BvConf::LiveboxURL.back() != '/')
        std::cerr << Cli::tr("Warning: the Livebox URL \"%1\" does not end with \"/\"; requests will go to wrong addresses.")
                         .arg(CliArg(EscapeControls(BvConf::LiveboxURL)))
                  << '\n';

    // Status 1 only when a save was needed and failed; with nothing changed the file is not saved
    // and the status stays 0.
    int aStatus = CLI_OK;
    if (aChanged && !BvConf::save())
        aStatus = CLI_REQUEST_FAILED;

    // The file may have been edited by hand: what it holds is shown, never played to the terminal.
    // The settings keep the names they have in the file.
    if (aParser.isSet(SHOW_OPTION))
    {
        // Shown after the save attempt, from the values in memory, so a failed save still prints
        // the settings as applied.
        std::cout << Cli::tr("Configuration folder:") << ' ' << EscapeControls(BvConf::getConfigDirectory()) << '\n'
                  << "Livebox URL: " << EscapeControls(BvConf::LiveboxURL) << '\n'
                  << "Livebox User: " << EscapeControls(BvConf::LiveboxUser) << '\n'
                  << "Livebox Password: " << SetOrEmpty(BvConf::LiveboxPassword) << '\n'
                  << "MacAddr Table File: " << EscapeControls(BvConf::MacAddrTableFile) << '\n'
                  << "MacAddr API Key: " << SetOrEmpty(BvConf::MacAddrApiKey) << '\n';
        std::cout << "Trusted Repeaters:";
        for (const std::string& aKey : BvConf::TrustedRepeaters)
            std::cout << ' ' << EscapeControls(aKey);
        // An empty list prints (none) after the label, so the line never ends bare.
        if (BvConf::TrustedRepeaters.empty())
            std::cout << ' ' << Cli::tr("(none)");
        std::cout << '\n';
    }
    return aStatus;
}
