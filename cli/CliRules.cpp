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
// --add and --remove take one value each, while --command and --post may be repeated. All options
// other than --add and --remove are only accepted together with --add.
CliSyntax RulesSyntax()
{
    return {
        .Command = QStringLiteral("rules"),
        .Arguments = QString(),
        .Description = Cli::tr(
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
            QCommandLineOption(QStringLiteral("add"), Cli::tr("add a rule watching for WHEN; prints it as JSON"), Cli::tr("WHEN")),
            QCommandLineOption(QStringLiteral("remove"), Cli::tr("remove the rule with this id"), Cli::tr("ID")),
            QCommandLineOption(QStringLiteral("device"), Cli::tr("the device a rule watches (its key)"), Cli::tr("KEY")),
            QCommandLineOption(QStringLiteral("repeater"), Cli::tr("the repeater of a \"moves-to\" rule (its key)"), Cli::tr("KEY")),
            QCommandLineOption(QStringLiteral("notify"), Cli::tr("action: a desktop notification")),
            QCommandLineOption(QStringLiteral("command"), Cli::tr("action: run this command line (may be given several times)"),
                               Cli::tr("LINE")),
            QCommandLineOption(QStringLiteral("post"), Cli::tr("action: post the entry to this URL (may be given several times)"),
                               Cli::tr("URL")),
        },
        .Epilogue = Cli::tr("Exit status: 0 success, 1 no rule with that id or a rules file that cannot be read or\n"
                                   "written, 64 bad usage (a rule that cannot be kept says why)."),
        .MaxArguments = 0,
    };
}

std::string RulesPath()
{
    // The path is rebuilt from the configuration folder on each call.
    return (std::filesystem::path(BvConf::getConfigDirectory()) / WATCH_RULES_FILE).string();
}

int Fail(const std::string& iText)
{
    // Every failure that is not bad usage goes through here: one prefixed line with control
    // characters escaped, returning CLI_REQUEST_FAILED.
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
    // Giving both options is refused before the rules file is read.
    if (aAdd && aRemove)
        return aParser.badUsage(Cli::tr("--add and --remove go one at a time"));
    // Without --add, any option that describes a rule is bad usage, whether the command is
    // removing or listing. For example, "rules --notify" fails before the file is read.
    if (!aAdd)
        for (const char* aOnlyWithAdd : { "device", "repeater", "notify", "command", "post" })
            if (aParser.isSet(QString::fromLatin1(aOnlyWithAdd)))
                return aParser.badUsage(Cli::tr("--%1 describes a rule to add: it needs --add").arg(QLatin1String(aOnlyWithAdd)));

    const std::string aPath = RulesPath();
    std::string aProblem;
    // The file is always loaded first. aProblem receives the reason whenever it could not be read
    // whole.
    BvWatchSettings aSettings = LoadWatchSettings(aPath, &aProblem);
    if (!aAdd && !aRemove)
    {
        Json aRules = Json::array();
        for (const BvWatchRule& aRule : aSettings.Rules)
            aRules.push_back(WatchRuleJson(aRule));
        std::cout << DumpIndented(aRules, 2) << '\n';
        // The listing prints the rules that did load, even when there is a problem. It then
        // reports the problem and fails, so stdout still holds a JSON array while the exit status
        // says the file was not read whole.
        return aProblem.empty() ? CLI_OK : Fail(aPath + ": " + aProblem);
    }
    // Rewriting a file that did not read whole would lose what it holds.
    if (!aProblem.empty())
        return Fail(Cli::tr("%1: %2 (nothing changed)").arg(CliArg(aPath), CliArg(aProblem)).toStdString());

    if (aRemove)
    {
        bool aOk = false;
        // toInt must accept the whole text, so an id such as "3a" or "" is bad usage, not "no
        // rule".
        const int aId = QString::fromStdString(*aRemove).toInt(&aOk);
        if (!aOk)
            return aParser.badUsage(Cli::tr("the id \"%1\" is not a number").arg(CliArg(*aRemove)));
        // Only the first rule with that id is erased.
        const auto aIt = std::find_if(aSettings.Rules.begin(), aSettings.Rules.end(), [&](const BvWatchRule& iRule) { return iRule.Id == aId; });
        if (aIt == aSettings.Rules.end())
            return Fail(Cli::tr("no rule %1").arg(aId).toStdString());
        aSettings.Rules.erase(aIt);
        if (const std::string aError = SaveWatchSettings(aPath, aSettings); !aError.empty())
            return Fail(Cli::tr("cannot save %1: %2").arg(CliArg(aPath), CliArg(aError)).toStdString());
        // A successful removal prints nothing.
        return CLI_OK;
    }

    BvWatchRule aRule;
    // An unknown WHEN is refused before any action is built.
    const std::optional<BvRuleTrigger> aWhen = RuleTriggerFromText(*aAdd);
    if (!aWhen)
        return aParser.badUsage(Cli::tr("unknown WHEN \"%1\" (new-device, joins, leaves, moves, moves-to)").arg(CliArg(*aAdd)));
    aRule.When = *aWhen;
    // A missing --device or --repeater becomes an empty string. An empty Repeater passes the
    // moves-to check below.
    aRule.Device = aParser.value(QStringLiteral("device")).value_or(std::string());
    aRule.Repeater = aParser.value(QStringLiteral("repeater")).value_or(std::string());
    if (aParser.isSet(QStringLiteral("notify")))
        aRule.Actions.push_back({ BvActionKind::Notify, {}, {} });
    for (const std::string& aLine : aParser.values(QStringLiteral("command")))
    {
        BvRuleAction aAction { BvActionKind::Command, {}, {} };
        // splitCommand splits at blanks and keeps double-quoted text together. For example,
        // notify-send "New device" gives the two words notify-send and New device.
        for (const QString& aWord : QProcess::splitCommand(QString::fromStdString(aLine)))
            aAction.Command.push_back(aWord.toStdString());
        aRule.Actions.push_back(std::move(aAction));
    }
    for (const std::string& aUrl : aParser.values(QStringLiteral("post")))
        aRule.Actions.push_back({ BvActionKind::Post, {}, aUrl });
    // This check runs before CheckRule, so a --repeater with any other trigger gets this message.
    if (aRule.When != BvRuleTrigger::MovesTo && !aRule.Repeater.empty())
        return aParser.badUsage(Cli::tr("--repeater goes with \"moves-to\""));
    // Any reason from CheckRule stops the add before an id is taken or the file is written.
    if (const std::string aWhy = CheckRule(aRule); !aWhy.empty())
        return aParser.badUsage(aWhy); // the core's reason, as it stands
    // The id is assigned only once every check has passed, and the JSON printed below includes it.
    aRule.Id = NextRuleId(aSettings);
    aSettings.Rules.push_back(aRule);
    // If the save fails, the rule is not printed and the command fails.
    if (const std::string aError = SaveWatchSettings(aPath, aSettings); !aError.empty())
        return Fail(Cli::tr("cannot save %1: %2").arg(CliArg(aPath), CliArg(aError)).toStdString());
    std::cout << DumpIndented(WatchRuleJson(aRule), 2) << '\n';
    return CLI_OK;
}
