// The presence journal in the window, against an in-process simulated router: what the window journals
// is what the events say and what its device list shows, a device never seen before gets one entry and
// its rule runs once, notifications without a tray; the window and the companion's watcher journaling
// the same entries side by side; forty seconds of churn read back by the companion;
// the History dialog, the journal view and the rules dialog. With BELVANE_SHOTS set to a folder, the
// dialogs are saved there as pictures.

#include "ShellTestSupport.h"
#include "BvTextLines.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvJournal/BvJournalView.h"
#include "gui/BvJournal/BvRulesDialog.h"
#include "gui/BvJournal/BvTray.h"
#include "SimServer.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
const std::filesystem::path BUILT_CLI = std::filesystem::path(BELVANE_BINARY_DIR) / "belvane-cli";

std::string ReadAll(const std::filesystem::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

std::vector<std::string> Lines(const std::string& iText)
{
    std::vector<std::string> aLines;
    std::istringstream aStream(iText);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

// The companion run in iFolder, iStdin on its standard input; its standard output.
std::string RunCli(const QString& iFolder, const QStringList& iArgs, int* oStatus = nullptr, const QByteArray& iStdin = {})
{
    QProcess aCli;
    aCli.setWorkingDirectory(iFolder);
    aCli.start(QString::fromStdString(BUILT_CLI.string()), iArgs);
    aCli.write(iStdin);
    aCli.closeWriteChannel();
    aCli.waitForFinished(60000);
    if (oStatus)
        *oStatus = aCli.exitCode();
    return aCli.readAllStandardOutput().toStdString();
}

// Saves a picture of iWidget when the run asked for pictures.
void Shot(QWidget& iWidget, const char* iName)
{
    const QByteArray aFolder = qgetenv("BELVANE_SHOTS");
    if (aFolder.isEmpty())
        return;
    iWidget.show();
    Pump(300ms);
    iWidget.grab().save(QString::fromLocal8Bit(aFolder) + QLatin1Char('/') + QString::fromLatin1(iName) + QStringLiteral(".png"));
}

std::vector<std::string> KindsAndKeys(const BvJournalEntries& iEntries)
{
    std::vector<std::string> aLines;
    for (const BvJournalEntry& aEntry : iEntries)
        aLines.push_back(std::string(JournalKindText(aEntry.Kind)) + " " + aEntry.Key);
    return aLines;
}

class JournalWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void start(SimOptions iOptions)
    {
        _sim = std::make_unique<SimServer>(iOptions);
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        ASSERT_TRUE(_window->watch());
    }

    std::filesystem::path folder() const { return _folder.path().toStdString(); }
    std::string journalPath() const { return (folder() / JOURNAL_FILE).string(); }

    BvJournalEntries entries(const BvJournalFilter& iFilter = {})
    {
        std::string aReason;
        auto aReader = BvJournalReader::open(journalPath(), aReason);
        EXPECT_TRUE(aReader) << aReason;
        return aReader ? aReader->entries(iFilter, aReason).value_or(BvJournalEntries {}) : BvJournalEntries {};
    }

    QString cell(const std::string& iKey, int iColumn) const
    {
        QTableWidget* aList = _window->deviceList()._deviceList;
        const int aRow = BvDeviceList::findDeviceLine(aList, QString::fromStdString(iKey));
        const QTableWidgetItem* aItem = aRow >= 0 ? aList->item(aRow, iColumn) : nullptr;
        return aItem ? aItem->text() : QString();
    }
    bool active(const std::string& iKey) const
    {
        QTableWidget* aList = _window->deviceList()._deviceList;
        const int aRow = BvDeviceList::findDeviceLine(aList, QString::fromStdString(iKey));
        const QTableWidgetItem* aItem = aRow >= 0 ? aList->item(aRow, DevCol::Active) : nullptr;
        return aItem && aItem->data(Qt::UserRole).toInt() == 1;
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
};
}

TEST_F(JournalWindowTest, TheWindowJournalsWhatTheEventsSayAndItsDeviceListShows)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 500ms;
    start(aOptions);
    ASSERT_TRUE(_window->watch()->flush(10s));
    const std::size_t aSeeded = entries().size();
    ASSERT_GT(aSeeded, 0u);
    EXPECT_TRUE(entries().front().Kind == BvJournalKind::FirstSeen);

    // Two stations in turn leave, come back and move; the window follows each step.
    std::vector<std::string> aExpected;
    std::vector<std::string> aKeys;
    for (int aStep = 0; aStep < 6; ++aStep)
    {
        const std::string aDone = _sim->churnPresence();
        std::string aKey;
        for (const SimDevice& aDevice : _sim->network().devices())
            if (aDone.rfind(aDevice.name + " ", 0) == 0)
                aKey = aDevice.key;
        ASSERT_FALSE(aKey.empty()) << aDone;
        aKeys.push_back(aKey);
        const QString aLinkBefore = cell(aKey, DevCol::Link);
        switch (aStep % 3)
        {
        case 0:
            ASSERT_TRUE(WaitUntil([&] { return !active(aKey); }, 10s)) << aDone;
            aExpected.push_back("left " + aKey);
            break;
        case 1:
            ASSERT_TRUE(WaitUntil([&] { return active(aKey); }, 10s)) << aDone;
            aExpected.push_back("joined " + aKey);
            break;
        default:
            ASSERT_TRUE(WaitUntil([&] { return cell(aKey, DevCol::Link) != aLinkBefore; }, 10s)) << aDone;
            aExpected.push_back("moved " + aKey);
            break;
        }
    }
    ASSERT_TRUE(_window->watch()->flush(10s));
    const BvJournalEntries aAll = entries();
    const BvJournalEntries aNew(aAll.begin() + static_cast<std::ptrdiff_t>(aSeeded), aAll.end());
    EXPECT_EQ(KindsAndKeys(aNew), aExpected);
    // Each move is to the access point the device list shows.
    for (const BvJournalEntry& aEntry : aNew)
    {
        if (aEntry.Kind == BvJournalKind::Moved)
        {
            EXPECT_EQ(QString::fromStdString(aEntry.AccessPoint.Name), cell(aEntry.Key, DevCol::Link));
        }
    }
}

