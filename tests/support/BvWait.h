#pragma once
// Waiting on the event loop, for the tests that drive the window: the window keeps working (its
// workers' results, its dialogs' loops) while the test waits.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <functional>

// Runs the event loop until iDone holds or iLimit passes; true when iDone held.
inline bool BvWaitUntil(const std::function<bool()>& iDone, std::chrono::milliseconds iLimit = std::chrono::seconds(5))
{
    QElapsedTimer aTimer;
    aTimer.start();
    while (!iDone())
    {
        if (aTimer.elapsed() > iLimit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for a while.
inline void BvPump(std::chrono::milliseconds iTime)
{
    BvWaitUntil([] { return false; }, iTime);
}
