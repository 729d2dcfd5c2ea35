#pragma once
// What the repeater commands of belvane-cli share: the repeaters among the router's devices, named as
// the window names them, and a session on one repeater that is always signed out at the end.

#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"

#include <memory>
#include <string>
#include <vector>

// One repeater of the router's device list.
struct CliRepeater
{
    BvRepeaterDevice Device;
    std::string Name; // the local name of its MAC address, else "RW #" and its position plus one

    // Like the window's handler: an address and the router's active flag.
    bool isActive() const { return Device.Address.has_value() && Device.Active; }
};

// The repeaters of the router's "Devices:get", in the router's order, recognised as the window's device
// list recognises them (listed devices only, one per key), named from the device-name table of the
// configuration folder. On failure writes the failed request's line; Exit says why.
struct CliRepeaterList
{
    std::vector<CliRepeater> Repeaters;
    int Exit;
};
CliRepeaterList CliListRepeaters(BvSession& iRouter);

// Closes a repeater's session (its context released) before it goes.
struct CliSignOut
{
    void operator()(BvSession* iSession) const;
};
using CliRepeaterSession = std::unique_ptr<BvSession, CliSignOut>;

// Signs in to an active repeater as the window does: at "http://ADDRESS/", with the router's user and
// password, the new-session flag set, the repeater's name as the session name. The outcome as the
// session gave it; the session is null unless it signed in.
struct CliRepeaterSignin
{
    CliRepeaterSession Session;
    BvSignin Outcome;
};
CliRepeaterSignin CliSigninRepeater(const CliRepeater& iRepeater);

// The repeater with the key iKey (MAC letters in either case) among the router's devices, signed in.
// On failure writes one line and gives the exit status: no such repeater (CLI_REQUEST_FAILED), the
// repeater inactive or unreachable (CLI_UNREACHABLE), its password refused (CLI_PASSWORD_REFUSED).
struct CliRepeaterSignedIn
{
    CliRepeaterSession Session; // null unless Exit is CLI_OK
    int Exit;
};
CliRepeaterSignedIn CliOpenRepeater(BvSession& iRouter, const std::string& iKey);
