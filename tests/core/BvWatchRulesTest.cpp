// Watch rules: which entries call for a rule, which rules can be kept, and their file.

#include "core/BvJournal/BvWatchRules.h"
#include "BvTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace
{
// Two distinct device keys; REPEATER also serves as the access point device of an entry, so the
// MovesTo cases can match on it.
const std::string PHONE = "AA:00:00:00:00:02";
const std::string REPEATER = "AA:00:00:00:00:0F";

// Builds the smallest entry a rule looks at: kind, key and the access point's third field, which
// defaults to "HGW" so that an entry given no point is on a device other than REPEATER.
BvJournalEntry Entry(BvJournalKind iKind, const std::string& iKey, const std::string& iPointDevice = "HGW")
{
    BvJournalEntry aEntry;
    aEntry.Kind = iKind;
    aEntry.Key = iKey;
    aEntry.AccessPoint = { "wl0", "x", iPointDevice };
    return aEntry;
}

// Every rule gets id 1 and a single Notify action, so it passes CheckRule unless a case changes
// it; an empty Device or Repeater means the rule names no device there.
BvWatchRule Rule(BvRuleTrigger iWhen, std::string iDevice = {}, std::string iRepeater = {})
{
    BvWatchRule aRule;
    aRule.Id = 1;
    aRule.When = iWhen;
    aRule.Device = std::move(iDevice);
    aRule.Repeater = std::move(iRepeater);
    aRule.Actions = { { BvActionKind::Notify, {}, {} } };
    return aRule;
}
}

TEST(WatchRulesTest, WhichEntriesCallForARule)
{
    struct Case
    {
        BvWatchRule Rule;
        BvJournalEntry Entry;
        bool Matches;
    };
    // Each row pairs a trigger with an entry kind; for example, Joins with PHONE misses REPEATER's
    // join while Joins with no device takes it, and MovesTo fires only on a Moved entry whose
    // access point device is REPEATER.
    const Case CASES[] = {
        { Rule(BvRuleTrigger::NewDevice), Entry(BvJournalKind::FirstSeen, PHONE), true },
        { Rule(BvRuleTrigger::NewDevice), Entry(BvJournalKind::Joined, PHONE), false },
        { Rule(BvRuleTrigger::Joins, PHONE), Entry(BvJournalKind::Joined, PHONE), true },
        { Rule(BvRuleTrigger::Joins, PHONE), Entry(BvJournalKind::Joined, REPEATER), false },
        { Rule(BvRuleTrigger::Joins), Entry(BvJournalKind::Joined, REPEATER), true },
        { Rule(BvRuleTrigger::Joins, PHONE), Entry(BvJournalKind::Left, PHONE), false },
        { Rule(BvRuleTrigger::Leaves, PHONE), Entry(BvJournalKind::Left, PHONE), true },
        { Rule(BvRuleTrigger::Moves, PHONE), Entry(BvJournalKind::Moved, PHONE), true },
        { Rule(BvRuleTrigger::Moves, PHONE), Entry(BvJournalKind::Renamed, PHONE), false },
        { Rule(BvRuleTrigger::MovesTo, {}, REPEATER), Entry(BvJournalKind::Moved, PHONE, REPEATER), true },
        { Rule(BvRuleTrigger::MovesTo, {}, REPEATER), Entry(BvJournalKind::Moved, PHONE, "HGW"), false },
        { Rule(BvRuleTrigger::MovesTo, {}, REPEATER), Entry(BvJournalKind::Joined, PHONE, REPEATER), false },
    };
    for (const Case& aCase : CASES)
    {
        // The message names trigger, device, kind and key so a failing row can be found among the
        // cases.
        EXPECT_EQ(RuleMatches(aCase.Rule, aCase.Entry), aCase.Matches)
            << RuleTriggerText(aCase.Rule.When) << " " << aCase.Rule.Device << " / " << JournalKindText(aCase.Entry.Kind)
            << " " << aCase.Entry.Key;
        // What a new journal wrote of the devices already there is no news.
        BvJournalEntry aInitial = aCase.Entry;
        // Each row, the matching ones included, must stop matching once the entry is marked
        // Initial.
        aInitial.Initial = true;
        EXPECT_FALSE(RuleMatches(aCase.Rule, aInitial));
    }
}

