// belvane-cli wifi on|off: switches Wi-Fi as the actions tab does.

#include "CliActions.h"

int RunWifi(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("wifi"), QStringLiteral("Wi-Fi"), BvAction::WifiOn, BvAction::WifiOff,
                        CliRepeaterSwitch { "wifi-on", "wifi-off" });
}
