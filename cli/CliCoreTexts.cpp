// The core's texts that the companion shows a person. The core keeps them in English, shared with the
// window and its tests; they are marked here for the companion's catalogue and looked up where printed.
// The core's failure texts are error lines and stay as they are.

#include "Cli.h"

#include <string>

namespace
{
const char* const CORE_TEXTS[] = {
    // The actions tab's commands (BvAction), on success.
    QT_TRANSLATE_NOOP("Cli", "Wifi activated."),
    QT_TRANSLATE_NOOP("Cli", "Wifi deactivated."),
    QT_TRANSLATE_NOOP("Cli", "Guest Wifi activated. Reactivate Scheduler if required."),
    QT_TRANSLATE_NOOP("Cli", "Guest Wifi deactivated."),
    QT_TRANSLATE_NOOP("Cli", "Scheduler activated."),
    QT_TRANSLATE_NOOP("Cli", "Scheduler deactivated."),
    QT_TRANSLATE_NOOP("Cli", "Phone should be ringing."),
    // A repeater's commands (REPEATER_COMMANDS, RebootRepeater), on success.
    QT_TRANSLATE_NOOP("Cli", "Wifi activated (probably only 5GHz)."),
    QT_TRANSLATE_NOOP("Cli", "Wifi deactivated (probably only 5GHz)."),
    QT_TRANSLATE_NOOP("Cli", "Repeater is now restarting."),
    // A device's names and type (BvDeviceActions), on success.
    QT_TRANSLATE_NOOP("Cli", "Livebox name successfully assigned."),
    QT_TRANSLATE_NOOP("Cli", "Livebox name successfully removed."),
    QT_TRANSLATE_NOOP("Cli", "Type successfully assigned."),
    // The labels of the LED lines (LIVEBOX_LEDS).
    QT_TRANSLATE_NOOP("Cli", "Internet = "),
    QT_TRANSLATE_NOOP("Cli", "Wifi = "),
    QT_TRANSLATE_NOOP("Cli", "VoIP = "),
    QT_TRANSLATE_NOOP("Cli", "LAN = "),
};
}

QString CliShown(std::string_view iCoreText)
{
    return QCoreApplication::translate("Cli", std::string(iCoreText).c_str());
}

std::span<const char* const> CliCoreTexts()
{
    return CORE_TEXTS;
}
