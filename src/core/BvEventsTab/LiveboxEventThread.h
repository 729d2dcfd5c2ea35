#pragma once
// The event channel worker: one long poll after the other for the whole life of the window.

#include "core/BvSession/BvCancel.h"
#include "core/BvTools/BvJson.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>

class BvSession;

// One event record handed from the worker to the main thread. The worker lets go of it once
// emitted, so the receiver owns it alone and may move the payload out instead of copying it.
using BvLiveboxEvent = std::shared_ptr<Json>;
Q_DECLARE_METATYPE(BvLiveboxEvent)

// After a failed event request the worker waits before the next one: 1 s, doubled at each further
// failure up to 30 s, back to 1 s after a success, so that a router that is down is not hammered.
inline constexpr std::chrono::milliseconds EVENT_RETRY_FIRST { 1000 };
inline constexpr std::chrono::milliseconds EVENT_RETRY_MAX { 30000 };

// The pause after the iFailures-th failed request in a row (iFailures >= 1).
std::chrono::milliseconds EventRetryPause(int iFailures);

// The event channel worker: one long poll after the other for the whole life of the window.
class LiveboxEventThread : public QObject
{
    Q_OBJECT

public:
    explicit LiveboxEventThread(std::shared_ptr<BvSession> iSession);

    // Main thread: the loop ends once the request in flight returns (a pause between failed
    // requests ends at once).
    void stop();
    // Main thread, before the thread is asked to quit: ends the loop and aborts the request in flight.
    void halt();

    bool isRunning() const { return _isRunning.load(); }
    long long channelID() const { return _channelID.load(); }
    // How many channels the router opened for this worker so far: one more after each new context
    // (a reboot, an expired context), when events may have been missed.
    long long channelsOpened() const { return _channelsOpened.load(); }

public slots:
    // Worker thread: requests events until stopped, emitting each one.
    void run();

signals:
    // One event record: an element of the reply's "events".
    void _eventReceived(const BvLiveboxEvent& iEvent);

private:
    // Waits iPause in short slices; false when stopped meanwhile.
    bool rest(std::chrono::milliseconds iPause);

    std::shared_ptr<BvSession> _session;
    std::atomic<bool> _isRunning { false };
    std::atomic<long long> _channelID { 0 };
    std::atomic<long long> _channelsOpened { 0 };
    BvCancelToken _cancel;
};
