// belvane-cli device KEY: the device information page as "attribute = value" lines, from the same core
// code as the window's tab.

#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceInfoTab/BvDevicePage.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>

namespace
{
// One positional KEY and no options beyond the parser's own help; MaxArguments 1 makes parse()
// refuse a second argument before RunDevice looks at the rest.
CliSyntax DeviceSyntax()
{
    return {
        .Command = QStringLiteral("device"),
        .Arguments = Cli::tr("KEY"),
        .Description = Cli::tr(
            "Signs in to the configured router and prints the information page of one device, one\n"
            "\"attribute = value\" line each, as the export of an information page writes them. The\n"
            "manufacturer is looked up when a vendor lookup key is configured. Control characters are\n"
            "shown as escapes such as \\x1b."),
        .Positionals = { { Cli::tr("KEY"), Cli::tr("the device's key (its MAC address)") } },
        .Options = {},
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 1,
    };
}
}

int RunDevice(const QStringList& iArgs)
{
    CliParser aParser(DeviceSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    // parse() already refuses two or more arguments, so this catches the case of none: "device"
    // alone.
    if (aArgs.size() != 1)
        return aParser.badUsage(Cli::tr("a device key is needed"));

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    // Collects the page as rows, not text. LoadDevicePage is given it, and its rows are read back
    // by the loop below.
    BvRecordSink aSink;
    const BvDevicePage aPage = LoadDevicePage(SessionCall(*aSignedIn.Session), aSink, aArgs[0], BvConf::MacAddrApiKey);
    // On failure only the fixed DEVICE_INFO_ERROR line is written, and no row is printed.
    if (!aPage.Loaded)
    {
        Error(DEVICE_INFO_ERROR);
        return CLI_REQUEST_FAILED;
    }
    for (const BvInfoRow& aRow : aSink.rows())
    {
        // An Info row gives "attribute = value", a Title row gives "### value", and any other kind
        // gives an empty line.
        if (aRow.Type == BvInfoRow::Kind::Info)
            std::cout << EscapeControls(aRow.Attribute) << " = " << EscapeControls(aRow.Value) << '\n';
        else if (aRow.Type == BvInfoRow::Kind::Title)
            std::cout << "### " << EscapeControls(aRow.Value) << '\n';
        else
            std::cout << '\n';
    }
    return CLI_OK;
}
