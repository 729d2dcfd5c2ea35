// The parser and the help texts shared by every command of belvane-cli.

#include "core/BvTools/BvEscape.h"
#include "Cli.h"

#include <algorithm>
#include <iostream>

namespace
{
const QCommandLineOption HELP_OPTION(QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("show this help"));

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
std::string UnknownOptionText(const QString& iName)
{
    return "unknown option \"" + std::string(iName.size() == 1 ? "-" : "--") + iName.toStdString() + "\"";
}

// Qt's own account of a parse failure, as the middle of our one line: "missing value after '--url'".
std::string ParseErrorText(QString iText)
{
    if (iText.endsWith(QLatin1Char('.')))
        iText.chop(1);
    if (!iText.isEmpty())
        iText[0] = iText[0].toLower();
    return iText.toStdString();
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
    _syntax.Options.append(HELP_OPTION);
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
        return badUsage("unexpected argument \"" + aPositionals[_syntax.MaxArguments].toStdString() + "\"");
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
    std::cerr << "belvane-cli " << _syntax.Command.toStdString() << ": " << EscapeControls(iText)
              << " (see belvane-cli " << _syntax.Command.toStdString() << " --help)\n";
    return CLI_USAGE;
}

std::string CliParser::helpText() const
{
    QString aUsage = QStringLiteral("Usage: belvane-cli ") + _syntax.Command + QStringLiteral(" [OPTIONS]");
    if (!_syntax.Arguments.isEmpty())
        aUsage += QLatin1Char(' ') + _syntax.Arguments;
    std::string aText = aUsage.toStdString() + "\n\n" + _syntax.Description.toStdString() + "\n";
    if (!_syntax.Positionals.isEmpty())
        aText += "\nArguments:\n" + CliHelpColumns(_syntax.Positionals);
    QList<std::pair<QString, QString>> aOptions;
    for (const QCommandLineOption& aOption : _syntax.Options)
        aOptions.append({ OptionSpelling(aOption), aOption.description() });
    aText += "\nOptions:\n" + CliHelpColumns(aOptions);
    if (!_syntax.Epilogue.isEmpty())
        aText += "\n" + _syntax.Epilogue.toStdString() + "\n";
    return aText;
}