TEST_F(JournalWindowTest, ADeviceNeverSeenGetsOneEntryAndItsRuleRunsOnce)
{
    BvWatchSettings aSettings;
    BvWatchRule aRule;
    aRule.Id = 1;
    aRule.When = BvRuleTrigger::NewDevice;
    const std::string aRan = (folder() / "ran.txt").string();
    aRule.Actions = { { BvActionKind::Command, { "sh", "-c", "cat >> \"$0\"; echo >> \"$0\"", aRan }, {} }, { BvActionKind::Notify, {}, {} } };
    aSettings.Rules.push_back(aRule);
    ASSERT_EQ(SaveWatchSettings((folder() / WATCH_RULES_FILE).string(), aSettings), "");

    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 500ms;
    start(aOptions);
    ASSERT_TRUE(_window->watch()->flush(10s));

    testing::internal::CaptureStderr();
    for (const char* aKey : { "02:5E:A0:00:00:A1", "02:5E:A0:00:00:A2" })
    {
        Json aRecord = _sim->network().deviceRecord(_sim->network().devices().front().key);
        aRecord["Key"] = aKey;
        aRecord["PhysAddress"] = aKey;
        aRecord["Name"] = std::string("Stranger ") + aKey;
        aRecord["Active"] = true;
        Json aAttributes = Json::object();
        aAttributes[aKey] = aRecord;
        _sim->pushEvent({ { "data", { { "handler", std::string("Devices.Device.") + aKey },
                                      { "object", { { "reason", "device_added" }, { "attributes", aAttributes } } } } } });
        ASSERT_TRUE(WaitUntil([&] { return BvDeviceList::findDeviceLine(_window->deviceList()._deviceList, aKey) >= 0; }, 10s));
        // The same device announced again is no news.
        _sim->pushEvent({ { "data", { { "handler", std::string("Devices.Device.") + aKey },
                                      { "object", { { "reason", "device_updated" }, { "attributes", aAttributes } } } } } });
    }
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadAll(aRan)).size() == 4; }, 20s)) << ReadAll(aRan);
    Pump(500ms);
    const std::string aErrors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Lines(ReadAll(aRan)).size(), 4u) << ReadAll(aRan); // two entries, each followed by the echo
    EXPECT_EQ(entries({ .Key = "02:5E:A0:00:00:A1", .Kind = BvJournalKind::FirstSeen }).size(), 1u);
    EXPECT_EQ(entries({ .Key = "02:5E:A0:00:00:A2" }).size(), 2u); // first-seen, joined
    // No tray on this desktop: one line says so, whatever the number of notifications.
    EXPECT_EQ(LinesStartingWith(aErrors, "Notifications:"), 1) << aErrors;
}

