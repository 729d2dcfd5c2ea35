#pragma once
// What the action commands of belvane-cli share: the on/off switch commands run the tab's own commands
// and end as its buttons do.

#include "core/BvActionsTab/BvActionCommands.h"
#include "Cli.h"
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
    (aOutcome.Ok ? std::cout : std::cerr) << aOutcome.Text << '\n';
    return aOutcome.Ok ? CLI_OK : CLI_REQUEST_FAILED;
}

// A switch command "NAME on|off": iOn or iOff by the one argument.
inline int CliRunSwitch(const QStringList& iArgs, const QString& iName, const QString& iWhat,
                        const BvActionCommand& iOn, const BvActionCommand& iOff)
{
    CliParser aParser({
        .Command = iName,
        .Arguments = QStringLiteral("on|off"),
        .Description = QStringLiteral("Switches ") + iWhat
                       + QStringLiteral(" on or off, as the actions tab's buttons do, and prints their text."),
        .Positionals = { { QStringLiteral("on|off"), QStringLiteral("the new state") } },
        .Options = {},
        .Epilogue = QString::fromLatin1(CLI_ROUTER_EXITS),
        .MaxArguments = 1,
    });
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    if (aArgs.size() != 1 || (aArgs[0] != "on" && aArgs[0] != "off"))
        return aParser.badUsage("say on or off");
    return CliRunAction(aArgs[0] == "on" ? iOn : iOff);
}

// The parser of a command that takes no argument.
inline CliSyntax CliPlainSyntax(const QString& iName, const QString& iDescription,
                                QList<QCommandLineOption> iOptions = {})
{
    return {
        .Command = iName,
        .Arguments = {},
        .Description = iDescription,
        .Positionals = {},
        .Options = std::move(iOptions),
        .Epilogue = QString::fromLatin1(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