TEST(WatchRulesTest, OnlySensibleRulesAreKept)
{
    struct Case
    {
        const char* What;
        // Turns the baseline Joins rule into the case's variant in place.
        std::function<void(BvWatchRule&)> Change;
        bool Kept;
    };
    const Case CASES[] = {
        { "a notification", [](BvWatchRule&) {}, true },
        { "no action", [](BvWatchRule& ioRule) { ioRule.Actions.clear(); }, false },
        { "a command", [](BvWatchRule& ioRule) { ioRule.Actions = { { BvActionKind::Command, { "notify-send", "$(x)" }, {} } }; }, true },
        { "a command without program", [](BvWatchRule& ioRule) { ioRule.Actions = { { BvActionKind::Command, { "" }, {} } }; }, false },
        { "an https URL", [](BvWatchRule& ioRule) { ioRule.Actions = { { BvActionKind::Post, {}, "https://hooks.example/x?token=1" } }; }, true },
        { "a file URL", [](BvWatchRule& ioRule) { ioRule.Actions = { { BvActionKind::Post, {}, "file:///etc/passwd" } }; }, false },
        { "no URL", [](BvWatchRule& ioRule) { ioRule.Actions = { { BvActionKind::Post, {}, "" } }; }, false },
        { "moves-to without repeater", [](BvWatchRule& ioRule) { ioRule.When = BvRuleTrigger::MovesTo; }, false },
        { "new-device for a device", [](BvWatchRule& ioRule) { ioRule.When = BvRuleTrigger::NewDevice; ioRule.Device = PHONE; }, false },
    };
    for (const Case& aCase : CASES)
    {
        // Every case starts from the same valid Joins rule with a notification, which the first
        // row shows is kept.
        BvWatchRule aRule = Rule(BvRuleTrigger::Joins);
        aCase.Change(aRule);
        // CheckRule returns no text for a rule it keeps; the second check writes the rule as JSON
        // and reads it back, so reading from a file must accept and refuse the same rules.
        EXPECT_EQ(CheckRule(aRule).empty(), aCase.Kept) << aCase.What;
        std::string aError;
        EXPECT_EQ(ReadWatchRule(WatchRuleJson(aRule), aError).has_value(), aCase.Kept) << aCase.What;
    }
}