namespace
{
// The watch rules of one program: a device never seen before, and device iKey leaving, each appending
// the entry it got to a file of iFolder.
BvWatchSettings RulesWritingTo(const std::filesystem::path& iFolder, const std::string& iKey)
{
    const auto aAppend = [&](const char* iFile) {
        return BvRuleAction { BvActionKind::Command, { "sh", "-c", "cat >> \"$0\"; echo >> \"$0\"", (iFolder / iFile).string() }, {} };
    };
    BvWatchSettings aSettings;
    aSettings.Rules.push_back({ 1, BvRuleTrigger::NewDevice, {}, {}, { aAppend("new.txt") } });
    aSettings.Rules.push_back({ 2, BvRuleTrigger::Leaves, iKey, {}, { aAppend("left.txt") } });
    return aSettings;
}

// The entries a rule's command was given, one JSON object a line.
std::vector<Json> RuleRuns(const std::filesystem::path& iFile)
{
    std::vector<Json> aRuns;
    for (const std::string& aLine : Lines(ReadAll(iFile)))
        if (!aLine.empty())
            aRuns.push_back(Json::parse(aLine, nullptr, false));
    return aRuns;
}

BvJournalEntries JournalOf(const std::filesystem::path& iFile)
{
    std::string aReason;
    auto aReader = BvJournalReader::open(iFile.string(), aReason);
    EXPECT_TRUE(aReader) << iFile << ": " << aReason;
    return aReader ? aReader->entries({}, aReason).value_or(BvJournalEntries {}) : BvJournalEntries {};
}

// The entries from the first about iKey to the last about it, each as one line of everything but the
// time (when the program received the event, where the event carries none).
std::vector<std::string> EntriesBetween(const BvJournalEntries& iEntries, const std::string& iKey)
{
    const auto aAbout = [&](const BvJournalEntry& iEntry) { return iEntry.Key == iKey; };
    const auto aFirst = std::find_if(iEntries.begin(), iEntries.end(), aAbout);
    const auto aLast = std::find_if(iEntries.rbegin(), iEntries.rend(), aAbout);
    std::vector<std::string> aLines;
    if (aFirst == iEntries.end())
        return aLines;
    for (auto aEntry = aFirst; aEntry != aLast.base(); ++aEntry)
        aLines.push_back(std::string(JournalKindText(aEntry->Kind)) + " " + aEntry->Key + " \"" + aEntry->Name + "\" " + aEntry->Address
                         + " " + aEntry->AccessPoint.Key + " \"" + aEntry->AccessPoint.Name + "\"");
    return aLines;
}

// The presence churn's steps as the simulator told them on the error output ("Galaxy S24 moved to
// Livebox 5GHz"), as "left KEY", "joined KEY" and "moved KEY".
std::vector<std::string> ChurnSteps(const std::string& iErrors, const std::vector<SimDevice>& iDevices)
{
    const std::string PREFIX = "belvane-sim: presence: ";
    std::vector<std::string> aSteps;
    for (const std::string& aLine : Lines(iErrors))
    {
        if (aLine.rfind(PREFIX, 0) != 0)
            continue;
        const std::string aStep = aLine.substr(PREFIX.size());
        const SimDevice* aDevice = nullptr;
        for (const SimDevice& aOne : iDevices)
            if (aStep.rfind(aOne.name + " ", 0) == 0 && (!aDevice || aOne.name.size() > aDevice->name.size()))
                aDevice = &aOne;
        if (!aDevice)
            continue;
        const std::string aWhat = aStep.substr(aDevice->name.size() + 1);
        const std::string aKind = aWhat == "left" ? "left" : aWhat == "joined" ? "joined" : aWhat.rfind("moved to ", 0) == 0 ? "moved" : "";
        if (!aKind.empty())
            aSteps.push_back(aKind + " " + aDevice->key);
    }
    return aSteps;
}
}

