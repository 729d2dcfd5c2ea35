/*
 * Runs repeater works on one dedicated thread and brings their finishes back to the main thread.
 * The first post starts the runner. The sender emits each work through a queued signal to perform
 * on the worker's thread, which runs it under the cancel token. perform then emits the finish,
 * queued again, to a receiver whose lambda calls it on the main thread. Each cross-thread emit is
 * bracketed by HandoffPublish and matched by HandoffReceive on the other side. stop cancels, ends
 * the thread, then drops the receiver together with any undelivered finishes.
 */
#include "core/BvRepeaterTab/RepeaterSessionThread.h"

#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <exception>

namespace
{
// Sends works to the worker's thread through a signal (a call posted to another thread goes through a
// signal connected before that thread starts, which a thread checker can follow).
class WorkSender : public QObject
{
    Q_OBJECT

public:
    void send(const BvRepeaterWork& iWork)
    {
        const BvHandoffScope aHandoff = HandoffPublish();
        emit _post(iWork);
    }

signals:
    void _post(const BvRepeaterWork& iWork);
};

void RegisterTypes()
{
    // A function-local static runs the registration once, even though both the runner and the
    // worker call this.
    static const bool sRegistered = [] {
        qRegisterMetaType<BvRepeaterWork>("BvRepeaterWork");
        qRegisterMetaType<BvRepeaterFinish>("BvRepeaterFinish");
        return true;
    }();
    (void)sRegistered;
}
}

RepeaterSessionThread::RepeaterSessionThread()
{
    RegisterTypes();
}

void RepeaterSessionThread::perform(const BvRepeaterWork& iWork)
{
    HandoffReceive();
    BvRepeaterFinish aFinish;
    // An empty work or a cancelled token gives an empty finish, which is still emitted; the
    // receiver skips it.
    if (iWork && !_cancel.isCancelled())
    {
        const BvCancelScope aScope(_cancel);
        try
        {
            aFinish = iWork();
        }
        catch (const std::exception& aError)
        {
            // Nothing leaves the worker's thread as an exception.
            Error("Error:", aError.what());
        }
    }
    const BvHandoffScope aHandoff = HandoffPublish();
    emit _finished(aFinish);
}

void BvRepeaterRunner::start()
{
    RegisterTypes();
    _receiver = std::make_unique<QObject>();
    _sender = std::make_unique<WorkSender>();
    _worker = std::make_unique<RepeaterSessionThread>();
    _thread = std::make_unique<QThread>();
    _thread->setObjectName(QStringLiteral("RepeaterSession"));
    _worker->moveToThread(_thread.get());
    _threadEnded.store(false, std::memory_order_relaxed);
    // A direct connection sets the flag on the ending thread itself, before wait returns in stop.
    QObject::connect(_thread.get(), &QThread::finished, _thread.get(),
                     [this] { _threadEnded.store(true, std::memory_order_release); }, Qt::DirectConnection);
    QObject::connect(static_cast<WorkSender*>(_sender.get()), &WorkSender::_post, _worker.get(),
                     &RepeaterSessionThread::perform, Qt::QueuedConnection);
    QObject::connect(_worker.get(), &RepeaterSessionThread::_finished, _receiver.get(),
                     [](const BvRepeaterFinish& iFinish) {
                         HandoffReceive();
                         if (iFinish)
                             iFinish();
                     },
                     Qt::QueuedConnection);
    _thread->start();
}

void BvRepeaterRunner::post(BvRepeaterWork iWork)
{
    // The first post builds the thread, so a runner that is never posted to never starts one.
    if (!_worker)
        start();
    static_cast<WorkSender*>(_sender.get())->send(iWork);
}

void BvRepeaterRunner::stop()
{
    if (!_worker)
        return;
    _worker->halt();
    _thread->quit();
    _thread->wait();
    (void)_threadEnded.load(std::memory_order_acquire);
    // The finishes not delivered yet go with their receiver.
    _receiver.reset();
    _worker.reset();
    _thread.reset();
    _sender.reset();
}

#include "RepeaterSessionThread.moc"
