#pragma once
// The event channel worker: one long poll after the other for the whole life of the window.

#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvSession/BvCancel.h"
#include "core/BvTools/BvJson.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class BvSession;
class QSemaphore;

// The events of one reply of the event channel, handed from the worker to the main thread in one
// signal. The worker lets go of the batch once emitted, so the receiver owns it alone and may move
// the events out instead of copying them.
struct BvEventBatch
{
    std::vector<Json> Events;  // in the router's order
    // Instead of Events, from a worker that prepares them (LiveboxEventThread::prepareEvents): the
    // same events, read and their payloads made ready for the event buffer.
    std::vector<BvPreparedEvent> Prepared;
    std::size_t Dropped = 0;   // the oldest events of the reply left out (more than MAX_EVENT_BATCH)
};
using BvLiveboxEventBatch = std::shared_ptr<BvEventBatch>;
Q_DECLARE_METATYPE(BvLiveboxEventBatch)

// The most events one batch carries: a flood beyond it cannot be shown anyway, and holding it would
// only grow memory. The rest of such a reply (its oldest events) is dropped and counted.
inline constexpr std::size_t MAX_EVENT_BATCH = 1000;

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

// While events flow, a request follows the one before it by at least this much: the router keeps the
// events of a channel until they are asked for, so those raised meanwhile come in the next reply, and
// at a hundred events a second the window handles and draws one batch a second, as it draws the
// rates, instead of a hundred single events (each request, and each batch the window draws, costs far
// more than the events it brings). An event shows at most a second late; a request after a quiet reply
// is made at once, so the first event of a quiet spell shows at once.
inline constexpr std::chrono::milliseconds EVENT_POLL_GAP { 1000 };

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

    // Main thread, before the worker starts: the batches carry their events prepared (Prepared) rather
    // than as received (Events), so that reading them and making their payloads ready for the event
    // buffer take the worker's time, not the main thread's.
    void prepareEvents(bool iPrepare) { _prepare.store(iPrepare); }

    bool isRunning() const { return _isRunning.load(); }
    long long channelID() const { return _channelID.load(); }
    // Events dropped from replies that held more than MAX_EVENT_BATCH, since the worker started.
    std::size_t droppedEvents() const { return _dropped.load(); }
    // How many channels the router opened for this worker so far: one more after each new context
    // (a reboot, an expired context), when events may have been missed.
    long long channelsOpened() const { return _channelsOpened.load(); }

public slots:
    // Worker thread: requests events until stopped, emitting the events of each reply as one batch.
    // The next request waits until every receiver has let go of the last batch, so that at most one
    // batch is in flight however slow the receiver is.
    void run();

signals:
    // The events of one reply: the elements of its "events", at most MAX_EVENT_BATCH of them.
    void _eventsReceived(const BvLiveboxEventBatch& iBatch);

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
    // Waits until the last batch was let go of; false when stopped meanwhile.
    bool awaitTaken();
    // Emits the events of a reply as one batch (nothing when there are none).
    void handOver(Json& ioEvents);

    std::shared_ptr<BvSession> _session;
    std::atomic<bool> _isRunning { false };
    std::atomic<bool> _prepare { false };
    std::atomic<long long> _channelID { 0 };
    std::atomic<std::size_t> _dropped { 0 };
    bool _dropping = false; // the last reply dropped events: one line per streak
    // One permit: taken before a request, given back when the batch it made is let go of.
    std::shared_ptr<QSemaphore> _taken;
    std::atomic<long long> _channelsOpened { 0 };
    BvCancelToken _cancel;
    // Wakes a pause as soon as the worker is stopped: a pause sleeps through, it does not poll.
    std::mutex _restMutex;
    std::condition_variable _restWake;
};