// The window and the companion's watcher, each with its own configuration folder, journal and rules,
// follow the same router with presence churn. Between two moments both saw (a device never seen
// before arrives; later it leaves and comes back) they journal the same entries, which are the
// churn's steps; the new device is first seen once in each journal, and each program runs its rules
// on it once, the rejoin being no new device.
TEST_F(JournalWindowTest, TheWindowAndTheWatcherJournalTheSameEntries)
{
    const std::string STRANGER = "02:5E:A0:19:00:01";
    const std::filesystem::path aWatcherDir = folder() / "watcher";
    std::filesystem::create_directory(aWatcherDir);
    ASSERT_EQ(SaveWatchSettings((folder() / WATCH_RULES_FILE).string(), RulesWritingTo(folder(), STRANGER)), "");
    ASSERT_EQ(SaveWatchSettings((aWatcherDir / WATCH_RULES_FILE).string(), RulesWritingTo(aWatcherDir, STRANGER)), "");

    // The simulator's churn steps are read from the error output, taken until the end.
    testing::internal::CaptureStderr();
    struct StderrTaken
    {
        ~StderrTaken()
        {
            if (!Text)
                testing::internal::GetCapturedStderr();
        }
        std::optional<std::string> Text;
    } aErrors;

    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.presenceChurn = 500ms;
    aOptions.eventHold = 500ms;
    aOptions.repeaterNet = BvRepeaterNet();
    start(aOptions);

    // The watcher, a program of its own, signed in from its folder.
    int aStatus = -1;
    RunCli(QString::fromStdString(aWatcherDir.string()), { "config", "--url", QString::fromStdString(_sim->baseUrl()), "--password-stdin" },
           &aStatus, "admin\n");
    ASSERT_EQ(aStatus, 0);
    QProcess aWatcher;
    aWatcher.setWorkingDirectory(QString::fromStdString(aWatcherDir.string()));
    aWatcher.start(QString::fromStdString(BUILT_CLI.string()),
                   { "watch", "--config", QString::fromStdString(aWatcherDir.string()), "--for", "120" });
    ASSERT_TRUE(aWatcher.waitForStarted(10000));
    std::string aPrinted;
    const auto aWatcherSaid = [&](const char* iKind, const std::string& iKey = {}) {
        aPrinted += aWatcher.readAllStandardOutput().toStdString();
        int aCount = 0;
        for (const std::string& aLine : Lines(aPrinted))
        {
            const Json aEntry = Json::parse(aLine, nullptr, false);
            aCount += aEntry.is_object() && aEntry.value("kind", "") == iKind && (iKey.empty() || aEntry.value("key", "") == iKey) ? 1 : 0;
        }
        return aCount;
    };
    const auto aWindowSaid = [&](BvJournalKind iKind, const std::string& iKey = {}) {
        return _window->watch()->flush(10s) ? entries({ .Key = iKey, .Kind = iKind }).size() : 0u;
    };
    // Both follow the events: each journaled a departure of the churn.
    ASSERT_TRUE(WaitUntil([&] { return aWatcherSaid("left") > 0 && aWindowSaid(BvJournalKind::Left) > 0; }, 30s))
        << aPrinted << aWatcher.readAllStandardError().toStdString();

    // A device never seen before arrives, stays through several churn steps, leaves and comes back.
    const auto aAnnounce = [&](bool iActive, const char* iReason, const Json& iChange) {
        Json aRecord = _sim->network().deviceRecord(_sim->network().devices().front().key);
        aRecord["Key"] = aRecord["PhysAddress"] = STRANGER;
        aRecord["Name"] = "Stranger";
        aRecord["Active"] = iActive;
        Json aAttributes = Json::object();
        aAttributes[STRANGER] = aRecord;
        _sim->pushEvent({ { "data", { { "handler", "Devices.Device." + STRANGER },
                                      { "object", { { "reason", iReason }, { "attributes", iChange.is_null() ? aAttributes : iChange } } } } } });
        _sim->pushEvent({ { "data", { { "handler", "Devices.Device." + STRANGER },
                                      { "object", { { "reason", "device_updated" }, { "attributes", aAttributes } } } } } });
    };
    aAnnounce(true, "device_added", nullptr);
    Pump(6s);
    aAnnounce(false, "changed", { { "Active", "0" } });
    Pump(2s);
    aAnnounce(true, "changed", { { "Active", "1" } });
    ASSERT_TRUE(WaitUntil([&] { return aWatcherSaid("joined", STRANGER) == 2 && aWindowSaid(BvJournalKind::Joined, STRANGER) == 2; }, 20s))
        << aPrinted;
    // Each program ran each rule once (the commands run apart from the journal: a second run would show by now).
    const auto aRan = [](const std::filesystem::path& iFolder) { return RuleRuns(iFolder / "new.txt").size() + RuleRuns(iFolder / "left.txt").size(); };
    EXPECT_TRUE(WaitUntil([&] { return aRan(folder()) >= 2 && aRan(aWatcherDir) >= 2; }, 20s));
    Pump(1s);
    aWatcher.terminate();
    ASSERT_TRUE(aWatcher.waitForFinished(20000));
    EXPECT_EQ(aWatcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aWatcher.exitCode(), 0) << aWatcher.readAllStandardError().toStdString();
    ASSERT_TRUE(_window->watch()->flush(10s));
    aErrors.Text = testing::internal::GetCapturedStderr();

    for (const std::filesystem::path& aFolder : { folder(), aWatcherDir })
    {
        for (const auto& [aFile, aKind] : { std::pair { "new.txt", "first-seen" }, std::pair { "left.txt", "left" } })
        {
            const std::vector<Json> aRuns = RuleRuns(aFolder / aFile);
            ASSERT_EQ(aRuns.size(), 1u) << aFolder / aFile << "\n" << ReadAll(aFolder / aFile);
            EXPECT_EQ(aRuns[0].value("kind", ""), aKind) << aRuns[0].dump();
            EXPECT_EQ(aRuns[0].value("key", ""), STRANGER) << aRuns[0].dump();
        }
    }

    // The same entries in both journals, from the new device's arrival to its return.
    const BvJournalEntries aWindowJournal = JournalOf(journalPath());
    const BvJournalEntries aWatcherJournal = JournalOf(aWatcherDir / JOURNAL_FILE);
    const std::vector<std::string> aSeen = EntriesBetween(aWindowJournal, STRANGER);
    EXPECT_EQ(aSeen, EntriesBetween(aWatcherJournal, STRANGER));
    // The new device: first seen once, then joined, left and joined.
    for (const BvJournalEntries& aJournal : { aWindowJournal, aWatcherJournal })
    {
        std::vector<std::string> aKinds;
        for (const BvJournalEntry& aEntry : aJournal)
            if (aEntry.Key == STRANGER)
                aKinds.emplace_back(JournalKindText(aEntry.Kind));
        EXPECT_EQ(aKinds, (std::vector<std::string> { "first-seen", "joined", "left", "joined" }));
    }
    // Meanwhile the churn's steps, in their order, and nothing else.
    std::vector<std::string> aChurn;
    for (const std::string& aLine : aSeen)
        if (aLine.find(" " + STRANGER + " ") == std::string::npos)
            aChurn.push_back(aLine.substr(0, aLine.find(' ', aLine.find(' ') + 1)));
    const std::vector<std::string> aSteps = ChurnSteps(*aErrors.Text, _sim->network().devices());
    EXPECT_GE(aChurn.size(), 10u) << *aErrors.Text;
    EXPECT_NE(std::search(aSteps.begin(), aSteps.end(), aChurn.begin(), aChurn.end()), aSteps.end())
        << testing::PrintToString(aChurn) << "\nnot a run of the churn's steps:\n" << testing::PrintToString(aSteps);
}

