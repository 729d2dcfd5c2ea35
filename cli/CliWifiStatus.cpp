// belvane-cli wifi-status: the router's Wi-Fi status record as JSON, or with --repeater a repeater's.

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvTools/BvJson.h"
#include "Cli.h"
#include "CliRepeater.h"
#include "CliSession.h"

#include <iostream>
#include <optional>

namespace
{
// The only options are the repeater ones; MaxArguments 0 leaves no room for positional arguments,
// so anything typed after them is refused by the parser.
CliSyntax WifiStatusSyntax()
{
    return {
        .Command = QStringLiteral("wifi-status"),
        .Arguments = QString(),
        .Description = Cli::tr(
            "Signs in to the router of the configuration file and prints its Wi-Fi status record as one JSON\n"
            "object indented by 2: each key's code is \"Y\" (on), \"N\" (off) or \"E\" (its query failed). With\n"
            "--repeater, the record of that repeater as the Wi-Fi global status shows it (no guest keys)."),
        .Positionals = {},
        .Options = CliRepeaterOptions(Cli::tr("read the record")),
        .Epilogue = Cli::tr(CLI_TRUST_HELP) + QStringLiteral("\n\n") + Cli::tr(CLI_REPEATER_EXITS),
        .MaxArguments = 0,
    };
}
}

int RunWifiStatus(const QStringList& iArgs)
{
    CliParser aParser(WifiStatusSyntax());
    // A value here is an exit status to return at once, such as after --help; an empty one means
    // the command goes on.
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    std::optional<int> aBadUsage;
    // An empty key means no --repeater was given, so aBadUsage must be checked first, or a refused
    // option would fall through to the router.
    const std::optional<std::string> aRepeater = CliRepeaterKey(aParser, aBadUsage);
    if (aBadUsage)
        return *aBadUsage;

    BvWifiRecord aRecord;
    if (aRepeater)
    {
        // Signed out, its context released, when this goes.
        const CliRepeaterSignedIn aOnRepeater = CliOpenRepeaterByKey(*aRepeater, aParser.isSet(CLI_TRUST_OPTION));
        if (!aOnRepeater.Session)
            return aOnRepeater.Exit;
        // Both flags are true because reaching this line needs a signed-in session on an active
        // repeater.
        aRecord = GetRepeaterWifiStatus(RepeaterInfoContext(aOnRepeater.request(), aOnRepeater.Model), aOnRepeater.Name,
                                        true, true);
    }
    else
    {
        const CliRouter aRouter = CliSigninWithModel();
        if (!aRouter.Session)
            return aRouter.Exit;
        aRecord = GetLiveboxWifiStatus(LiveboxInfoContext(aRouter.request(), aRouter.Model));
    }
    Json aJson = Json::object();
    for (const auto& [aKey, aValue] : aRecord)
        aJson[aKey] = aValue;
    std::cout << DumpIndented(aJson, 2) << '\n';
    // The status is OK even when some keys read "E", since a failed query marks only its own key.
    return CLI_OK;
}
