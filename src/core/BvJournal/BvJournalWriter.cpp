/*
 * Runs the journal's writer thread: posts from any thread append to a bounded deque under _mutex,
 * and run() wakes every CommitInterval, on a burst, a flush or a stop, takes up to MAX_BATCH items
 * and hands them to the store as one transaction. A batch the disk refuses goes back to the front
 * of the queue and the thread waits RetryInterval, while a damaged or foreign file switches to an
 * in-memory store for the rest of the run. _posted and _finished count items in and out (written,
 * dropped or given up); flush waits on them, and stop sets a deadline after which whatever is left
 * is dropped.
 */
#include "core/BvJournal/BvJournalWriter.h"

#include "core/BvTools/BvLog.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>

#include <pthread.h>

namespace
{
// A burst this large is written at once rather than at the next interval.
constexpr std::size_t BURST = 4096;
// At most this many observations per transaction.
constexpr std::size_t MAX_BATCH = 50000;

// "10 s", or "250 ms" for less than a second.
std::string DurationText(std::chrono::milliseconds iTime)
{
    // Whole seconds are truncated: 1999 ms gives "1 s", 999 ms gives "999 ms".
    return iTime.count() >= 1000 ? std::to_string(iTime.count() / 1000) + " s" : std::to_string(iTime.count()) + " ms";
}

// Failures of the disk or of another program's lock: worth trying again. Anything else (a damaged
// file) is not.
bool IsPassing(int iCode)
{
    // True keeps the file and retries the batch later; false makes writeBatch give the file up for
    // memory.
    switch (iCode)
    {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}
}

BvJournalWriter::BvJournalWriter(BvJournalWriterOptions iOptions, Listener iListener)
    : _options(std::move(iOptions))
    , _listener(std::move(iListener))
{
    _thread = std::thread([this] { run(); });
}

BvJournalWriter::~BvJournalWriter()
{
    stop();
}

void BvJournalWriter::post(BvJournalItem iItem)
{
    std::vector<BvJournalItem> aItems;
    aItems.push_back(std::move(iItem));
    post(std::move(aItems));
}

void BvJournalWriter::post(std::vector<BvJournalItem> iItems)
{
    // An empty vector would count nothing and wake nobody, so it returns before taking the lock.
    if (iItems.empty())
        return;
    bool aWake = false;
    bool aReportDrop = false;
    {
        std::lock_guard aLock(_mutex);
        // After stop, items count as dropped but neither as posted nor finished, so a flush target
        // taken earlier is unaffected.
        if (_stopping)
        {
            _dropped += iItems.size();
            return;
        }
        for (BvJournalItem& aItem : iItems)
            _queue.push_back(std::move(aItem));
        _posted += iItems.size();
        // A journal that cannot be written keeps the newest observations; the oldest go a tenth at a time,
        // so that a full queue costs a post no more than a push.
        std::size_t aOver = _queue.size() > _options.MaxPending ? _queue.size() - _options.MaxPending : 0;
        if (aOver > 0)
        {
            // With MaxPending 100000, a queue of 100001 drops max(1, 10000) = 10000 of the oldest,
            // leaving 90001, so the next 9999 posts drop nothing; dropped items count as finished
            // so flush does not wait for them.
            aOver = std::min(_queue.size(), std::max(aOver, _options.MaxPending / 10));
            _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(aOver));
            _dropped += aOver;
            _finished += aOver;
            // Only the first overflow since the queue last emptied logs; markDone clears the flag.
            aReportDrop = !_dropReported;
            _dropReported = true;
        }
        // Below BURST the thread is left to its CommitInterval timer.
        aWake = _queue.size() >= BURST;
    }
    if (aReportDrop)
        Error("Journal:", _options.Path.empty() ? std::string("memory") : _options.Path,
              "is behind by", _options.MaxPending, "observations: the oldest are dropped");
    if (aWake)
        _wake.notify_one();
}

std::size_t BvJournalWriter::pending() const
{
    std::lock_guard aLock(_mutex);
    return _queue.size();
}