// The window watching a router with churn and traffic for forty seconds leaves a journal the companion
// reads, as JSON lines and as the same rows in CSV.
TEST_F(JournalWindowTest, FortySecondsOfChurnLeaveAJournalTheCompanionReads)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 20;
    aOptions.presenceChurn = 1s;
    aOptions.eventHold = 500ms;
    start(aOptions);
    Pump(40s);
    _window->close();
    _window.reset();

    struct stat aInfo {};
    ASSERT_EQ(::stat(journalPath().c_str(), &aInfo), 0);
    EXPECT_EQ(aInfo.st_mode & 0777, 0600u);
    {
        BvSqlError aError;
        auto aDb = BvSqlite::open(journalPath(), BvSqlite::Mode::ReadOnly, aError);
        ASSERT_TRUE(aDb) << aError.Message;
        EXPECT_EQ(aDb->queryInt("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'", aError), 1);
        EXPECT_GT(aDb->queryInt("SELECT count(*) FROM traffic_minutes", aError).value_or(0), 0);
    }

    int aStatus = -1;
    const std::vector<std::string> aJson = Lines(RunCli(_folder.path(), { "journal" }, &aStatus));
    ASSERT_EQ(aStatus, 0);
    const std::vector<std::string> aCsv = Lines(RunCli(_folder.path(), { "journal", "--csv" }, &aStatus));
    ASSERT_EQ(aStatus, 0);
    ASSERT_EQ(aCsv.size(), aJson.size() + 1);
    EXPECT_EQ(aCsv.front(), "time,kind,key,name,address,access_point");
    int aJoined = 0;
    int aLeft = 0;
    for (std::size_t aIndex = 0; aIndex < aJson.size(); ++aIndex)
    {
        const Json aEntry = Json::parse(aJson[aIndex]);
        aJoined += aEntry["kind"] == "joined" ? 1 : 0;
        aLeft += aEntry["kind"] == "left" ? 1 : 0;
        // The same row: its first members, then the others as CSV fields.
        const std::string aStart = aEntry["time"].get<std::string>() + "," + aEntry["kind"].get<std::string>() + ","
            + aEntry["key"].get<std::string>() + ",";
        EXPECT_EQ(aCsv[aIndex + 1].rfind(aStart, 0), 0u) << aCsv[aIndex + 1];
        EXPECT_NE(aCsv[aIndex + 1].find(aEntry["access_point"].get<std::string>()), std::string::npos) << aCsv[aIndex + 1];
    }
    // Forty churn steps: about thirteen departures and as many returns, besides the random ones.
    EXPECT_GE(aLeft, 10);
    EXPECT_GE(aJoined, 10);
}

