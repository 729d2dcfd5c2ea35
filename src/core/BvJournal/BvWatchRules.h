#pragma once
// Watch rules: which journal entries call for an action (a desktop notification, a command, an HTTP
// POST of the entry), kept with the tray setting in a file of the configuration folder.

#include "core/BvJournal/BvJournalEntry.h"
#include "core/BvTools/BvJson.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* WATCH_RULES_FILE = "WatchRules.txt";
// A larger rules file is no file the program wrote, nor a hand edit of one: it is not read.
inline constexpr std::size_t MAX_WATCH_RULES_BYTES = 1024 * 1024;

// What a rule watches for.
enum class BvRuleTrigger
{
    NewDevice, // "new-device": a device never seen before (its "first-seen" entry)
    Joins,     // "joins": a device (the rule's, or any) becomes active
    Leaves,    // "leaves"
    Moves,     // "moves": a device changes access point while active
    MovesTo,   // "moves-to": any device moves to an access point of the rule's repeater
};

enum class BvActionKind
{
    Notify,  // "notify": a desktop notification
    Command, // "command": a program run with the entry on its standard input and in its environment
    Post,    // "post": the entry as JSON, posted to a URL
};

struct BvRuleAction
{
    BvActionKind Kind = BvActionKind::Notify;
    // Command: the program, then its arguments, exactly as the user wrote them; no shell reads them.
    std::vector<std::string> Command;
    std::string Url; // Post: http:// or https://
    bool operator==(const BvRuleAction&) const = default;
};

struct BvWatchRule
{
    int Id = 0;
    BvRuleTrigger When = BvRuleTrigger::Joins;
    std::string Device;   // Joins, Leaves, Moves: the device key; empty: any device
    std::string Repeater; // MovesTo: the repeater's device key
    std::vector<BvRuleAction> Actions;
    bool operator==(const BvWatchRule&) const = default;
};

// The file's whole content.
struct BvWatchSettings
{
    bool CloseToTray = false; // closing the window hides it in the tray
    std::vector<BvWatchRule> Rules;
    bool operator==(const BvWatchSettings&) const = default;
};

std::string_view RuleTriggerText(BvRuleTrigger iWhen);
std::optional<BvRuleTrigger> RuleTriggerFromText(std::string_view iText);
std::string_view ActionKindText(BvActionKind iKind);

// Why a rule cannot be kept (no action, a command without a program, a URL that is not http or
// https, "moves-to" without a repeater, a device given to "new-device"), or the empty text.
std::string CheckRule(const BvWatchRule& iRule);

// The JSON forms: the file's object, and one rule as the companion lists it.
Json WatchRuleJson(const BvWatchRule& iRule);
Json WatchSettingsJson(const BvWatchSettings& iSettings);
// Reads a rule; nullopt with oError set when it does not hold a valid rule.
std::optional<BvWatchRule> ReadWatchRule(const Json& iRule, std::string& oError);
// Reads the file's object. Rules that do not read are left out, each named in oProblems.
BvWatchSettings ReadWatchSettings(const Json& iObject, std::vector<std::string>* oProblems = nullptr);

// The settings of the file's text: text that does not parse gives the defaults and oError says why;
// rules that do not read are left out and oError names each.
BvWatchSettings ReadWatchSettingsText(std::string_view iText, std::string* oError = nullptr);
// The file's text.
std::string WatchSettingsText(const BvWatchSettings& iSettings);

// The settings in iPath. A missing file gives the defaults without a word; one that cannot be read
// (not a regular file, over MAX_WATCH_RULES_BYTES) or does not parse gives the defaults and oError
// says why.
BvWatchSettings LoadWatchSettings(const std::string& iPath, std::string* oError = nullptr);
// Writes iPath (owner-only, replaced whole); the reason of a failure, or the empty text.
std::string SaveWatchSettings(const std::string& iPath, const BvWatchSettings& iSettings);

// The id the next rule gets: one above the highest.
int NextRuleId(const BvWatchSettings& iSettings);

// Whether the entry calls for the rule's actions. Entries of a new journal's first device list
// (Initial) call for none.
bool RuleMatches(const BvWatchRule& iRule, const BvJournalEntry& iEntry);

// The words of a rule's summary; "%1" stands for a device, a repeater, a command or an address. English
// unless the window gives their translation.
struct BvRuleSummaryWords
{
    std::string AnyDevice = "any device";
    std::string NewDevice = "When a device never seen before joins";
    std::string Joins = "When %1 joins";
    std::string Leaves = "When %1 leaves";
    std::string Moves = "When %1 moves";
    std::string MovesTo = "When any device moves to %1";
    std::string Notify = "notify";
    std::string Run = "run %1";
    std::string Post = "post to %1";
};

// One line telling what the rule does, for lists: "When AA:..:FF joins: notify, run notify-send".
// iNameOf gives a device's name for its key (empty: the key is shown).
std::string RuleSummary(const BvWatchRule& iRule, const std::function<std::string(const std::string&)>& iNameOf = {},
                        const BvRuleSummaryWords& iWords = {});
