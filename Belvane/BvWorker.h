#pragma once
// The background worker pattern: a timer-driven statistics worker on a thread of its own, and the
// window-side holder that makes, suspends, resumes and ends one worker and its thread.

#include "BvSession/BvCancel.h"
#include "BvTools/BvJson.h"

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

// The statistics workers poll once a second while their tab is shown.
inline constexpr std::chrono::milliseconds STATS_PERIOD { 1000 };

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
    std::chrono::milliseconds period() const { return _period; }

public slots:
    // Worker thread, once, when the thread starts: makes the timer and the inner loop, then resumes.
    void run();
    // Worker thread: runs the collection loop until it is told to pause; nothing when already running.
    void resume();

signals:
    void _resume();

protected:
    // One collection, on the worker thread; the requests it makes give up when the worker is halted.
    virtual void collectStats() = 0;

    QTimer* _timer = nullptr;
    QEventLoop* _loop = nullptr;
    std::atomic<bool> _isRunning { false };

private:
    std::chrono::milliseconds _period;
    // Set by stop(), cleared by requestResume(): a pause asked for while no loop runs yet still holds.
    std::atomic<bool> _suspendRequested { false };
    BvCancelToken _cancel;
};

// One worker and its thread, as the window holds them: both absent until the worker is started.
// The factory makes the worker with its input at start time; the connector wires its data signal.
template <typename Worker>
class BvWorkerSlot
{
public:
    using Factory = std::function<std::unique_ptr<Worker>()>;
    using Connector = std::function<void(Worker&)>;

    BvWorkerSlot() = default;
    BvWorkerSlot(const BvWorkerSlot&) = delete;
    BvWorkerSlot& operator=(const BvWorkerSlot&) = delete;
    ~BvWorkerSlot() { stop(); }

    // Forgets any worker (none may run) and remembers how to make and wire the next one.
    void init(Factory iFactory, Connector iConnector)
    {
        stop();
        _factory = std::move(iFactory);
        _connector = std::move(iConnector);
    }

    // Makes a new thread and worker, wires them and starts the thread.
    void start()
    {
        if (_worker || !_factory)
            return;
        _worker = _factory();
        _thread = std::make_unique<QThread>();
        _worker->moveToThread(_thread.get());
        QObject::connect(_thread.get(), &QThread::started, _worker.get(), &Worker::run);
        if constexpr (std::is_base_of_v<BvStatsWorker, Worker>)
            QObject::connect(_worker.get(), &BvStatsWorker::_resume, _worker.get(), &BvStatsWorker::resume);
        if (_connector)
            _connector(*_worker);
        ++_threadsMade;
        _thread->start();
    }

    void suspend()
    {
        if (_worker)
            _worker->stop();
    }

    void resume()
    {
        if (!_worker)
            start();
        else
            _worker->requestResume();
    }

    // Aborts the worker's requests in flight, ends its thread, waits for it and drops both.
    void stop()
    {
        if (!_worker)
            return;
        _worker->halt();
        _thread->quit();
        _thread->wait();
        _worker.reset();
        _thread.reset();
    }

    Worker* worker() const { return _worker.get(); }
    QThread* thread() const { return _thread.get(); }
    // How many threads this slot has made so far (a worker is made once, then suspended and resumed).
    int threadsMade() const { return _threadsMade; }

private:
    Factory _factory;
    Connector _connector;
    // The thread is declared first so that the worker, which lives in it, goes first.
    std::unique_ptr<QThread> _thread;
    std::unique_ptr<Worker> _worker;
    int _threadsMade = 0;
};
