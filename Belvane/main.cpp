// Belvane: watches and administers the home router and its Wi-Fi repeaters.

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvVersion.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    BvConf::load();
    QApplication aApp(argc, argv);
    // The desktop finds the window's entry, and so its icon and name, by this id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BELVANE_APP_ID));
    // The window's height depends on the style's metrics, so the style comes first.
    SetApplicationStyle();
    BvIcon::load();

    BelvaneUI aWindow;
    if (!aWindow.isSigned())
        return EXIT_FAILURE;
    return aApp.exec();
}
