#pragma once
// What the window benchmarks share: a simulated router of iDevices devices on loopback and a signed-in
// window, with the configuration and the session state in a folder of their own, and the event and
// Wi-Fi station workers stopped so that only what a benchmark feeds the window runs. Window is null
// when the simulator could not start.

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "SimServer.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>

struct BvBenchWindow
{
    QTemporaryDir Folder;
    std::unique_ptr<SimServer> Sim;
    std::unique_ptr<BelvaneUI> Window;

    explicit BvBenchWindow(int iDevices)
    {
        QDir::setCurrent(Folder.path());
        qputenv("TMPDIR", Folder.path().toLocal8Bit());
        qputenv("BELVANE_SECRET", QByteArray::fromStdString(UrlSafeBase64Encode(std::string(32, '\x5a'))));
        ForgetBvSecret();
        BvConf::reset();

        SimOptions aOptions;
        aOptions.listen = "127.0.0.1:0";
        aOptions.devices = iDevices;
        Sim = std::make_unique<SimServer>(aOptions);
        if (!Sim->start())
            return;
        BvConf::LiveboxURL = Sim->baseUrl();
        BvConf::LiveboxPassword = aOptions.password;
        Window = std::make_unique<BelvaneUI>();
        Window->stopEventLoop();
        Window->stopWifiStatsLoop();
    }
};
