// belvane-cli call: signs in as the window does and makes one service request, printing its result;
// with --repeater the request goes to that repeater's own web service instead.

#include "core/BvSession/BvReplies.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliRepeater.h"
#include "CliSession.h"

#include <iostream>
#include <optional>
#include <string>

namespace
{
CliSyntax CallSyntax()
{
    return {
        .Command = QStringLiteral("call"),
        .Arguments = Cli::tr("PATH [JSON-OBJECT]"),
        .Description = Cli::tr(
            "Signs in to the router of the configuration file (reusing the saved session state, as the window\n"
            "does), makes one service request and prints its result as JSON indented by 2, members in the\n"
            "order the router sent them."),
        .Positionals = {
            { Cli::tr("PATH"), Cli::tr("the service, a colon and the method, e.g. DeviceInfo:get or NeMo.Intf.lan:getMIBs") },
            { Cli::tr("JSON-OBJECT"), Cli::tr("the call's arguments, e.g. '{\"mibs\": \"gpon\"}'; none when left out") },
        },
        .Options = CliRepeaterOptions(Cli::tr("make the request")),
        .Epilogue = Cli::tr(
                        "The router context is not released at the end: the saved session state stays valid, so the next\n"
                        "call costs one check request instead of a new sign-in. A repeater's context is released at the\n"
                        "end. A reply that carries the router's \"errors\" is a failed request.\n")
            + Cli::tr(CLI_TRUST_HELP) + QStringLiteral("\n\n") + Cli::tr(CLI_REPEATER_EXITS),
        .MaxArguments = 2,
    };
}

// Makes the request on iSession and prints its result.
int CallAndPrint(BvSession& iSession, const std::string& iPath, const Json& iArgs)
{
    BvReply aReply = iSession.call(iPath, iArgs);
    // The router refuses some requests with "errors" at the top of its reply, which the session hands
    // over whole: a failure all the same.
    if (aReply.ok())
        if (const std::string aRefusal = ReplyErrors(aReply._result); !aRefusal.empty())
        {
            aReply._kind = BvFailure::RouterError;
            aReply._reason = aRefusal;
        }
    if (!aReply.ok())
        return CliRequestFailed(iPath, aReply);
    std::cout << DumpIndented(aReply._result, 2) << '\n';
    return CLI_OK;
}
}

int RunCall(const QStringList& iArgs)
{
    CliParser aParser(CallSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    if (aArgs.empty())
        return aParser.badUsage(Cli::tr("a PATH is needed"));

    std::optional<int> aBadUsage;
    const std::optional<std::string> aRepeater = CliRepeaterKey(aParser, aBadUsage);
    if (aBadUsage)
        return *aBadUsage;
    const std::string& aPath = aArgs[0];
    if (aPath.find(':') == std::string::npos || aPath.back() == ':')
        return aParser.badUsage(Cli::tr("the path \"%1\" names no method (expected SERVICE:METHOD)").arg(CliArg(aPath)));

    Json aCallArgs = Json::object();
    if (aArgs.size() == 2)
    {
        std::string aError;
        const std::optional<Json> aGiven = ParseJson(aArgs[1], &aError);
        if (!aGiven)
            return aParser.badUsage(Cli::tr("the arguments are not valid JSON: %1").arg(CliArg(aError)));
        if (!aGiven->is_object())
            return aParser.badUsage(Cli::tr("the arguments must be a JSON object, such as {\"name\": \"value\"}"));
        aCallArgs = *aGiven;
    }

    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    if (aRepeater)
    {
        // Signed out, its context released, when this goes.
        const CliRepeaterSignedIn aOnRepeater = CliOpenRepeater(*aSignedIn.Session, *aRepeater, aParser.isSet(CLI_TRUST_OPTION));
        if (!aOnRepeater.Session)
            return aOnRepeater.Exit;
        return CallAndPrint(*aOnRepeater.Session, aPath, aCallArgs);
    }
    // No close(): releasing the context would make the saved state useless for the next call.
    return CallAndPrint(*aSignedIn.Session, aPath, aCallArgs);
}
