#include "CliSession.h"

#include "BvConfig/BvConf.h"
#include "Cli.h"

#include <iostream>

CliSignedIn CliSignin()
{
    BvConf::load();
    auto aSession = std::make_unique<BvSession>();
    switch (aSession->signin(false))
    {
    case 1:
        return { std::move(aSession), CLI_OK };
    case 0:
        std::cerr << "belvane-cli: the router refused the password (user \"" << BvConf::LiveboxUser << "\").\n";
        return { nullptr, CLI_PASSWORD_REFUSED };
    default:
        std::cerr << "belvane-cli: the router at " << BvConf::LiveboxURL << " cannot be reached.\n";
        return { nullptr, CLI_UNREACHABLE };
    }
}

int CliRequestFailed(const std::string& iPath)
{
    std::cerr << "belvane-cli: the request " << iPath << " failed.\n";
    return CLI_REQUEST_FAILED;
}
