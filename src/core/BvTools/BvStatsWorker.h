#pragma once
// The background worker pattern, core side: a timer-driven statistics worker on a thread of its own.
// The window holds each worker through BvWorkerSlot (Belvane/BvWorker.h).

#include "core/BvSession/BvCancel.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvRates.h"

#include <QEventLoop>
#include <QMetaType>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>

// Workers hand one record per signal to the main thread; the record is a JSON value.
Q_DECLARE_METATYPE(Json)

// Registers the record type for queued signals (idempotent).
void RegisterWorkerTypes();

// Base of the three statistics workers: collects every period while resumed, idles while suspended.
class BvStatsWorker : public QObject
{
    Q_OBJECT

public:
    explicit BvStatsWorker(std::chrono::milliseconds iPeriod = STATS_PERIOD);
    ~BvStatsWorker() override;

    // Main thread: asks the collection loop to pause after the collection in progress. A suspend that
    // arrives before the first resume has begun leaves the worker suspended as well.
    void stop();
    // Main thread: clears the suspend request and asks the worker's thread to resume.
    void requestResume();
    // Main thread, before the thread is asked to quit: aborts the requests in flight of this worker.
    void halt();

    bool isRunning() const { return _isRunning.load(); }
    // Main thread, after the worker's thread has ended (QThread::wait) and before the worker is deleted:
    // orders the deletion after everything the thread did with the worker. QThread::wait() orders it
    // with Qt's own locks, which a thread checker cannot see in Debian's Qt; this acquires what the
    // thread released as it finished. False when the worker never ran.
    bool threadEnded() const { return _threadEnded.load(std::memory_order_acquire); }
    std::chrono::milliseconds period() const { return _period; }

public slots:
    // Worker thread, once, when the thread starts: makes the timer and the inner loop, then resumes.
    void run();
    // Worker thread: runs the collection loop until it is told to pause; nothing when already running.
    void resume();

signals:
    void _resume();
    // Queued to the worker's own thread, where it ends the loop if the pause is still wanted.
    void _quitRequested();

protected:
    // One collection, on the worker thread; the requests it makes give up when the worker is halted.
    virtual void collectStats() = 0;

    QTimer* _timer = nullptr;
    QEventLoop* _loop = nullptr;
    std::atomic<bool> _isRunning { false };

private:
    // Worker thread: ends the collection loop if a pause is still wanted.
    void quitIfSuspended();

    std::chrono::milliseconds _period;
    // Set, with release, by the worker's thread as it finishes (QThread::finished).
    std::atomic<bool> _threadEnded { false };
    // Set by stop(), cleared by requestResume(): a pause asked for while no loop runs yet still holds.
    std::atomic<bool> _suspendRequested { false };
    BvCancelToken _cancel;
};