TEST_F(JournalWindowTest, TheTrayHasItsMenuAndWithoutATrayClosingEndsTheWindow)
{
    BvWatchSettings aSettings;
    aSettings.CloseToTray = true;
    ASSERT_EQ(SaveWatchSettings((folder() / WATCH_RULES_FILE).string(), aSettings), "");
    start(BvLoopbackSimOptions());
    BvTray* aTray = _window->tray();
    ASSERT_TRUE(aTray);
    EXPECT_EQ(aTray->showAction()->text(), "Show Window");
    EXPECT_EQ(aTray->pauseAction()->text(), "Pause Notifications");
    EXPECT_EQ(aTray->quitAction()->text(), "Quit");
    EXPECT_TRUE(aTray->pauseAction()->isCheckable());
    aTray->pauseAction()->trigger();
    EXPECT_TRUE(aTray->isPaused());
    // Paused: nothing is said, not even that there is no tray.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(aTray->notify("Belvane", "x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The offscreen desktop has no tray: closing does not hide the window there, it ends it.
    ASSERT_FALSE(aTray->isAvailable());
    _window->close();
    EXPECT_FALSE(_window->watch());
    EXPECT_FALSE(_window->isSigned());
}

namespace
{
// A journal of one phone over the last days: it comes and goes through two access points, with traffic.
class JournalDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // "Now" is the last 20:03 of the local clock: each day's visits (6:03 to 15:03) then fall whole
        // within their day, and the week starts with the router's part of a visit whatever the hour
        // the test runs at (at 10:00 the week's first midnight fell amid the repeater's part). Off the
        // ten minutes' marks, as most instants are, so that the last 24 hours span 145 of them.
        QDateTime aEvening(QDate::currentDate(), QTime(20, 3, 17, 250));
        if (aEvening > QDateTime::currentDateTime())
            aEvening = aEvening.addDays(-1);
        _now = aEvening.toMSecsSinceEpoch();
        BvJournalOpenError aError;
        auto aStore = BvJournalStore::open(path(), 5s, aError);
        ASSERT_TRUE(aStore) << aError.Reason;
        const BvAccessPoint aRouter { "wl0", "Livebox Wifi 5GHz", "HGW" };
        const BvAccessPoint aRepeater { "_R_vap5g0priv", "Répéteur Wi-Fi Wifi 5GHz", "AA:00:00:00:00:0F" };
        const std::int64_t aHour = 3600000;
        std::vector<BvJournalItem> aItems;
        const auto aSeen = [&](const std::string& iKey, std::int64_t iAgo, bool iActive, const BvAccessPoint& iPoint, const char* iName) {
            BvPresenceObservation aSeen;
            aSeen.Key = iKey;
            aSeen.Time = aSeen.Received = _now - iAgo;
            aSeen.Active = iActive;
            aSeen.Name = std::string(iName);
            aSeen.Address = "192.168.1.23";
            aSeen.AccessPoint = iPoint;
            aItems.emplace_back(std::move(aSeen));
        };
        // Each day: back 14 hours before "now", through the repeater from 11 to 9 hours before, gone 5 hours
        // before (the departure 20 hours before finds it gone already, but on the first day).
        aSeen(KEY, 9 * 24 * aHour, true, aRouter, "iPhone-de-Zoe");
        for (int aDay = 8; aDay >= 0; --aDay)
        {
            const std::int64_t aAgo = aDay * 24 * aHour;
            aSeen(KEY, aAgo + 20 * aHour, false, aRouter, "iPhone-de-Zoe");
            aSeen(KEY, aAgo + 14 * aHour, true, aRouter, "iPhone-de-Zoe");
            aSeen(KEY, aAgo + 11 * aHour, true, aRepeater, "iPhone-de-Zoe");
            aSeen(KEY, aAgo + 9 * aHour, true, aRouter, "iPhone-de-Zoe");
            aSeen(KEY, aAgo + 5 * aHour, false, aRouter, "iPhone-de-Zoe");
        }
        aSeen("AA:00:00:00:00:05", 30 * 60000, true, aRouter, "TV");
        // Counters every minute of the last day and every five minutes of the month before.
        std::int64_t aDown = 0;
        std::int64_t aUp = 0;
        for (std::int64_t aAgo = 30 * 24 * aHour; aAgo > 24 * aHour; aAgo -= 5 * 60000)
        {
            aDown += 2'000'000 + (aAgo / aHour % 24) * 300'000 + (aAgo / (24 * aHour) % 7) * 500'000;
            aUp += 300'000;
            aItems.emplace_back(BvTrafficObservation { KEY, QDateTime::fromMSecsSinceEpoch(_now - aAgo, Qt::UTC).toString(Qt::ISODate).toStdString(),
                                                       _now, aDown, aUp });
        }
        for (std::int64_t aAgo = 24 * aHour; aAgo > 0; aAgo -= 60000)
        {
            aDown += 200'000 + (aAgo / 60000 % 90) * 20'000;
            aUp += 30'000;
            aItems.emplace_back(BvTrafficObservation { KEY, QDateTime::fromMSecsSinceEpoch(_now - aAgo, Qt::UTC).toString(Qt::ISODate).toStdString(),
                                                       _now, aDown, aUp });
        }
        BvJournalEntries aEntries;
        ASSERT_TRUE(aStore->apply(aItems, aEntries).ok());
    }

    std::string path() const { return (std::filesystem::path(_folder.path().toStdString()) / JOURNAL_FILE).string(); }

    static inline const std::string KEY = "AA:00:00:00:00:02";
    ScopedWorkFolder _folder;
    std::int64_t _now = 0;
};
}