bool BvJournalWriter::flush(std::chrono::milliseconds iLimit)
{
    std::unique_lock aLock(_mutex);
    // The target is the count posted so far: items posted after this call are not waited for.
    const std::uint64_t aTarget = _posted;
    _flushWanted = true;
    _wake.notify_one();
    // _ended stops the wait once the thread has finished, since nothing more will be counted; the
    // result still tells whether the target was reached.
    _done.wait_for(aLock, iLimit, [&] { return _finished >= aTarget || _ended; });
    return _finished >= aTarget;
}

void BvJournalWriter::stop(std::chrono::milliseconds iLimit)
{
    {
        std::lock_guard aLock(_mutex);
        // A second stop keeps the first deadline and only joins.
        if (!_stopping)
        {
            _stopping = true;
            _stopDeadline = std::chrono::steady_clock::now() + iLimit;
        }
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
    // Wakes any flush still waiting, which then sees _ended set by run.
    _done.notify_all();
}

void BvJournalWriter::markDone(std::size_t iCount)
{
    {
        std::lock_guard aLock(_mutex);
        _finished += iCount;
        // An empty queue means the backlog is gone, so the next overflow logs again.
        if (_queue.empty())
            _dropReported = false;
    }
    _done.notify_all();
}

bool BvJournalWriter::rest(std::chrono::milliseconds iPause)
{
    std::unique_lock aLock(_mutex);
    return !_wake.wait_for(aLock, iPause, [&] { return _stopping; });
}

void BvJournalWriter::requeue(std::vector<BvJournalItem>&& ioBatch)
{
    std::lock_guard aLock(_mutex);
    // The batch is older than anything posted meanwhile, so it goes in front to keep the
    // observations' order; the oldest beyond MaxPending are then trimmed exactly to the limit and
    // counted as dropped and finished.
    _queue.insert(_queue.begin(), std::make_move_iterator(ioBatch.begin()), std::make_move_iterator(ioBatch.end()));
    if (_queue.size() > _options.MaxPending)
    {
        const std::size_t aOver = _queue.size() - _options.MaxPending;
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(aOver));
        _dropped += aOver;
        _finished += aOver;
    }
}

void BvJournalWriter::useMemory(const std::string& iReason)
{
    Error("Journal:", _options.Path, iReason + ";", "the journal is off until the next start (the watch rules go on)");
    _store = BvJournalStore::openMemory();
    _state = State::Memory;
}

bool BvJournalWriter::openStore()
{
    if (_options.Path.empty())
    {
        _store = BvJournalStore::openMemory();
        _state = State::Memory;
        return true;
    }
    BvJournalOpenError aError;
    _store = BvJournalStore::open(_options.Path, _options.BusyTimeout, aError);
    if (_store)
    {
        if (_options.MaxPageCount > 0)
            _store->setMaxPageCount(_options.MaxPageCount);
        if (_failing)
            Error("Journal:", _options.Path, "is open again");
        _failing = false;
        _state = State::File;
        return true;
    }
    // A lasting error (not a journal, a later version) is not retried: the writer goes on in
    // memory and returns true so run never backs off for it.
    if (aError.Lasting)
    {
        useMemory(aError.Reason);
        return true;
    }
    // Only the first failure in a row logs; later retries stay silent until the file opens and "is
    // open again" is logged.
    if (!_failing)
        Error("Journal:", _options.Path, "cannot be opened now (" + aError.Reason + "); trying again every",
              DurationText(_options.RetryInterval));
    _failing = true;
    return false;
}

bool BvJournalWriter::writeBatch(std::vector<BvJournalItem>& ioBatch)
{
    BvJournalEntries aEntries;
    BvSqlError aError = _store->apply(ioBatch, aEntries);
    // A non-passing error is taken as a damaged file: the store is replaced by memory and the same
    // batch applied there, which works because a failed apply writes nothing.
    if (aError && !IsPassing(aError.Code))
    {
        // A damaged file is left as it is; the devices are followed in memory from here.
        useMemory(aError.Message);
        aError = _store ? _store->apply(ioBatch, aEntries) : BvSqlError { SQLITE_ERROR, "no journal" };
        if (aError)
        {
            // If memory fails too, the batch is counted done without entries, and true keeps the
            // thread from backing off on it.
            markDone(ioBatch.size());
            return true;
        }
    }
    if (aError)
    {
        if (!_failing)
        {
            Error("Journal:", _options.Path, "cannot be written (" + aError.Message + "); observations wait in memory",
                  "and the writer tries again every", DurationText(_options.RetryInterval));
            // The drop count at the first failure lets the recovery message report how many were
            // lost while the disk refused.
            _droppedAtFailure = _dropped.load();
        }
        _failing = true;
        requeue(std::move(ioBatch));
        return false;
    }
    if (_failing)
    {
        const std::uint64_t aLost = _dropped.load() - _droppedAtFailure;
        Error("Journal:", _options.Path, "is written again" + (aLost > 0 ? ", " + std::to_string(aLost) + " observations were dropped meanwhile" : std::string()));
        _failing = false;
    }
    const std::size_t aCount = ioBatch.size();
    // The listener runs on this thread, so a slow listener delays the next batch.
    if (!aEntries.empty() && _listener)
        _listener(std::move(aEntries));
    markDone(aCount);
    return true;
}

