// belvane-cli: the command-line companion of Belvane, for people who script their router.
// It shares the configuration folder, the saved session state and the core code with the window.

#include "core/BvVersion.h"
#include "Cli.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* USAGE =
    "Usage: belvane-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  config [--url URL] [--user NAME] [--password-stdin] [--api-key-stdin] [--show]\n"
    "                         edit the configuration file of the configuration folder\n"
    "  call PATH [JSON-OBJECT]\n"
    "                         sign in and make one service request, e.g. call DeviceInfo:get\n"
    "  devices [--json]       list the router's devices as the device list shows them\n"
    "\n"
    "Options:\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "\n"
    "Exit status of call and devices: 0 success, 1 request failed, 2 password refused,\n"
    "3 router unreachable.\n";
}

int main(int argc, char** argv)
{
    // Qt's core classes (files, time zones) want an application object; no event loop runs.
    QCoreApplication aApp(argc, argv);

    std::vector<std::string> aArgs(argv + 1, argv + argc);
    if (aArgs.empty())
    {
        std::cerr << USAGE;
        return CLI_USAGE;
    }
    const std::string aCommand = aArgs.front();
    const std::vector<std::string> aRest(aArgs.begin() + 1, aArgs.end());

    if (aCommand == "--help" || aCommand == "-h" || aCommand == "help")
    {
        std::cout << USAGE;
        return CLI_OK;
    }
    if (aCommand == "--version")
    {
        std::cout << "belvane-cli " << BELVANE_VERSION << '\n';
        return CLI_OK;
    }
    if (aCommand == "config")
        return RunConfig(aRest);
    if (aCommand == "call")
        return RunCall(aRest);
    if (aCommand == "devices")
        return RunDevices(aRest);

    std::cerr << "belvane-cli: unknown command \"" << aCommand << "\" (see belvane-cli --help)\n";
    return CLI_USAGE;
}
