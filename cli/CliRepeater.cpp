/*
 * Finds the repeaters in the router's device list, decides which ones may receive the router's
 * account, and opens sessions on them. CliOpenRepeaterByKey signs in to the router with its model
 * and sets that model for the repeater tables. CliOpenRepeater then lists the repeaters with
 * CliListRepeaters, picks one by key, requires it to be active and accepted (accepting it when
 * iTrust is set), and signs in through CliSigninRepeater. Repeater sessions are held by unique_ptr
 * with the CliSignOut deleter, so dropping the holder closes the session before deleting it. Each
 * failure writes one line to stderr and returns a null session with an exit status.
 */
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

// Both keys go through QString so the comparison ignores letter case. For example,
// "aa:bb:cc:dd:ee:ff" matches "AA:BB:CC:DD:EE:FF".
bool SameKey(const std::string& iA, const std::string& iB)
{
    return QString::fromStdString(iA).compare(QString::fromStdString(iB), Qt::CaseInsensitive) == 0;
}
}

bool CliRepeater::isAccepted() const
{
    // Acceptance is looked up in the configuration on every call. After trustRepeater, the same
    // CliRepeater object reports accepted without being rebuilt.
    return BvConf::isRepeaterTrusted(Device.Key);
}

QList<QCommandLineOption> CliRepeaterOptions(const QString& iWhat)
{
    // iWhat fills %1 at the start of --repeater's help. --repeater takes a KEY value, while
    // --trust is a plain flag.
    return {
        QCommandLineOption(CLI_REPEATER_OPTION,
                           Cli::tr("%1 on the repeater with this device key (see belvane-cli repeaters),\n"
                                   "signed in with the router's account on a new session of its own").arg(iWhat),
                           Cli::tr("KEY")),
        QCommandLineOption(CLI_TRUST_OPTION,
                           Cli::tr("accept that repeater for the router's account (kept in the configuration)")),
    };
}

BvRequestFn CliRepeaterSignedIn::request() const
{
    BvSession* aSession = Session.get();
    // The lambda captures the raw pointer, not the owner, so the returned function must not
    // outlive this CliRepeaterSignedIn. With a null session it returns a null Json instead of
    // calling through the pointer.
    return [aSession](const std::string& iPath, const Json& iArgs) { return aSession ? aSession->request(iPath, iArgs) : Json(); };
}

std::optional<std::string> CliRepeaterKey(const CliParser& iParser, std::optional<int>& oExit)
{
    const std::optional<std::string> aKey = iParser.value(CLI_REPEATER_OPTION);
    // A missing --repeater is allowed, but an empty one is not, and --trust alone is refused. The
    // key is returned even when oExit is set, so callers must test oExit first.
    if (aKey && aKey->empty())
        oExit = iParser.badUsage(Cli::tr("the --repeater key is empty"));
    else if (!aKey && iParser.isSet(CLI_TRUST_OPTION))
        oExit = iParser.badUsage(Cli::tr("--trust goes with --repeater KEY"));
    return aKey;
}

CliRepeaterSignedIn CliOpenRepeaterByKey(const std::string& iKey, bool iTrust)
{
    CliRouter aRouter = CliSigninWithModel();
    // When the router sign-in fails, its exit status is passed through with an empty model and
    // name. The line has already been written.
    if (!aRouter.Session)
        return { nullptr, aRouter.Exit, {}, {} };
    // The repeater's tables follow the router's model, as in the window.
    SetRepeaterLiveboxModel(aRouter.Model);
    // The model is copied into the result whether or not the repeater opened.
    CliRepeaterSignedIn aOpened = CliOpenRepeater(*aRouter.Session, iKey, iTrust);
    aOpened.Model = aRouter.Model;
    return aOpened;
}

CliRepeaterList CliListRepeaters(BvSession& iRouter)
{
    const BvReply aReply = CallDevices(iRouter);
    // A failed Devices:get writes its line through CliRequestFailed and gives an empty list
    // carrying that exit status.
    if (!aReply.ok())
        return { {}, CliRequestFailed("Devices:get", aReply) };
    // The MAC name table is reloaded before names are chosen, so LocalDeviceName sees the
    // configuration folder's current table.
    BvConf::loadMacAddrTable();
    CliRepeaterList aList { {}, CLI_OK };
    for (const Json& aRecord : aReply._result)
    {
        if (!IsListedDevice(aRecord))
            continue;
        std::optional<BvRepeaterDevice> aDevice = RepeaterDeviceOf(aRecord);
        if (!aDevice)
            continue;
        // The linear scan drops any later record whose key is already kept, so the first record
        // for a key wins and the router's order is kept.
        bool aKnown = false;
        for (const CliRepeater& aRepeater : aList.Repeaters)
            aKnown = aKnown || aRepeater.Device.Key == aDevice->Key;
        if (aKnown)
            continue;
        std::optional<std::string> aName = LocalDeviceName(BvConf::MacAddrTable, aDevice->PhysAddress);
        // The default name uses the count of repeaters kept so far, not the record's index. If two
        // repeaters were kept before, an unnamed third one gets DefaultRepeaterName(2).
        if (!aName || aName->empty())
            aName = DefaultRepeaterName(aList.Repeaters.size());
        aList.Repeaters.push_back({ std::move(*aDevice), std::move(*aName) });
    }
    return aList;
}

void CliSignOut::operator()(BvSession* iSession) const
{
    // The session is closed before it is deleted so the repeater releases its context. With a null
    // pointer nothing is closed, and deleting null does nothing.
    if (iSession)
        iSession->close();
    delete iSession;
}

