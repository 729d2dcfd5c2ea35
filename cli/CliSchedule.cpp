// belvane-cli schedule on|off: switches the Wi-Fi scheduler as the actions tab does.

#include "CliActions.h"

int RunSchedule(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("schedule"), Cli::tr("Switches the Wi-Fi scheduler on or off, as the actions tab's buttons do, and prints their text."), BvAction::SchedulerOn, BvAction::SchedulerOff,
                        CliRepeaterSwitch { "scheduler-on", "scheduler-off" });
}
