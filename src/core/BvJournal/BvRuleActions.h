#pragma once
// What watch rules do besides notifying: run a command, post the entry to a URL. Each command and
// each URL has a queue and a thread of its own, so that one that hangs or never answers delays
// nothing else (not the next entry's other actions, not the journal, not the window).

#include "core/BvJournal/BvJournalEntry.h"
#include "core/BvSession/BvCancel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BvActionOptions
{
    // A command still running after this is ended (its whole process group).
    std::chrono::milliseconds CommandTimeout { 10000 };
    // A POST gives up after this.
    std::chrono::milliseconds PostTimeout { 10000 };
    // After a failed POST its URL rests this long, doubled at each further failure up to the maximum.
    std::chrono::milliseconds PostBackOffFirst { 5000 };
    std::chrono::milliseconds PostBackOffMax { 300000 };
    // Entries waiting for one command or URL; beyond, the oldest are dropped.
    std::size_t MaxQueued = 100;
};

// How one action ended: the empty text, or why it failed.
using BvActionFailure = std::string;

// The environment a command gets besides its own: BELVANE_TIME, BELVANE_KIND, BELVANE_KEY,
// BELVANE_NAME, BELVANE_ADDRESS, BELVANE_ACCESS_POINT, BELVANE_RULE.
std::vector<std::pair<std::string, std::string>> WatchCommandEnvironment(const BvJournalEntry& iEntry, int iRuleId);

// Runs iCommand (program, then arguments, no shell) with the entry as one line of JSON on its standard
// input and in its environment; ends it (and what it started) after iTimeout or when iCancel fires.
BvActionFailure RunWatchCommand(const std::vector<std::string>& iCommand, const BvJournalEntry& iEntry, int iRuleId,
                                std::chrono::milliseconds iTimeout, const BvCancelToken& iCancel);
// Posts the entry as JSON to iUrl through the program's HTTP client (HTTPS verified); a 2xx status
// is a success.
BvActionFailure PostWatchEntry(const std::string& iUrl, const BvJournalEntry& iEntry,
                               std::chrono::milliseconds iTimeout, const BvCancelToken& iCancel);

class BvRuleActions
{
public:
    explicit BvRuleActions(BvActionOptions iOptions = {});
    // Ends every queue: running commands are ended, POSTs in flight given up.
    ~BvRuleActions();
    BvRuleActions(const BvRuleActions&) = delete;
    BvRuleActions& operator=(const BvRuleActions&) = delete;

    // Any thread: queues the action and returns at once.
    void runCommand(int iRuleId, const std::vector<std::string>& iCommand, const BvJournalEntry& iEntry);
    void post(int iRuleId, const std::string& iUrl, const BvJournalEntry& iEntry);

    // Tests: waits until every queue is empty and idle; false when iLimit passed first.
    bool waitIdle(std::chrono::milliseconds iLimit) const;

private:
    class Runner;
    Runner& runner(const std::string& iTarget, bool iBackOff, const std::string& iWhat);

    const BvActionOptions _options;
    mutable std::mutex _mutex;
    std::map<std::string, std::unique_ptr<Runner>> _runners;
};
