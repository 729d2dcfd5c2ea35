// belvane-sim: a simulated router on a loopback address, for the demo, the tests and the benchmarks.

#include "core/BvVersion.h"
#include "SimProfile.h"
#include "SimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
// Exit status of a refused command line.
constexpr int BAD_USAGE = 2;

// Joins the model of every profile from SimProfiles(), in their order, with iSeparator between
// them and none at the ends. Models X and Y with "|" give "X|Y", and no profiles give an empty
// text.
std::string Models(const char* iSeparator)
{
    std::string aText;
    for (const SimProfile& aProfile : SimProfiles())
        aText += (aText.empty() ? "" : iSeparator) + std::string(aProfile.model);
    return aText;
}

// Reads a decimal number of seconds from 0 to 86400 inclusive as milliseconds, truncating: "1.5"
// gives 1500 ms and "0.0004" gives 0 ms. On refusal oValue is left untouched.
bool ParseSeconds(const QString& iText, std::chrono::milliseconds& oValue)
{
    bool aOk = false;
    const double aSeconds = iText.toDouble(&aOk);
    // Written as !(aSeconds >= 0) so that a NaN, for which every comparison is false, is refused
    // along with negatives.
    if (!aOk || !(aSeconds >= 0) || aSeconds > 86400)
        return false;
    oValue = std::chrono::milliseconds(static_cast<long long>(aSeconds * 1000));
    return true;
}

// Reads a whole number from 0 to iMax. iMax must fit in an int for the narrowing cast to keep the
// value, and every caller's bound (at most 1000000) does. Text that is not a whole number, such as
// "2.5", fails toLong and is refused.
bool ParseCount(const QString& iText, long iMax, int& oValue)
{
    bool aOk = false;
    const long aValue = iText.toLong(&aOk);
    if (!aOk || aValue < 0 || aValue > iMax)
        return false;
    oValue = static_cast<int>(aValue);
    return true;
}
}

