// belvane-cli call: signs in as the window does and makes one service request, printing its result.

#include "core/BvTools/BvJson.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>
#include <optional>
#include <string>

namespace
{
constexpr const char* CALL_USAGE =
    "Usage: belvane-cli call PATH [JSON-OBJECT]\n"
    "\n"
    "Signs in to the router of the configuration file (reusing the saved session state, as the window\n"
    "does), makes one service request and prints its result as JSON indented by 2, members in the\n"
    "order the router sent them.\n"
    "\n"
    "  PATH          the service, a colon and the method, e.g. DeviceInfo:get or NeMo.Intf.lan:getMIBs\n"
    "  JSON-OBJECT   the call's arguments, e.g. '{\"mibs\": \"gpon\"}'; none when left out\n"
    "  --help        show this help\n"
    "\n"
    "The router context is not released at the end: the saved session state stays valid, so the next\n"
    "call costs one check request instead of a new sign-in.\n"
    "\n"
    "Exit status: 0 success, 1 request failed, 2 password refused, 3 router unreachable, 64 bad usage.\n";

int BadUsage(const std::string& iText)
{
    std::cerr << "belvane-cli call: " << iText << " (see belvane-cli call --help)\n";
    return CLI_USAGE;
}
}

int RunCall(const std::vector<std::string>& iArgs)
{
    for (const auto& aArg : iArgs)
        if (aArg == "--help" || aArg == "-h")
        {
            std::cout << CALL_USAGE;
            return CLI_OK;
        }
    if (iArgs.empty())
        return BadUsage("a PATH is needed");
    if (iArgs.size() > 2)
        return BadUsage("too many arguments");

    const std::string& aPath = iArgs[0];
    if (aPath.find(':') == std::string::npos || aPath.back() == ':')
        return BadUsage("the path \"" + aPath + "\" names no method (expected SERVICE:METHOD)");

    Json aArgs = Json::object();
    if (iArgs.size() == 2)
    {
        std::string aError;
        const std::optional<Json> aGiven = ParseJson(iArgs[1], &aError);
        if (!aGiven)
            return BadUsage("the arguments are not valid JSON: " + aError);
        if (!aGiven->is_object())
            return BadUsage("the arguments must be a JSON object, such as {\"name\": \"value\"}");
        aArgs = *aGiven;
    }

    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;

    const BvReply aReply = aSignedIn.Session->call(aPath, aArgs);
    if (!aReply.ok())
        return CliRequestFailed(aPath, aReply);
    std::cout << DumpIndented(aReply._result, 2) << '\n';
    // No close(): releasing the context would make the saved state useless for the next call.
    return CLI_OK;
}
