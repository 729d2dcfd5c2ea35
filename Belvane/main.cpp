// Belvane: watches and administers the home router and its Wi-Fi repeaters.

#include "Belvane/BelvaneUI.h"
#include "Belvane/BvLanguage.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvVersion.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
// With BELVANE_BENCH_STARTUP set, the window says on standard output when the device list was first
// painted with its lines ("drawn"), then closes as a user closes it: the whole-process benchmark
// (bench/bv-perf) times start-up and close from outside.
class DrawnProbe : public QObject
{
public:
    DrawnProbe(BelvaneUI& iWindow, QTableWidget* iList)
        : QObject(&iWindow)
        , _window(iWindow)
        , _list(iList)
    {
        _list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* iWatched, QEvent* iEvent) override
    {
        if (iEvent->type() == QEvent::Paint && _list->rowCount() > 0 && !_done)
        {
            _done = true;
            // Once this paint is done.
            QTimer::singleShot(0, &_window, [this] {
                std::printf("drawn %d lines\n", _list->rowCount());
                std::fflush(stdout);
                _window.close();
            });
        }
        return QObject::eventFilter(iWatched, iEvent);
    }

private:
    BelvaneUI& _window;
    QTableWidget* _list;
    bool _done = false;
};
}

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // One heap for every thread. With the C library's arena per thread, a worker's arena kept growing
    // under events (what a worker allocates is often freed or kept by the main thread), about a tenth
    // of a megabyte a minute; with one heap the window's memory stays flat after its first minute, and
    // 2 MB lower. Set before any thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
    BvConf::load();
    QApplication aApp(argc, argv);
    // The texts follow the system's language (LANG=C keeps English).
    InstallTranslations();
    // The desktop finds the window's entry, and so its icon and name, by this id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BELVANE_APP_ID));
    // The window's height depends on the style's metrics, so the style comes first.
    SetApplicationStyle();
    BvIcon::load();

    BelvaneUI aWindow;
    if (!aWindow.isSigned())
        return EXIT_FAILURE;
    if (qEnvironmentVariableIsSet("BELVANE_BENCH_STARTUP") && aWindow.deviceList()._deviceList)
        new DrawnProbe(aWindow, aWindow.deviceList()._deviceList);
    return aApp.exec();
}
