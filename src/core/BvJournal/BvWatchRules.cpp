/*
 * Converts watch rules between their in-memory form, JSON and the settings file's text, checks
 * them, and decides which journal entries call for a rule's actions. Loading runs
 * LoadWatchSettings, then ReadWatchSettingsText, then ReadWatchSettings, then ReadWatchRule, which
 * turns trigger and action texts into values through the two name tables and then asks CheckRule.
 * Saving reads the same tables the other way through WatchRuleJson and WatchSettingsJson. A rule
 * that does not read is dropped and reported while the other rules still load. RuleMatches and
 * RuleSummary work on rules already read.
 */
#include "core/BvJournal/BvWatchRules.h"

#include "core/BvTools/BvPrivateFile.h"

#include <QUrl>

#include <array>
#include <functional>
#include <limits>

namespace
{
// Both directions, value to text and text to value, search this one table, so the text written for
// a trigger is the text read back.
struct TriggerName
{
    BvRuleTrigger When;
    std::string_view Text;
};

constexpr std::array<TriggerName, 5> TRIGGER_NAMES { {
    { BvRuleTrigger::NewDevice, "new-device" },
    { BvRuleTrigger::Joins, "joins" },
    { BvRuleTrigger::Leaves, "leaves" },
    { BvRuleTrigger::Moves, "moves" },
    { BvRuleTrigger::MovesTo, "moves-to" },
} };

struct ActionName
{
    BvActionKind Kind;
    std::string_view Text;
};

// Each kind appears once, so ReadAction and ActionKindText each find at most one row.
constexpr std::array<ActionName, 3> ACTION_NAMES { {
    { BvActionKind::Notify, "notify" },
    { BvActionKind::Command, "command" },
    { BvActionKind::Post, "post" },
} };

bool IsWebUrl(const std::string& iUrl)
{
    const QUrl aUrl(QString::fromStdString(iUrl), QUrl::StrictMode);
    return aUrl.isValid() && (aUrl.scheme() == QLatin1String("http") || aUrl.scheme() == QLatin1String("https"))
        && !aUrl.host().isEmpty();
}

// The "type" text picks the kind. A command then reads "command", and a post reads "url". Fields
// that belong to other kinds are ignored, so a "url" on a notify action is lost. Content checks
// such as an empty command or a bad URL are left to CheckRule.
std::optional<BvRuleAction> ReadAction(const Json& iAction, std::string& oError)
{
    BvRuleAction aAction;
    const std::string aType = JsonString(iAction, "type");
    bool aKnown = false;
    for (const ActionName& aName : ACTION_NAMES)
        if (aName.Text == aType)
        {
            aAction.Kind = aName.Kind;
            aKnown = true;
        }
    if (!aKnown)
    {
        oError = "unknown action type \"" + aType + "\"";
        return std::nullopt;
    }
    if (aAction.Kind == BvActionKind::Command)
        for (const Json& aWord : JsonArray(iAction, "command"))
        {
            // A non-text word refuses the whole action rather than being converted: ["sleep", 5]
            // fails.
            if (!aWord.is_string())
            {
                oError = "a command is a list of texts";
                return std::nullopt;
            }
            aAction.Command.push_back(aWord.get<std::string>());
        }
    if (aAction.Kind == BvActionKind::Post)
        aAction.Url = JsonString(iAction, "url");
    return aAction;
}
}

// A value missing from the table gives the empty view, which RuleTriggerFromText would then refuse
// on reading.
std::string_view RuleTriggerText(BvRuleTrigger iWhen)
{
    for (const TriggerName& aName : TRIGGER_NAMES)
        if (aName.When == iWhen)
            return aName.Text;
    return {};
}

// The match is exact and case-sensitive, so "Joins" gives nullopt.
std::optional<BvRuleTrigger> RuleTriggerFromText(std::string_view iText)
{
    for (const TriggerName& aName : TRIGGER_NAMES)
        if (aName.Text == iText)
            return aName.When;
    return std::nullopt;
}

std::string_view ActionKindText(BvActionKind iKind)
{
    for (const ActionName& aName : ACTION_NAMES)
        if (aName.Kind == iKind)
            return aName.Text;
    return {};
}

// Returns only the first problem, in this order, or the empty string when the rule can be kept. A
// "moves-to" rule with no repeater and no actions reports only the repeater.
std::string CheckRule(const BvWatchRule& iRule)
{
    if (iRule.When == BvRuleTrigger::MovesTo && iRule.Repeater.empty())
        return "\"moves-to\" needs a repeater";
    if (iRule.When == BvRuleTrigger::NewDevice && !iRule.Device.empty())
        return "\"new-device\" is about devices nobody knows yet: it takes no device";
    if (iRule.Actions.empty())
        return "a rule needs at least one action";
    for (const BvRuleAction& aAction : iRule.Actions)
    {
        // A first word of "" is refused like an empty list, because the first word is the program
        // to run.
        if (aAction.Kind == BvActionKind::Command && (aAction.Command.empty() || aAction.Command.front().empty()))
            return "a command needs a program";
        if (aAction.Kind == BvActionKind::Post && !IsWebUrl(aAction.Url))
            return "\"" + aAction.Url + "\" is not an http:// or https:// URL";
    }
    return {};
}

