/*
 * Carries out the device actions as router calls through an injected BvCallFn, turns each reply
 * into a BvActionResult, and keeps the local name table. Every router action passes through Act.
 * Act logs the errors the router reported, separates calls that failed from replies without
 * success, and picks the matching one of three messages. OverrideSchedule then replaces the empty
 * success text with one naming the device. The local name functions write BvConf::MacAddrTable and
 * save it straight away, but only when it changes.
 */
#include "core/BvDeviceInfoTab/BvDeviceActions.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvTools/BvLog.h"

#include <QtGlobal>

namespace
{
// Act picks one text per outcome. Only the success texts are marked for translation.
struct Messages
{
    const char* Success;
    const char* Failed;
    const char* Error;
};

BvActionResult Act(const BvCallFn& iCall, const std::string& iPath, const Json& iArgs, const Messages& iTexts)
{
    BvActionResult aResult;
    const BvReply aReply = iCall(iPath, iArgs);
    // A router that answers with its errors answered: the call failed without raising, and its
    // errors are told as every request tells them.
    WriteRouterErrorLines(aReply);
    // A reply carrying router errors is not an Error outcome. Its lines were written above, and
    // its result goes on to ReplySucceeded like any reply that arrived.
    if (!aReply.ok() && aReply._kind != BvFailure::RouterError)
    {
        Error("Error: " + aReply._reason);
        aResult.Result = BvActionResult::Error;
        aResult.Reason = aReply._reason;
        aResult.Message = iTexts.Error;
    }
    else if (ReplySucceeded(aReply._result))
    {
        aResult.Result = BvActionResult::Success;
        aResult.Message = iTexts.Success;
    }
    else
    {
        aResult.Result = BvActionResult::Failed;
        aResult.Message = iTexts.Failed;
    }
    return aResult;
}
}

// Examples: {"status":true} gives true; {"status":0} and {"status":""} give false; {"status":[1]}
// gives true; a non-object, or an object without "status", gives false. Every numeric kind is
// compared as a double against 0.0.
bool ReplySucceeded(const Json& iResult)
{
    const Json* aStatus = iResult.is_object() ? JsonMember(iResult, "status") : nullptr;
    if (!aStatus || aStatus->is_null())
        return false;
    if (aStatus->is_boolean())
        return aStatus->get<bool>();
    if (aStatus->is_number())
        return aStatus->get<double>() != 0.0;
    // empty() covers empty arrays and objects. A string is judged by its own text, so "" fails
    // while "0" succeeds.
    if (aStatus->is_string() || aStatus->is_array() || aStatus->is_object())
        return !aStatus->empty() && !(aStatus->is_string() && aStatus->get_ref<const std::string&>().empty());
    return true;
}

BvActionResult SetLiveboxName(const BvCallFn& iCall, const std::string& iKey, const std::string& iName)
{
    // For key "ABC" the path is "Devices.Device.ABC:setName" with {"name": iName}.
    return Act(iCall, "Devices.Device." + iKey + ":setName", Json { { "name", iName } },
               { QT_TRANSLATE_NOOP("BvDeviceActions", "Livebox name successfully assigned."),
                 "Set Livebox name query failed.", "Set Livebox name query error." });
}

BvActionResult RemoveLiveboxName(const BvCallFn& iCall, const std::string& iKey)
{
    return Act(iCall, "Devices.Device." + iKey + ":removeName", Json { { "source", "webui" } },
               { QT_TRANSLATE_NOOP("BvDeviceActions", "Livebox name successfully removed."),
                 "Remove Livebox name query failed.", "Remove Livebox name query error." });
}

BvActionResult SetDeviceType(const BvCallFn& iCall, const std::string& iKey, const std::string& iType)
{
    return Act(iCall, "Devices.Device." + iKey + ":setType", Json { { "type", iType } },
               { QT_TRANSLATE_NOOP("BvDeviceActions", "Type successfully assigned."), "Set type query failed.",
                 "Set type query error." });
}

BvActionResult OverrideSchedule(const BvCallFn& iCall, const std::string& iKey, bool iBlock)
{
    // Blocking sends override "Disable", which is the value ScheduleBlocked later reads back as
    // blocked.
    const Json aArgs = { { "type", "ToD" }, { "ID", iKey }, { "override", iBlock ? "Disable" : "Enable" } };
    BvActionResult aResult = Act(iCall, "Scheduler:overrideSchedule", aArgs,
                                 iBlock ? Messages { "", "Block query failed.", "Block query error." }
                                        : Messages { "", "Unblock query failed.", "Unblock query error." });
    // The success text is built here because it names the device: blocking key "AB" gives "Device
    // AB successfully blocked.".
    if (aResult.ok())
        aResult.Message = "Device " + iKey + (iBlock ? " successfully blocked." : " successfully unblocked.");
    return aResult;
}

// An identical name returns false without saving, so the file is not rewritten and the lists do
// not rename. A new key is appended at the table's end.
bool SetLocalName(const std::string& iKey, const std::string& iName)
{
    const auto aIt = BvConf::MacAddrTable.find(iKey);
    if (aIt != BvConf::MacAddrTable.end() && aIt->second == iName)
        return false;
    BvConf::MacAddrTable[iKey] = iName;
    BvConf::saveMacAddrTable();
    return true;
}

bool RemoveLocalName(const std::string& iKey)
{
    // erase returns 0 for an absent key, so nothing is saved and false is returned.
    if (!BvConf::MacAddrTable.erase(iKey))
        return false;
    BvConf::saveMacAddrTable();
    return true;
}
