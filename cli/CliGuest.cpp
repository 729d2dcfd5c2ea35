// belvane-cli guest on|off: switches the guest Wi-Fi as the actions tab does.

#include "CliActions.h"

int RunGuest(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("guest"), Cli::tr("Switches the guest Wi-Fi on or off, as the actions tab's buttons do, and prints their text."), BvAction::GuestOn, BvAction::GuestOff);
}
