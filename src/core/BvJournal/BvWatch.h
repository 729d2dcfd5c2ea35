#pragma once
// The presence journal and the watch rules of one program, the window or the companion's watcher:
// fed the device list at each load and each router event (on the thread that handles them), it
// journals them on its writer's thread, runs the watch rules on the entries written, and tells its
// owner through two signals. One implementation for every program that watches.

#include "core/BvConfig/BvModels.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvJournal/BvJournalWriter.h"
#include "core/BvJournal/BvPresence.h"
#include "core/BvJournal/BvRuleActions.h"
#include "core/BvJournal/BvWatchRules.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct BvWatchOptions
{
    // The configuration folder: the journal and the rules file are there.
    std::string Folder;
    BvJournalWriterOptions Writer; // its Path is set from Folder
    BvActionOptions Actions;
    // Another journal file or rules file than those of the folder (the companion's --journal, --rules).
    std::string JournalPath;
    std::string RulesPath;
};

class BvWatch : public QObject
{
    Q_OBJECT

public:
    // Starts the writer, which opens (or creates) the journal; reads the rules.
    explicit BvWatch(BvWatchOptions iOptions);
    // Writes what is queued (for up to a second), ends the rules' commands and POSTs.
    ~BvWatch() override;

    // The thread that handles the router: a load of the device list (the "status" arrays of
    // "Devices:get" and "TopologyDiagnostics:buildTopology", null when a request failed).
    void loadDevices(const Json& iDevices, const Json& iTopology, const IntfNameMap& iNames);
    // The same thread: one router event as processLiveboxEvent dispatched it, payload still in it.
    void processEvent(const BvEventDispatch& iDispatch);

    const std::string& journalPath() const { return _journalPath; }
    const std::string& rulesPath() const { return _rulesPath; }
    // The rules and settings in force.
    BvWatchSettings settings() const;
    // Reads the rules file again (the rules dialog saved it; the writer also notices a file changed
    // by another program before it runs the rules, looking at most once a second).
    void reloadRules();

    // Waits until everything handed in so far is journaled; false when iLimit passed first.
    bool flush(std::chrono::milliseconds iLimit) { return _writer->flush(iLimit); }
    BvJournalWriter& writer() { return *_writer; }
    const BvPresenceTracker& tracker() const { return _tracker; }

signals:
    // Emitted on the writer's thread after each transaction that wrote entries.
    void entriesJournaled(const BvJournalEntries& iEntries);
    // Emitted on the writer's thread for each notify action of a rule an entry matched.
    void notificationDue(const BvJournalEntry& iEntry, int iRuleId);

private:
    // The writer's thread: the rules run on the entries written.
    void onJournaled(BvJournalEntries&& iEntries);
    void reloadRulesIfChanged();

    const std::string _journalPath;
    const std::string _rulesPath;
    BvPresenceTracker _tracker;

    mutable std::mutex _rulesMutex;
    BvWatchSettings _settings;
    std::filesystem::file_time_type _rulesStamp {};
    std::uintmax_t _rulesSize = 0;
    // The writer's thread only: when it last looked at the rules file.
    std::optional<std::chrono::steady_clock::time_point> _rulesCheckedAt;

    std::unique_ptr<BvRuleActions> _actions;
    std::unique_ptr<BvJournalWriter> _writer; // last: it goes first, before what its thread uses
};
