#include "Cli.h"

#include <iostream>

int RunCall(const std::vector<std::string>&)
{
    std::cerr << "belvane-cli: not available yet\n";
    return CLI_USAGE;
}