// Writes the form ReadWatchRule reads back. An empty device or repeater is left out, and each
// action carries only its own kind's field, so a Command list on a Post action is not written.
Json WatchRuleJson(const BvWatchRule& iRule)
{
    Json aRule = Json::object();
    aRule["id"] = iRule.Id;
    aRule["when"] = std::string(RuleTriggerText(iRule.When));
    if (!iRule.Device.empty())
        aRule["device"] = iRule.Device;
    if (!iRule.Repeater.empty())
        aRule["repeater"] = iRule.Repeater;
    Json aActions = Json::array();
    for (const BvRuleAction& aAction : iRule.Actions)
    {
        Json aOne = Json::object();
        aOne["type"] = std::string(ActionKindText(aAction.Kind));
        if (aAction.Kind == BvActionKind::Command)
            aOne["command"] = aAction.Command;
        if (aAction.Kind == BvActionKind::Post)
            aOne["url"] = aAction.Url;
        aActions.push_back(std::move(aOne));
    }
    aRule["actions"] = std::move(aActions);
    return aRule;
}

Json WatchSettingsJson(const BvWatchSettings& iSettings)
{
    Json aObject = Json::object();
    aObject["close_to_tray"] = iSettings.CloseToTray;
    Json aRules = Json::array();
    for (const BvWatchRule& aRule : iSettings.Rules)
        aRules.push_back(WatchRuleJson(aRule));
    aObject["rules"] = std::move(aRules);
    return aObject;
}

std::optional<BvWatchRule> ReadWatchRule(const Json& iRule, std::string& oError)
{
    if (!iRule.is_object())
    {
        oError = "a rule is an object";
        return std::nullopt;
    }
    BvWatchRule aRule;
    // A rule's id is how the companion names it, and the next rule takes one above the highest: an id
    // that an int cannot hold, or with nothing above it, is refused rather than cut to another rule's.
    const std::int64_t aId = JsonInt(iRule, "id");
    // With an int maximum of 2147483647, the highest id accepted is 2147483646, so NextRuleId's +1
    // still fits in an int. An id of -1 is refused.
    if (aId < 0 || aId >= std::numeric_limits<int>::max())
    {
        oError = "the id " + std::to_string(aId) + " is not a number from 0 to " + std::to_string(std::numeric_limits<int>::max() - 1);
        return std::nullopt;
    }
    aRule.Id = static_cast<int>(aId);
    const std::string aWhen = JsonString(iRule, "when");
    const std::optional<BvRuleTrigger> aTrigger = RuleTriggerFromText(aWhen);
    if (!aTrigger)
    {
        oError = "unknown \"when\": \"" + aWhen + "\"";
        return std::nullopt;
    }
    aRule.When = *aTrigger;
    // Both fields are read whatever the trigger. CheckRule refuses a device on "new-device", but a
    // repeater on another trigger is kept and never consulted by RuleMatches.
    aRule.Device = JsonString(iRule, "device");
    aRule.Repeater = JsonString(iRule, "repeater");
    for (const Json& aOne : JsonArray(iRule, "actions"))
    {
        // The first action that does not read ends the rule; ReadAction has already set oError.
        std::optional<BvRuleAction> aAction = ReadAction(aOne, oError);
        if (!aAction)
            return std::nullopt;
        aRule.Actions.push_back(std::move(*aAction));
    }
    // The check runs only after every field is read, so it sees the whole rule.
    if (std::string aProblem = CheckRule(aRule); !aProblem.empty())
    {
        oError = std::move(aProblem);
        return std::nullopt;
    }
    return aRule;
}

// Each rule stands alone: a bad one is skipped and, when oProblems is given, reported as "rule
// <id>: <reason>", so one mistake does not lose the rest.
BvWatchSettings ReadWatchSettings(const Json& iObject, std::vector<std::string>* oProblems)
{
    BvWatchSettings aSettings;
    aSettings.CloseToTray = JsonBool(iObject, "close_to_tray");
    for (const Json& aOne : JsonArray(iObject, "rules"))
    {
        std::string aError;
        if (std::optional<BvWatchRule> aRule = ReadWatchRule(aOne, aError))
            aSettings.Rules.push_back(std::move(*aRule));
        else if (oProblems)
            oProblems->push_back("rule " + std::to_string(JsonInt(aOne, "id")) + ": " + aError);
    }
    return aSettings;
}

// A parse failure, or JSON that is not an object such as an array, gives default settings. Rule
// problems are joined as "rule 3: ...; rule 7: ..." while the good rules are still returned.
// oError is written only when there is something to report, so the caller should pass it empty.
BvWatchSettings ReadWatchSettingsText(std::string_view iText, std::string* oError)
{
    std::string aReason;
    const std::optional<Json> aJson = ParseJson(iText, &aReason);
    if (!aJson || !aJson->is_object())
    {
        if (oError)
            *oError = aJson ? std::string("not a JSON object") : aReason;
        return {};
    }
    std::vector<std::string> aProblems;
    BvWatchSettings aSettings = ReadWatchSettings(*aJson, &aProblems);
    if (oError && !aProblems.empty())
    {
        *oError = aProblems.front();
        for (std::size_t aIndex = 1; aIndex < aProblems.size(); ++aIndex)
            *oError += "; " + aProblems[aIndex];
    }
    return aSettings;
}

