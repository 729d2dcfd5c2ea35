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
// While the router takes no connections, the worker looks this often whether it takes them again (a
// connection opened and closed, no request) and then ends its wait: the channel resumes within a few
// seconds of the router's return, however long the back-off has grown meanwhile.
inline constexpr std::chrono::milliseconds EVENT_PROBE_PERIOD { 1000 };
// How long one look waits for the connection (a router switched off on the home network never refuses).
inline constexpr std::chrono::milliseconds EVENT_PROBE_TIMEOUT { 1000 };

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

public slots:
    // Worker thread: requests events until stopped, emitting each one.
    void run();

signals:
    // One event record: an element of the reply's "events".
    void _eventReceived(const BvLiveboxEvent& iEvent);

private:
    enum class Rest
    {
        Over,    // the pause has passed
        Back,    // the router takes connections again
        Stopped, // the worker was stopped meanwhile
    };
    // Waits iPause in short slices. With iWatchRouter, also looks every EVENT_PROBE_PERIOD whether the
    // router takes connections, and ends the wait as soon as it does.
    Rest rest(std::chrono::milliseconds iPause, bool iWatchRouter);
    // Whether the router takes a connection now.
    bool routerTakesConnections() const;

    std::shared_ptr<BvSession> _session;
    std::atomic<bool> _isRunning { false };
    std::atomic<long long> _channelID { 0 };
    BvCancelToken _cancel;
};
