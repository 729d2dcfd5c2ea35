#pragma once
// The commands of belvane-cli and what they share: the exit statuses, the table entry of a command,
// and the parser every command reads its arguments with, which also writes the command's --help.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The context of every text the companion shows a person, in its catalogue translations/belvane-cli_*.ts:
// Cli::tr("...") where the text is used, QT_TRANSLATE_NOOP("Cli", "...") in tables translated at their use.
// English is the source. What scripts and logs read stays out of it: JSON, CSV, the export's text,
// the "Error: " lines, the watcher's lines and the exit statuses.
class Cli
{
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// A shown text onto a stream, as UTF-8.
inline std::ostream& operator<<(std::ostream& ioOut, const QString& iText)
{
    return ioOut << iText.toStdString();
}

// A text of a command line or of the router as an argument of a shown text (QString::arg).
inline QString CliArg(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// A text the core gives the companion to show (an action's success text, a LED's label), translated when
// CliCoreTexts() marks it for the catalogue, else as it stands.
QString CliShown(std::string_view iCoreText);
// The core's texts that the companion shows, each marked for the catalogue (cli/CliCoreTexts.cpp).
std::span<const char* const> CliCoreTexts();

// Loads the catalogue of the person's language (the system's locale) at start; English stays when
// there is none, and when the messages locale is "C" or "POSIX", whatever LANGUAGE asks.
void CliLoadTranslation();

// Makes the heap grow in one large step backed by huge pages (cli/CliHeap.cpp): called first thing in
// main, before a reply is read.
void CliUseLargeHeap();

// Exit statuses shared by the commands.
enum CliExit
{
    CLI_OK = 0,
    CLI_REQUEST_FAILED = 1,
    CLI_PASSWORD_REFUSED = 2,
    CLI_UNREACHABLE = 3,
    CLI_USAGE = 64,
};

// The exit statuses of the commands that talk to the router, as their --help tells them.
inline constexpr const char* CLI_ROUTER_EXITS =
    QT_TRANSLATE_NOOP("Cli", "Exit status: 0 success, 1 request failed, 2 password refused, 3 router unreachable, 64 bad usage.");

// The same for the commands that can work on a repeater (call, export, repeaters).
inline constexpr const char* CLI_REPEATER_EXITS =
    QT_TRANSLATE_NOOP("Cli", "Exit status: 0 success, 1 request failed or no repeater with that key, 2 password refused (by the\n"
                             "router or the repeater), 3 router or repeater unreachable (an inactive repeater too), 64 bad usage.");

// One row of the command table: the command's name, its line in belvane-cli --help (translated where
// shown), and its handler, which gets the arguments after the command's name and gives the exit status.
struct CliCommand
{
    const char* Name;
    const char* Summary;
    int (*Run)(const QStringList& iArgs);
};

// What a command accepts and how its --help reads.
struct CliSyntax
{
    QString Command;                                 // "call"
    QString Arguments;                               // shown after [OPTIONS]: "PATH [JSON-OBJECT]"
    QString Description;                             // between the usage line and the lists
    QList<std::pair<QString, QString>> Positionals;  // name and help of each positional argument
    QList<QCommandLineOption> Options;               // -h, --help is added to them
    QString Epilogue;                                // after the lists: exit statuses and the like
    qsizetype MaxArguments = 0;                      // more positional arguments are bad usage
};

// Reads a command's arguments by its syntax.
class CliParser
{
public:
    explicit CliParser(CliSyntax iSyntax);

    // Parses the arguments after the command's name. Gives nothing when the command goes on, or the
    // status to exit with: CLI_OK after printing the help, CLI_USAGE after one line of bad usage.
    std::optional<int> parse(const QStringList& iArgs);

    bool isSet(const QString& iOption) const { return _parser.isSet(iOption); }
    // The option's value (its last one when given twice), or nothing when it was not given.
    std::optional<std::string> value(const QString& iOption) const;
    // Every value of an option given more than once, in order.
    std::vector<std::string> values(const QString& iOption) const;
    // The positional arguments, in order.
    std::vector<std::string> arguments() const;

    // Writes "belvane-cli COMMAND: TEXT (see belvane-cli COMMAND --help)" as one line on the error
    // stream and gives CLI_USAGE. The text is a shown one (Cli::tr); what it quotes is escaped.
    int badUsage(const std::string& iText) const;
    int badUsage(const QString& iText) const { return badUsage(iText.toStdString()); }

    // The command's help: usage line, description, arguments, options, epilogue.
    std::string helpText() const;

private:
    CliSyntax _syntax;
    QCommandLineParser _parser;
};

// Two-column lines of a help text: "  NAME   help", the help aligned, continuation lines of a help
// with line ends indented to its column.
std::string CliHelpColumns(const QList<std::pair<QString, QString>>& iRows);
