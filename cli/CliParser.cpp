// The parser and the help texts shared by every command of belvane-cli.

#include "core/BvTools/BvEscape.h"
#include "Cli.h"

#include <algorithm>
#include <iostream>

namespace
{
const QString HELP_OPTION = QStringLiteral("help");

// Qt's own words for a value missing or given where none goes: QCommandLineParser asks the installed
// catalogue for them, so the companion's carries them in Qt's context.
[[maybe_unused]] const char* const PARSER_TEXTS[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

// "-h, --help" or "--url URL": how an option is written on the command line.
QString OptionSpelling(const QCommandLineOption& iOption)
{
    QStringList aNames;
    for (const QString& aName : iOption.names())
        aNames << (aName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + aName;
    QString aSpelling = aNames.join(QStringLiteral(", "));
    if (!iOption.valueName().isEmpty())
        aSpelling += QLatin1Char(' ') + iOption.valueName();
    return aSpelling;
}

// Qt names an unknown option without its dashes.
QString UnknownOptionText(const QString& iName)
{
    return Cli::tr("unknown option \"%1\"").arg((iName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + iName);
}

// Qt's own account of a parse failure, as the middle of our one line: "missing value after '--url'".
QString ParseErrorText(QString iText)
{
    if (iText.endsWith(QLatin1Char('.')))
        iText.chop(1);
    if (!iText.isEmpty())
        iText[0] = iText[0].toLower();
    return iText;
}
}

std::string CliHelpColumns(const QList<std::pair<QString, QString>>& iRows)
{
    qsizetype aWidth = 0;
    for (const auto& [aName, aHelp] : iRows)
        aWidth = std::max(aWidth, aName.size());
    const QString aIndent(2 + aWidth + 3, QLatin1Char(' '));
    QString aText;
    for (const auto& [aName, aHelp] : iRows)
    {
        const QStringList aLines = aHelp.split(QLatin1Char('\n'));
        aText += QStringLiteral("  ") + aName.leftJustified(aWidth + 3) + aLines.front() + QLatin1Char('\n');
        for (qsizetype i = 1; i < aLines.size(); ++i)
            aText += aIndent + aLines[i] + QLatin1Char('\n');
    }
    return aText.toStdString();
}

CliParser::CliParser(CliSyntax iSyntax)
    : _syntax(std::move(iSyntax))
{
    _syntax.Options.append(QCommandLineOption(QStringList { QStringLiteral("h"), HELP_OPTION }, Cli::tr("show this help")));
    _parser.addOptions(_syntax.Options);
}

std::optional<int> CliParser::parse(const QStringList& iArgs)
{
    // QCommandLineParser skips the program's name: the command's name stands in for it.
    if (!_parser.parse(QStringList { _syntax.Command } + iArgs))
    {
        const QStringList aUnknown = _parser.unknownOptionNames();
        return badUsage(aUnknown.isEmpty() ? ParseErrorText(_parser.errorText()) : UnknownOptionText(aUnknown.front()));
    }
    if (_parser.isSet(HELP_OPTION))
    {
        std::cout << helpText();
        return CLI_OK;
    }
    const QStringList aPositionals = _parser.positionalArguments();
    if (aPositionals.size() > _syntax.MaxArguments)
        return badUsage(Cli::tr("unexpected argument \"%1\"").arg(aPositionals[_syntax.MaxArguments]));
    return std::nullopt;
}

std::optional<std::string> CliParser::value(const QString& iOption) const
{
    if (!_parser.isSet(iOption))
        return std::nullopt;
    return _parser.value(iOption).toStdString();
}

std::vector<std::string> CliParser::values(const QString& iOption) const
{
    std::vector<std::string> aValues;
    for (const QString& aValue : _parser.values(iOption))
        aValues.push_back(aValue.toStdString());
    return aValues;
}

std::vector<std::string> CliParser::arguments() const
{
    std::vector<std::string> aArgs;
    for (const QString& aArg : _parser.positionalArguments())
        aArgs.push_back(aArg.toStdString());
    return aArgs;
}

int CliParser::badUsage(const std::string& iText) const
{
    // The text may quote what was typed, which can hold anything.
    std::cerr << Cli::tr("belvane-cli %1: %2 (see belvane-cli %1 --help)").arg(_syntax.Command, CliArg(EscapeControls(iText)))
              << '\n';
    return CLI_USAGE;
}

std::string CliParser::helpText() const
{
    QString aUsage = Cli::tr("Usage: belvane-cli %1 [OPTIONS]").arg(_syntax.Command);
    if (!_syntax.Arguments.isEmpty())
        aUsage += QLatin1Char(' ') + _syntax.Arguments;
    std::string aText = aUsage.toStdString() + "\n\n" + _syntax.Description.toStdString() + "\n";
    if (!_syntax.Positionals.isEmpty())
        aText += "\n" + Cli::tr("Arguments:").toStdString() + "\n" + CliHelpColumns(_syntax.Positionals);
    QList<std::pair<QString, QString>> aOptions;
    for (const QCommandLineOption& aOption : _syntax.Options)
        aOptions.append({ OptionSpelling(aOption), aOption.description() });
    aText += "\n" + Cli::tr("Options:").toStdString() + "\n" + CliHelpColumns(aOptions);
    if (!_syntax.Epilogue.isEmpty())
        aText += "\n" + _syntax.Epilogue.toStdString() + "\n";
    return aText;
}