int main(int iArgc, char** iArgv)
{
    // Replies are made on whichever of the server's threads took the connection. With an allocator arena
    // per thread, each large reply (the device list of a large network) grows that thread's arena anew and
    // pays a page fault for every page of it, which cost the simulator more than building the reply; one
    // arena keeps the pages the last reply gave back.
    mallopt(M_ARENA_MAX, 1);
    // The application object must exist before the parser reads QCoreApplication::arguments()
    // below.
    QCoreApplication aApp(iArgc, iArgv);
    QCoreApplication::setApplicationName("belvane-sim");

    // The "|"-separated model list serves as the --model option's value name in the help text.
    const QString aModels = QString::fromStdString(Models("|"));
    QCommandLineParser aParser;
    aParser.setApplicationDescription("Simulates a router's web service on a loopback address until interrupted.");
    aParser.addHelpOption();
    const QCommandLineOption aVersion("version", "Displays the version.");
    const QCommandLineOption aListen("listen", "Address to listen on, within 127.0.0.0/8; port 0: any free port (default 127.0.0.1:8080).",
                                     "ADDR:PORT", "127.0.0.1:8080");
    // The default model is the first profile's.
    const QCommandLineOption aModel("model", "Router model (default " + QString::fromStdString(SimProfiles()[0].model) + ").", aModels, QString::fromStdString(SimProfiles()[0].model));
    const QCommandLineOption aUser("user", "Administrator user name (default admin).", "NAME", "admin");
    const QCommandLineOption aPassword("password", "Administrator password (default admin).", "TEXT", "admin");
    const QCommandLineOption aLog("log", "Append one JSON line per received request to FILE.", "FILE");
    const QCommandLineOption aDevices("devices", "A network of N listed devices instead of the default home network.",
                                      "N");
    const QCommandLineOption aEventHold("event-hold", "How long an event request is held without events (default 30).",
                                        "SECONDS", "30");
    const QCommandLineOption aEventRate("event-rate", "Events per second of the live network (default 3; 0: none).",
                                        "N", "3");
    const QCommandLineOption aExpire("expire-contexts",
                                     "A sign-in context stops working this long after its creation (default 0: never).",
                                     "SECONDS", "0");
    const QCommandLineOption aLockout("lockout", "After N refused sign-ins in a row, refuse every sign-in for 15 s "
                                      "(default 0: never).", "N", "0");
    const QCommandLineOption aRepeaters("repeaters", "Wi-Fi repeaters, each with its own web service on port 80 of its "
                                        "address (default 1).", "N", "1");
    const QCommandLineOption aRepeaterNet("repeater-net", "The loopback /24 the repeaters take addresses from, from .2 "
                                          "(default 127.0.0).", "127.X.Y", "127.0.0");
    const QCommandLineOption aRepeaterPassword("repeater-password", "The repeaters' administrator password "
                                               "(default: the router's).", "TEXT");
    const QCommandLineOption aRepeaterChurn("repeater-churn", "Every SECONDS one repeater, in turn, goes inactive, "
                                            "comes back or moves to another address, with the router's events "
                                            "(default 0: never).", "SECONDS", "0");
    const QCommandLineOption aPresenceChurn("presence-churn", "Every SECONDS a Wi-Fi device, in a fixed order, leaves, "
                                            "comes back or moves to another access point, with the router's events "
                                            "(default 0: never).", "SECONDS", "0");
    const QCommandLineOption aReboot("reboot-seconds", "How long a reboot keeps the router down: it refuses "
                                     "connections, then answers with every context gone (default 90).", "SECONDS", "90");
    const QCommandLineOption aFail("fail", "Answer the listed calls (service:method, as in DeviceInfo:get) with an "
                                   "error result.", "PATH[,PATH...]");
    aParser.addOptions({aVersion, aListen, aModel, aUser, aPassword, aLog, aDevices, aEventHold, aEventRate, aExpire, aLockout, aReboot,
                        aFail, aRepeaters, aRepeaterNet, aRepeaterPassword, aRepeaterChurn, aPresenceChurn});
    // The fault injector: its seed, then one rate per kind of fault.
    const QCommandLineOption aChaos("chaos", "Inject faults drawn from SEED (a whole number): the same requests in the "
                                    "same order meet the same faults. The rates below apply only with it.", "SEED");
    aParser.addOption(aChaos);
    std::vector<QCommandLineOption> aFaultOptions;
    // Makes one option per fault kind, in SimFaultKinds() order, and the rate loop further down
    // relies on aFaultOptions[i] having come from SimFaultKinds()[i]. The value is a rate per
    // minute or a probability, as the kind says, and defaults to the kind's own rate.
    for (const SimFaultKind& aKind : SimFaultKinds())
    {
        aFaultOptions.emplace_back(QString::fromLatin1(aKind.option),
                                   QString::fromLatin1(aKind.help) + " (default " + QString::number(aKind.rate) + ").",
                                   aKind.perMinute ? "PER-MINUTE" : "PROBABILITY", QString::number(aKind.rate));
        aParser.addOption(aFaultOptions.back());
    }

    // Every refusal prints the reason and the full help to standard error and makes main return
    // BAD_USAGE (2).
    auto aRefuse = [&](const QString& iText) {
        std::cerr << "belvane-sim: " << iText.toStdString() << "\n" << aParser.helpText().toStdString();
        return BAD_USAGE;
    };
    // Parsing fails on an unknown option or a missing value, and its error text is reported
    // through the same refusal.
    if (!aParser.parse(QCoreApplication::arguments()))
        return aRefuse(aParser.errorText());
    // Help and version are handled before any value is checked, so they succeed even alongside bad
    // values, printing to standard output with status 0.
    if (aParser.isSet("help"))
    {
        std::cout << aParser.helpText().toStdString();
        return 0;
    }
    if (aParser.isSet(aVersion))
    {
        std::cout << "belvane-sim " << BELVANE_VERSION << " (build " << BELVANE_BUILD << ")\n";
        return 0;
    }
    if (!aParser.positionalArguments().isEmpty())
        return aRefuse("unexpected argument " + aParser.positionalArguments().first());

    SimOptions aOptions;
    aOptions.listen = aParser.value(aListen).toStdString();
    aOptions.model = aParser.value(aModel).toStdString();
    // Each name is wrapped in ";" on both sides so only a whole entry matches. With models "X" and
    // "XY", "X" finds ";X;" and "Y" finds nothing, where a bare substring search would accept it.
    if ((";" + Models(";") + ";").find(";" + aOptions.model + ";") == std::string::npos)
        return aRefuse("unknown model " + aParser.value(aModel) + " (" + QString::fromStdString(Models(" or ")) + ")");
    aOptions.user = aParser.value(aUser).toStdString();
    aOptions.password = aParser.value(aPassword).toStdString();
    aOptions.logFile = aParser.value(aLog).toStdString();
    // The device count is read only when given, up to 60000; otherwise SimOptions keeps its own
    // value.
    if (aParser.isSet(aDevices) && !ParseCount(aParser.value(aDevices), 60000, aOptions.devices))
        return aRefuse("bad device count " + aParser.value(aDevices));
    // Options with a default are always parsed, so the default text goes through the same checks
    // as a given one.
    if (!ParseSeconds(aParser.value(aEventHold), aOptions.eventHold))
        return aRefuse("bad event hold " + aParser.value(aEventHold));
    bool aRateOk = false;
    aOptions.eventRate = aParser.value(aEventRate).toDouble(&aRateOk);
    // Uses the same NaN-refusing comparison as ParseSeconds, and rates above 10000 per second are
    // refused.
    if (!aRateOk || !(aOptions.eventRate >= 0) || aOptions.eventRate > 10000)
        return aRefuse("bad event rate " + aParser.value(aEventRate));
    if (!ParseSeconds(aParser.value(aExpire), aOptions.expireContexts))
        return aRefuse("bad context expiry " + aParser.value(aExpire));
    if (!ParseCount(aParser.value(aLockout), 1000000, aOptions.lockout))
        return aRefuse("bad lockout count " + aParser.value(aLockout));
    if (!ParseSeconds(aParser.value(aReboot), aOptions.rebootTime))
        return aRefuse("bad reboot time " + aParser.value(aReboot));

    // --fail may repeat, and each value is split at commas, with empty pieces dropped and spaces
    // trimmed. For example, --fail "A:get, B:set," adds "A:get" and "B:set".
    for (const QString& aPath : aParser.values(aFail))
        for (const QString& aOne : aPath.split(',', Qt::SkipEmptyParts))
            aOptions.fail.push_back(aOne.trimmed().toStdString());

    if (!ParseCount(aParser.value(aRepeaters), 200, aOptions.repeaters))
        return aRefuse("bad repeater count " + aParser.value(aRepeaters));
    aOptions.repeaterNet = aParser.value(aRepeaterNet).toStdString();
    if (!SimIsLoopback(aOptions.repeaterNet + ".2") || std::count(aOptions.repeaterNet.begin(), aOptions.repeaterNet.end(), '.') != 2)
        return aRefuse("bad repeater network " + aParser.value(aRepeaterNet) + " (127.X.Y)");
    // Empty when not given.
    aOptions.repeaterPassword = aParser.value(aRepeaterPassword).toStdString();
    if (!ParseSeconds(aParser.value(aRepeaterChurn), aOptions.repeaterChurn))
        return aRefuse("bad repeater churn " + aParser.value(aRepeaterChurn));
    if (!ParseSeconds(aParser.value(aPresenceChurn), aOptions.presenceChurn))
        return aRefuse("bad presence churn " + aParser.value(aPresenceChurn));

    // The seed must read as an unsigned 64-bit whole number, and chaos.enabled is set true only
    // here.
    if (aParser.isSet(aChaos))
    {
        bool aSeedOk = false;
        aOptions.chaos.seed = aParser.value(aChaos).toULongLong(&aSeedOk);
        if (!aSeedOk)
            return aRefuse("bad chaos seed " + aParser.value(aChaos));
        aOptions.chaos.enabled = true;
    }
    // A rate given for a fault kind needs --chaos. Options not given are skipped, which leaves the
    // chaos settings' own rate for that kind, since only given ones reach setRate.
    for (std::size_t aIndex = 0; aIndex < aFaultOptions.size(); ++aIndex)
    {
        const SimFaultKind& aKind = SimFaultKinds()[aIndex];
        const QCommandLineOption& aOption = aFaultOptions[aIndex];
        if (!aParser.isSet(aOption))
            continue;
        if (!aOptions.chaos.enabled)
            return aRefuse("--" + aOption.names().first() + " needs --chaos SEED");
        bool aRateOk = false;
        const double aRate = aParser.value(aOption).toDouble(&aRateOk);
        // Per-minute rates are allowed up to 6000 and probabilities up to 1, and NaN and negatives
        // fail as elsewhere.
        if (!aRateOk || !(aRate >= 0) || aRate > (aKind.perMinute ? 6000 : 1))
            return aRefuse("bad rate " + aParser.value(aOption) + " for --" + aOption.names().first());
        aOptions.chaos.setRate(aKind.fault, aRate);
    }

    std::size_t aColon = aOptions.listen.rfind(':');
    if (aColon == std::string::npos || !SimIsLoopback(aOptions.listen.substr(0, aColon)))
        return aRefuse(QString::fromStdString("refusing to listen on " + aOptions.listen
                                              + ": only loopback addresses (127.0.0.0/8)"));

    // The signals are taken by sigwait below; the server's threads inherit the blocked mask.
    sigset_t aSignals;
    sigemptyset(&aSignals);
    sigaddset(&aSignals, SIGINT);
    sigaddset(&aSignals, SIGTERM);
    // This must happen before SimServer starts its threads. Otherwise a SIGINT reaching a thread
    // with it unblocked would take its default action and end the process without aServer.stop().
    pthread_sigmask(SIG_BLOCK, &aSignals, nullptr);

    SimServer aServer(aOptions);
    // A server that cannot start gives the usage exit status 2, with no message printed from here.
    if (!aServer.start())
        return BAD_USAGE;
    std::cout << "belvane-sim: " << aServer.network().model() << " router listening on " << aServer.baseUrl()
              << std::endl;
    if (aOptions.chaos.enabled)
    {
        std::cout << "belvane-sim: chaos with seed " << aOptions.chaos.seed << ":";
        for (const SimFaultKind& aKind : SimFaultKinds())
            std::cout << " " << (aKind.option + 6) << " " << aOptions.chaos.rate(aKind.fault);
        std::cout << std::endl;
    }

    int aSignal = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives, then stops the server and exits
    // with 0.
    sigwait(&aSignals, &aSignal);
    aServer.stop();
    std::cout << "belvane-sim: stopped" << std::endl;
    return 0;
}
