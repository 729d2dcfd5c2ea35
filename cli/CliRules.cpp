// belvane-cli rules: lists, adds and removes the watch rules of the configuration folder.

#include "core/BvConfig/BvConf.h"
#include "core/BvJournal/BvWatchRules.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvJson.h"
#include "Cli.h"

#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace
{
CliSyntax RulesSyntax()
{
    return {
        .Command = QStringLiteral("rules"),
        .Arguments = QString(),
        .Description = QStringLiteral(
            "Lists the watch rules (WatchRules.txt in the configuration folder) as JSON, or adds or removes one.\n"
            "A rule watches for WHEN: \"new-device\" (a device never seen before), \"joins\", \"leaves\" or\n"
            "\"moves\" (of the device given with --device, or of any device), \"moves-to\" (any device moving to\n"
            "an access point of the repeater given with --repeater). Its actions: --notify (a desktop\n"
            "notification from the window), --command (a program and its arguments, split into words at\n"
            "blanks, double quotes keeping a word with blanks together, and run without a shell: the entry\n"
            "comes as JSON on its standard input and as BELVANE_* environment variables, never in its\n"
            "command line), --post (the entry as JSON, posted to an http:// or https:// URL). The window and\n"
            "the watcher take changes at their next entry."),
        .Positionals = {},
        .Options = {
            QCommandLineOption(QStringLiteral("add"), QStringLiteral("add a rule watching for WHEN; prints it as JSON"), QStringLiteral("WHEN")),
            QCommandLineOption(QStringLiteral("remove"), QStringLiteral("remove the rule with this id"), QStringLiteral("ID")),
            QCommandLineOption(QStringLiteral("device"), QStringLiteral("the device a rule watches (its key)"), QStringLiteral("KEY")),
            QCommandLineOption(QStringLiteral("repeater"), QStringLiteral("the repeater of a \"moves-to\" rule (its key)"), QStringLiteral("KEY")),
            QCommandLineOption(QStringLiteral("notify"), QStringLiteral("action: a desktop notification")),
            QCommandLineOption(QStringLiteral("command"), QStringLiteral("action: run this command line (may be given several times)"),
                               QStringLiteral("LINE")),
            QCommandLineOption(QStringLiteral("post"), QStringLiteral("action: post the entry to this URL (may be given several times)"),
                               QStringLiteral("URL")),
        },
        .Epilogue = QStringLiteral("Exit status: 0 success, 1 no rule with that id or a rules file that cannot be read or\n"
                                   "written, 64 bad usage (a rule that cannot be kept says why)."),
        .MaxArguments = 0,
    };
}

std::string RulesPath()
{
    return (std::filesystem::path(BvConf::getConfigDirectory()) / WATCH_RULES_FILE).string();
}

int Fail(const std::string& iText)
{
    std::cerr << "belvane-cli rules: " << EscapeControls(iText) << "\n";
    return CLI_REQUEST_FAILED;
}
}

int RunRules(const QStringList& iArgs)
{
    CliParser aParser(RulesSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::optional<std::string> aAdd = aParser.value(QStringLiteral("add"));
    const std::optional<std::string> aRemove = aParser.value(QStringLiteral("remove"));
    if (aAdd && aRemove)
        return aParser.badUsage("--add and --remove go one at a time");
    if (!aAdd)
        for (const char* aOnlyWithAdd : { "device", "repeater", "notify", "command", "post" })
            if (aParser.isSet(QString::fromLatin1(aOnlyWithAdd)))
                return aParser.badUsage("--" + std::string(aOnlyWithAdd) + " describes a rule to add: it needs --add");

    const std::string aPath = RulesPath();
    std::string aProblem;
    BvWatchSettings aSettings = LoadWatchSettings(aPath, &aProblem);
    if (!aAdd && !aRemove)
    {
        Json aRules = Json::array();
        for (const BvWatchRule& aRule : aSettings.Rules)
            aRules.push_back(WatchRuleJson(aRule));
        std::cout << DumpIndented(aRules, 2) << '\n';
        return aProblem.empty() ? CLI_OK : Fail(aPath + ": " + aProblem);
    }
    // Rewriting a file that did not read whole would lose what it holds.
    if (!aProblem.empty())
        return Fail(aPath + ": " + aProblem + " (nothing changed)");

    if (aRemove)
    {
        bool aOk = false;
        const int aId = QString::fromStdString(*aRemove).toInt(&aOk);
        if (!aOk)
            return aParser.badUsage("the id \"" + *aRemove + "\" is not a number");
        const auto aIt = std::find_if(aSettings.Rules.begin(), aSettings.Rules.end(), [&](const BvWatchRule& iRule) { return iRule.Id == aId; });
        if (aIt == aSettings.Rules.end())
            return Fail("no rule " + std::to_string(aId));
        aSettings.Rules.erase(aIt);
        if (const std::string aError = SaveWatchSettings(aPath, aSettings); !aError.empty())
            return Fail("cannot save " + aPath + ": " + aError);
        return CLI_OK;
    }

    BvWatchRule aRule;
    const std::optional<BvRuleTrigger> aWhen = RuleTriggerFromText(*aAdd);
    if (!aWhen)
        return aParser.badUsage("unknown WHEN \"" + *aAdd + "\" (new-device, joins, leaves, moves, moves-to)");
    aRule.When = *aWhen;
    aRule.Device = aParser.value(QStringLiteral("device")).value_or(std::string());
    aRule.Repeater = aParser.value(QStringLiteral("repeater")).value_or(std::string());
    if (aParser.isSet(QStringLiteral("notify")))
        aRule.Actions.push_back({ BvActionKind::Notify, {}, {} });
    for (const std::string& aLine : aParser.values(QStringLiteral("command")))
    {
        BvRuleAction aAction { BvActionKind::Command, {}, {} };
        for (const QString& aWord : QProcess::splitCommand(QString::fromStdString(aLine)))
            aAction.Command.push_back(aWord.toStdString());
        aRule.Actions.push_back(std::move(aAction));
    }
    for (const std::string& aUrl : aParser.values(QStringLiteral("post")))
        aRule.Actions.push_back({ BvActionKind::Post, {}, aUrl });
    if (aRule.When != BvRuleTrigger::MovesTo && !aRule.Repeater.empty())
        return aParser.badUsage("--repeater goes with \"moves-to\"");
    if (const std::string aWhy = CheckRule(aRule); !aWhy.empty())
        return aParser.badUsage(aWhy);
    aRule.Id = NextRuleId(aSettings);
    aSettings.Rules.push_back(aRule);
    if (const std::string aError = SaveWatchSettings(aPath, aSettings); !aError.empty())
        return Fail("cannot save " + aPath + ": " + aError);
    std::cout << DumpIndented(WatchRuleJson(aRule), 2) << '\n';
    return CLI_OK;
}
