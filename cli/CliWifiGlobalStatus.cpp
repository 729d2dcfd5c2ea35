// belvane-cli wifi-global-status: the rows of the Wi-Fi global status dialog as JSON.

#include "core/BvConfig/BvModelDetect.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvSession/BvReplies.h"
#include "CliActions.h"

int RunWifiGlobalStatus(const QStringList& iArgs)
{
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("wifi-global-status"),
        QStringLiteral("Prints the Wi-Fi global status of the router as JSON indented by 2: {\"AccessPoints\": [names],\n"
                       "\"Rows\": [{\"Interface\": row title, \"Cells\": [\"Yes\", \"No\", \"Error\", ... per access point]}]}.")));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    BvSession* aSession = aSignedIn.Session.get();
    const std::string aModel = DetectLiveboxModel(aSession);
    const BvWifiRecord aLivebox = GetLiveboxWifiStatus(LiveboxInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return RequestReply(aSession, iPath, iArgs); },
        aModel));
    // The repeaters are the window's: the companion shows the router's column.
    const std::vector<BvWifiRecord> aRecords = WifiGlobalStatus(aLivebox, {});
    std::cout << DumpIndented(WifiGlobalStatusJson(aRecords, aModel), 2) << '\n';
    return CLI_OK;
}
