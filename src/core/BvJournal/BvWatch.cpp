/*
 * Ties the presence tracker, the journal writer and the rule actions together. Devices and events
 * enter on the router thread and are dated there, then handed to the writer as journal items.
 * After each write, the writer's thread calls onJournaled. It rereads the rules file when the
 * file's time or size changed (checking at most once a second), runs each matching rule's actions,
 * and emits the signals. _rulesMutex guards the settings and the file stamp, shared between the
 * owner's reloadRules and the writer's thread.
 */
#include "core/BvJournal/BvWatch.h"

#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <QDateTime>

namespace
{
// Another program (the companion's rules command, an editor) may change the rules file; the writer
// looks at it before running the rules, but not more often than this.
constexpr std::chrono::seconds RULES_CHECK_INTERVAL { 1 };

std::string InFolder(const std::string& iFolder, const char* iName)
{
    // An empty folder means the current directory: an empty Folder and the journal file's name
    // give "./" followed by that name.
    return (std::filesystem::path(iFolder.empty() ? std::string(".") : iFolder) / iName).string();
}

// The rules file's modification time and size, to notice a change made by another program.
void Stamp(const std::string& iPath, std::filesystem::file_time_type& oTime, std::uintmax_t& oSize)
{
    std::error_code aError;
    oTime = std::filesystem::last_write_time(iPath, aError);
    // When the file is missing or unreadable, the time and size fall back to zero. A file that
    // stays missing therefore compares equal and triggers no reload.
    if (aError)
        oTime = {};
    oSize = std::filesystem::file_size(iPath, aError);
    if (aError)
        oSize = 0;
}

int RegisterTypes()
{
    qRegisterMetaType<BvJournalEntry>();
    return qRegisterMetaType<BvJournalEntries>();
}
}

BvWatch::BvWatch(BvWatchOptions iOptions)
    : _journalPath(iOptions.JournalPath.empty() ? InFolder(iOptions.Folder, JOURNAL_FILE) : iOptions.JournalPath)
    , _rulesPath(iOptions.RulesPath.empty() ? InFolder(iOptions.Folder, WATCH_RULES_FILE) : iOptions.RulesPath)
{
    // A function-local static runs the registration once, even with several watchers. The
    // registered types let entries travel through queued signal connections.
    static const int TYPES = RegisterTypes();
    (void)TYPES;
    // The rules are read and the actions created before the writer starts, because the writer's
    // callback onJournaled uses both.
    reloadRules();
    _actions = std::make_unique<BvRuleActions>(iOptions.Actions);
    iOptions.Writer.Path = _journalPath;
    _writer = std::make_unique<BvJournalWriter>(std::move(iOptions.Writer),
                                                [this](BvJournalEntries&& iEntries) { onJournaled(std::move(iEntries)); });
}

BvWatch::~BvWatch()
{
    // The writer goes first, so its thread can no longer call onJournaled while _actions is
    // destroyed.
    _writer->stop(std::chrono::seconds(1));
    _writer.reset();
    _actions.reset();
}

void BvWatch::loadDevices(const Json& iDevices, const Json& iTopology, const IntfNameMap& iNames)
{
    _writer->post(_tracker.loadDevices(iDevices, iTopology, iNames, QDateTime::currentMSecsSinceEpoch()));
}

void BvWatch::processEvent(const BvEventDispatch& iDispatch)
{
    if (std::optional<BvJournalItem> aItem = _tracker.processEvent(iDispatch, QDateTime::currentMSecsSinceEpoch()))
        _writer->post(std::move(*aItem));
}

BvWatchSettings BvWatch::settings() const
{
    std::lock_guard aLock(_rulesMutex);
    return _settings;
}

void BvWatch::reloadRules()
{
    std::string aProblem;
    BvWatchSettings aSettings = LoadWatchSettings(_rulesPath, &aProblem);
    // A problem is logged, but the settings LoadWatchSettings returned still replace the old ones.
    if (!aProblem.empty())
        Error("Watch rules:", _rulesPath + ":", aProblem);
    std::lock_guard aLock(_rulesMutex);
    _settings = std::move(aSettings);
    Stamp(_rulesPath, _rulesStamp, _rulesSize);
}

void BvWatch::reloadRulesIfChanged()
{
    const auto aNow = std::chrono::steady_clock::now();
    if (_rulesCheckedAt && aNow - *_rulesCheckedAt < RULES_CHECK_INTERVAL)
        return;
    _rulesCheckedAt = aNow;
    std::filesystem::file_time_type aTime;
    std::uintmax_t aSize = 0;
    Stamp(_rulesPath, aTime, aSize);
    {
        std::lock_guard aLock(_rulesMutex);
        if (aTime == _rulesStamp && aSize == _rulesSize)
            return;
    }
    reloadRules();
}

void BvWatch::onJournaled(BvJournalEntries&& iEntries)
{
    reloadRulesIfChanged();
    // A copy of the settings is used, so a reloadRules on another thread cannot change the rules
    // while this loop runs.
    const BvWatchSettings aSettings = settings();
    for (const BvJournalEntry& aEntry : iEntries)
        for (const BvWatchRule& aRule : aSettings.Rules)
        {
            if (!RuleMatches(aRule, aEntry))
                continue;
            for (const BvRuleAction& aAction : aRule.Actions)
                switch (aAction.Kind)
                {
                case BvActionKind::Notify:
                {
                    // Each emission publishes through the handoff, so what this thread wrote is
                    // ordered before any receiver that uses the entry.
                    const BvHandoffScope aHandoff = HandoffPublish();
                    emit notificationDue(aEntry, aRule.Id);
                    break;
                }
                case BvActionKind::Command:
                    _actions->runCommand(aRule.Id, aAction.Command, aEntry);
                    break;
                case BvActionKind::Post:
                    _actions->post(aRule.Id, aAction.Url, aEntry);
                    break;
                }
        }
    const BvHandoffScope aHandoff = HandoffPublish();
    emit entriesJournaled(iEntries);
}
