#pragma once
// The repeater session worker: signs in to one repeater and runs its pages and commands on a thread of
// its own, so that the window never waits for a repeater, however slow or silent it is.
//
// Work is a function that runs on the worker's thread and gives back what the main thread then does
// with its result. Works of one repeater run one after the other, in the order they were posted.

#include "core/BvSession/BvCancel.h"

#include <QMetaType>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What the main thread does with a work's result (it holds the result).
using BvRepeaterFinish = std::function<void()>;
// What runs on the worker's thread; its requests give up at once when the worker is stopped.
using BvRepeaterWork = std::function<BvRepeaterFinish()>;

Q_DECLARE_METATYPE(BvRepeaterWork)
Q_DECLARE_METATYPE(BvRepeaterFinish)

// The worker object: lives on the worker's thread.
class RepeaterSessionThread : public QObject
{
    Q_OBJECT

public:
    RepeaterSessionThread();

    // Main thread, before the thread is asked to quit: what is in flight gives up, and works still
    // queued run no request.
    void halt() { _cancel.cancel(); }

public slots:
    // Worker thread: runs one work and hands its finish to the main thread.
    void perform(const BvRepeaterWork& iWork);

signals:
    // Queued to the main thread.
    void _finished(const BvRepeaterFinish& iFinish);

private:
    BvCancelToken _cancel;
};

// The main thread's holder of one repeater's worker: the thread is made at the first post, and ended
// (what is in flight aborted, the finishes not yet delivered dropped) by stop() or at destruction.
class BvRepeaterRunner
{
public:
    BvRepeaterRunner() = default;
    ~BvRepeaterRunner() { stop(); }
    BvRepeaterRunner(const BvRepeaterRunner&) = delete;
    BvRepeaterRunner& operator=(const BvRepeaterRunner&) = delete;

    // Main thread: queues iWork on the worker's thread; its finish runs later on the main thread.
    void post(BvRepeaterWork iWork);
    // Main thread: aborts what runs, drops what waits, waits for the thread to end.
    void stop();
    bool isStarted() const { return _worker != nullptr; }

private:
    void start();

    // Receives the finishes on the main thread; going with it, it takes the undelivered ones along.
    std::unique_ptr<QObject> _receiver;
    // The thread is declared before the worker so that the worker, which lives in it, goes first.
    std::unique_ptr<QThread> _thread;
    std::unique_ptr<RepeaterSessionThread> _worker;
    // A signal connected once before the thread starts carries the works to it.
    std::unique_ptr<QObject> _sender;
    std::atomic<bool> _threadEnded { false };
};
