/*
 * Signs in to the configured router for the command-line commands and turns each sign-in outcome
 * into one stderr line and an exit status. CliSignin loads the configuration and signs in.
 * CliSigninWithModel builds on it to adopt the router's model. CliRouter::request wraps the
 * session as a request function. CliRequestFailed reports a failed request. Text from the router
 * goes through Reason, which masks secrets before escaping control characters.
 */
#include "CliSession.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModelDetect.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvLogSecrets.h"
#include "Cli.h"

#include <iostream>

namespace
{
// " (reason)" or nothing; what a router sent never steers the terminal nor shows a secret.
std::string Reason(const std::string& iReason)
{
    return iReason.empty() ? std::string() : " (" + EscapeControls(MaskSecrets(iReason)) + ")";
}
}

CliSignedIn CliSignin()
{
    // The configuration is loaded first because the messages below read BvConf::LiveboxUser and
    // BvConf::LiveboxURL.
    BvConf::load();
    auto aSession = std::make_unique<BvSession>();
    const BvSignin aOutcome = aSession->signinOutcome(false);
    switch (aOutcome._code)
    {
    case BvSigninCode::SignedIn:
        // Warnings of a sign-in that worked (a state file that could not be written).
        for (const std::string& aLine : aOutcome._lines)
            Error(aLine);
        // A sign-in that worked but left warnings still returns CLI_OK. The warnings go through
        // Error, not to stdout.
        return { std::move(aSession), CLI_OK };
    case BvSigninCode::Refused:
        std::cerr << Cli::tr("belvane-cli: the router refused the password (user \"%1\").").arg(CliArg(EscapeControls(BvConf::LiveboxUser)))
                  << '\n';
        return { nullptr, CLI_PASSWORD_REFUSED };
    case BvSigninCode::LockedOut:
        std::cerr << Cli::tr("belvane-cli: the router refuses sign-in for %1 s after too many failed attempts; try again later.")
                         .arg(aOutcome._wait.count())
                  << '\n';
        return { nullptr, CLI_PASSWORD_REFUSED };
    case BvSigninCode::Unreachable:
        std::cerr << Cli::tr("belvane-cli: the router at %1 cannot be reached%2.")
                         .arg(CliArg(EscapeControls(BvConf::LiveboxURL)), CliArg(Reason(aOutcome._reason)))
                  << '\n';
        return { nullptr, CLI_UNREACHABLE };
    case BvSigninCode::Failed:
        // Failed, and any code not listed, share the final generic line with CLI_REQUEST_FAILED.
        break;
    }
    std::cerr << Cli::tr("belvane-cli: the sign-in to the router at %1 failed%2.")
                     .arg(CliArg(EscapeControls(BvConf::LiveboxURL)), CliArg(Reason(aOutcome._reason)))
              << '\n';
    return { nullptr, CLI_REQUEST_FAILED };
}

CliRouter CliSigninWithModel()
{
    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return { nullptr, aSignedIn.Exit, {} };
    // The model is adopted only after a successful sign-in, and the result returns it as Model.
    std::string aModel = AdoptLiveboxModel(aSignedIn.Session.get());
    return { std::move(aSignedIn.Session), CLI_OK, std::move(aModel) };
}

BvRequestFn CliRouter::request() const
{
    BvSession* aSession = Session.get();
    // Unlike the repeater version, this lambda has no null check. It must only come from a
    // signed-in CliRouter and must not outlive that CliRouter's session.
    return [aSession](const std::string& iPath, const Json& iArgs) { return aSession->request(iPath, iArgs); };
}

int CliRequestFailed(const std::string& iPath, const BvReply& iReply)
{
    std::cerr << Cli::tr("belvane-cli: the request %1 failed%2.")
                     .arg(CliArg(EscapeControls(iPath)),
                          CliArg(Reason(iReply.ok() ? Cli::tr("no usable \"status\" in the reply").toStdString() : iReply._reason)))
              << '\n';
    return CLI_REQUEST_FAILED;
}
