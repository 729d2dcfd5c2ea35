// belvane-cli: the command-line companion of Belvane, for people who script their router.
// It shares the configuration folder, the saved session state and the core code with the window.

#include "core/BvTools/BvEscape.h"
#include "core/BvVersion.h"
#include "Cli.h"

#include <QCoreApplication>

#include <iostream>
#include <sstream>
#include <string>

// The commands, each in its own file cli/Cli<Command>.cpp; a new command is one file and one row.
int RunConfig(const QStringList& iArgs);
int RunCall(const QStringList& iArgs);
int RunDevices(const QStringList& iArgs);
int RunDevice(const QStringList& iArgs);
int RunBlock(const QStringList& iArgs);
int RunUnblock(const QStringList& iArgs);
int RunName(const QStringList& iArgs);
int RunType(const QStringList& iArgs);
int RunEvents(const QStringList& iArgs);
int RunWifi(const QStringList& iArgs);
int RunGuest(const QStringList& iArgs);
int RunSchedule(const QStringList& iArgs);
int RunRing(const QStringList& iArgs);
int RunLed(const QStringList& iArgs);
int RunReboot(const QStringList& iArgs);
int RunRebootHistory(const QStringList& iArgs);
int RunWifiGlobalStatus(const QStringList& iArgs);
int RunExport(const QStringList& iArgs);
int RunWifiStatus(const QStringList& iArgs);
int RunRepeaters(const QStringList& iArgs);
int RunJournal(const QStringList& iArgs);
int RunRules(const QStringList& iArgs);
int RunWatch(const QStringList& iArgs);

namespace
{
const CliCommand COMMANDS[] = {
    { "config", "edit the configuration file of the configuration folder", RunConfig },
    { "call", "sign in and make one service request, e.g. call DeviceInfo:get\n"
              "(--repeater KEY: on that repeater's own session)", RunCall },
    { "devices", "list the router's devices as the device list shows them", RunDevices },
    { "device", "show one device's information page", RunDevice },
    { "block", "block a device through the time-of-day schedule", RunBlock },
    { "unblock", "lift the block of a device", RunUnblock },
    { "name", "set or remove a device's local and router names", RunName },
    { "type", "set the device type the router records", RunType },
    { "events", "print the router's device events as they come, one JSON object per line", RunEvents },
    { "wifi", "switch Wi-Fi on or off", RunWifi },
    { "guest", "switch the guest Wi-Fi on or off", RunGuest },
    { "schedule", "switch the Wi-Fi scheduler on or off", RunSchedule },
    { "ring", "ring the phones", RunRing },
    { "led", "show the state of the front-panel LEDs", RunLed },
    { "reboot", "reboot the router (needs --yes)", RunReboot },
    { "reboot-history", "list the router's reboots as JSON", RunRebootHistory },
    { "wifi-global-status", "show the Wi-Fi global status of the router and its repeaters as JSON", RunWifiGlobalStatus },
    { "export", "write the router's eight information pages as the information tab exports them\n"
                "(--repeater KEY: a repeater's three pages)", RunExport },
    { "wifi-status", "print the router's Wi-Fi status record as JSON", RunWifiStatus },
    { "repeaters", "list the Wi-Fi repeaters among the router's devices as JSON", RunRepeaters },
    { "journal", "print the presence journal's entries (who joined, left, moved...), as JSON lines or CSV", RunJournal },
    { "rules", "list the watch rules as JSON, or add (--add WHEN ...) or remove (--remove ID) one", RunRules },
    { "watch", "watch the router without the window: journal, watch rules, one JSON line per entry,\n"
               "metrics for Prometheus (--metrics HOST:PORT)", RunWatch },
};

const CliCommand* FindCommand(const QString& iName)
{
    for (const CliCommand& aCommand : COMMANDS)
        if (iName == QLatin1String(aCommand.Name))
            return &aCommand;
    return nullptr;
}

std::string UsageText()
{
    QList<std::pair<QString, QString>> aCommands;
    for (const CliCommand& aCommand : COMMANDS)
        aCommands.append({ QString::fromLatin1(aCommand.Name), QString::fromUtf8(aCommand.Summary) });
    return "Usage: belvane-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
           "       belvane-cli COMMAND --help\n"
           "\n"
           "Commands:\n"
        + CliHelpColumns(aCommands)
        + "\n"
          "Options:\n"
        + CliHelpColumns({ { QStringLiteral("-h, --help"), QStringLiteral("show this help") },
                           { QStringLiteral("--help-all"), QStringLiteral("show this help and then every command's help") },
                           { QStringLiteral("--version"), QStringLiteral("show the version") } })
        + "\n"
          "Exit status of call, devices and events: 0 success, 1 request failed, 2 password refused,\n"
          "3 router unreachable; 64 bad usage. With --repeater, 1 also when the router lists no repeater\n"
          "with that key, 2 and 3 also for the repeater (an inactive repeater is unreachable).\n";
}

// A command's --help, as the command prints it.
std::string CommandHelp(const CliCommand& iCommand)
{
    std::ostringstream aText;
    std::streambuf* const aOut = std::cout.rdbuf(aText.rdbuf());
    iCommand.Run({ QStringLiteral("--help") });
    std::cout.rdbuf(aOut);
    return aText.str();
}

// The whole reference in one text: the usage, then every command's help indented under its name, in the
// order of the command table. The manual page is made from it by help2man, for which the line
// "*Commands*" opens a section of the page of its own, and a name with a colon over indented lines a
// subsection.
std::string HelpAllText()
{
    std::string aText = UsageText() + "\n*Commands*\n";
    for (const CliCommand& aCommand : COMMANDS)
    {
        aText += "\n" + std::string(aCommand.Name) + ":\n";
        std::istringstream aHelp(CommandHelp(aCommand));
        for (std::string aLine; std::getline(aHelp, aLine);)
            aText += (aLine.empty() ? "" : "  ") + aLine + "\n";
    }
    return aText;
}

int BadUsage(const std::string& iText)
{
    std::cerr << "belvane-cli: " << EscapeControls(iText) << " (see belvane-cli --help)\n";
    return CLI_USAGE;
}
}

