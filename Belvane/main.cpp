// Belvane: watches and administers the home router and its Wi-Fi repeaters.

#include "Belvane/BelvaneUI.h"
#include "BvConfig/BvConf.h"
#include "BvConfig/BvStyle.h"
#include "BvIcons/BvIcon.h"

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