void BvJournalWriter::run()
{
    // Its name, as profilers and /proc show it (at most 15 characters).
    pthread_setname_np(pthread_self(), "BvJournalWriter");
    bool aOpen = openStore();
    bool aBackOff = false;
    for (;;)
    {
        std::vector<BvJournalItem> aBatch;
        bool aStopping = false;
        {
            std::unique_lock aLock(_mutex);
            // While backing off, only a stop or a flush cuts the RetryInterval wait short; a burst
            // does not, so a refusing disk is not retried on every burst.
            if (!_stopping && !_flushWanted && (aBackOff || _queue.size() < BURST))
                _wake.wait_for(aLock, aBackOff ? _options.RetryInterval : _options.CommitInterval,
                               [&] { return _stopping || _flushWanted || (!aBackOff && _queue.size() >= BURST); });
            aStopping = _stopping;
            _flushWanted = false;
            // The whole queue changes hands at once: whoever posts meanwhile is not held up.
            if (_queue.size() <= MAX_BATCH)
                aBatch.swap(_queue);
            else
            {
                // Only MAX_BATCH items go into one transaction; the rest stay queued for the next
                // pass.
                aBatch.assign(std::make_move_iterator(_queue.begin()), std::make_move_iterator(_queue.begin() + MAX_BATCH));
                _queue.erase(_queue.begin(), _queue.begin() + MAX_BATCH);
            }
        }
        // Past the stop deadline the batch goes back unwritten so the count after the loop drops
        // it with the rest.
        if (aStopping && std::chrono::steady_clock::now() > _stopDeadline)
        {
            requeue(std::move(aBatch));
            break;
        }
        if (!aOpen)
            aOpen = openStore();
        if (!aOpen)
        {
            // With no store the batch is kept and the next pass waits RetryInterval; during a stop
            // the thread gives up at once.
            requeue(std::move(aBatch));
            aBackOff = true;
            if (aStopping)
                break;
            continue;
        }
        aBackOff = false;
        if (!aBatch.empty())
            aBackOff = !writeBatch(aBatch);
        // A refused write during a stop ends the loop rather than waiting RetryInterval past the
        // deadline.
        if (aBackOff && aStopping)
            break;

        const auto aNow = std::chrono::steady_clock::now();
        // Pruning runs only on a file store, at most once per PruneInterval, with the wall clock
        // in ms since 1970 as prune expects.
        if (_state == State::File && aNow - _lastPrune >= _options.PruneInterval)
        {
            _lastPrune = aNow;
            _store->prune(QDateTime::currentMSecsSinceEpoch());
        }
        // A stopping thread loops again without waiting while items remain, until the queue is
        // empty or the deadline passes.
        if (aStopping)
        {
            std::lock_guard aLock(_mutex);
            if (_queue.empty())
                break;
        }
    }
    // What could not be written is dropped now; flush gives up on it.
    std::size_t aLeft = 0;
    {
        // Leftovers count as finished so a flush in progress ends, and _ended tells later flushes
        // not to wait.
        std::lock_guard aLock(_mutex);
        aLeft = _queue.size();
        _dropped += aLeft;
        _finished += aLeft;
        _queue.clear();
        _ended = true;
    }
    if (aLeft > 0)
        Error("Journal:", _options.Path, "closed with", aLeft, "observations not written");
    // The store is closed on this thread, which owns its connection.
    _store.reset();
    _done.notify_all();
}