TEST(WatchRulesTest, TheFileKeepsRulesAndTheTraySetting)
{
    BvScratchDir aDir("belvane-rules");
    const std::string aPath = aDir.file(WATCH_RULES_FILE).string();
    std::string aError;
    // No file: no rule, no error.
    EXPECT_EQ(LoadWatchSettings(aPath, &aError), BvWatchSettings {});
    EXPECT_TRUE(aError.empty());

    BvWatchSettings aSettings;
    aSettings.CloseToTray = true;
    aSettings.Rules.push_back(Rule(BvRuleTrigger::Joins, PHONE));
    BvWatchRule aOther = Rule(BvRuleTrigger::MovesTo, {}, REPEATER);
    aOther.Id = 7;
    aOther.Actions = { { BvActionKind::Command, { "/usr/bin/logger", "-t", "belvane" }, {} },
                       { BvActionKind::Post, {}, "http://127.0.0.1:8123/api/webhook/x" } };
    aSettings.Rules.push_back(aOther);
    // SaveWatchSettings returns an empty string when it succeeds.
    ASSERT_EQ(SaveWatchSettings(aPath, aSettings), "");
    struct stat aInfo {};
    ASSERT_EQ(::stat(aPath.c_str(), &aInfo), 0);
    // Only the permission bits are compared: the saved file must be readable and writable by its
    // owner alone.
    EXPECT_EQ(aInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(LoadWatchSettings(aPath, &aError), aSettings);
    // The next id is one above the highest saved id: rules 1 and 7 give 8.
    EXPECT_EQ(NextRuleId(aSettings), 8);
    // The lookup names the repeater's key and gives nothing for any other, so the summary shows
    // "RW #1" in place of the key.
    EXPECT_EQ(RuleSummary(aOther, [](const std::string& iKey) { return iKey == REPEATER ? "RW #1" : ""; }),
              "When any device moves to RW #1: run /usr/bin/logger, post to http://127.0.0.1:8123/api/webhook/x");
    // In another language the window gives the words; a name that holds "%1" is shown as it is.
    BvRuleSummaryWords aFrench;
    aFrench.MovesTo = "Quand un appareil passe sur %1";
    aFrench.Run = "exécuter %1";
    aFrench.Post = "envoyer à %1";
    // The lookup returns "RW %1" for every key; the summary must put that text in as it stands
    // instead of filling its "%1" a second time.
    EXPECT_EQ(RuleSummary(aOther, [](const std::string&) { return "RW %1"; }, aFrench),
              "Quand un appareil passe sur RW %1: exécuter /usr/bin/logger, envoyer à http://127.0.0.1:8123/api/webhook/x");

    // A rule that does not read is left out and named; the others stay.
    std::ofstream(aPath) << R"({"close_to_tray": false, "rules": [
        {"id": 1, "when": "joins", "actions": [{"type": "notify"}]},
        {"id": 2, "when": "arrives", "actions": [{"type": "notify"}]},
        {"id": 3, "when": "leaves", "actions": [{"type": "sms"}]}]})";
    // Rule 2 has an unknown trigger and rule 3 an unknown action kind, so only rule 1 is kept and
    // the error names both rules it dropped.
    const BvWatchSettings aRead = LoadWatchSettings(aPath, &aError);
    ASSERT_EQ(aRead.Rules.size(), 1u);
    EXPECT_NE(aError.find("rule 2"), std::string::npos) << aError;
    EXPECT_NE(aError.find("rule 3"), std::string::npos) << aError;

    // An id an int cannot hold, or one with no id above it, would become another rule's or overflow
    // the next rule's.
    std::ofstream(aPath) << R"({"rules": [
        {"id": 4294967297, "when": "joins", "actions": [{"type": "notify"}]},
        {"id": 2147483647, "when": "joins", "actions": [{"type": "notify"}]},
        {"id": -3, "when": "joins", "actions": [{"type": "notify"}]},
        {"id": 2147483646, "when": "leaves", "actions": [{"type": "notify"}]}]})";
    // 4294967297 does not fit an int, 2147483647 would leave no next id, and -3 is refused; only
    // 2147483646 stays, and it makes 2147483647 the next id.
    const BvWatchSettings aIds = LoadWatchSettings(aPath, &aError);
    ASSERT_EQ(aIds.Rules.size(), 1u) << aError;
    EXPECT_EQ(aIds.Rules.front().Id, 2147483646);
    EXPECT_NE(aError.find("rule 4294967297: the id 4294967297 is not a number"), std::string::npos) << aError;
    EXPECT_NE(aError.find("rule 2147483647"), std::string::npos) << aError;
    EXPECT_NE(aError.find("rule -3"), std::string::npos) << aError;
    EXPECT_EQ(NextRuleId(aIds), 2147483647);

    std::ofstream(aPath) << "{ not json";
    // Text that does not parse gives default settings and a non-empty error.
    EXPECT_EQ(LoadWatchSettings(aPath, &aError), BvWatchSettings {});
    EXPECT_FALSE(aError.empty());
}

TEST(WatchRulesTest, AFileThatNoSaveWroteIsNotRead)
{
    BvScratchDir aDir("belvane-rules");
    const std::string aPath = aDir.file(WATCH_RULES_FILE).string();
    // Valid rules, padded past what a rules file holds.
    std::ofstream(aPath) << R"({"close_to_tray": true, "rules": [], "padding": ")" << std::string(MAX_WATCH_RULES_BYTES, 'x') << "\"}";
    std::string aError;
    EXPECT_EQ(LoadWatchSettings(aPath, &aError), BvWatchSettings {});
    EXPECT_NE(aError.find("larger than"), std::string::npos) << aError;

    // A link to a device that never ends is refused at once, not read until memory runs out.
    std::filesystem::remove(aPath);
    // The rules path now links to /dev/zero; loading must refuse it as not a regular file rather
    // than read from it.
    std::filesystem::create_symlink("/dev/zero", aPath);
    aError.clear();
    EXPECT_EQ(LoadWatchSettings(aPath, &aError), BvWatchSettings {});
    EXPECT_EQ(aError, "not a regular file");
}
