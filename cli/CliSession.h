#pragma once
// Sign-in of the subcommands that talk to the router, with the exit statuses of Cli.h.

#include "BvSession/BvSession.h"

#include <memory>
#include <string>

// A session signed in to the configured router, or the exit status that says why there is none.
struct CliSignedIn
{
    std::unique_ptr<BvSession> Session; // null unless Exit is CLI_OK
    int Exit;
};

// Loads the configuration of the configuration folder and signs in as the window does (the saved
// session state first). On failure writes one line on the error stream. The context is not released
// at the end of a command, so that the saved state stays valid for the next one.
CliSignedIn CliSignin();

// Writes the line of a failed request and gives CLI_REQUEST_FAILED.
int CliRequestFailed(const std::string& iPath);
