// The core's texts that the companion shows a person are each marked for its catalogue: a success
// text the core adds or rewords without its mark would be printed in English to a French reader,
// and no lupdate run over cli/ would see it.

#include "Cli.h"
#include "core/BvActionsTab/BvActionCommands.h"
#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool Marked(std::string_view iText)
{
    const auto aTexts = CliCoreTexts();
    return std::any_of(aTexts.begin(), aTexts.end(), [&](const char* iMarked) { return iText == iMarked; });
}
}

TEST(CliCoreTextsTest, EveryShownCoreTextIsMarked)
{
    std::vector<std::string> aShown;
    for (const BvActionCommand* aCommand : { &BvAction::WifiOn, &BvAction::WifiOff, &BvAction::GuestOn, &BvAction::GuestOff,
                                             &BvAction::SchedulerOn, &BvAction::SchedulerOff, &BvAction::PhoneRing })
        aShown.emplace_back(aCommand->SuccessText);
    for (const BvRepeaterCommand& aCommand : REPEATER_COMMANDS)
        aShown.emplace_back(aCommand.Success);
    for (const BvLed& aLed : LIVEBOX_LEDS)
        aShown.emplace_back(aLed.Label);

    // The texts the core makes as it runs, from routers that say yes.
    const BvCommandOutcome aReboot = RebootRepeater([](const std::string&, const Json&) { return Json { { "status", true } }; });
    ASSERT_TRUE(aReboot.Ok);
    aShown.push_back(aReboot.Text);
    const BvCallFn aYes = [](const std::string&, const Json&) { return BvReply { Json { { "status", true } }, BvFailure::None, {}, {} }; };
    for (const BvActionResult& aResult : { SetLiveboxName(aYes, "AA:BB:CC:00:00:01", "TV"), RemoveLiveboxName(aYes, "AA:BB:CC:00:00:01"),
                                           SetDeviceType(aYes, "AA:BB:CC:00:00:01", "Computer") })
    {
        ASSERT_TRUE(aResult.ok());
        aShown.push_back(aResult.Message);
    }

    for (const std::string& aText : aShown)
        EXPECT_TRUE(Marked(aText)) << '"' << aText << "\" is shown by belvane-cli but not marked in cli/CliCoreTexts.cpp";
}
