// belvane-cli wifi-status: the router's Wi-Fi status record as JSON.

#include "core/BvConfig/BvModelDetect.h"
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

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    BvSession* aSession = aSignedIn.Session.get();
    const BvInfoContext aContext = LiveboxInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return aSession->request(iPath, iArgs); },
        DetectLiveboxModel(aSession));
    const BvWifiRecord aRecord = GetLiveboxWifiStatus(aContext);
    Json aJson = Json::object();
    for (const auto& [aKey, aValue] : aRecord)
        aJson[aKey] = aValue;
    std::cout << DumpIndented(aJson, 2) << '\n';
    return CLI_OK;
}
