#pragma once
// What the action commands of belvane-cli share: the on/off switch commands run the tab's own commands
// and end as its buttons do.

#include "core/BvActionsTab/BvActionCommands.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "Cli.h"
#include "CliRepeater.h"
#include "CliSession.h"

#include <iostream>
#include <optional>
#include <string>

// Signs in, runs iCommand and prints its success text (status 0) or writes its failure text on the
// error stream (status 1).
inline int CliRunAction(const BvActionCommand& iCommand)
{
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    const BvActionOutcome aOutcome = RunAction(aSignedIn.Session.get(), iCommand);
    // The success text is shown to the person; the failure text is an error line, as it stands.
    if (aOutcome.Ok)
        std::cout << CliShown(aOutcome.Text) << '\n';
    else
        std::cerr << aOutcome.Text << '\n';
    return aOutcome.Ok ? CLI_OK : CLI_REQUEST_FAILED;
}

// Signs in to the repeater iKey, runs its command iName (REPEATER_COMMANDS) and prints its success text
// (status 0) or writes its failure text on the error stream (status 1).
inline int CliRunRepeaterCommand(const std::string& iKey, bool iTrust, std::string_view iName)
{
    // Signed out, its context released, when this goes.
    const CliRepeaterSignedIn aOnRepeater = CliOpenRepeaterByKey(iKey, iTrust);
    if (!aOnRepeater.Session)
        return aOnRepeater.Exit;
    const BvCommandOutcome aOutcome = RunRepeaterCommand(aOnRepeater.request(), *FindRepeaterCommand(iName));
    if (aOutcome.Ok)
        std::cout << CliShown(aOutcome.Text) << '\n';
    else
        std::cerr << aOutcome.Text << '\n';
    return aOutcome.Ok ? CLI_OK : CLI_REQUEST_FAILED;
}

// The repeater commands of a switch: the REPEATER_COMMANDS names for on and off.
struct CliRepeaterSwitch
{
    std::string_view On;
    std::string_view Off;
};

// A switch command "NAME on|off": iOn or iOff by the one argument; with iRepeater, --repeater KEY runs
// the repeater tab's command instead. iDescription is the shown description of the command.
inline int CliRunSwitch(const QStringList& iArgs, const QString& iName, const QString& iDescription,
                        const BvActionCommand& iOn, const BvActionCommand& iOff,
                        std::optional<CliRepeaterSwitch> iRepeater = std::nullopt)
{
    CliParser aParser({
        .Command = iName,
        .Arguments = QStringLiteral("on|off"),
        .Description = iDescription
                       + (iRepeater ? QLatin1Char('\n') + Cli::tr("With --repeater, on that repeater, as its tab's buttons do.") : QString()),
        .Positionals = { { QStringLiteral("on|off"), Cli::tr("the new state") } },
        .Options = iRepeater ? CliRepeaterOptions(Cli::tr("switch")) : QList<QCommandLineOption> {},
        .Epilogue = iRepeater ? Cli::tr(CLI_TRUST_HELP) + QStringLiteral("\n\n") + Cli::tr(CLI_REPEATER_EXITS)
                              : Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 1,
    });
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    if (aArgs.size() != 1 || (aArgs[0] != "on" && aArgs[0] != "off"))
        return aParser.badUsage(Cli::tr("say on or off"));
    const bool aOn = aArgs[0] == "on";
    if (iRepeater)
    {
        std::optional<int> aBadUsage;
        if (const std::optional<std::string> aKey = CliRepeaterKey(aParser, aBadUsage); aBadUsage)
            return *aBadUsage;
        else if (aKey)
            return CliRunRepeaterCommand(*aKey, aParser.isSet(CLI_TRUST_OPTION), aOn ? iRepeater->On : iRepeater->Off);
    }
    return CliRunAction(aOn ? iOn : iOff);
}

// The parser of a command that takes no argument.
inline CliSyntax CliPlainSyntax(const QString& iName, const QString& iDescription,
                                QList<QCommandLineOption> iOptions = {}, bool iOnRepeater = false)
{
    return {
        .Command = iName,
        .Arguments = {},
        .Description = iDescription,
        .Positionals = {},
        .Options = std::move(iOptions),
        .Epilogue = iOnRepeater ? Cli::tr(CLI_TRUST_HELP) + QStringLiteral("\n\n") + Cli::tr(CLI_REPEATER_EXITS)
                                : Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
