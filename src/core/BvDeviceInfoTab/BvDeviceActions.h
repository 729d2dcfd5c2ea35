#pragma once
// What the device information tab and the companion change on a device: its router name, its type,
// its time-of-day override, and its local name.

#include "core/BvDeviceInfoTab/BvDevicePage.h"

#include <optional>
#include <string>

// A router call's three outcomes, each with its own message.
struct BvActionResult
{
    enum Outcome
    {
        Success,
        Failed, // a reply without success
        Error,  // the call itself failed; Reason says why
    } Result = Error;
    std::string Message; // the status or error box text
    std::string Reason;

    bool ok() const { return Result == Success; }
};

// A reply succeeds when it is not null and its "status" is present and neither false, null, 0 nor empty.
bool ReplySucceeded(const Json& iResult);

BvActionResult SetLiveboxName(const BvCallFn& iCall, const std::string& iKey, const std::string& iName);
BvActionResult RemoveLiveboxName(const BvCallFn& iCall, const std::string& iKey);
BvActionResult SetDeviceType(const BvCallFn& iCall, const std::string& iKey, const std::string& iType);
// Block (override "Disable") or unblock (override "Enable").
BvActionResult OverrideSchedule(const BvCallFn& iCall, const std::string& iKey, bool iBlock);

// The local name table (BvConf::MacAddrTable): sets or removes the name and saves the table at once.
// True when the table changed (the lists then rewrite the device's name).
bool SetLocalName(const std::string& iKey, const std::string& iName);
bool RemoveLocalName(const std::string& iKey);