TEST_F(JournalDialogsTest, TheHistoryDialogShowsPresenceTrafficAndEntries)
{
    std::string aReason;
    BvHistoryDialog aDialog(path(), KEY, QStringLiteral("Téléphone de Zoé"), _now, aReason);
    ASSERT_EQ(aReason, "");
    EXPECT_EQ(aDialog.windowTitle(), "History - Téléphone de Zoé");
    const BvPresenceWeek& aWeek = aDialog.timeline()->week();
    ASSERT_EQ(aWeek.Days.size(), 7u);
    EXPECT_EQ(aWeek.Days.back().Date, QDateTime::fromMSecsSinceEpoch(_now).date());
    // Both access points, each with a colour of its own.
    ASSERT_EQ(aWeek.Points.size(), 2u);
    EXPECT_EQ(aWeek.Points[0].Name, "Livebox Wifi 5GHz");
    EXPECT_EQ(aWeek.Points[1].Name, "Répéteur Wi-Fi Wifi 5GHz");
    double aOnline = 0;
    for (const BvPresenceDay& aDay : aWeek.Days)
        aOnline += aDay.OnlineHours;
    // Nine hours a day (from 14 to 5 hours before each day's "now"): six days whole, today as far as it went.
    EXPECT_GT(aOnline, 6 * 9 - 0.1);
    EXPECT_LT(aOnline, 7 * 9 + 0.1);

    const QList<QAbstractSeries*> aDaySeries = aDialog.dayChart()->chart()->series();
    ASSERT_EQ(aDaySeries.size(), 2);
    EXPECT_EQ(aDaySeries[0]->name(), "Down");
    EXPECT_EQ(static_cast<QLineSeries*>(aDaySeries[0])->count(), 145); // 24 hours in steps of 10 minutes
    const QList<QAbstractSeries*> aMonthSeries = aDialog.monthChart()->chart()->series();
    ASSERT_EQ(aMonthSeries.size(), 2);
    auto* aDays = static_cast<QAreaSeries*>(aMonthSeries[0]);
    EXPECT_EQ(aDays->name(), "Down");
    EXPECT_EQ(aDays->upperSeries()->count(), 30 * 4); // one bar a day
    // Each day of the month before had traffic.
    int aBusyDays = 0;
    for (int aPoint = 1; aPoint < aDays->upperSeries()->count(); aPoint += 4)
        aBusyDays += aDays->upperSeries()->at(aPoint).y() > 0 ? 1 : 0;
    EXPECT_GE(aBusyDays, 29);
    // The entries, newest first: its first two, then one departure and four entries a day for nine days.
    EXPECT_EQ(aDialog.entries()->rowCount(), 2 + 1 + 9 * 4);
    EXPECT_EQ(aDialog.entries()->item(0, 1)->text(), "left");
    Shot(aDialog, "history-dialog");

    std::string aMissing;
    BvHistoryDialog aNone((std::filesystem::path(_folder.path().toStdString()) / "nothing.sqlite").string(), KEY, "x", _now, aMissing);
    EXPECT_NE(aMissing.find("no journal yet"), std::string::npos);
}

TEST_F(JournalDialogsTest, TheJournalViewFiltersAndExportsTheCompanionsCsv)
{
    std::string aReason;
    BvJournalView aView(path(), _now, aReason);
    ASSERT_EQ(aReason, "");
    // The last week by default: four entries a day for seven days, and the TV's two.
    EXPECT_EQ(aView.table()->rowCount(), 7 * 4 + 2);
    EXPECT_EQ(aView.table()->item(0, 2)->text(), "TV");
    aView.kindFilter()->setCurrentIndex(aView.kindFilter()->findData(static_cast<int>(BvJournalKind::Moved)));
    EXPECT_EQ(aView.table()->rowCount(), 7 * 2);
    aView.deviceFilter()->setCurrentIndex(aView.deviceFilter()->findData(QString::fromStdString("AA:00:00:00:00:05")));
    EXPECT_EQ(aView.table()->rowCount(), 0);
    aView.kindFilter()->setCurrentIndex(0);
    EXPECT_EQ(aView.table()->rowCount(), 2);
    EXPECT_EQ(aView.status()->text(), "2 entries");

    aView.deviceFilter()->setCurrentIndex(0);
    aView.kindFilter()->setCurrentIndex(aView.kindFilter()->findData(static_cast<int>(BvJournalKind::Moved)));
    Shot(aView, "journal-view");
    // The export is the companion's CSV for the same filter.
    const QString aFile = _folder.path() + QStringLiteral("/moves.csv");
    ASSERT_EQ(aView.exportTo(aFile), "");
    const BvJournalFilter aFilter = aView.filter();
    const auto aIso = [](std::int64_t iTime) { return QDateTime::fromMSecsSinceEpoch(iTime, Qt::UTC).toString(Qt::ISODateWithMs); };
    int aStatus = -1;
    const std::string aCompanion = RunCli(_folder.path(), { "journal", "--csv", "--kind", "moved", "--since", aIso(*aFilter.Since),
                                                            "--until", aIso(*aFilter.Until) },
                                          &aStatus);
    EXPECT_EQ(aStatus, 0);
    EXPECT_EQ(ReadAll(aFile.toStdString()), aCompanion);
    EXPECT_EQ(Lines(aCompanion).size(), static_cast<std::size_t>(aView.table()->rowCount()) + 1);
}

