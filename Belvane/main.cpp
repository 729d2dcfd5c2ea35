// Belvane: watches and administers the home router and its Wi-Fi repeaters.

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    BvConf::load();
    QApplication aApp(argc, argv);
    // The window's height depends on the style's metrics, so the style comes first.
    SetApplicationStyle();
    BvIcon::load();

    BelvaneUI aWindow;
    if (!aWindow.isSigned())
        return EXIT_FAILURE;
    return aApp.exec();
}
