#pragma once
// The window-side holder of a background worker: makes, suspends, resumes and ends one worker and its thread.

#include "core/BvTools/BvStatsWorker.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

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
        // The system names the thread after its worker (cut to 15 bytes), so that a profile or
        // /proc/PID/task tells the workers apart.
        _thread->setObjectName(QString::fromLatin1(_worker->metaObject()->className()));
        _worker->moveToThread(_thread.get());
        // The last thing the thread does: what it did to the worker happens before stop() deletes it,
        // in a way a thread checker sees (QThread::wait() orders it only under Qt's own locks).
        _threadEnded.store(false, std::memory_order_relaxed);
        QObject::connect(_thread.get(), &QThread::finished, _thread.get(),
                         [this] { _threadEnded.store(true, std::memory_order_release); }, Qt::DirectConnection);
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
        (void)_threadEnded.load(std::memory_order_acquire);
        if constexpr (std::is_base_of_v<BvStatsWorker, Worker>)
            _worker->threadEnded();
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
    std::atomic<bool> _threadEnded { false };
};
