// WatchRules.txt as the user, the companion or an older version may have left it: the settings read as
// the window and the companion read them, every rule kept one that can be kept, its summary and its
// matching run, the next rule's id above every other, and the text the next save writes read back to
// the same settings without a problem.

#include "BvFuzzReplies.h"
#include "core/BvJournal/BvWatchRules.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    const std::string_view aText(reinterpret_cast<const char*>(iData), iSize);
    std::string aError;
    const BvWatchSettings aRead = ReadWatchSettingsText(aText, &aError);

    const int aNext = NextRuleId(aRead);
    for (const BvWatchRule& aRule : aRead.Rules)
    {
        BvFuzzCheck(CheckRule(aRule).empty(), "a rule read is one that can be kept");
        BvFuzzCheck(aNext > aRule.Id, "the next rule's id is above every rule's");
        BvFuzzCheck(!RuleSummary(aRule, [](const std::string& iKey) { return iKey.substr(0, 3); }).empty(),
                    "every rule has a summary");
        std::string aRuleError;
        const std::optional<BvWatchRule> aListed = ReadWatchRule(WatchRuleJson(aRule), aRuleError);
        BvFuzzCheck(aListed && *aListed == aRule, "a rule as the companion lists it reads back the same");
        // The entries that could call for it: its own device, at its own repeater.
        for (const BvJournalKind aKind : JOURNAL_KINDS)
        {
            BvJournalEntry aEntry;
            aEntry.Kind = aKind;
            aEntry.Key = aRule.Device;
            aEntry.AccessPoint = { "wl0", "Wi-Fi", aRule.Repeater };
            RuleMatches(aRule, aEntry);
            aEntry.Initial = true;
            BvFuzzCheck(!RuleMatches(aRule, aEntry), "a new journal's first entries call for no rule");
        }
    }

    std::string aAgainError;
    const BvWatchSettings aAgain = ReadWatchSettingsText(WatchSettingsText(aRead), &aAgainError);
    BvFuzzCheck(aAgainError.empty(), "the written rules read without a problem");
    BvFuzzCheck(aAgain == aRead, "the written rules read back to the same settings");
    return 0;
}
