// belvane-sim: a simulated router on a loopback address, for the demo, the tests and the benchmarks.

#include "SimServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace
{
const char* const USAGE =
    "Usage: belvane-sim [--listen ADDR:PORT] [--model LB5|LB6] [--user NAME] [--password TEXT]\n"
    "                   [--log FILE] [--devices N] [--event-hold SECONDS] [--expire-contexts SECONDS]\n"
    "                   [--lockout N] [--help]\n"
    "\n"
    "Simulates a router's web service on a loopback address until interrupted.\n"
    "  --listen ADDR:PORT     address to listen on, within 127.0.0.0/8 (default 127.0.0.1:8080)\n"
    "  --model LB5|LB6        router model (default LB5)\n"
    "  --user NAME            administrator user name (default admin)\n"
    "  --password TEXT        administrator password (default admin)\n"
    "  --log FILE             append one JSON line per received request to FILE\n"
    "  --devices N            a network of N listed devices instead of the default home network\n"
    "  --event-hold SECONDS   how long an event request is held without events (default 30)\n"
    "  --expire-contexts SECONDS  a sign-in context stops working this long after its creation\n"
    "                         (default 0: never)\n"
    "  --lockout N            after N refused sign-ins in a row, refuse every sign-in for 15 s\n"
    "                         (default 0: never)\n";

int Refuse(const std::string& iText)
{
    std::cerr << "belvane-sim: " << iText << "\n" << USAGE;
    return 2;
}

bool ParseSeconds(const std::string& iText, std::chrono::milliseconds& oValue)
{
    char* aEnd = nullptr;
    double aSeconds = std::strtod(iText.c_str(), &aEnd);
    if (iText.empty() || *aEnd != '\0' || !(aSeconds >= 0) || aSeconds > 86400)
        return false;
    oValue = std::chrono::milliseconds(static_cast<long long>(aSeconds * 1000));
    return true;
}

bool ParseCount(const std::string& iText, long iMax, long& oValue)
{
    char* aEnd = nullptr;
    oValue = std::strtol(iText.c_str(), &aEnd, 10);
    return !iText.empty() && *aEnd == '\0' && oValue >= 0 && oValue <= iMax;
}
}

int main(int iArgc, char** iArgv)
{
    SimOptions aOptions;
    for (int aArg = 1; aArg < iArgc; ++aArg)
    {
        std::string_view aName = iArgv[aArg];
        if (aName == "--help" || aName == "-h")
        {
            std::cout << USAGE;
            return 0;
        }
        if (aArg + 1 >= iArgc)
            return Refuse("missing value after " + std::string(aName));
        std::string aValue = iArgv[++aArg];
        if (aName == "--listen")
            aOptions.listen = aValue;
        else if (aName == "--model")
        {
            if (aValue != "LB5" && aValue != "LB6")
                return Refuse("unknown model " + aValue + " (LB5 or LB6)");
            aOptions.model = aValue;
        }
        else if (aName == "--user")
            aOptions.user = aValue;
        else if (aName == "--password")
            aOptions.password = aValue;
        else if (aName == "--log")
            aOptions.logFile = aValue;
        else if (aName == "--devices")
        {
            long aCount = 0;
            if (!ParseCount(aValue, 60000, aCount))
                return Refuse("bad device count " + aValue);
            aOptions.devices = static_cast<int>(aCount);
        }
        else if (aName == "--event-hold")
        {
            if (!ParseSeconds(aValue, aOptions.eventHold))
                return Refuse("bad event hold " + aValue);
        }
        else if (aName == "--expire-contexts")
        {
            if (!ParseSeconds(aValue, aOptions.expireContexts))
                return Refuse("bad context expiry " + aValue);
        }
        else if (aName == "--lockout")
        {
            long aCount = 0;
            if (!ParseCount(aValue, 1000000, aCount))
                return Refuse("bad lockout count " + aValue);
            aOptions.lockout = static_cast<int>(aCount);
        }
        else
            return Refuse("unknown option " + std::string(aName));
    }

    std::size_t aColon = aOptions.listen.rfind(':');
    if (aColon == std::string::npos || !SimIsLoopback(aOptions.listen.substr(0, aColon)))
        return Refuse("refusing to listen on " + aOptions.listen + ": only loopback addresses (127.0.0.0/8)");

    // The signals are taken by sigwait below; the server's threads inherit the blocked mask.
    sigset_t aSignals;
    sigemptyset(&aSignals);
    sigaddset(&aSignals, SIGINT);
    sigaddset(&aSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &aSignals, nullptr);

    SimServer aServer(aOptions);
    if (!aServer.start())
        return 2;
    std::cout << "belvane-sim: " << aServer.network().model() << " router listening on " << aServer.baseUrl()
              << std::endl;

    int aSignal = 0;
    sigwait(&aSignals, &aSignal);
    aServer.stop();
    std::cout << "belvane-sim: stopped" << std::endl;
    return 0;
}
