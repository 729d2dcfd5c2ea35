#pragma once
// The journal's writer: one thread of its own that owns the journal's connection, takes observations
// from a bounded queue and applies them in batches, one transaction each. Whoever posts never waits
// for the disk; entries reach the file within a second. A journal that cannot be used gives one error
// line and the writer goes on without it.

#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvObservation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BvJournalWriterOptions
{
    std::string Path; // the journal file; empty: a journal in memory only
    // What is posted is written at least this often.
    std::chrono::milliseconds CommitInterval { 500 };
    // After a write the disk refused (full, locked by another program), the next try waits this long.
    std::chrono::milliseconds RetryInterval { 10000 };
    // How long a write waits for another program that holds the journal's lock.
    std::chrono::milliseconds BusyTimeout { 5000 };
    // Observations kept while the journal cannot be written; beyond, the oldest are dropped and counted.
    std::size_t MaxPending = 100000;
    // How often old traffic rows are dropped.
    std::chrono::milliseconds PruneInterval = std::chrono::hours(1);
    // Tests: a journal that may not grow past this many pages (0: no limit).
    std::int64_t MaxPageCount = 0;
};

class BvJournalWriter
{
public:
    // Called on the writer's thread after each transaction with the entries it wrote, in order.
    using Listener = std::function<void(BvJournalEntries&& iEntries)>;

    enum class State
    {
        Opening, // not open yet, or waiting to try again
        File,    // writing the journal file
        Memory,  // the file could not be used: following the devices in memory only
    };

    // Starts the thread, which opens the journal.
    BvJournalWriter(BvJournalWriterOptions iOptions, Listener iListener);
    // Writes what is still queued (for up to a second) and ends the thread.
    ~BvJournalWriter();
    BvJournalWriter(const BvJournalWriter&) = delete;
    BvJournalWriter& operator=(const BvJournalWriter&) = delete;

    // Any thread: queues observations. Never waits on the disk.
    void post(BvJournalItem iItem);
    void post(std::vector<BvJournalItem> iItems);

    // Waits until everything posted so far is written (or dropped); false when iLimit passed first.
    bool flush(std::chrono::milliseconds iLimit);
    // Writes what is queued, for up to iLimit, and ends the thread; later posts are dropped.
    void stop(std::chrono::milliseconds iLimit = std::chrono::seconds(1));

    State state() const { return _state.load(); }
    // Observations waiting to be written, and those dropped so far because the queue was full.
    std::size_t pending() const;
    std::uint64_t dropped() const { return _dropped.load(); }
    const std::string& path() const { return _options.Path; }

private:
    void run();
    // Opens the file (or memory); false when it should be tried again later.
    bool openStore();
    void useMemory(const std::string& iReason);
    // Writes one batch; false when the disk refused it and the batch went back to the queue.
    bool writeBatch(std::vector<BvJournalItem>& ioBatch);
    // Waits iPause or until stopped; false when stopped.
    bool rest(std::chrono::milliseconds iPause);
    void requeue(std::vector<BvJournalItem>&& ioBatch);
    void markDone(std::size_t iCount);

    const BvJournalWriterOptions _options;
    const Listener _listener;
    std::unique_ptr<BvJournalStore> _store; // the writer's thread only
    std::atomic<State> _state { State::Opening };

    mutable std::mutex _mutex;
    std::condition_variable _wake; // the writer waits on it
    std::condition_variable _done; // flush waits on it
    std::deque<BvJournalItem> _queue;
    bool _stopping = false;
    bool _flushWanted = false;
    std::uint64_t _posted = 0;
    std::uint64_t _finished = 0;
    std::chrono::steady_clock::time_point _stopDeadline {};
    std::atomic<std::uint64_t> _dropped { 0 };
    bool _dropReported = false;
    bool _ended = false; // the thread has finished

    // The writer's thread only.
    bool _failing = false;
    std::uint64_t _droppedAtFailure = 0;
    std::chrono::steady_clock::time_point _lastPrune {};

    std::thread _thread;
};
