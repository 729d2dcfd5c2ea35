#include "core/BvTools/BvStatsWorker.h"

#include "core/BvTools/BvHandoff.h"

void RegisterWorkerTypes()
{
    qRegisterMetaType<Json>("Json");
}

BvStatsWorker::BvStatsWorker(std::chrono::milliseconds iPeriod)
    : _period(iPeriod)
{
    RegisterWorkerTypes();
    // Made once, before the worker moves to its thread: stop() only posts the call.
    connect(this, &BvStatsWorker::_quitRequested, this, &BvStatsWorker::quitIfSuspended, Qt::QueuedConnection);
}

BvStatsWorker::~BvStatsWorker() = default;

void BvStatsWorker::run()
{
    // Emitted on this thread once its loops are over: the last thing the thread does for this worker.
    connect(QThread::currentThread(), &QThread::finished, this,
            [this] { _threadEnded.store(true, std::memory_order_release); }, Qt::DirectConnection);
    // Both belong to the worker's thread, since run() is called there.
    _timer = new QTimer(this);
    _timer->setInterval(static_cast<int>(_period.count()));
    // Rates divide by the real time between two samples; a coarse timer would still bunch the ticks
    // and make the rates swing from one second to the next.
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, [this] { collectStats(); });
    _loop = new QEventLoop(this);
    resume();
}

void BvStatsWorker::resume()
{
    HandoffReceive();
    if (_isRunning.load() || !_loop)
        return;
    _isRunning.store(true);
    // stop() sets the request before it reads _isRunning, and we read the request after setting _isRunning:
    // a pause asked for around this moment is seen by one side or the other, never lost.
    if (_suspendRequested.load())
    {
        _isRunning.store(false);
        return;
    }
    BvCancelScope aScope(_cancel);
    _timer->start();
    _loop->exec();
    _timer->stop();
    _isRunning.store(false);
}

void BvStatsWorker::stop()
{
    _suspendRequested.store(true);
    // The loop lives in the worker's thread: a queued quit is the safe way to end it from here. The quit
    // looks again when it runs: a resume asked for in between (leaving a tab and coming straight back)
    // has cleared the request, and the loop must then go on.
    if (_isRunning.load() && _loop)
    {
        const BvHandoffScope aHandoff = HandoffPublish();
        emit _quitRequested();
    }
}

void BvStatsWorker::quitIfSuspended()
{
    HandoffReceive();
    if (_suspendRequested.load() && _loop)
        _loop->quit();
}

void BvStatsWorker::requestResume()
{
    _suspendRequested.store(false);
    const BvHandoffScope aHandoff = HandoffPublish();
    emit _resume();
}

void BvStatsWorker::halt()
{
    _cancel.cancel();
}
