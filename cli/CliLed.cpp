// belvane-cli led: the front-panel LEDs as the actions tab shows them.

#include "core/BvTools/BvEscape.h"
#include "CliActions.h"

int RunLed(const QStringList& iArgs)
{
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("led"),
        Cli::tr("Prints the state and colour of the Internet, Wi-Fi, VoIP and LAN LEDs, one line each;\n"
                       "a LED the router does not tell about has nothing after \" = \".")));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    // The router's words reach the terminal with their control characters escaped.
    for (const BvLed& aLed : LIVEBOX_LEDS)
        std::cout << CliShown(aLed.Label) << EscapeControls(GetLedStatus(aSignedIn.Session.get(), aLed.Name)) << '\n';
    return CLI_OK;
}
