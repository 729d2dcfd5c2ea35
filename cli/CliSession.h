#pragma once
// Sign-in of the subcommands that talk to the router, with the exit statuses of Cli.h.

#include "core/BvSession/BvSession.h"

#include <memory>
#include <string>
#include <vector>

// Collects the error lines of the core while a command talks to the router, so that a failure is
// told in one line (the command's own message with the first reason the core gave); on success the
// collected lines (warnings such as a missing topology) are written out as they came.
class CliErrors
{
public:
    CliErrors();
    ~CliErrors();
    CliErrors(const CliErrors&) = delete;
    CliErrors& operator=(const CliErrors&) = delete;

    // The collector of the running command, or null.
    static CliErrors* current();
    // " (first reason)" or the empty text.
    std::string reason() const;
    // Forgets the collected lines (the failure was told).
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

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