int main(int argc, char** argv)
{
    // Qt's core classes (files, time zones, the parser) want an application object; no event loop runs.
    QCoreApplication aApp(argc, argv);

    // The program's own options come before the command; everything after the command is its own.
    QCommandLineParser aParser;
    aParser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption aHelp(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption aHelpAll(QStringLiteral("help-all"));
    const QCommandLineOption aVersion(QStringLiteral("version"));
    aParser.addOptions({ aHelp, aHelpAll, aVersion });
    if (!aParser.parse(QCoreApplication::arguments()))
    {
        const QStringList aUnknown = aParser.unknownOptionNames();
        const QString aName = aUnknown.isEmpty() ? QString() : aUnknown.front();
        return BadUsage("unknown option \"" + std::string(aName.size() == 1 ? "-" : "--") + aName.toStdString() + "\"");
    }
    if (aParser.isSet(aHelp))
    {
        std::cout << UsageText();
        return CLI_OK;
    }
    if (aParser.isSet(aHelpAll))
    {
        std::cout << HelpAllText();
        return CLI_OK;
    }
    if (aParser.isSet(aVersion))
    {
        std::cout << "belvane-cli " << BELVANE_VERSION << " (build " << BELVANE_BUILD << ")\n";
        return CLI_OK;
    }

    QStringList aArgs = aParser.positionalArguments();
    if (aArgs.isEmpty())
    {
        std::cerr << UsageText();
        return CLI_USAGE;
    }
    const QString aName = aArgs.takeFirst();
    // "help" alone is the usage; "help COMMAND" is the command's own help.
    if (aName == QLatin1String("help"))
    {
        if (aArgs.isEmpty())
        {
            std::cout << UsageText();
            return CLI_OK;
        }
        if (const CliCommand* aCommand = FindCommand(aArgs.front()))
            return aCommand->Run({ QStringLiteral("--help") });
        return BadUsage("unknown command \"" + aArgs.front().toStdString() + "\"");
    }
    if (const CliCommand* aCommand = FindCommand(aName))
        return aCommand->Run(aArgs);
    return BadUsage("unknown command \"" + aName.toStdString() + "\"");
}