std::string WatchSettingsText(const BvWatchSettings& iSettings)
{
    // Uses four-space indentation and a final newline.
    return DumpIndented(WatchSettingsJson(iSettings), 4) + "\n";
}

BvWatchSettings LoadWatchSettings(const std::string& iPath, std::string* oError)
{
    // A missing file returns the defaults and leaves oError untouched. A file that exists but
    // cannot be read, or is over the size limit, gives its reader's Problem.
    const BvFileText aFile = ReadBoundedFile(iPath, MAX_WATCH_RULES_BYTES);
    if (!aFile.Found)
        return {};
    if (!aFile.Text)
    {
        if (oError)
            *oError = aFile.Problem;
        return {};
    }
    return ReadWatchSettingsText(*aFile.Text, oError);
}

std::string SaveWatchSettings(const std::string& iPath, const BvWatchSettings& iSettings)
{
    return WritePrivateFile(iPath, WatchSettingsText(iSettings));
}

// Starts from 0, so an empty list gives 1 and rules 2 and 5 give 6. Gaps left by removed rules are
// not reused.
int NextRuleId(const BvWatchSettings& iSettings)
{
    int aHighest = 0;
    for (const BvWatchRule& aRule : iSettings.Rules)
        aHighest = std::max(aHighest, aRule.Id);
    return aHighest + 1;
}

// The device filter applies to joins, leaves and moves. "new-device" ignores it, and "moves-to"
// matches any device whose Moved entry names the rule's repeater as its access point's Device.
bool RuleMatches(const BvWatchRule& iRule, const BvJournalEntry& iEntry)
{
    if (iEntry.Initial)
        return false;
    const bool aDevice = iRule.Device.empty() || iRule.Device == iEntry.Key;
    switch (iRule.When)
    {
    case BvRuleTrigger::NewDevice:
        return iEntry.Kind == BvJournalKind::FirstSeen;
    case BvRuleTrigger::Joins:
        return aDevice && iEntry.Kind == BvJournalKind::Joined;
    case BvRuleTrigger::Leaves:
        return aDevice && iEntry.Kind == BvJournalKind::Left;
    case BvRuleTrigger::Moves:
        return aDevice && iEntry.Kind == BvJournalKind::Moved;
    case BvRuleTrigger::MovesTo:
        return iEntry.Kind == BvJournalKind::Moved && iEntry.AccessPoint.Device == iRule.Repeater;
    }
    // Reached only for a trigger value outside the enum.
    return false;
}

std::string RuleSummary(const BvWatchRule& iRule, const std::function<std::string(const std::string&)>& iNameOf,
                        const BvRuleSummaryWords& iWords)
{
    const auto aName = [&](const std::string& iKey) {
        const std::string aKnown = iNameOf ? iNameOf(iKey) : std::string();
        return aKnown.empty() ? iKey : aKnown;
    };
    // The words with "%1" replaced (once: a name may itself hold "%1").
    const auto aFill = [](const std::string& iWords, const std::string& iValue) {
        const std::size_t aAt = iWords.find("%1");
        // "run %1" with "ls" gives "run ls". Words without "%1" are returned unchanged.
        return aAt == std::string::npos ? iWords : iWords.substr(0, aAt) + iValue + iWords.substr(aAt + 2);
    };
    const std::string aWho = iRule.Device.empty() ? iWords.AnyDevice : aName(iRule.Device);
    std::string aText;
    switch (iRule.When)
    {
    case BvRuleTrigger::NewDevice:
        aText = iWords.NewDevice;
        break;
    case BvRuleTrigger::Joins:
        aText = aFill(iWords.Joins, aWho);
        break;
    case BvRuleTrigger::Leaves:
        aText = aFill(iWords.Leaves, aWho);
        break;
    case BvRuleTrigger::Moves:
        aText = aFill(iWords.Moves, aWho);
        break;
    case BvRuleTrigger::MovesTo:
        aText = aFill(iWords.MovesTo, aName(iRule.Repeater));
        break;
    }
    aText += ":";
    bool aFirst = true;
    for (const BvRuleAction& aAction : iRule.Actions)
    {
        aText += aFirst ? " " : ", ";
        aFirst = false;
        switch (aAction.Kind)
        {
        case BvActionKind::Notify:
            aText += iWords.Notify;
            break;
        case BvActionKind::Command:
            // A command with no words fills in the empty string, giving "run ".
            aText += aFill(iWords.Run, aAction.Command.empty() ? std::string() : aAction.Command.front());
            break;
        case BvActionKind::Post:
            aText += aFill(iWords.Post, aAction.Url);
            break;
        }
    }
    return aText;
}
