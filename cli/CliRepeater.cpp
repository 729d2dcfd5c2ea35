#include "CliRepeater.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLogSecrets.h"
#include "Cli.h"
#include "CliSession.h"

#include <QString>

#include <iostream>

namespace
{
// " (reason)" or nothing; what a repeater sent never steers the terminal.
std::string Reason(const std::string& iReason)
{
    return iReason.empty() ? std::string() : " (" + EscapeControls(MaskSecrets(iReason)) + ")";
}

bool SameKey(const std::string& iA, const std::string& iB)
{
    return QString::fromStdString(iA).compare(QString::fromStdString(iB), Qt::CaseInsensitive) == 0;
}
}

CliRepeaterList CliListRepeaters(BvSession& iRouter)
{
    const BvReply aReply = CallDevices(iRouter);
    if (!aReply.ok())
        return { {}, CliRequestFailed("Devices:get", aReply) };
    BvConf::loadMacAddrTable();
    CliRepeaterList aList { {}, CLI_OK };
    for (const Json& aRecord : aReply._result)
    {
        if (!IsListedDevice(aRecord))
            continue;
        std::optional<BvRepeaterDevice> aDevice = RepeaterDeviceOf(aRecord);
        if (!aDevice)
            continue;
        bool aKnown = false;
        for (const CliRepeater& aRepeater : aList.Repeaters)
            aKnown = aKnown || aRepeater.Device.Key == aDevice->Key;
        if (aKnown)
            continue;
        std::optional<std::string> aName = LocalDeviceName(BvConf::MacAddrTable, aDevice->PhysAddress);
        if (!aName || aName->empty())
            aName = DefaultRepeaterName(aList.Repeaters.size());
        aList.Repeaters.push_back({ std::move(*aDevice), std::move(*aName) });
    }
    return aList;
}

void CliSignOut::operator()(BvSession* iSession) const
{
    if (iSession)
        iSession->close();
    delete iSession;
}

CliRepeaterSignin CliSigninRepeater(const CliRepeater& iRepeater)
{
    CliRepeaterSession aSession(new BvSession(RepeaterUrl(iRepeater.Device.Address.value_or(std::string())),
                                              iRepeater.Name));
    BvSignin aOutcome = aSession->signinOutcome(true);
    if (!aOutcome.ok())
        aSession.reset();
    return { std::move(aSession), std::move(aOutcome) };
}

CliRepeaterSignedIn CliOpenRepeater(BvSession& iRouter, const std::string& iKey)
{
    CliRepeaterList aList = CliListRepeaters(iRouter);
    if (aList.Exit != CLI_OK)
        return { nullptr, aList.Exit };
    const CliRepeater* aFound = nullptr;
    for (const CliRepeater& aRepeater : aList.Repeaters)
        if (!aFound && SameKey(aRepeater.Device.Key, iKey))
            aFound = &aRepeater;
    if (!aFound)
    {
        std::cerr << "belvane-cli: the router lists no repeater with the key \"" << EscapeControls(iKey) << "\".\n";
        return { nullptr, CLI_REQUEST_FAILED };
    }
    const std::string aWho = "the repeater " + EscapeControls(aFound->Name) + " (" + EscapeControls(aFound->Device.Key) + ")";
    if (!aFound->isActive())
    {
        std::cerr << "belvane-cli: " << aWho << " is inactive.\n";
        return { nullptr, CLI_UNREACHABLE };
    }
    CliRepeaterSignin aSignin = CliSigninRepeater(*aFound);
    const std::string aAt = " at " + EscapeControls(RepeaterUrl(*aFound->Device.Address));
    switch (aSignin.Outcome._code)
    {
    case BvSigninCode::SignedIn:
        return { std::move(aSignin.Session), CLI_OK };
    case BvSigninCode::Refused:
        std::cerr << "belvane-cli: " << aWho << " refused the password (user \"" << EscapeControls(BvConf::LiveboxUser)
                  << "\").\n";
        return { nullptr, CLI_PASSWORD_REFUSED };
    case BvSigninCode::LockedOut:
        std::cerr << "belvane-cli: " << aWho << " refuses sign-in for " << aSignin.Outcome._wait.count()
                  << " s after too many failed attempts; try again later.\n";
        return { nullptr, CLI_PASSWORD_REFUSED };
    case BvSigninCode::Unreachable:
        std::cerr << "belvane-cli: " << aWho << aAt << " cannot be reached" << Reason(aSignin.Outcome._reason) << ".\n";
        return { nullptr, CLI_UNREACHABLE };
    case BvSigninCode::Failed:
        break;
    }
    std::cerr << "belvane-cli: the sign-in to " << aWho << aAt << " failed" << Reason(aSignin.Outcome._reason) << ".\n";
    return { nullptr, CLI_REQUEST_FAILED };
}