TEST_F(JournalDialogsTest, TheRulesDialogAddsEditsAndRemovesRules)
{
    const std::string aPath = (std::filesystem::path(_folder.path().toStdString()) / WATCH_RULES_FILE).string();
    int aChanges = 0;
    BvRulesDialog aDialog(aPath, { { KEY, QStringLiteral("Téléphone de Zoé") }, { "AA:00:00:00:00:05", QStringLiteral("TV") } },
                          { { "AA:00:00:00:00:0F", QStringLiteral("RW #1") } }, [&] { ++aChanges; });
    // The editor as a user fills it: Zoé's phone comes home, notify and run a command.
    aDialog._runEditor = [&](BvRuleEditor& ioEditor) {
        ioEditor.whenChoice()->setCurrentIndex(ioEditor.whenChoice()->findData(static_cast<int>(BvRuleTrigger::Joins)));
        ioEditor.deviceChoice()->setCurrentIndex(ioEditor.deviceChoice()->findData(QString::fromStdString(KEY)));
        EXPECT_FALSE(ioEditor.repeaterChoice()->isEnabled());
        ioEditor.commandChoice()->setChecked(true);
        ioEditor.commandLine()->setText(QStringLiteral("notify-send \"Zoé is home\" --urgency=low"));
        Shot(ioEditor, "rule-editor");
        return static_cast<int>(QDialog::Accepted);
    };
    aDialog.addButtonClick();
    ASSERT_EQ(aDialog.settings().Rules.size(), 1u);
    const BvWatchRule& aRule = aDialog.settings().Rules.front();
    EXPECT_EQ(aRule.Device, KEY);
    ASSERT_EQ(aRule.Actions.size(), 2u);
    EXPECT_EQ(aRule.Actions[1].Command, (std::vector<std::string> { "notify-send", "Zoé is home", "--urgency=low" }));
    EXPECT_EQ(LoadWatchSettings(aPath), aDialog.settings());
    EXPECT_EQ(aChanges, 1);
    EXPECT_EQ(aDialog.table()->item(0, 1)->text(), "When Téléphone de Zoé joins: notify, run notify-send");

    // Edited: any device moving to the repeater; the editor shows the command as it was written.
    aDialog.table()->setCurrentCell(0, 1);
    aDialog._runEditor = [&](BvRuleEditor& ioEditor) {
        EXPECT_EQ(ioEditor.commandLine()->text(), "notify-send \"Zoé is home\" --urgency=low");
        ioEditor.whenChoice()->setCurrentIndex(ioEditor.whenChoice()->findData(static_cast<int>(BvRuleTrigger::MovesTo)));
        EXPECT_FALSE(ioEditor.deviceChoice()->isEnabled());
        return static_cast<int>(QDialog::Accepted);
    };
    aDialog.editButtonClick();
    ASSERT_EQ(aDialog.settings().Rules.size(), 1u);
    EXPECT_EQ(aDialog.settings().Rules.front().When, BvRuleTrigger::MovesTo);
    EXPECT_EQ(aDialog.settings().Rules.front().Repeater, "AA:00:00:00:00:0F");
    EXPECT_EQ(aDialog.settings().Rules.front().Device, "");

    aDialog.closeToTray()->setChecked(true);
    EXPECT_TRUE(LoadWatchSettings(aPath).CloseToTray);
    Shot(aDialog, "rules-dialog");

    ModalAnswerer aAnswers({ [](QWidget* iModal) { static_cast<QMessageBox*>(iModal)->button(QMessageBox::Ok)->click(); } });
    aDialog.removeButtonClick();
    EXPECT_TRUE(aDialog.settings().Rules.empty());
    EXPECT_TRUE(LoadWatchSettings(aPath).Rules.empty());
    EXPECT_EQ(aChanges, 4);
}
