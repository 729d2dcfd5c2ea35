// belvane-cli wifi on|off: switches Wi-Fi as the actions tab does.

#include "CliActions.h"

int RunWifi(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("wifi"), Cli::tr("Switches Wi-Fi on or off, as the actions tab's buttons do, and prints their text."), BvAction::WifiOn, BvAction::WifiOff,
                        CliRepeaterSwitch { "wifi-on", "wifi-off" });
}
