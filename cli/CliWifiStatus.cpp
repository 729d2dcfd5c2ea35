// belvane-cli wifi-status: the router's Wi-Fi status record as JSON.

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvTools/BvJson.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>
#include <optional>

namespace
{
CliSyntax WifiStatusSyntax()
{
    return {
        .Command = QStringLiteral("wifi-status"),
        .Arguments = QString(),
        .Description = QStringLiteral(
            "Signs in to the router of the configuration file and prints its Wi-Fi status record as one JSON\n"
            "object indented by 2: each key's code is \"Y\" (on), \"N\" (off) or \"E\" (its query failed)."),
        .Positionals = {},
        .Options = {},
        .Epilogue = QString::fromLatin1(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
}

int RunWifiStatus(const QStringList& iArgs)
{
    CliParser aParser(WifiStatusSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    const CliRouter aRouter = CliSigninWithModel();
    if (!aRouter.Session)
        return aRouter.Exit;
    const BvWifiRecord aRecord = GetLiveboxWifiStatus(LiveboxInfoContext(aRouter.request(), aRouter.Model));
    Json aJson = Json::object();
    for (const auto& [aKey, aValue] : aRecord)
        aJson[aKey] = aValue;
    std::cout << DumpIndented(aJson, 2) << '\n';
    return CLI_OK;
}
