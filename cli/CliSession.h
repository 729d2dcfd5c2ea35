#pragma once
// Sign-in of the subcommands that talk to the router, with the exit statuses of Cli.h. Failures are
// told in one line with the reason the session gave.

#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvSession/BvSession.h"

#include <memory>
#include <string>

// A session signed in to the configured router, or the exit status that says why there is none.
struct CliSignedIn
{
    std::unique_ptr<BvSession> Session; // null unless Exit is CLI_OK
    int Exit;
};

// Loads the configuration of the configuration folder and signs in as the window does (the saved
// session state first). On failure writes one line on the error stream: the password refused or the
// sign-in locked out (CLI_PASSWORD_REFUSED), the router unreachable (CLI_UNREACHABLE), or an answer
// that is no sign-in (CLI_REQUEST_FAILED). The context is not released at the end of a command, so
// that the saved state stays valid for the next one.
CliSignedIn CliSignin();

// The router's session with its model code, for the commands that read pages or tables by model.
struct CliRouter
{
    std::unique_ptr<BvSession> Session; // null unless Exit is CLI_OK
    int Exit;
    std::string Model;                  // "LB5", "LB6" or "LBx"

    // The session's request as the page loaders take it.
    BvRequestFn request() const;
};

// CliSignin, then the model detection of the window (one "DeviceInfo:get"; on a model the program has
// no table for, the router's own interface lists too: AdoptLiveboxModel).
CliRouter CliSigninWithModel();

// Writes the line of a failed request with its own reason and gives CLI_REQUEST_FAILED. A reply that
// came but lacks what the command needs has iReply.ok() true and says so.
int CliRequestFailed(const std::string& iPath, const BvReply& iReply);
