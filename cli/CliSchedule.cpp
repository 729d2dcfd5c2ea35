// belvane-cli schedule on|off: switches the Wi-Fi scheduler as the actions tab does.

#include "CliActions.h"

int RunSchedule(const QStringList& iArgs)
{
    return CliRunSwitch(iArgs, QStringLiteral("schedule"), QStringLiteral("the Wi-Fi scheduler"), BvAction::SchedulerOn, BvAction::SchedulerOff,
                        CliRepeaterSwitch { "scheduler-on", "scheduler-off" });
}
