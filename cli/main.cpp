// belvane-cli: the command-line companion of Belvane, for people who script their router.
// It shares the configuration folder, the saved session state and the core code with the window.

#include "core/BvTools/BvEscape.h"
#include "core/BvVersion.h"
#include "Cli.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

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
    { "config", QT_TRANSLATE_NOOP("Cli", "edit the configuration file of the configuration folder"), RunConfig },
    { "call", QT_TRANSLATE_NOOP("Cli", "sign in and make one service request, e.g. call DeviceInfo:get\n"
                                       "(--repeater KEY: on that repeater's own session)"), RunCall },
    { "devices", QT_TRANSLATE_NOOP("Cli", "list the router's devices as the device list shows them"), RunDevices },
    { "device", QT_TRANSLATE_NOOP("Cli", "show one device's information page"), RunDevice },
    { "block", QT_TRANSLATE_NOOP("Cli", "block a device through the time-of-day schedule"), RunBlock },
    { "unblock", QT_TRANSLATE_NOOP("Cli", "lift the block of a device"), RunUnblock },
    { "name", QT_TRANSLATE_NOOP("Cli", "set or remove a device's local and router names"), RunName },
    { "type", QT_TRANSLATE_NOOP("Cli", "set the device type the router records"), RunType },
    { "events", QT_TRANSLATE_NOOP("Cli", "print the router's device events as they come, one JSON object per line"), RunEvents },
    { "wifi", QT_TRANSLATE_NOOP("Cli", "switch Wi-Fi on or off"), RunWifi },
    { "guest", QT_TRANSLATE_NOOP("Cli", "switch the guest Wi-Fi on or off"), RunGuest },
    { "schedule", QT_TRANSLATE_NOOP("Cli", "switch the Wi-Fi scheduler on or off"), RunSchedule },
    { "ring", QT_TRANSLATE_NOOP("Cli", "ring the phones"), RunRing },
    { "led", QT_TRANSLATE_NOOP("Cli", "show the state of the front-panel LEDs"), RunLed },
    { "reboot", QT_TRANSLATE_NOOP("Cli", "reboot the router (needs --yes)"), RunReboot },
    { "reboot-history", QT_TRANSLATE_NOOP("Cli", "list the router's reboots as JSON"), RunRebootHistory },
    { "wifi-global-status", QT_TRANSLATE_NOOP("Cli", "show the Wi-Fi global status of the router and its repeaters as JSON"), RunWifiGlobalStatus },
    { "export", QT_TRANSLATE_NOOP("Cli", "write the router's eight information pages as the information tab exports them\n"
                                         "(--repeater KEY: a repeater's three pages)"), RunExport },
    { "wifi-status", QT_TRANSLATE_NOOP("Cli", "print the router's Wi-Fi status record as JSON"), RunWifiStatus },
    { "repeaters", QT_TRANSLATE_NOOP("Cli", "list the Wi-Fi repeaters among the router's devices as JSON"), RunRepeaters },
    { "journal", QT_TRANSLATE_NOOP("Cli", "print the presence journal's entries (who joined, left, moved...), as JSON lines or CSV"), RunJournal },
    { "rules", QT_TRANSLATE_NOOP("Cli", "list the watch rules as JSON, or add (--add WHEN ...) or remove (--remove ID) one"), RunRules },
    { "watch", QT_TRANSLATE_NOOP("Cli", "watch the router without the window: journal, watch rules, one JSON line per entry,\n"
                                        "metrics for Prometheus (--metrics HOST:PORT)"), RunWatch },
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
        aCommands.append({ QString::fromLatin1(aCommand.Name), Cli::tr(aCommand.Summary) });
    return Cli::tr("Usage: belvane-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                   "       belvane-cli COMMAND --help").toStdString()
        + "\n\n" + Cli::tr("Commands:").toStdString() + "\n"
        + CliHelpColumns(aCommands)
        + "\n" + Cli::tr("Options:").toStdString() + "\n"
        + CliHelpColumns({ { QStringLiteral("-h, --help"), Cli::tr("show this help") },
                           { QStringLiteral("--help-all"), Cli::tr("show this help and then every command's help") },
                           { QStringLiteral("--version"), Cli::tr("show the version") } })
        + "\n"
        + Cli::tr("Exit status of call, devices and events: 0 success, 1 request failed, 2 password refused,\n"
                  "3 router unreachable; 64 bad usage. With --repeater, 1 also when the router lists no repeater\n"
                  "with that key, 2 and 3 also for the repeater (an inactive repeater is unreachable).\n").toStdString();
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
    std::string aText = UsageText() + "\n*" + Cli::tr("Commands").toStdString() + "*\n";
    for (const CliCommand& aCommand : COMMANDS)
    {
        aText += "\n" + std::string(aCommand.Name) + ":\n";
        std::istringstream aHelp(CommandHelp(aCommand));
        for (std::string aLine; std::getline(aHelp, aLine);)
            aText += (aLine.empty() ? "" : "  ") + aLine + "\n";
    }
    return aText;
}

int BadUsage(const QString& iText)
{
    // The text may quote what was typed, which can hold anything.
    std::cerr << Cli::tr("belvane-cli: %1 (see belvane-cli --help)").arg(CliArg(EscapeControls(iText.toStdString()))) << '\n';
    return CLI_USAGE;
}

// What the system's locale asks for messages, as the C library reads it.
QByteArray MessagesLocale()
{
    for (const char* aName : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const QByteArray aValue = qgetenv(aName); !aValue.isEmpty())
            return aValue;
    return {};
}
}

void CliLoadTranslation()
{
    // Untranslated means "C": a script that sets LC_ALL=C gets English even in a session whose
    // LANGUAGE lists French, as with every program of the system.
    const QByteArray aMessages = MessagesLocale();
    if (aMessages.isEmpty() || aMessages == "C" || aMessages.startsWith("C.") || aMessages == "POSIX")
        return;
    // The catalogues are built into the program (qt_add_translations): nothing to install beside it.
    static QTranslator sTranslator;
    if (sTranslator.load(QLocale(), QStringLiteral("belvane-cli"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&sTranslator);
}

int main(int argc, char** argv)
{
    CliUseLargeHeap();
    // Qt's core classes (files, time zones, the parser) want an application object; no event loop runs.
    QCoreApplication aApp(argc, argv);
    CliLoadTranslation();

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
        return BadUsage(Cli::tr("unknown option \"%1\"").arg((aName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + aName));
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
        return BadUsage(Cli::tr("unknown command \"%1\"").arg(aArgs.front()));
    }
    if (const CliCommand* aCommand = FindCommand(aName))
        return aCommand->Run(aArgs);
    return BadUsage(Cli::tr("unknown command \"%1\"").arg(aName));
}
