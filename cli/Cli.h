#pragma once
// The subcommands of belvane-cli; each takes the arguments after its own name.

#include <string>
#include <vector>

// Exit statuses shared by the subcommands that talk to the router.
enum CliExit
{
    CLI_OK = 0,
    CLI_REQUEST_FAILED = 1,
    CLI_PASSWORD_REFUSED = 2,
    CLI_UNREACHABLE = 3,
    CLI_USAGE = 64,
};

int RunConfig(const std::vector<std::string>& iArgs);
int RunCall(const std::vector<std::string>& iArgs);
int RunDevices(const std::vector<std::string>& iArgs);