CliRepeaterSignin CliSigninRepeater(const CliRepeater& iRepeater)
{
    BvSignin aOutcome;
    // This check runs before any network step, so the router's password never goes to a repeater
    // that is not accepted.
    if (!iRepeater.isAccepted())
    {
        aOutcome._reason = Cli::tr("not accepted for the router's account").toStdString();
        return { nullptr, std::move(aOutcome) };
    }
    // A missing address is passed as an empty string. If RepeaterUrl gives nothing, the outcome
    // says there is no IPv4 address.
    const std::optional<std::string> aUrl = RepeaterUrl(iRepeater.Device.Address.value_or(std::string()));
    if (!aUrl)
    {
        aOutcome._reason = Cli::tr("no IPv4 address").toStdString();
        return { nullptr, std::move(aOutcome) };
    }
    // A repeater may call itself anything: its session keeps no state file that could meet the router's.
    BvSessionOptions aOptions;
    aOptions._keepState = false;
    CliRepeaterSession aSession(new BvSession(*aUrl, iRepeater.Name, aOptions));
    aOutcome = aSession->signinOutcome(true);
    // A failed sign-in resets the session here, and the deleter closes it. The caller gets a null
    // session together with the outcome's code and reason.
    if (!aOutcome.ok())
        aSession.reset();
    return { std::move(aSession), std::move(aOutcome) };
}

CliRepeaterSignedIn CliOpenRepeater(BvSession& iRouter, const std::string& iKey, bool iTrust)
{
    CliRepeaterList aList = CliListRepeaters(iRouter);
    if (aList.Exit != CLI_OK)
        return { nullptr, aList.Exit, {}, {} };
    const CliRepeater* aFound = nullptr;
    for (const CliRepeater& aRepeater : aList.Repeaters)
        if (!aFound && SameKey(aRepeater.Device.Key, iKey))
            aFound = &aRepeater;
    if (!aFound)
    {
        std::cerr << Cli::tr("belvane-cli: the router lists no repeater with the key \"%1\".").arg(CliArg(EscapeControls(iKey))) << '\n';
        return { nullptr, CLI_REQUEST_FAILED, {}, {} };
    }
    // The name and key come from the router's device data, so control characters are escaped
    // before they reach the terminal.
    const QString aWho = Cli::tr("the repeater %1 (%2)").arg(CliArg(EscapeControls(aFound->Name)), CliArg(EscapeControls(aFound->Device.Key)));
    // A repeater without a dotted IPv4 address has none (RepeaterAddressOf): it counts as inactive.
    if (!aFound->isActive())
    {
        std::cerr << Cli::tr("belvane-cli: %1 is inactive.").arg(aWho) << '\n';
        return { nullptr, CLI_UNREACHABLE, {}, {} };
    }
    // Device.Address can be dereferenced here because isActive has just required that it has a
    // value.
    const QString aAt = CliArg(EscapeControls(RepeaterUrl(*aFound->Device.Address).value_or(std::string())));
    if (!aFound->isAccepted())
    {
        if (!iTrust)
        {
            std::cerr << Cli::tr("belvane-cli: %1 at %2 is not accepted for the router's account; give --trust to accept it.")
                             .arg(aWho, aAt)
                      << '\n';
            return { nullptr, CLI_PASSWORD_REFUSED, {}, {} };
        }
        // Accepted for this command even when the file cannot be saved (its own line says why).
        BvConf::trustRepeater(aFound->Device.Key);
        // The acceptance is read again. The key is appended in memory only when trustRepeater did
        // not already add it, so the list gets no duplicate.
        if (!aFound->isAccepted())
            BvConf::TrustedRepeaters.push_back(aFound->Device.Key);
    }
    CliRepeaterSignin aSignin = CliSigninRepeater(*aFound);
    // Refused and LockedOut both map to CLI_PASSWORD_REFUSED, and Unreachable maps to
    // CLI_UNREACHABLE. Failed, and any code not listed here, reach the generic line below with
    // CLI_REQUEST_FAILED.
    switch (aSignin.Outcome._code)
    {
    case BvSigninCode::SignedIn:
        return { std::move(aSignin.Session), CLI_OK, {}, aFound->Name };
    case BvSigninCode::Refused:
        std::cerr << Cli::tr("belvane-cli: %1 refused the password (user \"%2\").").arg(aWho, CliArg(EscapeControls(BvConf::LiveboxUser)))
                  << '\n';
        return { nullptr, CLI_PASSWORD_REFUSED, {}, {} };
    case BvSigninCode::LockedOut:
        std::cerr << Cli::tr("belvane-cli: %1 refuses sign-in for %2 s after too many failed attempts; try again later.")
                         .arg(aWho, QString::number(aSignin.Outcome._wait.count()))
                  << '\n';
        return { nullptr, CLI_PASSWORD_REFUSED, {}, {} };
    case BvSigninCode::Unreachable:
        std::cerr << Cli::tr("belvane-cli: %1 at %2 cannot be reached%3.").arg(aWho, aAt, CliArg(Reason(aSignin.Outcome._reason))) << '\n';
        return { nullptr, CLI_UNREACHABLE, {}, {} };
    case BvSigninCode::Failed:
        break;
    }
    std::cerr << Cli::tr("belvane-cli: the sign-in to %1 at %2 failed%3.").arg(aWho, aAt, CliArg(Reason(aSignin.Outcome._reason))) << '\n';
    return { nullptr, CLI_REQUEST_FAILED, {}, {} };
}
