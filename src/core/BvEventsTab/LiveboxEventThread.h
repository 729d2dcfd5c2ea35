#pragma once
// The event channel worker: one long poll after the other for the whole life of the window.

#include "core/BvSession/BvCancel.h"
#include "core/BvTools/BvJson.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>

class BvSession;

// After a failed event request the worker waits this long before the next one, so a dead router is not hammered.
inline constexpr std::chrono::milliseconds EVENT_RETRY_PAUSE { 1000 };

// The event channel worker: one long poll after the other for the whole life of the window.
class LiveboxEventThread : public QObject
{
    Q_OBJECT

public:
    explicit LiveboxEventThread(std::shared_ptr<BvSession> iSession);

    // Main thread: the loop ends once the request in flight returns.
    void stop();
    // Main thread, before the thread is asked to quit: ends the loop and aborts the request in flight.
    void halt();

    bool isRunning() const { return _isRunning.load(); }
    long long channelID() const { return _channelID.load(); }

public slots:
    // Worker thread: requests events until stopped, emitting each one.
    void run();

signals:
    // One event record: an element of the reply's "events".
    void _eventReceived(const Json& iEvent);

private:
    std::shared_ptr<BvSession> _session;
    std::atomic<bool> _isRunning { false };
    std::atomic<long long> _channelID { 0 };
    BvCancelToken _cancel;
};
