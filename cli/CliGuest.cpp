// belvane-cli guest on|off: switches the guest Wi-Fi as the actions tab does.

#include "CliActions.h"

int RunGuest(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("guest"), QStringLiteral("the guest Wi-Fi"), BvAction::GuestOn, BvAction::GuestOff);
}
