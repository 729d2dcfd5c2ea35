// belvane-cli wifi-global-status: the rows of the Wi-Fi global status dialog as JSON, the router's
// column first, then one per repeater as the window shows them.

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvReplies.h"
#include "CliActions.h"
#include "CliRepeater.h"

namespace
{
// A repeater's record: "I" when inactive, "S" when it is not accepted or its sign-in fails (nothing
// asked then), else read on its own session, which is signed out right after.
BvWifiRecord RepeaterRecord(const CliRepeater& iRepeater, const std::string& iModel)
{
    CliRepeaterSession aSession;
    if (iRepeater.isActive())
        aSession = CliSigninRepeater(iRepeater).Session;
    BvSession* aOn = aSession.get();
    return GetRepeaterWifiStatus(
        RepeaterInfoContext([aOn](const std::string& iPath, const Json& iArgs) { return RequestReply(aOn, iPath, iArgs); },
                            iModel),
        iRepeater.Name, iRepeater.isActive(), aOn != nullptr);
}
}

int RunWifiGlobalStatus(const QStringList& iArgs)
{
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("wifi-global-status"),
        Cli::tr("Prints the Wi-Fi global status of the router and its repeaters as JSON indented by 2: {\"AccessPoints\": [names],\n"
                       "\"Rows\": [{\"Interface\": row title, \"Cells\": [\"Yes\", \"No\", \"Error\", ... per access point]}]}.\n"
                       "A repeater not accepted for the router's account shows \"Not signed\" (see --trust of the repeater\n"
                       "commands). When the router's device list cannot be read, the router's column is printed alone\n"
                       "and one line on the error stream says the repeaters are missing (exit status 1).")));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const CliRouter aRouter = CliSigninWithModel();
    if (!aRouter.Session)
        return aRouter.Exit;
    const std::string& aModel = aRouter.Model;
    const BvWifiRecord aLivebox = GetLiveboxWifiStatus(LiveboxInfoContext(aRouter.request(), aModel));
    const CliRepeaterList aList = CliListRepeaters(*aRouter.Session);
    if (aList.Exit != CLI_OK)
    {
        // The router's column is known all the same; the failed request has said why.
        std::cerr << Cli::tr("belvane-cli: the repeaters are not shown: the router's device list could not be read.") << '\n';
        std::cout << DumpIndented(WifiGlobalStatusJson(WifiGlobalStatus(aLivebox, {}), aModel), 2) << '\n';
        return aList.Exit;
    }
    // The repeaters' tables follow the router's model, as in the window.
    SetRepeaterLiveboxModel(aModel);
    std::vector<BvWifiRecord> aRepeaters;
    for (const CliRepeater& aRepeater : aList.Repeaters)
        aRepeaters.push_back(RepeaterRecord(aRepeater, aModel));
    const std::vector<BvWifiRecord> aRecords = WifiGlobalStatus(aLivebox, aRepeaters);
    std::cout << DumpIndented(WifiGlobalStatusJson(aRecords, aModel), 2) << '\n';
    return CLI_OK;
}
